#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace engine {

namespace {
// Slack for float rounding, in seconds for Sequence and in runs for Repeat. For example, 0.7f of
// 10 s is about 6.9999999, which must still count as having reached an end at 7.
constexpr double kEpsilon = 1e-6;

// Clones an action of a known kind, keeping its static type.
template <typename T>
T* cloneAs(const T* action) {
    return action ? static_cast<T*>(action->clone()) : nullptr;
}
}   // namespace

// ---- Sequence -----------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWith(&Sequence::initWithActions, actions);
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            ENGINE_LOGW("Sequence", "a null action in a sequence of %zu was skipped", actions.size());
            continue;
        }
        action->retain();
        m_vecActions.push_back(action);
        total += action->getDuration();
        // Running sum of the durations: 1, 0 and 2 s give ends of 1, 1 and 3. Skipped nulls add no
        // entry, so the indices of both vectors agree.
        m_vecEnds.push_back(total);
    }
    if (m_vecActions.empty()) return false;
    return ActionInterval::initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : m_vecActions) action->release();
}

Action* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_vecActions) copies.push_back(cloneAs(action));
    Sequence* copy = Sequence::create(copies);
    if (copy) copy->setTag(m_iTag);
    return copy;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_uCurrent = 0;
    m_bStarted = false;
    m_bFinished = false;
}

void Sequence::startAction(size_t index) {
    m_uCurrent = index;
    m_bStarted = true;
    // Started when its turn comes, not with the sequence, so a MoveTo in second place measures
    // from where the first action left the node.
    m_vecActions[index]->startWithTarget(m_pTarget);
}

void Sequence::update(float time) {
    // With durations of 1, 0 and 2 s, a first update at time 0.5 gives now = 1.5: the first two
    // actions start, get update(1) and stop, then the third starts and gets (1.5 - 1) / 2 = 0.25.
    // However long the frame, no action is skipped.
    double now = static_cast<double>(time) * m_fDuration;
    // Finish every action whose end has been reached, in order, then bring the current one up to `now`.
    while (!m_bFinished) {
        if (!m_bStarted) startAction(m_uCurrent);
        FiniteTimeAction* current = m_vecActions[m_uCurrent];
        double start = m_uCurrent == 0 ? 0.0 : m_vecEnds[m_uCurrent - 1];
        double end = m_vecEnds[m_uCurrent];
        bool last = m_uCurrent + 1 == m_vecActions.size();
        // The last action does not end on the slack alone but waits for time 1. A zero-length one
        // is the exception: left to the code below it would get update(1) without being marked
        // finished, and the next update would make its call again.
        if (now + kEpsilon >= end && (!last || time >= 1.0f || end - start == 0)) {
            current->update(1);
            current->stop();
            if (last) {
                m_bFinished = true;
                break;
            }
            startAction(m_uCurrent + 1);
            continue;
        }
        double length = end - start;
        // The clamp covers an action begun within the slack, when now is still slightly below
        // start.
        current->update(static_cast<float>(length > 0 ? std::clamp((now - start) / length, 0.0, 1.0) : 1.0));
        break;
    }
}

void Sequence::stop() {
    // Finished actions were stopped in update() and later ones have not started, so at most the
    // current one needs it.
    if (m_bStarted && !m_bFinished) m_vecActions[m_uCurrent]->stop();
    ActionInterval::stop();
}

void Sequence::holdCallbackTargets(bool hold) {
    // Goes to the waiting actions too: their call-back targets have to last until their turn.
    for (FiniteTimeAction* action : m_vecActions) action->holdCallbackTargets(hold);
}

// ---- DelayTime ------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* delay = new DelayTime();
    delay->initWithDuration(duration);
    delay->autorelease();
    return delay;
}

Action* DelayTime::clone() const { return DelayTime::create(m_fDuration); }

// ---- MoveBy / MoveTo --------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return createWith<MoveBy, float, const Point&>(&MoveBy::initWithDuration, duration, delta);
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    m_delta = delta;
    return ActionInterval::initWithDuration(duration);
}

