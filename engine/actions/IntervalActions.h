// Interval actions: the ones that take time.
//
//   Sequence      runs its actions one after another (instant ones in between take no time)
//   DelayTime     waits
//   MoveTo/MoveBy moves the target's position to a point / by an offset
//   ScaleTo       scales to a factor (x and y)
//   FadeTo        changes the opacity
//   Repeat        runs an action a number of times; RepeatForever without end
//   EaseBackOut   eases an action so it overshoots a little and settles back
//   TargetedAction runs an action on another node than the one it was given to
//   ActionTween   sweeps a named property of an ActionTweenDelegate from one value to another
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped with a diagnostic; null when nothing is left.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void holdCallbackTargets(bool hold) override;
    void update(float time) override;
    const std::vector<FiniteTimeAction*>& getActions() const { return m_vecActions; }

private:
    void startAction(size_t index);

    std::vector<FiniteTimeAction*> m_vecActions;   // retained
    std::vector<double> m_vecEnds;                 // end time of each action, seconds from the start
    size_t m_uCurrent = 0;                         // the action now running
    bool m_bStarted = false;                       // m_uCurrent has been started
    bool m_bFinished = false;                      // the last action has finished
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    Action* clone() const override;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Point m_delta;
    Point m_startPosition;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);
    Action* clone() const override;
    void startWithTarget(Node* target) override;

private:
    Point m_endPosition;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    float m_fEndScaleX = 1, m_fEndScaleY = 1;
    float m_fStartScaleX = 1, m_fStartScaleY = 1;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    uint8_t m_cToOpacity = 255;
    uint8_t m_cFromOpacity = 255;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    Action* clone() const override;
    bool isDone() const override { return m_uDone >= m_uTimes; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void holdCallbackTargets(bool hold) override;
    void update(float time) override;

private:
    FiniteTimeAction* m_pInner = nullptr;   // retained
    unsigned m_uTimes = 0;
    unsigned m_uDone = 0;   // runs completed
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);
    Action* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void holdCallbackTargets(bool hold) override;
    void step(float dt) override;

private:
    ActionInterval* m_pInner = nullptr;   // retained
};

class EaseBackOut : public ActionInterval {
public:
    static EaseBackOut* create(ActionInterval* action);
    ~EaseBackOut() override;
    bool initWithAction(ActionInterval* action);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void holdCallbackTargets(bool hold) override;
    void update(float time) override;
    // The eased fraction for a fraction t of the time.
    static float ease(float t);

private:
    ActionInterval* m_pInner = nullptr;   // retained
};

class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    bool initWithTarget(Node* target, FiniteTimeAction* action);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void holdCallbackTargets(bool hold) override;
    void update(float time) override;
    Node* getForcedTarget() const { return m_pForcedTarget; }

private:
    Node* m_pForcedTarget = nullptr;        // retained
    FiniteTimeAction* m_pInner = nullptr;   // retained
};

// A node that has named properties an ActionTween can sweep.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    bool initWithDuration(float duration, const std::string& key, float from, float to);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    std::string m_strKey;
    float m_fFrom = 0, m_fTo = 0;
    ActionTweenDelegate* m_pDelegate = nullptr;   // the target, when it is a delegate
};

}   // namespace engine
