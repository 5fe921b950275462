#include "promotion/PoboJumpFlow.h"

#include "bridge/ZoGameMsgBox.h"
#include "bridge/ZoGameProperty.h"
#include "bridge/ZoGameUtils.h"
#include "bridge/ZoGameWebLog.h"
#include "configuration/DataManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "framework/VelaScene.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "promotion/GrownUpGate.h"
#include "scenebase/LocalUtil.h"

using namespace engine;

namespace {
constexpr const char* kLogTag = "PoboJumpFlow";
constexpr const char* kRunTimerKey = "pobojump.run";
constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
// The order matters: the same index selects the descriptor in m_bannerInfo.
constexpr const char* kBannerTargets[] = {"banner_item_1", "banner_item_2"};

DataManager* config() { return DataManager::shareInstance(); }
std::string configText(const std::string& key, const std::string& defaultValue) {
    return config()->getConfigDataAsString(key, defaultValue);
}

// The download button's pulse: every 2 s it beats twice.
Action* makePulse() {
    return RepeatForever::create(
        Sequence::create({DelayTime::create(2.0f), ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f),
                          ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f)}));
}
}   // namespace

PoboJumpFlow* PoboJumpFlow::create(Copy copy, VelaScene* scene, ZoGameMsgBoxHandler* handler,
                                   PoboJumpListener* listener) {
    return createWith(&PoboJumpFlow::init, copy, scene, handler, listener);
}

bool PoboJumpFlow::init(Copy copy, VelaScene* scene, ZoGameMsgBoxHandler* handler, PoboJumpListener* listener) {
    // The scene carries the timer, the click command and the popup, so the flow is refused without
    // one; the handler and the listener may be null.
    if (!scene) return false;
    m_eCopy = copy;
    m_strKeyPrefix = copy == Copy::Canvas ? "draw_" : "";
    m_pScene = scene;
    m_pMsgBoxHandler = handler;
    m_pListener = listener;
    return true;
}

// ---- building the scene ------------------------------------------------------------------------

bool PoboJumpFlow::isConfigTrue(const std::string& key, const char* defaultValue) const {
    return strutil::equalsIgnoreCase(configText(key, defaultValue), "true");
}

// A missing install time counts as age 0, as if just installed. A missing duration is -1, which
// age 0 does not fall below, so the period is then over. With a duration of 86400, an app
// installed 3600 s ago is inside it and one installed exactly 86400 s ago is not.
bool PoboJumpFlow::isInDeviceSettingPeriod() const {
    const double installed = ZoGameProperty::sharedInstance()->getDouble("installed_time", -1.0);
    const double now = ZoGameUtils::sharedInstance()->timeFrom1970();
    const double age = installed < 0 ? 0 : now - installed;
    const double duration =
        strutil::parseString<double>(configText(configKey("pobojump_use_device_setting_duration"), "-1"));
    return age < duration;
}

int PoboJumpFlow::storedOrDrawnJumpType() const {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    int type = store->getInt("pobojump_type", -1);
    if (type == -1) {
        // random_int(2) answers 0 or 1, so the type is 1 or 2. Storing it at once keeps the device
        // on the same app at the next start; -1 stands for not drawn yet.
        type = 1 + VelaUtil::random_int(2);
        store->setInt("pobojump_type", type);
    }
    return type;
}

Node* PoboJumpFlow::findIcon(Node* header, const char* tagPrefix) const {
    // With number 2 this looks for "pobojump_app_2" and then "pobojump_app_1". Only the icon falls
    // back; the jump target keeps its number. The answer is null when the header has neither.
    if (Node* icon = VelaUtil::findFirstChildByTag(header, tagPrefix + m_strJumpNumber, true)) return icon;
    return VelaUtil::findFirstChildByTag(header, std::string(tagPrefix) + "1", true);
}