Action* MoveBy::clone() const { return MoveBy::create(m_fDuration, m_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target ? target->getPosition() : Point();
}

void MoveBy::update(float time) {
    // The position is worked out from the recorded start, so changes made by others meanwhile are
    // overwritten. From (10, 0) with a delta of (100, 0), time 0.25 gives (35, 0).
    if (m_pTarget) m_pTarget->setPosition(m_startPosition + m_delta * time);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    return createWith<MoveTo, float, const Point&>(&MoveTo::initWithDuration, duration, position);
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    m_endPosition = position;
    return ActionInterval::initWithDuration(duration);
}

Action* MoveTo::clone() const { return MoveTo::create(m_fDuration, m_endPosition); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base call must come first, as it records m_startPosition. The offset is worked out anew
    // at each start, so a second run that begins at the end point moves by zero.
    m_delta = m_endPosition - m_startPosition;
}

// ---- ScaleTo ------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWith(&ScaleTo::initWithDuration, duration, scaleX, scaleY);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    m_fEndScaleX = scaleX;
    m_fEndScaleY = scaleY;
    return ActionInterval::initWithDuration(duration);
}

Action* ScaleTo::clone() const { return ScaleTo::create(m_fDuration, m_fEndScaleX, m_fEndScaleY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
}

void ScaleTo::update(float time) {
    if (!m_pTarget) return;
    m_pTarget->setScaleX(m_fStartScaleX + (m_fEndScaleX - m_fStartScaleX) * time);
    m_pTarget->setScaleY(m_fStartScaleY + (m_fEndScaleY - m_fStartScaleY) * time);
}

// ---- FadeTo -------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWith(&FadeTo::initWithDuration, duration, opacity);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    m_cToOpacity = opacity;
    return ActionInterval::initWithDuration(duration);
}

Action* FadeTo::clone() const { return FadeTo::create(m_fDuration, m_cToOpacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) m_cFromOpacity = target->getOpacity();
}

void FadeTo::update(float time) {
    if (!m_pTarget) return;
    float value = m_cFromOpacity + (static_cast<float>(m_cToOpacity) - m_cFromOpacity) * time;
    // An eased time can exceed 1: fading from 0 to 255 at 1.1 gives 280.5, rounded to 281, which
    // would wrap to 25 in a uint8_t without the clamp.
    m_pTarget->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

// ---- Repeat / RepeatForever ----------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createWith(&Repeat::initWithAction, action, times);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    assignRetained(m_pInner, action);
    m_uTimes = times;
    return ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat::~Repeat() { releaseAndClear(m_pInner); }

Action* Repeat::clone() const { return Repeat::create(cloneAs(m_pInner), m_uTimes); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_uDone = 0;
    // With times = 0 the action is done at once, and the inner one is neither started nor stopped.
    if (m_uTimes > 0) m_pInner->startWithTarget(target);
}

void Repeat::update(float time) {
    if (m_uDone >= m_uTimes) return;
    // Three runs at time 0.5 give runs = 1.5: the first run is completed, then the second starts
    // and gets the fraction 0.5.
    double runs = static_cast<double>(time) * m_uTimes;
    // Complete every run that `time` has passed; a zero-length inner action completes all at once.
    while (m_uDone < m_uTimes && (runs + kEpsilon >= m_uDone + 1 || m_pInner->getDuration() == 0)) {
        m_pInner->update(1);
        m_pInner->stop();
        ++m_uDone;
        // No restart after the last run, so stop() can tell from m_uDone whether the inner action
        // is still running.
        if (m_uDone < m_uTimes) m_pInner->startWithTarget(m_pTarget);
    }
    if (m_uDone < m_uTimes) m_pInner->update(static_cast<float>(std::clamp(runs - m_uDone, 0.0, 1.0)));
}

void Repeat::stop() {
    if (m_uDone < m_uTimes) m_pInner->stop();
    ActionInterval::stop();
}

void Repeat::holdCallbackTargets(bool hold) { m_pInner->holdCallbackTargets(hold); }

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createWith(&RepeatForever::initWithAction, action);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    assignRetained(m_pInner, action);
    return true;
}

RepeatForever::~RepeatForever() { releaseAndClear(m_pInner); }

