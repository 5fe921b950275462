#include "framework/VelaCommandAction.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "framework/VelaCommand.h"
#include "framework/VelaCommandReceiver.h"

namespace {
constexpr const char* kTag = "VelaCommandAction";
}   // namespace

VelaCommandAction* VelaCommandAction::create(engine::Scene* scene, VelaCommandSet* set) {
    return engine::createWith<VelaCommandAction, engine::Scene*, VelaCommandSet*>(&VelaCommandAction::initWithTarget,
                                                                                  scene, set);
}

VelaCommandAction* VelaCommandAction::create(engine::Scene* scene, const std::string& commandText, engine::Node* node) {
    std::vector<std::string> errors;
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText(commandText, &errors, node);
    // Errors are shown even when no piece parsed. A scene that is not a receiver gets none here,
    // and create then refuses it.
    if (auto* receiver = dynamic_cast<VelaCommandReceiver*>(scene))
        for (const std::string& piece : errors) receiver->showLog(piece);
    return create(scene, set);
}

bool VelaCommandAction::initWithTarget(engine::Scene* scene, VelaCommandSet* set) {
    if (!scene) {
        ENGINE_LOGE(kTag, "no scene to run the commands on");
        return false;
    }
    // The scene's declared type does not tell whether it is a receiver, so the actual object is
    // asked at run time.
    auto* receiver = dynamic_cast<VelaCommandReceiver*>(scene);
    if (!receiver) {
        ENGINE_LOGE(kTag, "scene (tag %d) cannot run commands: it is not a VelaCommandReceiver", scene->getTag());
        return false;
    }
    // The base keeps the scene and the set retained; the call goes through the receiver in execute.
    if (!engine::CallFuncO::initWithTarget(scene, nullptr, set)) return false;
    m_pReceiver = receiver;
    return true;
}

engine::Action* VelaCommandAction::clone() const {
    // initWithTarget gave the base a Scene as its target, which is what makes this static cast
    // valid.
    VelaCommandAction* copy = create(static_cast<engine::Scene*>(m_pSelectorTarget), getCommandSet());
    copy->setTag(m_iTag);
    return copy;
}

void VelaCommandAction::execute() {
    if (m_pReceiver) m_pReceiver->onCallBackRunVelaCommand(m_pObject);
}

VelaCommandSet* VelaCommandAction::getCommandSet() const { return static_cast<VelaCommandSet*>(m_pObject); }
