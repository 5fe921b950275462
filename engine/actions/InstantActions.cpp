#include "engine/actions/InstantActions.h"

#include "engine/nodes/Node.h"

namespace engine {

// ---- CallFunc --------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    return createWith(&CallFunc::initWithFunction, std::move(function));
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    return createWith<CallFunc, Ref*, SEL_CallFunc>(&CallFunc::initWithTarget, target, selector);
}

CallFunc::~CallFunc() { holdCallbackTargets(false); }

void CallFunc::holdCallbackTargets(bool hold) {
    if (hold == m_bHoldsTarget || !m_pSelectorTarget) return;
    m_bHoldsTarget = hold;
    if (hold) m_pSelectorTarget->retain();
    else m_pSelectorTarget->release();
}

bool CallFunc::initWithFunction(std::function<void()> function) {
    m_function = std::move(function);
    return true;
}

bool CallFunc::initWithTarget(Ref* target, SEL_CallFunc selector) {
    setSelectorTarget(target);
    m_pCallFunc = selector;
    return true;
}

Action* CallFunc::clone() const {
    CallFunc* copy = m_pCallFunc ? CallFunc::create(m_pSelectorTarget, m_pCallFunc) : CallFunc::create(m_function);
    copy->setTag(m_iTag);
    return copy;
}

void CallFunc::execute() {
    if (m_pSelectorTarget && m_pCallFunc) (m_pSelectorTarget->*m_pCallFunc)();
    else if (m_function) m_function();
}

// ---- CallFuncN --------------------------------------------------------------------

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    return createWith<CallFuncN, Ref*, SEL_CallFuncN>(&CallFuncN::initWithTarget, target, selector);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createWith(&CallFuncN::initWithNodeFunction, std::move(function));
}

bool CallFuncN::initWithTarget(Ref* target, SEL_CallFuncN selector) {
    setSelectorTarget(target);
    m_pCallFuncN = selector;
    return true;
}

bool CallFuncN::initWithNodeFunction(std::function<void(Node*)> function) {
    m_nodeFunction = std::move(function);
    return true;
}

Action* CallFuncN::clone() const {
    CallFuncN* copy =
        m_pCallFuncN ? CallFuncN::create(m_pSelectorTarget, m_pCallFuncN) : CallFuncN::create(m_nodeFunction);
    copy->setTag(m_iTag);
    return copy;
}

void CallFuncN::execute() {
    if (m_pSelectorTarget && m_pCallFuncN) (m_pSelectorTarget->*m_pCallFuncN)(m_pTarget);
    else if (m_nodeFunction) m_nodeFunction(m_pTarget);
}

// ---- CallFuncO --------------------------------------------------------------------

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    auto* action = new CallFuncO();
    if (action->initWithTarget(target, selector, object)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

CallFuncO::~CallFuncO() { releaseAndClear(m_pObject); }

bool CallFuncO::initWithTarget(Ref* target, SEL_CallFuncO selector, Ref* object) {
    setSelectorTarget(target);
    m_pCallFuncO = selector;
    // Unlike the selector target, the object is retained for the action's whole life, so it is
    // still there for a later run or a clone.
    assignRetained(m_pObject, object);
    return true;
}

Action* CallFuncO::clone() const {
    CallFuncO* copy = CallFuncO::create(m_pSelectorTarget, m_pCallFuncO, m_pObject);
    copy->setTag(m_iTag);
    return copy;
}

void CallFuncO::execute() {
    // A null object is passed on as it is; a missing target or selector turns the call into a
    // no-op.
    if (m_pSelectorTarget && m_pCallFuncO) (m_pSelectorTarget->*m_pCallFuncO)(m_pObject);
}

// ---- Hide / Show / RemoveSelf -------------------------------------------------------

Hide* Hide::create() { return createWith(&Hide::init); }

void Hide::update(float) {
    if (m_pTarget) m_pTarget->setVisible(false);
}

Show* Show::create() { return createWith(&Show::init); }

void Show::update(float) {
    if (m_pTarget) m_pTarget->setVisible(true);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createWith(&RemoveSelf::init, cleanup); }

bool RemoveSelf::init(bool cleanup) {
    m_bCleanup = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    // Removal may drop the parent's reference to the node; the one taken by the action manager's
    // update() keeps it alive until the step ends.
    if (m_pTarget) m_pTarget->removeFromParentAndCleanup(m_bCleanup);
}

}   // namespace engine
