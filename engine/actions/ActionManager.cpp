#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <exception>

#include "engine/actions/Action.h"
#include "engine/base/LiveObjects.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) {
    for (Element* element : m_vecElements)
        if (element->target == target) return element;
    return nullptr;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    for (const Element* element : m_vecElements)
        if (element->target == target) return element;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_LOGE("ActionManager", "addAction needs an action and a target");
        return;
    }
    // Pausing comes before the duplicate check, so the pause holds even when the action turns out
    // to be on the node already.
    if (paused) pauseTarget(target);
    Element* element = find(target);
    if (!element) {
        element = new Element();
        element->target = target;
        target->retain();
        m_vecElements.push_back(element);
    }
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) {
        ENGINE_LOGE("ActionManager", "the action is already running on node with tag %d", target->getTag());
        return;
    }
    // The references are taken and the slot is filled before the start, so code run by
    // startWithTarget() already finds the action registered.
    action->retain();
    action->holdCallbackTargets(true);
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::detach(Element& element, size_t index) {
    Action* action = element.actions[index];
    if (!action) return;
    element.actions[index] = nullptr;
    action->stop();
    if (m_bUpdating)
        m_vecDetached.push_back(action);   // it may be the action being stepped, its call-back still running
    else letGo(action);
}

void ActionManager::letGo(Action* action) {
    action->holdCallbackTargets(false);
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* element : m_vecElements)
        for (size_t i = 0; i < element->actions.size(); ++i)
            if (element->actions[i] == action) {
                detach(*element, i);
                // sweep() may erase from the vector being walked here, so the method has to return
                // right after it.
                sweep();
                return;
            }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Removes the first match in the order of adding; further actions with the same tag keep
    // running.
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            detach(*element, i);
            break;
        }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) detach(*element, i);
    sweep();
}

void ActionManager::removeAllActions() {
    for (Element* element : m_vecElements)
        for (size_t i = 0; i < element->actions.size(); ++i) detach(*element, i);
    sweep();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    const Element* element = find(target);
    if (!element) return nullptr;
    for (Action* action : element->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    return static_cast<unsigned>(
        std::count_if(element->actions.begin(), element->actions.end(), [](const Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    // One entry per node: pauses do not add up, and a single resume undoes any number of them.
    if (target && !isTargetPaused(target)) m_vecPausedTargets.push_back(target);
}

void ActionManager::resumeTarget(Node* target) { std::erase(m_vecPausedTargets, target); }

bool ActionManager::isTargetPaused(const Node* target) const {
    return std::find(m_vecPausedTargets.begin(), m_vecPausedTargets.end(), target) != m_vecPausedTargets.end();
}

void ActionManager::update(float dt) {
    m_bUpdating = true;
    // Works from a retained copy of the targets, because a call-back may grow m_vecElements or
    // drop the last other reference to a node. A target that gets its first action during the step
    // is not in the copy and waits for the next update.
    for (Element* element : m_vecElements) {
        element->target->retain();
        m_vecStepTargets.push_back(element->target);
    }
    for (Node* target : m_vecStepTargets) {
        if (isTargetPaused(target)) continue;
        // Actions added during this step join at the end and run in it too.
        for (size_t i = 0;; ++i) {
            Element* element = find(target);
            // Checked again for each slot, so an action that pauses its own target holds back the
            // ones behind it in this same step.
            if (!element || isTargetPaused(target) || i >= element->actions.size()) break;
            Action* action = element->actions[i];
            if (!action) continue;
            bool threw = !stepGuarded(action, target, dt);
            element = find(target);
            // The action may have removed itself while stepping; its slot is then null and there
            // is nothing left to detach.
            if (element && i < element->actions.size() && element->actions[i] == action && (threw || action->isDone()))
                detach(*element, i);
        }
    }
    // The flag goes down before anything is released: a release can destroy objects whose teardown
    // removes further actions, and those must be let go directly instead of joining the vector
    // walked here.
    m_bUpdating = false;
    for (Action* action : m_vecDetached) letGo(action);
    m_vecDetached.clear();
    sweep();
    for (Node* target : m_vecStepTargets) target->release();
    m_vecStepTargets.clear();
}

bool ActionManager::stepGuarded(Action* action, Node* target, float dt) {
    try {
        action->step(dt);
        return true;
    } catch (const std::exception& error) {
        reportThrowingAction(target, error.what());
    } catch (...) {
        reportThrowingAction(target, "an exception that is no std::exception");
    }
    return false;
}

void ActionManager::reportThrowingAction(Node* target, const char* what) {
    ENGINE_LOGE("ActionManager", "an action of the %s with tag %d threw (%s); it is stopped and the frame goes on",
                liveobjects::classNameOf(*target).c_str(), target->getTag(), what);
}

void ActionManager::sweep() {
    if (m_bUpdating) return;
    std::vector<Element*> emptied;
    for (Element* element : m_vecElements) {
        auto& list = element->actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (list.empty()) emptied.push_back(element);
    }
    for (Element* element : emptied) {
        m_vecElements.erase(std::find(m_vecElements.begin(), m_vecElements.end(), element));
        Node* target = element->target;
        delete element;
        target->release();   // may destroy the node, which may call back in here: the element is gone already
    }
}

}   // namespace engine
