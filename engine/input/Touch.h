// Touch: one finger on the screen, from touch-down to lift.
//
// Locations come in two spaces: the view (the surface's pixels, origin at
// the top left, y down), as the host reports them, and GL (design points,
// origin at the bottom left, y up), where nodes live. The touch remembers
// where it started and where it was at the previous event, and, where the
// platform measures it, how large the contact is.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, const Point& viewLocation);
    bool init(int id, const Point& viewLocation);

    int getID() const { return m_iId; }
    // Moves the touch: the current location becomes the previous one.
    void setTouchInfo(const Point& viewLocation);

    Point getLocationInView() const { return m_point; }
    Point getPreviousLocationInView() const { return m_prevPoint; }
    Point getStartLocationInView() const { return m_startPoint; }
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    // Current minus previous location, in GL space.
    Point getDelta() const { return getLocation() - getPreviousLocation(); }
    // The contact's major axis in view pixels as the platform last reported it; 0 where it reports none.
    float getMajorAxis() const { return m_fMajorAxis; }
    void setMajorAxis(float pixels) { m_fMajorAxis = pixels; }

private:
    int m_iId = 0;        // the host's finger id; the first finger is 0
    Point m_point;        // view pixels
    Point m_prevPoint;    // view pixels
    Point m_startPoint;   // view pixels
    float m_fMajorAxis = 0;   // view pixels; 0: not reported
};

}   // namespace engine
