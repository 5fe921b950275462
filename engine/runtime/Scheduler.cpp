#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {
// Frame times are sums of binary fractions; a microsecond of slack keeps
// 30 steps of 1/60 s from falling just short of half a second.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void Scheduler::addTimer(Ref* target, SEL_SCHEDULE selector, const std::string& key, UpdateFunc callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->selector = selector;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0;
    if (paused) pauseTarget(target);
    m_vecTimers.push_back(std::move(timer));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay, bool paused) {
    if (!selector || !target) return;
    for (auto& timer : m_vecTimers)
        if (!timer->removed && timer->target == target && timer->selector == selector) {
            // Already scheduled: only the interval changes, as a re-schedule of a running timer should.
            timer->interval = interval;
            return;
        }
    addTimer(target, selector, "", [target, selector](float dt) { (target->*selector)(dt); }, interval, repeat, delay,
             paused);
}

void Scheduler::schedule(UpdateFunc callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!callback || key.empty()) return;
    unschedule(key, target);
    addTimer(target, nullptr, key, std::move(callback), interval, repeat, delay, paused);
}

void Scheduler::scheduleOnce(std::function<void()> callback, Ref* target, const std::string& key, float delay) {
    if (!callback) return;
    schedule([callback = std::move(callback)](float) { callback(); }, target, key, 0, 0, delay, false);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    for (auto& timer : m_vecTimers)
        if (timer->target == target && timer->selector == selector) timer->removed = true;
    sweep();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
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

void Scheduler::scheduleUpdate(UpdateFunc callback, Ref* target, int priority, bool paused) {
    if (!callback) return;
    unscheduleUpdate(target);
    auto update = std::make_shared<Update>();
    update->target = target;
    update->priority = priority;
    update->callback = std::move(callback);
    auto place = std::upper_bound(m_vecUpdates.begin(), m_vecUpdates.end(), priority,
                                  [](int p, const auto& u) { return p < u->priority; });
    m_vecUpdates.insert(place, std::move(update));
    if (paused) pauseTarget(target);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& update : m_vecUpdates)
        if (update->target == target) update->removed = true;
    sweep();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target) return;
    for (auto& timer : m_vecTimers)
        if (timer->target == target) timer->removed = true;
    for (auto& update : m_vecUpdates)
        if (update->target == target) update->removed = true;
    m_vecPausedTargets.erase(std::remove(m_vecPausedTargets.begin(), m_vecPausedTargets.end(), target),
                             m_vecPausedTargets.end());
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
    return target && std::find(m_vecPausedTargets.begin(), m_vecPausedTargets.end(), target) != m_vecPausedTargets.end();
}

void Scheduler::fire(Timer& timer, double elapsed) {
    ++timer.timesFired;
    bool last = timer.repeat != kRepeatForever && timer.timesFired > timer.repeat;
    if (last) timer.removed = true;   // before the call, so the call-back may schedule it anew
    // The timer may be replaced while its call-back runs; keep the function alive.
    UpdateFunc callback = timer.callback;
    callback(static_cast<float>(elapsed));
}

void Scheduler::update(float dt) {
    double step = static_cast<double>(dt) * m_fTimeScale;
    m_bUpdating = true;

    std::vector<std::shared_ptr<Update>> updates = m_vecUpdates;
    for (auto& update : updates) {
        if (update->removed || isPaused(update->target)) continue;
        UpdateFunc callback = update->callback;
        callback(static_cast<float>(step));
    }

    std::vector<std::shared_ptr<Timer>> timers = m_vecTimers;
    for (auto& timer : timers) {
        if (timer->removed || isPaused(timer->target)) continue;
        timer->elapsed += step;
        if (timer->useDelay) {
            if (timer->elapsed + kTimeTolerance < timer->delay) continue;
            double elapsed = timer->elapsed;
            timer->elapsed -= timer->delay;
            timer->useDelay = false;
            fire(*timer, elapsed);
            continue;
        }
        if (timer->elapsed + kTimeTolerance >= timer->interval) {
            double elapsed = timer->elapsed;
            timer->elapsed = 0;
            fire(*timer, elapsed);
        }
    }

    m_bUpdating = false;
    sweep();
}

void Scheduler::sweep() {
    if (m_bUpdating) return;
    m_vecTimers.erase(std::remove_if(m_vecTimers.begin(), m_vecTimers.end(), [](const auto& t) { return t->removed; }),
                      m_vecTimers.end());
    m_vecUpdates.erase(std::remove_if(m_vecUpdates.begin(), m_vecUpdates.end(), [](const auto& u) { return u->removed; }),
                       m_vecUpdates.end());
}

}  // namespace engine
