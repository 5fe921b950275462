#include "shell/IntroCoverScene.h"

#include <cmath>

#include "bridge/ZoGameProperty.h"
#include "bridge/ZoGameUtils.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "scenebase/AppContext.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/SceneChange.h"
#include "scenebase/SceneRegistry.h"

using namespace engine;

namespace {
constexpr const char* kTag = "IntroCoverScene";
constexpr IntroCoverScene::Cover kCovers[] = {
    {"intro_cover/640x960.ccbi", 640, 960},
    {"intro_cover/768x1024.ccbi", 768, 1024},
    {"intro_cover/640x1136.ccbi", 640, 1136},
};
constexpr const char* kMovieFolder = "intro_cover";
constexpr const char* kJingle = "sound/main/shararang.mp3";
constexpr float kCoverSeconds = 2.0f;
constexpr float kPatchPollSeconds = 0.5f;
constexpr float kAfterPatchSeconds = 1.0f;
constexpr float kRegionPollSeconds = 0.1f;
constexpr int kXiaomiStore = 4;

bool g_bAppLeft = false;   // the back key popped the last scene; it happens once a process
}   // namespace

const IntroCoverScene::Cover& IntroCoverScene::coverFor(const Size& window) {
    double ratio = window.width / window.height;
    const Cover* best = &kCovers[0];
    for (const Cover& cover : kCovers)
        if (std::fabs(cover.width / cover.height - ratio) < std::fabs(best->width / best->height - ratio))
            best = &cover;
    return *best;
}

std::string IntroCoverScene::movieFor(const Size& window) {
    return window.height / window.width >= kTallMovieRatio ? "intro_cover/intro_9_19.mp4"
                                                           : "intro_cover/intro_9_16.mp4";
}

namespace {
const bool g_bIntroRegistered = SceneRegistry::registerScene(
    SceneKind::Intro, [](const std::string&) -> VelaScene* { return IntroCoverScene::create(); });
}   // namespace

IntroCoverScene* IntroCoverScene::create() { return createInitialised<IntroCoverScene>(); }

bool IntroCoverScene::init() {
    if (!VelaScene::init()) return false;
    Size window = Director::shared().getWinSize();
    const Cover& cover = coverFor(window);
    m_strCoverLayout = cover.layout;
    m_fCoverWidth = cover.width;
    m_fCoverHeight = cover.height;
    m_strMovie = movieFor(window);
    MoviePlayerProxy::sharedInstance()->setViewMode(kMovieViewMode);
    m_bRegionReceived = false;
    return true;
}

// ---- the movie ------------------------------------------------------------------------------

void IntroCoverScene::onEnter() {
    VelaScene::onEnter();
    NotificationCenter::shared().addObserver(this, callfuncO_selector(IntroCoverScene::onComeToForeground),
                                             "come_to_foreground", nullptr);
    // The region is asked for once the scene hears the answer: the host may answer before the
    // scene is on the stage, and a message without a handler is dropped.
    HostClientProxy* channel = HostClientProxy::sharedInstance();
    channel->setHandler(this);
    if (!m_bRegionReceived) channel->sendMessageToHost("getregion", "");
    LocalUtil::tellScreenLayout(m_strCoverLayout);
}

void IntroCoverScene::onEnterTransitionDidFinish() {
    VelaScene::onEnterTransitionDidFinish();
    MoviePlayerProxy* player = MoviePlayerProxy::sharedInstance();
    // Registered before the player starts, so that no callback of this movie is missed.
    player->setHandler(this);
    player->startMoviePlayer();
    // The host's player resolves the path from the movie folder on.
    std::string path = FileUtils::shared().fullPathForFilename(m_strMovie);
    // Cuts whatever precedes the folder name: "assets/intro_cover/intro_9_16.mp4" becomes
    // "intro_cover/intro_9_16.mp4". A path without the folder is passed on whole.
    size_t folder = path.find(kMovieFolder);
    if (folder != std::string::npos) path = path.substr(folder);
    // Set before loading, so an error reported from inside loadMovie or play clears it for good
    // instead of being overwritten afterwards.
    m_bMoviePlaying = true;
    player->loadMovie(path.c_str());
    player->play();
}

void IntroCoverScene::onMoviePlayerComplete() {
    m_bMoviePlaying = false;
    startCover();
}

void IntroCoverScene::onMoviePlayerError() {
    m_bMoviePlaying = false;
    startCover();
}

