#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/LiveObjects.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace engine {

namespace {
// Frame times are sums of binary fractions; a microsecond of slack keeps
// 30 steps of 1/60 s from falling just short of half a second.
constexpr double kTimeTolerance = 1e-6;

// The time a timer that has just fired carries into its next interval:
// what lies beyond the last whole interval (nothing for a per-step timer).
double carriedTime(double elapsed, double interval) {
    if (interval <= 0) return 0;
    return elapsed - interval * std::floor((elapsed + kTimeTolerance) / interval);
}
}   // namespace

// ---- timers ------------------------------------------------------------------------

void Scheduler::addTimer(Ref* target, SEL_SCHEDULE selector, const std::string& key, UpdateFunc callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->selector = selector;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    // Without a positive delay the first firing waits for one interval instead.
    timer->useDelay = delay > 0;
    // This pauses everything the target has scheduled, not just the new timer. Passing false does
    // not resume a target that is already paused.
    if (paused) pauseTarget(target);
    m_vecTimers.push_back(std::move(timer));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!selector || !target) return;
    for (auto& timer : m_vecTimers)
        if (!timer->removed && timer->target == target && timer->selector == selector) {
            // Already scheduled: only the interval changes, as a re-schedule of a running timer should.
            timer->interval = interval;
            return;
        }
    addTimer(
        target, selector, "", [target, selector](float dt) { (target->*selector)(dt); }, interval, repeat, delay,
        paused);
}

void Scheduler::schedule(UpdateFunc callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!callback || key.empty()) return;
    // Unlike a selector timer, a keyed one is replaced whole and counts from zero again. Inside a
    // step the old entry is only marked, so a callback can reschedule its own key while it runs.
    unschedule(key, target);
    addTimer(target, nullptr, key, std::move(callback), interval, repeat, delay, paused);
}

void Scheduler::scheduleOnce(std::function<void()> callback, Ref* target, const std::string& key, float delay) {
    if (!callback) return;
    // Repeat 0 means one firing. With no delay either, the interval of 0 makes it due in the first
    // step that reaches it.
    schedule([callback = std::move(callback)](float) { callback(); }, target, key, 0, 0, delay, false);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    for (auto& timer : m_vecTimers)
        if (timer->target == target && timer->selector == selector) timer->removed = true;
    sweep();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    // Selector timers are stored with an empty key, so the selector test keeps them from matching
    // here.
    for (auto& timer : m_vecTimers)
        if (timer->target == target && !timer->selector && timer->key == key) timer->removed = true;
    sweep();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    return std::any_of(m_vecTimers.begin(), m_vecTimers.end(), [&](const auto& timer) {
        return !timer->removed && timer->target == target && timer->selector == selector;
    });
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    return std::any_of(m_vecTimers.begin(), m_vecTimers.end(), [&](const auto& timer) {
        return !timer->removed && timer->target == target && !timer->selector && timer->key == key;
    });
}

// ---- per-frame updates ---------------------------------------------------------------

void Scheduler::scheduleUpdate(UpdateFunc callback, Ref* target, const std::string& key, int priority, bool paused) {
    if (!callback) return;
    unscheduleUpdate(target, key);
    auto update = std::make_unique<Update>();
    update->target = target;
    update->key = key;
    update->priority = priority;
    update->callback = std::move(callback);
    if (paused) pauseTarget(target);
    if (m_bUpdating) m_vecNewUpdates.push_back(std::move(update));
    else insertUpdate(std::move(update));
}

void Scheduler::insertUpdate(std::unique_ptr<Update> update) {
    // Finds the place after the last entry of equal priority: adding a 0 to 0, 0, 5 puts it third.
    // This keeps equal priorities in scheduling order.
    auto place = std::upper_bound(m_vecUpdates.begin(), m_vecUpdates.end(), update->priority,
                                  [](int p, const auto& u) { return p < u->priority; });
    m_vecUpdates.insert(place, std::move(update));
}

void Scheduler::unscheduleUpdate(Ref* target, const std::string& key) {
    // The waiting list is marked too, so an update scheduled and dropped within one step never
    // runs.
    for (auto* list : {&m_vecUpdates, &m_vecNewUpdates})
        for (auto& update : *list)
            if (update->target == target && update->key == key) update->removed = true;
    sweep();
}

// ---- targets ---------------------------------------------------------------------------

void Scheduler::unscheduleAllForTarget(Ref* target) {
    // Null is the target shared by engine services, so going on would drop all of their entries at
    // once.
    if (!target) return;
    for (auto& timer : m_vecTimers)
        if (timer->target == target) timer->removed = true;
    for (auto* list : {&m_vecUpdates, &m_vecNewUpdates})
        for (auto& update : *list)
            if (update->target == target) update->removed = true;
    sweep();
}

