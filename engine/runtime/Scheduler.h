// Scheduler: per-frame updates and timed call-backs, stepped by the main loop.
//
// `update(dt)` runs, in this order, the per-frame updates by priority
// (lower first; equal priorities in the order scheduled) and then the
// timers in the order they were scheduled. Paused targets are skipped.
//
// A per-frame update is known by its target and its key: a node's own
// update has the node and no key; an engine service without a target names
// itself by a key (the action manager's is kActionManagerKey). Scheduling the
// same target and key again replaces that update and no other.
//
// A timer counts the frame time of every step after it was scheduled. With
// a delay, it first fires once the delay has passed; after that it fires
// each time `interval` has passed again (every step for interval 0). Time
// beyond the interval is carried into the next one, so a timer keeps its
// rhythm whatever the step length. A step longer than the interval fires it
// once, not once per interval missed, and the whole missed intervals are
// dropped: no burst after a stall, and the beat keeps its phase. It fires
// 1 + `repeat` times in all, or forever with kRepeatForever. The call-back
// receives the time since it last fired (or since scheduling). Times are
// summed in double precision with a microsecond of tolerance, so 30 steps
// of 1/60 s reach a delay of 0.5 s on the 30th step.
//
// Pause: a paused target's updates and timers, those scheduled later
// included, wait until the target is resumed; removing its call-backs does
// not resume it. A target that goes while paused resumes itself first
// (nodes do it in their destructor).
//
// Call-backs may schedule and unschedule anything, themselves included;
// updates and timers added during a step start in the next one. Targets are
// not retained: whoever schedules for a target unschedules before it dies
// (nodes do it in their clean-up and destructor). A steady step allocates
// nothing. A call-back that throws is stopped there with one diagnostic
// naming its target's class and key; the rest of the step runs.
//
// Threading: engine thread only.
//
//   Scheduler& s = Director::shared().getScheduler();
//   s.schedule(schedule_selector(Scene::tick), scene, 0.5f, Scheduler::kRepeatForever, 0, false);
//   s.scheduleOnce([] { ... }, owner, "later", 0.7f);
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Selectors.h"

namespace engine {

class Ref;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    static constexpr int kPrioritySystem = INT_MIN;   // the action manager and engine services
    static constexpr const char* kActionManagerKey = "engine.actions";

    using UpdateFunc = std::function<void(float dt)>;

    // ---- timers -------------------------------------------------------------
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    // A timer identified by a key instead of a selector.
    void schedule(UpdateFunc callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    void scheduleOnce(std::function<void()> callback, Ref* target, const std::string& key, float delay);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;
    bool isScheduled(const std::string& key, Ref* target) const;

    // ---- per-frame updates ---------------------------------------------------
    // One per target and key; scheduling the same pair again replaces it.
    void scheduleUpdate(UpdateFunc callback, Ref* target, int priority, bool paused) {
        scheduleUpdate(std::move(callback), target, "", priority, paused);
    }
    void scheduleUpdate(UpdateFunc callback, Ref* target, const std::string& key, int priority, bool paused);
    void unscheduleUpdate(Ref* target) { unscheduleUpdate(target, ""); }
    void unscheduleUpdate(Ref* target, const std::string& key);

    // ---- targets ----------------------------------------------------------------
    void unscheduleAllForTarget(Ref* target);
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Speed factor applied to every dt (1 is real time).
    void setTimeScale(float scale) { m_fTimeScale = scale; }
    float getTimeScale() const { return m_fTimeScale; }

    void update(float dt);
    // Whether the call-backs of an update are running now (false in touch and key calls).
    bool isUpdating() const { return m_bUpdating; }

private:
    struct Timer {
        Ref* target = nullptr;             // not retained
        SEL_SCHEDULE selector = nullptr;   // set for selector timers
        std::string key;                   // set for keyed timers
        UpdateFunc callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;   // since the last firing
        unsigned repeat = 0;
        unsigned timesFired = 0;
        bool useDelay = false;
        bool removed = false;
    };
    struct Update {
        Ref* target = nullptr;   // not retained; null for an engine service
        std::string key;         // empty for a target's own update
        int priority = 0;
        UpdateFunc callback;
        bool removed = false;
    };

    void addTimer(Ref* target, SEL_SCHEDULE selector, const std::string& key, UpdateFunc callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void insertUpdate(std::unique_ptr<Update> update);
    void runUpdates(double step);
    void runTimers(double step);
    // Runs one update or timer; an exception it throws is logged with its target and key and the step goes on.
    static void callGuarded(const UpdateFunc& callback, float dt, Ref* target, const std::string& key);
    static void reportThrowingStep(Ref* target, const std::string& key, const char* what);
    void advance(Timer& timer, double step);
    void fire(Timer& timer, double elapsed);
    bool isPaused(const Ref* target) const;
    void sweep();

    // Entries are boxed so that a call-back running from one stays put while the lists grow.
    std::vector<std::unique_ptr<Timer>> m_vecTimers;        // in scheduling order
    std::vector<std::unique_ptr<Update>> m_vecUpdates;      // by priority, then scheduling order
    std::vector<std::unique_ptr<Update>> m_vecNewUpdates;   // scheduled during a step; join after it
    std::vector<Ref*> m_vecPausedTargets;                   // not retained
    float m_fTimeScale = 1.0f;
    bool m_bUpdating = false;   // inside update(): removals and insertions wait
};

}   // namespace engine