void PoboJumpFlow::chooseJumpIcons(Node* header) {
    m_bDeviceSettingMode = isConfigTrue(configKey("pobojump_use_device_setting"), "false") && isInDeviceSettingPeriod();
    m_strJumpNumber = m_bDeviceSettingMode ? std::to_string(storedOrDrawnJumpType())
                                           : configText(configKey("pobojump_btn_type"), "1");
    m_pAppIcon = findIcon(header, "pobojump_app_");
    m_pStoreIcon = findIcon(header, "pobojump_store_");
    if (m_pAppIcon) m_fAppIconScaleX = m_pAppIcon->getScaleX();
    if (m_pStoreIcon) m_fStoreIconScaleX = m_pStoreIcon->getScaleX();
}

void PoboJumpFlow::setIconScaleFactor(float factor) { m_fIconScaleFactor = factor; }

std::string PoboJumpFlow::getJumpTarget() const { return m_strKeyPrefix + "pobojump" + m_strJumpNumber; }

ZoGameAppLaunch::AppLaunchInfo PoboJumpFlow::makeInfo(const std::string& target) {
    ZoGameAppLaunch::AppLaunchInfo info;
    info.urlScheme = configText(target + "_urlscheme", "");
    info.appId = configText(target + "_appid", "");
    info.market = configText(target + "_market", "googlemarket");
    return info;
}

void PoboJumpFlow::initAppLaunchInfo() {
    m_jumpInfo = makeInfo(getJumpTarget());
    // Gives the run and install calls a descriptor even before a target has been selected.
    m_currentInfo = m_jumpInfo;
    if (m_eCopy != Copy::PictureMenu) return;
    for (int i = 0; i < 2; ++i) m_bannerInfo[i] = makeInfo(kBannerTargets[i]);
}

// ---- the button ------------------------------------------------------------------------------------

void PoboJumpFlow::scaleIcons() {
    if (m_fIconScaleFactor <= 0) return;
    // Multiplies the remembered scale and not the present one, so repeated refreshes do not add
    // up: a base of 0.8 and a factor of 0.5 give 0.4 each time.
    if (m_pAppIcon) m_pAppIcon->setScaleX(m_fAppIconScaleX * m_fIconScaleFactor);
    if (m_pStoreIcon) m_pStoreIcon->setScaleX(m_fStoreIconScaleX * m_fIconScaleFactor);
}

void PoboJumpFlow::showIcon(Node* shown, Node* hidden) {
    // Done before the null test, so a header that lacks the wanted icon shows neither instead of
    // the wrong one.
    if (hidden) hidden->setVisible(false);
    if (!shown) return;
    shown->setVisible(true);
    m_pScene->registerClickEvent(shown, kClickCommand);
}

void PoboJumpFlow::updateJumpBtn() {
    scaleIcons();
    if (!isConfigTrue(configKey("pobojump_show"), "false")) {
        if (m_pAppIcon) m_pAppIcon->setVisible(false);
        if (m_pStoreIcon) m_pStoreIcon->setVisible(false);
        return;
    }
    ZoGameAppLaunch* launch = ZoGameAppLaunch::sharedInstance();
    // Asked anew at each refresh, because the app may have been installed or removed while the
    // game was in the background.
    if (launch->isInstalled(m_jumpInfo)) {
        m_jumpInfo.packageName = launch->getProperPkgName(m_jumpInfo);
        showIcon(m_pAppIcon, m_pStoreIcon);
    } else {
        showIcon(m_pStoreIcon, m_pAppIcon);
    }
}

void PoboJumpFlow::onClickJumpButton() {
    // The target must be set before the timer fires, since runOrInstallPobo reads it only then; a
    // setTarget during the wait changes what is run.
    m_strTarget = getJumpTarget();
    const bool firstApp = strutil::parseString<int>(m_strJumpNumber) == 1;
    VelaSoundManager::playEffect(firstApp ? "sound/main/jump.mp3" : "sound/main/shararang.mp3");
    scheduleRunOrInstall();
}

