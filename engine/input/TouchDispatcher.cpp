#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {
void retainDelegate(TouchDelegate* delegate) {
    if (auto* ref = dynamic_cast<Ref*>(delegate)) ref->retain();
}
void releaseDelegate(TouchDelegate* delegate) {
    if (auto* ref = dynamic_cast<Ref*>(delegate)) ref->release();
}
}   // namespace

TouchDispatcher::~TouchDispatcher() {
    // Handlers go first, so none is left holding a claimed pointer to a touch released below.
    removeAllDelegates();
    for (auto& [id, touch] : m_mapTouches) touch->release();
}

// With priorities 0, 5, 5 in the list, a new 5 lands at index 1, ahead of both older ones, and a 9
// goes to the end.
void TouchDispatcher::insertHandler(Handler* handler) {
    // Before every handler of the same or a higher priority: the newest of equals goes first.
    auto place = std::find_if(m_vecHandlers.begin(), m_vecHandlers.end(),
                              [&](const Handler* h) { return h->priority >= handler->priority; });
    m_vecHandlers.insert(place, handler);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (hasDelegate(delegate)) {
        ENGINE_LOGW("TouchDispatcher", "a delegate was registered twice; the second registration is ignored");
        return;
    }
    auto* handler = new Handler();
    handler->delegate = delegate;
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    // Retained even when the handler is only queued, so the single release in applyPendingChanges
    // balances it whichever list the handler was in.
    retainDelegate(delegate);
    if (m_bLocked) {
        m_vecToAdd.push_back(handler);
        m_bChangesPending = true;
    } else {
        insertHandler(handler);
    }
}

// Searches both lists, so a delegate queued during a dispatch counts as registered at once. One
// marked as removed no longer counts, which lets it be added again within the same dispatch.
bool TouchDispatcher::hasDelegate(TouchDelegate* delegate) const {
    auto live = [&](const Handler* h) { return h->delegate == delegate && !h->removed; };
    return std::any_of(m_vecHandlers.begin(), m_vecHandlers.end(), live) ||
           std::any_of(m_vecToAdd.begin(), m_vecToAdd.end(), live);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (Handler* handler : m_vecHandlers)
        if (handler->delegate == delegate) handler->removed = true;
    for (Handler* handler : m_vecToAdd)
        if (handler->delegate == delegate) handler->removed = true;
    m_bChangesPending = true;
    if (!m_bLocked) applyPendingChanges();
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* handler : m_vecHandlers) handler->removed = true;
    for (Handler* handler : m_vecToAdd) handler->removed = true;
    m_bChangesPending = true;
    if (!m_bLocked) applyPendingChanges();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    auto found = std::find_if(m_vecHandlers.begin(), m_vecHandlers.end(),
                              [&](const Handler* h) { return h->delegate == delegate && !h->removed; });
    if (found == m_vecHandlers.end()) return;
    Handler* handler = *found;
    if (m_bLocked) {
        handler->priority = priority;   // re-sorted after the dispatch
        m_bChangesPending = true;
        return;
    }
    m_vecHandlers.erase(found);
    handler->priority = priority;
    insertHandler(handler);
}

void TouchDispatcher::applyPendingChanges() {
    if (!m_bChangesPending) return;
    // Cleared before the work starts, since releasing a delegate can run a destructor that calls
    // removeDelegate and re-enters this method. By then the dead handlers are out of both lists,
    // so the nested call cannot release them again.
    m_bChangesPending = false;
    std::vector<Handler*> dead;
    auto split = [&](std::vector<Handler*>& list) {
        auto keep = std::stable_partition(list.begin(), list.end(), [](const Handler* h) { return !h->removed; });
        dead.insert(dead.end(), keep, list.end());
        list.erase(keep, list.end());
    };
    split(m_vecHandlers);
    split(m_vecToAdd);
    // Needed for priorities changed under the lock. The sort is stable, so handlers of equal
    // priority keep their present order.
    std::stable_sort(m_vecHandlers.begin(), m_vecHandlers.end(),
                     [](const Handler* a, const Handler* b) { return a->priority < b->priority; });
    std::vector<Handler*> toAdd;
    toAdd.swap(m_vecToAdd);
    // Inserted one by one in registration order, so of two queued at the same priority the later
    // one ends up in front.
    for (Handler* handler : toAdd) insertHandler(handler);
    for (Handler* handler : dead) {
        releaseDelegate(handler->delegate);
        delete handler;
    }
}

