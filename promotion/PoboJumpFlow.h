// PoboJumpFlow: the sibling-app jump of a scene's header: the button that
// runs a companion app when it is installed and otherwise offers it in an
// install popup, whose download button opens the app's store page.
//
// Everything comes from the configuration: which app (T + "_urlscheme",
// "_appid", "_market" for the target T), which popup (T + "_popup_type":
// "image", the default, or "text"), its pictures and texts. The picture menu
// reads its keys plainly ("pobojump_show" ...) and has the two banner panels
// as further targets; the canvas reads them with the prefix "draw_" and
// scales its icons with its header. Target names are the prefix, "pobojump"
// and the jump number ("draw_pobojump2"), or "banner_item_1" / "banner_item_2".
//
// Device-setting mode: with (prefix) "pobojump_use_device_setting" "true"
// and the time since "installed_time" below (prefix)
// "pobojump_use_device_setting_duration" seconds, the jump number is the
// stored "pobojump_type", drawn once as 1 or 2 and then kept for good; its
// events are each followed by a twin with "_by_device_setting" appended.
// Otherwise the number is (prefix) "pobojump_btn_type"; icons that are not
// in the header fall back to those of number 1.
//
// Web-log events, each without parameters: T + "_run", "_show_imgpopup",
// "_show_textpopup", "_click_freedownload". The text popup is the host's
// message box 4358, answered to the scene's handler, which passes the answer
// on with `onMessageBoxResult`.
//
// Ownership: the scene retains the flow and outlives nothing it hands in:
// the scene, the message-box handler and the listener are not owned. The
// flow's timer runs on the scene, so it stops with the scene.
// Threading: engine thread.
//
// Use (the canvas):
//   m_pJump = PoboJumpFlow::create(PoboJumpFlow::Copy::Canvas, this, this, nullptr);  m_pJump->retain();
//   m_pJump->chooseJumpIcons(m_pTopBar);  m_pJump->setIconScaleFactor(m_fTopBarScale);  m_pJump->initAppLaunchInfo();
//   ... on entering and on "come_to_foreground": m_pJump->updateJumpBtn();
//   ... the click command "pobojump": m_pJump->onClickJumpButton();
//   ... onZoGameMsgBoxResult(id, button): m_pJump->onMessageBoxResult(id, button);
// The picture menu passes itself as the listener too, skips chooseJumpIcons and
// updateJumpBtn in its more-apps mode, and starts the other targets itself:
//   m_pJump->setTarget("banner_item_1");  ... after the tap effect: m_pJump->runOrInstallPobo();
//   m_pJump->setTarget("pobojump1");  m_pJump->scheduleRunOrInstall();      // the more-apps button
#pragma once

#include <string>

#include "bridge/ZoGameAppLaunch.h"
#include "engine/base/Ref.h"

namespace engine {
class MenuItem;
class Node;
class Sprite;
}   // namespace engine

class VelaScene;
class ZoGameMsgBoxHandler;

// What the picture menu does around the flow; the canvas needs none of it.
class PoboJumpListener {
public:
    // The flow gives input back to the scene (a run, a download, the popup's close button).
    virtual void onPoboJumpInputEnabled() {}
    // A run or install is about to start: a tap effect still playing can go.
    virtual void onPoboJumpRunStarts() {}
    // The install message box was opened.
    virtual void onPoboJumpMessageBoxShown() {}

protected:
    ~PoboJumpListener() = default;
};

class PoboJumpFlow : public engine::Ref {
public:
    enum class Copy {
        PictureMenu,   // plain keys, banner targets, the "moew" pictures for "banner_item_2"
        Canvas,        // keys with the prefix "draw_", the jump alone
    };
    static constexpr int kInstallMessageBoxId = 4358;
    static constexpr float kRunDelaySeconds = 0.8f;
    static constexpr const char* kClickCommand = "@pobojump();";

    static PoboJumpFlow* create(Copy copy, VelaScene* scene, ZoGameMsgBoxHandler* handler, PoboJumpListener* listener);
    bool init(Copy copy, VelaScene* scene, ZoGameMsgBoxHandler* handler, PoboJumpListener* listener);