void Scheduler::pauseTarget(Ref* target) {
    if (target && !isPaused(target)) m_vecPausedTargets.push_back(target);
}

void Scheduler::resumeTarget(Ref* target) {
    m_vecPausedTargets.erase(std::remove(m_vecPausedTargets.begin(), m_vecPausedTargets.end(), target),
                             m_vecPausedTargets.end());
}

bool Scheduler::isTargetPaused(Ref* target) const { return isPaused(target); }

bool Scheduler::isPaused(const Ref* target) const {
    return target &&
           std::find(m_vecPausedTargets.begin(), m_vecPausedTargets.end(), target) != m_vecPausedTargets.end();
}

// ---- stepping ----------------------------------------------------------------------------

void Scheduler::update(float dt) {
    // Read once per step: a callback that changes the time scale affects the next step, not this
    // one.
    double step = static_cast<double>(dt) * m_fTimeScale;
    m_bUpdating = true;
    runUpdates(step);
    runTimers(step);
    m_bUpdating = false;
    // Waiting updates join before the sweep so that those already marked are erased with the rest.
    // The clear then drops the emptied pointers, which unscheduleUpdate() would otherwise
    // dereference. The flag must already be false, or sweep() would return at once.
    for (auto& update : m_vecNewUpdates) insertUpdate(std::move(update));
    m_vecNewUpdates.clear();
    sweep();
}

void Scheduler::runUpdates(double step) {
    // The list stays as it is during the step: new updates wait aside, removed ones are only marked.
    for (const auto& entry : m_vecUpdates) {
        Update& update = *entry;
        if (update.removed || isPaused(update.target)) continue;
        callGuarded(update.callback, static_cast<float>(step), update.target, update.key);
    }
}

void Scheduler::runTimers(double step) {
    // Timers scheduled during the step are appended and start counting in the next one.
    size_t count = m_vecTimers.size();
    // Walks by index because a callback may append a timer and so reallocate the vector; the boxed
    // Timer itself does not move.
    for (size_t i = 0; i < count; ++i) {
        Timer& timer = *m_vecTimers[i];
        if (timer.removed || isPaused(timer.target)) continue;
        advance(timer, step);
    }
}

void Scheduler::advance(Timer& timer, double step) {
    timer.elapsed += step;
    double due = timer.useDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeTolerance < due) return;
    double elapsed = timer.elapsed;
    // With delay 0.5, interval 0.2 and 0.75 elapsed, 0.25 lies beyond the delay, one interval fits
    // in it and 0.05 is carried. The callback still receives the full 0.75. The state is settled
    // before the call, so the callback meets a timer already in its next interval.
    timer.elapsed = carriedTime(timer.useDelay ? timer.elapsed - timer.delay : timer.elapsed, timer.interval);
    timer.useDelay = false;
    fire(timer, elapsed);
}

void Scheduler::fire(Timer& timer, double elapsed) {
    ++timer.timesFired;
    // With repeat 2 the third firing is the last, since 3 > 2.
    bool last = timer.repeat != kRepeatForever && timer.timesFired > timer.repeat;
    if (last) timer.removed = true;   // before the call, so the call-back may schedule it anew
    // Removal waits for the end of the step, so the timer and its function outlive this call.
    callGuarded(timer.callback, static_cast<float>(elapsed), timer.target, timer.key);
}

void Scheduler::callGuarded(const UpdateFunc& callback, float dt, Ref* target, const std::string& key) {
    // An exception let through would skip the end of update(), leaving m_bUpdating set and the
    // waiting updates not joined.
    try {
        callback(dt);
    } catch (const std::exception& error) {
        reportThrowingStep(target, key, error.what());
    } catch (...) {
        reportThrowingStep(target, key, "an exception that is no std::exception");
    }
}

void Scheduler::reportThrowingStep(Ref* target, const std::string& key, const char* what) {
    std::string who = target ? liveobjects::classNameOf(*target) : std::string("an engine service");
    if (!key.empty()) who += " (key \"" + key + "\")";
    ENGINE_LOGE("Scheduler", "a step of %s threw (%s); the frame goes on", who.c_str(), what);
}

void Scheduler::sweep() {
    // Erasing during a step would destroy a callback that may be running and shift the lists under
    // their loops.
    if (m_bUpdating) return;
    std::erase_if(m_vecTimers, [](const auto& t) { return t->removed; });
    std::erase_if(m_vecUpdates, [](const auto& u) { return u->removed; });
}

}   // namespace engine