void TouchDispatcher::dispatch(Touch* touch, Phase phase) {
    // A nested dispatch finds the lock already set and puts it back that way, so pending changes
    // wait for the outermost call.
    bool wasLocked = m_bLocked;
    m_bLocked = true;
    // The list keeps its order and length while locked: additions wait aside, removals are marked.
    for (Handler* handler : m_vecHandlers) {
        if (handler->removed) continue;
        bool claimed = false;
        if (phase == Phase::Began) {
            claimed = handler->delegate->touchBegan(touch);
            // A delegate that removes itself inside touchBegan gets no claim recorded, yet its
            // answer still counts for the swallow test below.
            if (claimed && !handler->removed) handler->claimed.push_back(touch);
        } else {
            auto found = std::find(handler->claimed.begin(), handler->claimed.end(), touch);
            claimed = found != handler->claimed.end();
            if (claimed) {
                // Erased before the callback, while the iterator is still valid: a nested dispatch
                // from the callback could change this vector.
                if (phase != Phase::Moved) handler->claimed.erase(found);
                if (phase == Phase::Moved) handler->delegate->touchMoved(touch);
                else if (phase == Phase::Ended) handler->delegate->touchEnded(touch);
                else handler->delegate->touchCancelled(touch);
            }
        }
        if (claimed && handler->swallows) break;
    }
    m_bLocked = wasLocked;
    if (!m_bLocked) applyPendingChanges();
}

// A touch draws nothing by itself: the frame after it draws what its handlers changed
// (a pressed button, a stroke, a scrolled list), found by the director's FrameDamage.
void TouchDispatcher::handleTouchesBegin(const std::vector<std::pair<int, Point>>& touches) {
    for (const auto& [id, location] : touches) {
        if (m_mapTouches.count(id)) finishTouch(id, location, Phase::Cancelled);   // the host lost an end
        Touch* touch = Touch::create(id, location);
        touch->retain();
        m_mapTouches[id] = touch;
        applyMajorAxis(touch);
        if (m_bDispatchEvents) dispatch(touch, Phase::Began);
    }
}

void TouchDispatcher::handleTouchesMove(const std::vector<std::pair<int, Point>>& touches) {
    for (const auto& [id, location] : touches) {
        auto found = m_mapTouches.find(id);
        if (found == m_mapTouches.end()) continue;   // a move without a touch-down: ignored
        Touch* touch = found->second;
        touch->setTouchInfo(location);
        applyMajorAxis(touch);
        if (m_bDispatchEvents) dispatch(touch, Phase::Moved);
    }
}

void TouchDispatcher::finishTouch(int id, const Point& location, Phase phase) {
    auto found = m_mapTouches.find(id);
    if (found == m_mapTouches.end()) return;
    Touch* touch = found->second;
    m_mapTouches.erase(found);
    touch->setTouchInfo(location);
    // Delivered even while events are off, so no delegate keeps a touch that has ended.
    dispatch(touch, phase);
    for (Handler* handler : m_vecHandlers)
        handler->claimed.erase(std::remove(handler->claimed.begin(), handler->claimed.end(), touch),
                               handler->claimed.end());
    touch->release();
}

void TouchDispatcher::reportMajorAxes(const std::vector<std::pair<int, float>>& axes) {
    for (const auto& [id, pixels] : axes) m_mapMajorAxes[id] = pixels;
}

void TouchDispatcher::applyMajorAxis(Touch* touch) {
    auto found = m_mapMajorAxes.find(touch->getID());
    if (found == m_mapMajorAxes.end()) return;
    touch->setMajorAxis(found->second);
    m_mapMajorAxes.erase(found);
}

void TouchDispatcher::handleTouchesEnd(const std::vector<std::pair<int, Point>>& touches) {
    for (const auto& [id, location] : touches) finishTouch(id, location, Phase::Ended);
}

void TouchDispatcher::handleTouchesCancel(const std::vector<std::pair<int, Point>>& touches) {
    for (const auto& [id, location] : touches) finishTouch(id, location, Phase::Cancelled);
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<std::pair<int, Point>> down;
    for (const auto& [id, touch] : m_mapTouches) down.emplace_back(id, touch->getLocationInView());
    if (!down.empty()) handleTouchesCancel(down);
}

}   // namespace engine
