// TouchDispatcher: hands each touch to the delegates that want it.
//
// Delegates register with a priority (lower goes first; among equal
// priorities the one registered last goes first, so what is shown on top
// hears first) and a swallow flag. At touch-down each delegate in order is
// asked `touchBegan`; one that answers true claims the touch and then
// receives its moves, its end or its cancellation. A claiming delegate that
// swallows stops the touch from reaching the delegates after it, for that
// touch's whole life.
//
// Delegates that are engine objects are retained while registered.
// Registering and removing delegates during a dispatch is safe: the change
// takes effect for the next touch event.
//
// Host input arrives through `handleTouchesBegin/Move/End/Cancel` with ids
// and view locations; the dispatcher keeps the Touch objects between events.
// Moving a finger allocates nothing. A platform that measures its touches
// reports their major axes (`reportMajorAxes`) just before the begin or move
// they belong to; the touch carries the size from that event on.
//
// Threading: engine thread only.
#pragma once

#include <map>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    // Answer true to claim the touch.
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}
};

class TouchDispatcher {
public:
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool hasDelegate(TouchDelegate* delegate) const;
    // While off (during scene transitions), touches are dropped.
    void setDispatchEvents(bool dispatch) { m_bDispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_bDispatchEvents; }

    // Host input: finger ids with their view locations (pixels, y down).
    void handleTouchesBegin(const std::vector<std::pair<int, Point>>& touches);
    void handleTouchesMove(const std::vector<std::pair<int, Point>>& touches);
    void handleTouchesEnd(const std::vector<std::pair<int, Point>>& touches);
    void handleTouchesCancel(const std::vector<std::pair<int, Point>>& touches);
    // Cancels every finger still down where it is now (the loop ends with a finger on the
    // screen): each claiming delegate hears touchCancelled and the touch goes.
    void cancelAllTouches();
    // Finger ids with their contacts' major axes (view pixels), for the next begin or move of each.
    void reportMajorAxes(const std::vector<std::pair<int, float>>& axes);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = false;
        std::vector<Touch*> claimed;   // touches this delegate claimed (not retained: the dispatcher holds them)
        bool removed = false;
    };

    void dispatch(Touch* touch, Phase phase);
    void insertHandler(Handler* handler);
    void applyPendingChanges();
    void finishTouch(int id, const Point& location, Phase phase);

    std::vector<Handler*> m_vecHandlers;   // in dispatch order
    std::vector<Handler*> m_vecToAdd;      // registered during a dispatch
    bool m_bLocked = false;                // inside a dispatch
    bool m_bChangesPending = false;        // handlers removed, added or re-prioritised during a dispatch
    bool m_bDispatchEvents = true;
    void applyMajorAxis(Touch* touch);

    std::map<int, Touch*> m_mapTouches;    // live touches by id, retained
    std::map<int, float> m_mapMajorAxes;   // reported sizes waiting for their touch's next event, view pixels
};

}   // namespace engine