Action* RepeatForever::clone() const { return RepeatForever::create(cloneAs(m_pInner)); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    m_pInner->step(dt);
    // Carry the time beyond the end into the next run, so the rhythm does not drift.
    int guard = 0;
    // An inner action of 1 s that reaches 1.2 is restarted and stepped by 0.2. The guard bounds
    // the catching up to 1000 restarts when a long frame meets a very short action; time left
    // beyond that is dropped by the restart below.
    while (m_pInner->isDone() && m_pInner->getDuration() > 0 && guard++ < 1000) {
        double overshoot = m_pInner->getElapsed() - m_pInner->getDuration();
        m_pInner->startWithTarget(m_pTarget);
        // An inner Repeat may be done within its slack, before its full duration has elapsed,
        // which would make the overshoot negative.
        m_pInner->step(static_cast<float>(std::max(0.0, overshoot)));
    }
    if (m_pInner->isDone()) m_pInner->startWithTarget(m_pTarget);   // zero length: once per step
}

void RepeatForever::stop() {
    m_pInner->stop();
    Action::stop();
}

void RepeatForever::holdCallbackTargets(bool hold) { m_pInner->holdCallbackTargets(hold); }

// ---- EaseBackOut --------------------------------------------------------------------------

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return createWith(&EaseBackOut::initWithAction, action); }

bool EaseBackOut::initWithAction(ActionInterval* action) {
    if (!action) return false;
    assignRetained(m_pInner, action);
    return ActionInterval::initWithDuration(action->getDuration());
}

EaseBackOut::~EaseBackOut() { releaseAndClear(m_pInner); }

Action* EaseBackOut::clone() const { return EaseBackOut::create(cloneAs(m_pInner)); }

float EaseBackOut::ease(float t) {
    constexpr float kOvershoot = 1.70158f;
    float u = t - 1;
    // u runs from -1 to 0. The result is 0 at t = 0, about 1.09 at 0.5, peaks near 1.10 around
    // 0.58 and settles at 1.
    return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}

void EaseBackOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

void EaseBackOut::stop() {
    m_pInner->stop();
    ActionInterval::stop();
}

void EaseBackOut::holdCallbackTargets(bool hold) { m_pInner->holdCallbackTargets(hold); }

// The eased value goes on unclamped, since the overshoot is the effect. A Sequence or Repeat
// inside finishes as soon as that value reaches 1, near t = 0.37.
void EaseBackOut::update(float time) { m_pInner->update(ease(time)); }

// ---- TargetedAction -----------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createWith(&TargetedAction::initWithTarget, target, action);
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return false;
    assignRetained(m_pForcedTarget, target);
    assignRetained(m_pInner, action);
    return ActionInterval::initWithDuration(action->getDuration());
}

TargetedAction::~TargetedAction() {
    releaseAndClear(m_pInner);
    releaseAndClear(m_pForcedTarget);
}

Action* TargetedAction::clone() const { return TargetedAction::create(m_pForcedTarget, cloneAs(m_pInner)); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action gets the forced node, while the manager files the wrapper under the given
    // one; pausing therefore follows the given node.
    m_pInner->startWithTarget(m_pForcedTarget);
}

void TargetedAction::stop() {
    m_pInner->stop();
    ActionInterval::stop();
}

void TargetedAction::holdCallbackTargets(bool hold) { m_pInner->holdCallbackTargets(hold); }

void TargetedAction::update(float time) { m_pInner->update(time); }

// ---- ActionTween ----------------------------------------------------------------------------

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    return createWith(&ActionTween::initWithDuration, duration, key, from, to);
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    m_strKey = key;
    m_fFrom = from;
    m_fTo = to;
    return ActionInterval::initWithDuration(duration);
}

Action* ActionTween::clone() const { return ActionTween::create(m_fDuration, m_strKey, m_fFrom, m_fTo); }

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Looked up again at each start. A node without the interface is reported once per start, and
    // the action then runs out its duration without effect.
    m_pDelegate = dynamic_cast<ActionTweenDelegate*>(target);
    if (target && !m_pDelegate)
        ENGINE_LOGE("ActionTween", "node with tag %d has no tweenable properties; \"%s\" is not swept",
                    target->getTag(), m_strKey.c_str());
}

void ActionTween::update(float time) {
    if (m_pDelegate) m_pDelegate->updateTweenAction(m_fFrom + (m_fTo - m_fFrom) * time, m_strKey);
}

}   // namespace engine