void IntroCoverScene::onComeToForeground(Ref*) {
    // Coming back after the movie has ended must not build a second cover or start another patch
    // cycle from here.
    if (!m_bMoviePlaying) return;
    m_bMoviePlaying = false;
    startCover();
}

// ---- the cover and the waits ------------------------------------------------------------------

void IntroCoverScene::startCover() {
    MoviePlayerProxy* player = MoviePlayerProxy::sharedInstance();
    player->endMoviePlayer();
    player->setHandler(nullptr);

    Size window = Director::shared().getWinSize();
    addChild(LayerColor::create(Color4B{0, 0, 0, 255}, window.width, window.height));
    if (Node* cover = VelaUtil::loadLayout(m_strCoverLayout, this, window)) {
        cover->setAnchorPoint(Point(0, 0));   // stretched from its bottom-left corner, which stays at (0, 0)
        cover->setScaleX(window.width / m_fCoverWidth);
        cover->setScaleY(window.height / m_fCoverHeight);
        cover->setPosition(0, 0);
        addChild(cover);
    }
    VelaSoundManager::playEffect(kJingle);
    if (AppContext* app = AppContext::shared()) app->startPatch();
    after(kCoverSeconds, &IntroCoverScene::onCoverShowEnd);
}

void IntroCoverScene::onCoverShowEnd() {
    AppContext* app = AppContext::shared();
    if (app && app->isPatchComplete()) {
        LocalUtil::hideLoading();
        after(kAfterPatchSeconds, &IntroCoverScene::goNextScene);
        return;
    }
    LocalUtil::showLoading();
    after(kPatchPollSeconds, &IntroCoverScene::onCoverShowEnd);
}

void IntroCoverScene::goNextScene() {
    if (m_bRegionReceived) {
        checkPermission();
        return;
    }
    after(kRegionPollSeconds, &IntroCoverScene::goNextScene);
}

void IntroCoverScene::checkPermission() {
    HostClientProxy::sharedInstance()->sendMessageToHost("check_permission", "");
}

void IntroCoverScene::onHostClientProxy_OnMessageFromHost(const char* name, const char* data) {
    std::string message = name ? name : "", text = data ? data : "";
    if (strutil::equalsIgnoreCase(message, "initregion")) {
        m_bRegionReceived = true;
        ZoGameProperty::sharedInstance()->setString("deviceregion", text);
    } else if (strutil::equalsIgnoreCase(message, "check_permission") &&
               strutil::equalsIgnoreCase(text, "SUCCESS_ALL")) {
        openPictureMenu();
    }
}

void IntroCoverScene::openPictureMenu() {
    if (LocalUtil::getStoreType() == kXiaomiStore)
        HostClientProxy::sharedInstance()->sendMessageToHost("initstats", "");
    GameDrawSettingManager::shareInstance()->initSettings();
    // The registry names the reason when the menu cannot be made; the cover stays.
    SceneChange::start(SceneKind::Menu, "intro", 0);
}

void IntroCoverScene::after(float seconds, void (IntroCoverScene::*then)()) {
    // The wait is an action of the scene itself, so the callback uses this scene as its target.
    runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create([this, then] { (this->*then)(); })}));
}

// ---- back key and leaving ---------------------------------------------------------------------

void IntroCoverScene::keyBackClicked() {
    if (m_bMoviePlaying) {
        VelaScene::keyBackClicked();
        return;
    }
    if (LocalUtil::isShowingPopup()) {
        LocalUtil::hidePopup();
        return;
    }
    double now = ZoGameUtils::sharedInstance()->timeFrom1970();
    // The last press time starts at 0, so the first press falls through to the toast. A press 1.5
    // s after the toast leaves; one after 2.0 s or more shows the toast again and restarts the
    // count.
    if (now - m_dLastBackTime < kExitPressSeconds) {
        if (!g_bAppLeft) {
            g_bAppLeft = true;
            Director::shared().popScene();
        }
        return;
    }
    const char* exitText = VelaLocalizedString::sharedInstance()->getString("exit_program");
    LocalUtil::showToast(exitText ? exitText : "", kExitPressSeconds);
    m_dLastBackTime = now;
}

void IntroCoverScene::onExit() {
    VelaScene::onExit();
    MoviePlayerProxy* player = MoviePlayerProxy::sharedInstance();
    player->endMoviePlayer();
    // Neither the player nor the host channel owns the scene, so their pointers to it must be
    // cleared before it can be destroyed.
    player->setHandler(nullptr);
    NotificationCenter::shared().removeObserver(this, "come_to_foreground");
    HostClientProxy::sharedInstance()->setHandler(nullptr);
}
