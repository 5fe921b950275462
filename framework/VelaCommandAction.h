// VelaCommandAction: the instant action that hands a command set to a scene.
//
// When it executes (at its place in a sequence or timeline, or at the first
// step after a node started it) it calls the scene's
// onCallBackRunVelaCommand with its set. The scene must implement
// VelaCommandReceiver; creating the action for any other scene fails with a
// diagnostic naming the scene's tag. A layout's callback keyframes become
// these actions, made from the keyframe's name.
//
// Ownership: the factories answer the action autoreleased. It retains the
// set (which may be null) and releases it when destroyed; a copy shares the
// same set and retains it once more. The scene is a call-back target: held
// only while the action runs, so a layout timeline that keeps these actions
// does not keep its scene alive.
//
// Threading: engine thread only.
//
//   node->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f),
//                                             VelaCommandAction::create(scene, "@pop()", node)}));
#pragma once

#include <string>

#include "engine/actions/InstantActions.h"

namespace engine {
class Node;
class Scene;
}   // namespace engine

class VelaCommandReceiver;
class VelaCommandSet;

class VelaCommandAction : public engine::CallFuncO {
public:
    // Null when the scene is null or is not a VelaCommandReceiver.
    static VelaCommandAction* create(engine::Scene* scene, VelaCommandSet* set);
    // Parses `commandText` for `node`, gives each piece that is not a command
    // to the scene's showLog in order, and builds the action from the set
    // (null when nothing parsed: the scene then reports a missing set when
    // the action runs).
    static VelaCommandAction* create(engine::Scene* scene, const std::string& commandText, engine::Node* node);

    // A new action on the same scene and the same set, autoreleased.
    engine::Action* clone() const override;
    // Calls the scene's onCallBackRunVelaCommand with the set.
    void execute() override;

    virtual bool initWithTarget(engine::Scene* scene, VelaCommandSet* set);

    VelaCommandSet* getCommandSet() const;

private:
    // The general target-selector-object form does not apply: the method is fixed.
    using engine::CallFuncO::initWithTarget;

    VelaCommandReceiver* m_pReceiver = nullptr;   // the target scene seen as a receiver; not retained
                                                  // (the selector target, held while running); null before init
};