void PoboJumpFlow::scheduleRunOrInstall() {
    // The lambda holds a plain pointer to the flow. Binding the timer to the scene, which retains
    // the flow, keeps it from firing on a deleted one.
    Director::shared().getScheduler().scheduleOnce([this] { runOrInstallPobo(); }, m_pScene, kRunTimerKey,
                                                   kRunDelaySeconds);
}

// ---- run or install --------------------------------------------------------------------------------

bool PoboJumpFlow::isJumpTarget(const std::string& target) const {
    return target == m_strKeyPrefix + "pobojump1" || target == m_strKeyPrefix + "pobojump2";
}

void PoboJumpFlow::selectTargetInfo() {
    // Both jump names lead to the one jump descriptor. The second comparison covers a configured
    // number other than 1 or 2: with "3" the target "pobojump3" is found only that way. A name
    // that matches nothing leaves m_currentInfo as it was.
    if (isJumpTarget(m_strTarget) || m_strTarget == getJumpTarget()) {
        m_currentInfo = m_jumpInfo;
        return;
    }
    if (m_eCopy != Copy::PictureMenu) return;
    for (int i = 0; i < 2; ++i)
        if (m_strTarget == kBannerTargets[i]) m_currentInfo = m_bannerInfo[i];
}

void PoboJumpFlow::logTargetEvent(const char* suffix) const {
    const std::string event = m_strTarget + suffix;
    ZoGameWebLog* webLog = ZoGameWebLog::sharedInstance();
    webLog->log(event.c_str(), nullptr);
    if (m_bDeviceSettingMode && isJumpTarget(m_strTarget)) webLog->log((event + "_by_device_setting").c_str(), nullptr);
}

void PoboJumpFlow::enableInput() {
    if (m_pListener) m_pListener->onPoboJumpInputEnabled();
}

void PoboJumpFlow::runOrInstallPobo() {
    if (m_pListener) m_pListener->onPoboJumpRunStarts();
    selectTargetInfo();
    ZoGameAppLaunch* launch = ZoGameAppLaunch::sharedInstance();
    if (!launch->isInstalled(m_currentInfo)) {
        showInstallPoboPopup();
        return;
    }
    m_currentInfo.packageName = launch->getProperPkgName(m_currentInfo);
    enableInput();
    GrownUpGate::thenLeave(m_strTarget + "_run", [this] {
        logTargetEvent("_run");
        ZoGameAppLaunch::sharedInstance()->runApp(m_currentInfo);
    });
}

void PoboJumpFlow::showInstallPoboPopup() {
    const std::string type = configText(m_strTarget + "_popup_type", "");
    if (type.empty() || strutil::equalsIgnoreCase(type, "image")) showImagePopup();
    else if (strutil::equalsIgnoreCase(type, "text")) showTextPopup();
    else
        ENGINE_LOGD(kLogTag, "%s_popup_type: \"%s\" is neither \"image\" nor \"text\"; no install popup is shown",
                    m_strTarget.c_str(), type.c_str());
}

Sprite* PoboJumpFlow::makePopupPicture() const {
    const std::string picture = config()->getConfigDataAsFilePath(m_strTarget + "_popup_img");
    // A configured picture that fails to load is treated like one that is not configured. The
    // built-in one may fail too, so the caller tests for null.
    if (!picture.empty())
        if (Sprite* sprite = Sprite::create(picture)) return sprite;
    return Sprite::create(m_strTarget == "banner_item_2" ? "main/img_ui/moew/main_moew_popup_bg.png"
                                                         : "main/img_ui/jump/main_jump_popup_bg_1.png");
}

MenuItem* PoboJumpFlow::makeDownloadButton() {
    const SEL_MenuHandler download = menu_selector(PoboJumpFlow::onClickFreeDownload);
    const std::string picture = config()->getConfigDataAsFilePath(m_strTarget + "_download_img");
    if (!picture.empty())
        if (MenuItem* button = MenuItemImage::create(picture, picture, this, download)) return button;
    const char* fallback = m_strTarget == "banner_item_2" ? "main/img_ui/more/main_more_download_btn.png"
                                                          : "main/img_ui/jump/main_jump_download_btn.png";
    return MenuItemImage::create(fallback, fallback, this, download);
}