    // ---- building the scene --------------------------------------------------------------
    // Decides the device-setting mode and the jump number, finds the two icons in the header
    // and remembers their horizontal scales.
    void chooseJumpIcons(engine::Node* header);
    // After a refresh each icon's horizontal scale is its scale at build time times this (the canvas).
    void setIconScaleFactor(float factor);
    // The jump descriptor, and in the menu the two banner descriptors.
    void initAppLaunchInfo();

    // ---- running ---------------------------------------------------------------------------
    // The button's face: hidden unless (prefix) "pobojump_show" is "true"; the app icon when the
    // app is installed, else the store icon; the shown one carries "@pobojump();".
    void updateJumpBtn();
    // A tap on the jump button: the jump target, its sound, and the run or install 0.8 s later.
    void onClickJumpButton();
    // Runs `runOrInstallPobo` once, 0.8 s from now (a second call restarts the wait).
    void scheduleRunOrInstall();
    void setTarget(const std::string& target) { m_strTarget = target; }
    const std::string& getTarget() const { return m_strTarget; }
    // Runs the target's app when it is installed, else shows its install popup.
    void runOrInstallPobo();
    void showInstallPoboPopup();
    // The popup's download button (sender) or the message box's yes (null): opens the store page.
    void onClickFreeDownload(engine::Ref* sender);
    // The image popup's close item.
    void onClickCloseBtn(engine::Ref* sender);
    // True when the box was the install box (its yes button downloads).
    bool onMessageBoxResult(int msgBoxId, int buttonIndex);

    // ---- queries ----------------------------------------------------------------------------
    bool isDeviceSettingMode() const { return m_bDeviceSettingMode; }
    const std::string& getJumpNumber() const { return m_strJumpNumber; }
    std::string getJumpTarget() const;
    engine::Node* getAppIcon() const { return m_pAppIcon; }
    engine::Node* getStoreIcon() const { return m_pStoreIcon; }
    const ZoGameAppLaunch::AppLaunchInfo& getCurrentInfo() const { return m_currentInfo; }

private:
    std::string configKey(const char* key) const { return m_strKeyPrefix + key; }
    bool isConfigTrue(const std::string& key, const char* defaultValue) const;
    bool isInDeviceSettingPeriod() const;
    int storedOrDrawnJumpType() const;
    engine::Node* findIcon(engine::Node* header, const char* tagPrefix) const;
    static ZoGameAppLaunch::AppLaunchInfo makeInfo(const std::string& target);
    void selectTargetInfo();
    bool isJumpTarget(const std::string& target) const;
    void logTargetEvent(const char* suffix) const;
    void scaleIcons();
    void showIcon(engine::Node* shown, engine::Node* hidden);
    void showImagePopup();
    void showTextPopup();
    engine::Sprite* makePopupPicture() const;
    engine::MenuItem* makeDownloadButton();
    void enableInput();

    Copy m_eCopy = Copy::PictureMenu;
    std::string m_strKeyPrefix;      // "" in the menu, "draw_" on the canvas
    VelaScene* m_pScene = nullptr;   // not owned: the scene owns the flow
    ZoGameMsgBoxHandler* m_pMsgBoxHandler =
        nullptr;                               // not owned; the scene; may be null (the box is answered into nothing)
    PoboJumpListener* m_pListener = nullptr;   // not owned; null on the canvas
    bool m_bDeviceSettingMode = false;         // decided by chooseJumpIcons
    std::string m_strJumpNumber = "1";         // the jump target's number, as text
    engine::Node* m_pAppIcon = nullptr;        // in the scene's header; not retained; may be null
    engine::Node* m_pStoreIcon = nullptr;      // in the scene's header; not retained; may be null
    float m_fAppIconScaleX = 1.0f;             // the icons' horizontal scales at build time
    float m_fStoreIconScaleX = 1.0f;
    float m_fIconScaleFactor = 0.0f;                  // 0: the icons keep their scale
    std::string m_strTarget;                          // the current promotion; empty until a tap
    ZoGameAppLaunch::AppLaunchInfo m_jumpInfo;        // the jump button's app
    ZoGameAppLaunch::AppLaunchInfo m_bannerInfo[2];   // "banner_item_1", "banner_item_2" (menu only)
    ZoGameAppLaunch::AppLaunchInfo m_currentInfo;     // what run and install calls use
};
