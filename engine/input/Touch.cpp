#include "engine/input/Touch.h"

#include "engine/runtime/Director.h"

namespace engine {

Touch* Touch::create(int id, const Point& viewLocation) { return createWith(&Touch::init, id, viewLocation); }

bool Touch::init(int id, const Point& viewLocation) {
    m_iId = id;
    m_point = m_prevPoint = m_startPoint = viewLocation;
    return true;
}

// Positions 10, 15 and 18 in turn leave 10 as the start, 15 as previous and 18 as current.
void Touch::setTouchInfo(const Point& viewLocation) {
    m_prevPoint = m_point;
    m_point = viewLocation;
}

Point Touch::getLocation() const { return Director::shared().convertToGL(m_point); }

Point Touch::getPreviousLocation() const { return Director::shared().convertToGL(m_prevPoint); }

Point Touch::getStartLocation() const { return Director::shared().convertToGL(m_startPoint); }

}   // namespace engine
