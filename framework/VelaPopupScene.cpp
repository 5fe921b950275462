#include "framework/VelaPopupScene.h"

#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"

using namespace engine;

namespace {
// Touchables and Keypadables are nodes (layers, scenes): engine objects to retain.
template <typename T>
void retainInput(T* input) {
    if (auto* object = dynamic_cast<Ref*>(input)) object->retain();
}

template <typename T>
void releaseInputs(std::vector<T*>& inputs) {
    std::vector<T*> held;
    held.swap(inputs);
    for (T* input : held)
        if (auto* object = dynamic_cast<Ref*>(input)) object->release();
}

// Switches off every input of the list but `self`, remembering (and retaining) those it switched.
template <typename T>
void switchOffAllBut(const std::vector<T*>& found, T* self, std::vector<T*>& backup, void (T::*setEnabled)(bool)) {
    for (T* input : found) {
        if (input == self) continue;
        backup.push_back(input);
        (input->*setEnabled)(false);
        retainInput(input);
    }
}
}   // namespace

VelaPopupScene::~VelaPopupScene() { releaseBackupTouchableAndKeypadable(); }

bool VelaPopupScene::initWithConfig(bool disableTouchBelow, bool disableKeypadBelow) {
    if (!Scene::init()) return false;
    m_bDisableTouchBelow = disableTouchBelow;
    m_bDisableKeypadBelow = disableKeypadBelow;
    return true;
}

void VelaPopupScene::showPopup(Node* parent, int z) {
    if (!parent) parent = Director::shared().getRunningScene();
    if (!parent) {
        showLog("showPopup: there is no node to show the popup on (no parent and no running scene)");
        return;
    }
    m_pPopupParent = parent;
    parent->addChild(this, z);
}

void VelaPopupScene::closePopup() { removeFromParentAndCleanup(true); }

void VelaPopupScene::onEnter() {
    VelaScene::onEnter();
    releaseBackupTouchableAndKeypadable();
    if (m_bDisableTouchBelow)
        switchOffAllBut<Touchable>(VelaUtil::findAllTouchEnable(m_pPopupParent, true), this, m_vecBackupTouchables,
                                   &Touchable::setTouchEnabled);
    if (m_bDisableKeypadBelow)
        switchOffAllBut<Keypadable>(VelaUtil::findAllKeyPadEnable(m_pPopupParent, true), this, m_vecBackupKeypadables,
                                    &Keypadable::setKeypadEnabled);
}

void VelaPopupScene::onExit() {
    VelaScene::onExit();
    for (Touchable* input : m_vecBackupTouchables) input->setTouchEnabled(true);
    for (Keypadable* input : m_vecBackupKeypadables) input->setKeypadEnabled(true);
    releaseBackupTouchableAndKeypadable();
}

void VelaPopupScene::releaseBackupTouchableAndKeypadable() {
    releaseInputs(m_vecBackupTouchables);
    releaseInputs(m_vecBackupKeypadables);
}
