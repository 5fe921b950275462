// Action: something a node does over time, stepped by the action manager.
//
// An action runs on one target node: `startWithTarget` binds and resets it,
// `step(dt)` advances it by frame time, `update(t)` applies its state at the
// fraction t of its duration (0 to 1), `stop` unbinds it. Interval actions
// count every step's time from their first step on; instant actions do their
// work at their first step. `clone` makes an independent, unstarted copy
// (composite actions clone what they hold), so timelines and repeats can
// reuse a template.
//
// Ownership: the action manager retains running actions and their targets;
// an action does not retain its target. Call-back actions (CallFunc and its
// kind) name a selector target too: the action manager holds it from the
// moment it adds the action until it removes it (`holdCallbackTargets`), so
// a call-back that drops the last other reference still runs safely. An
// action held anywhere else (a template, a timeline's keyframe) holds no
// call-back target, so an object may keep actions that call it back without
// keeping itself alive.
//
//   node->runAction(Sequence::create({ScaleTo::create(0.3f, 1.0f), CallFunc::create([] { ... })}));
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // An unstarted copy, autoreleased.
    virtual Action* clone() const = 0;
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) {}
    // Applies the state at `time`, the fraction (0 to 1) of the duration.
    virtual void update(float time) {}
    // Takes (true) or drops (false) a reference to the call-back targets of this
    // action and the actions it holds; the action manager calls it. Idempotent.
    virtual void holdCallbackTargets(bool hold) {}

    Node* getTarget() const { return m_pTarget; }
    Node* getOriginalTarget() const { return m_pOriginalTarget; }
    int getTag() const { return m_iTag; }
    void setTag(int tag) { m_iTag = tag; }

protected:
    Node* m_pTarget = nullptr;           // not retained; null when stopped
    Node* m_pOriginalTarget = nullptr;   // the node it was started on, kept after stop
    int m_iTag = kInvalidTag;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

protected:
    float m_fDuration = 0;   // seconds
};

// An action that lasts its duration and is done when it has passed.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Seconds run since the start.
    double getElapsed() const { return m_dElapsed; }

protected:
    double m_dElapsed = 0;   // seconds since startWithTarget
};

// An action that does its work at once.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_bDone; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool m_bDone = false;   // set by the first step
};

}   // namespace engine
