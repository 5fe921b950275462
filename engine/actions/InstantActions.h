// Instant actions: done at their first step.
//
//   CallFunc   calls a function, or a selector on a target (held while it runs)
//   CallFuncN  calls a selector on a target with the node the action runs on
//   CallFuncO  calls a selector on a target with one object (retained)
//   Hide/Show  switch the node's visibility
//   RemoveSelf removes the node from its parent (with clean-up by default)
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/runtime/Selectors.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    ~CallFunc() override;
    bool initWithFunction(std::function<void()> function);
    bool initWithTarget(Ref* target, SEL_CallFunc selector);

    Action* clone() const override;
    void update(float time) override { execute(); }
    void holdCallbackTargets(bool hold) override;
    // Makes the call. Subclasses with other call forms override it.
    virtual void execute();
    Ref* getTargetCallback() const { return m_pSelectorTarget; }

protected:
    // Names the selector target for this and the subclasses (before the action runs).
    void setSelectorTarget(Ref* target) { m_pSelectorTarget = target; }

    Ref* m_pSelectorTarget = nullptr;   // retained only while m_bHoldsTarget; null for a plain function
    bool m_bHoldsTarget = false;        // the action manager runs it: the target is retained
    SEL_CallFunc m_pCallFunc = nullptr;
    std::function<void()> m_function;   // used when no selector is set
};

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    bool initWithTarget(Ref* target, SEL_CallFuncN selector);
    bool initWithNodeFunction(std::function<void(Node*)> function);
    Action* clone() const override;
    void execute() override;

private:
    SEL_CallFuncN m_pCallFuncN = nullptr;
    std::function<void(Node*)> m_nodeFunction;
};

class CallFuncO : public CallFunc {
public:
    static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    ~CallFuncO() override;
    virtual bool initWithTarget(Ref* target, SEL_CallFuncO selector, Ref* object);
    Action* clone() const override;
    void execute() override;
    Ref* getObject() const { return m_pObject; }

protected:
    SEL_CallFuncO m_pCallFuncO = nullptr;
    Ref* m_pObject = nullptr;   // retained, released with the action
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Action* clone() const override { return create(); }
    void update(float time) override;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Action* clone() const override { return create(); }
    void update(float time) override;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    Action* clone() const override { return create(m_bCleanup); }
    void update(float time) override;

private:
    bool m_bCleanup = true;
};

}   // namespace engine
