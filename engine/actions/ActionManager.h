// ActionManager: runs every node's actions, once per frame.
//
// Actions of one target run in the order they were added. A target with
// running actions is retained until they finish or are removed, so a node
// that removes itself in one of its actions lives until that step ends; the
// call-back targets of running actions are held the same way.
// Actions may add and remove actions (their own included) while they run.
// Removing an action stops it.
//
// Pause: a paused target's actions, those added later included, wait until
// the target is resumed; stopping its actions does not resume it. A target
// that goes while paused resumes itself first (nodes do it in their
// destructor).
//
// An action that throws while it steps is stopped and removed with one
// diagnostic naming its target; the other actions step on.
//
// Threading: engine thread only. The director steps it before every other
// per-frame update. A steady step allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();

    // Starts `action` on `target` (retaining both); `paused` pauses the target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;         // retained while it has actions
        std::vector<Action*> actions;   // retained; null slots are removed ones awaiting the sweep
    };

    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void detach(Element& element, size_t index);
    // Steps one action; false (with a diagnostic naming the target) when it threw, so it is stopped.
    static bool stepGuarded(Action* action, Node* target, float dt);
    static void reportThrowingAction(Node* target, const char* what);
    // Drops the manager's references to a removed action and its call-back targets.
    void letGo(Action* action);
    void sweep();

    std::vector<Element*> m_vecElements;     // one per target, in the order targets got their first action
    std::vector<Action*> m_vecDetached;      // removed while stepping; released after the step
    std::vector<Node*> m_vecStepTargets;     // retained during a step; kept empty between steps to reuse its storage
    std::vector<Node*> m_vecPausedTargets;   // not retained; with or without actions, until resumed
    bool m_bUpdating = false;
};

}   // namespace engine
