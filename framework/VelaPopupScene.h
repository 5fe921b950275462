// VelaPopupScene: a VelaScene shown as a child on top of another node, modal
// while it is there.
//
// `showPopup(parent, z)` adds it to the parent (the running scene when
// null). On entering the stage it switches off the touch and back-key input
// of every Touchable and Keypadable switched on in the parent's subtree (the
// parent included, the popup itself left alone), and remembers exactly
// those; on leaving it switches exactly those back on. Input that was off
// before stays off. Its own delegates register like any VelaScene's, once
// its enter transition has finished: touch priority 1, swallowing. The back
// key closes the popup.
//
// A subclass builds its own touchable content (menus, touch-enabled layers)
// after calling this class's onEnter, so that content is not switched off.
//
// Ownership: the remembered inputs are retained until the popup restores
// them or is destroyed. The parent is not retained (it holds the popup).
//
// Threading: engine thread only.
//
//   auto* gate = new ParentalGate();  gate->initWithConfig(true, true);  gate->autorelease();
//   gate->showPopup(nullptr, 100);
//   ...
//   gate->closePopup();   // everything below is as it was
#pragma once

#include "framework/VelaScene.h"
#include "framework/VelaSwitchedOffInputs.h"

class VelaPopupScene : public VelaScene {
public:
    // The engine scene's initialisation with the two switches.
    virtual bool initWithConfig(bool disableTouchBelow, bool disableKeypadBelow);
    // Adds the popup to `parent` (the running scene when null) at z order `z`.
    virtual void showPopup(engine::Node* parent, int z);
    // Removes the popup (with clean-up); what it switched off comes back on as it leaves.
    virtual void closePopup();
    engine::Node* getPopupParent() const { return m_pPopupParent; }

    void keyBackClicked() override { closePopup(); }
    void onEnter() override;
    void onExit() override;

private:
    engine::Node* m_pPopupParent = nullptr;   // not retained; null until shown
    bool m_bDisableTouchBelow = true;         // switch off touch-enabled Touchables below while shown
    bool m_bDisableKeypadBelow = true;        // switch off keypad-enabled Keypadables below while shown
    VelaSwitchedOffInputs<engine::Touchable> m_BackupTouchables;     // what the popup switched off; each retained
    VelaSwitchedOffInputs<engine::Keypadable> m_BackupKeypadables;   // the same for the back key
};