void PoboJumpFlow::showImagePopup() {
    logTargetEvent("_show_imgpopup");
    Sprite* popup = makePopupPicture();
    MenuItem* download = makeDownloadButton();
    if (!popup || !download) {
        ENGINE_LOGE(kLogTag,
                    "%s: the install popup's pictures cannot be loaded (%s_popup_img, %s_download_img and "
                    "their built-in pictures); no popup is shown",
                    m_strTarget.c_str(), m_strTarget.c_str(), m_strTarget.c_str());
        return;
    }
    download->setPosition(Point(popup->getAnchorPointInPoints().x, 130));
    download->setCascadeOpacityEnabled(true);
    download->setOpacity(0);
    download->runAction(Sequence::create({DelayTime::create(0.5f), FadeTo::create(0.3f, 255)}));
    download->runAction(makePulse());

    MenuItem* close = MenuItem::create(this, menu_selector(PoboJumpFlow::onClickCloseBtn));
    close->setContentSize(Size(80, 80));
    close->setAnchorPoint(Point(1, 1));
    close->setPosition(Point(popup->getContentSize().width, popup->getContentSize().height));

    Menu* menu = Menu::create({download, close});
    menu->setPosition(Point(0, 0));
    popup->addChild(menu);
    popup->setScale(0.8f);
    LocalUtil::showPopup(
        m_pScene, popup, true,
        VelaUtil::random_int(100) <= 50 ? LocalUtil::PopupAnimation::Fade : LocalUtil::PopupAnimation::SlideUp);
}

void PoboJumpFlow::showTextPopup() {
    logTargetEvent("_show_textpopup");
    const std::string title = configText(m_strTarget + "_install_popup_title", "");
    const std::string message = configText(m_strTarget + "_install_popup_msg", "");
    const std::string yes = configText(m_strTarget + "_install_popup_yes", "");
    const std::string no = configText(m_strTarget + "_install_popup_no", "");
    // All four texts are required, because the built-in fallbacks exist only for the image popup.
    if (title.empty() || message.empty() || yes.empty() || no.empty()) {
        ENGINE_LOGD(kLogTag, "%s_install_popup_title, _msg, _yes or _no is empty; the install message box is not shown",
                    m_strTarget.c_str());
        return;
    }
    ZoGameMsgBox::sharedInstance()->show(m_pMsgBoxHandler, kInstallMessageBoxId, title.c_str(), message.c_str(),
                                         yes.c_str(), no.c_str(), nullptr);
    if (m_pListener) m_pListener->onPoboJumpMessageBoxShown();
}

void PoboJumpFlow::onClickFreeDownload(Ref* sender) {
    enableInput();
    if (sender) VelaSoundManager::playEffect(kButtonSound);
    // The install popup stays up under the gate: cancelled, the child is back on it.
    GrownUpGate::thenLeave(m_strTarget + "_install", [this] {
        logTargetEvent("_click_freedownload");
        if (LocalUtil::isShowingPopup()) LocalUtil::hidePopup();
        ZoGameAppLaunch::sharedInstance()->installApp(m_currentInfo);
    });
}

void PoboJumpFlow::onClickCloseBtn(Ref* sender) {
    // Comes before the test, so input returns even when the popup is already gone; only the sound
    // and the hiding depend on it.
    enableInput();
    if (!LocalUtil::isShowingPopup()) return;
    VelaSoundManager::playEffect(kButtonSound);
    LocalUtil::hidePopup();
}

bool PoboJumpFlow::onMessageBoxResult(int msgBoxId, int buttonIndex) {
    // False tells the caller that the answer belongs to another box. For the install box the
    // answer is true whichever button was pressed, and only index 0 downloads.
    if (msgBoxId != kInstallMessageBoxId) return false;
    if (buttonIndex == 0) onClickFreeDownload(nullptr);
    return true;
}
