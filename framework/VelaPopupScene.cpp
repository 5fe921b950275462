#include "framework/VelaPopupScene.h"

#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"

using namespace engine;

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
    // Must be stored before addChild: entering the stage runs onEnter, which searches this parent
    // for inputs.
    m_pPopupParent = parent;
    parent->addChild(this, z);
}

void VelaPopupScene::closePopup() { removeFromParentAndCleanup(true); }

void VelaPopupScene::onEnter() {
    VelaScene::onEnter();
    m_BackupTouchables.forget();
    m_BackupKeypadables.forget();
    if (m_bDisableTouchBelow)
        m_BackupTouchables.switchOff(VelaUtil::findAllTouchEnable(m_pPopupParent, true),
                                     [this](Touchable* input) { return input != this; });
    if (m_bDisableKeypadBelow)
        m_BackupKeypadables.switchOff(VelaUtil::findAllKeyPadEnable(m_pPopupParent, true),
                                      [this](Keypadable* input) { return input != this; });
}

void VelaPopupScene::onExit() {
    VelaScene::onExit();
    m_BackupTouchables.switchBackOn();
    m_BackupKeypadables.switchBackOn();
}
