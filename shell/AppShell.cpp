#include "shell/AppShell.h"

#include <json/json.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "bridge/ZoGameUtils.h"
#include "configuration/DataManager.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaScene.h"
#include "framework/VelaUtil.h"
#include "scenebase/GameBase.h"
#include "scenebase/KeptWork.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/SceneRegistry.h"

using namespace engine;

namespace {
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1366;
constexpr float kHighResolutionFrameHeight = 1536;
// Back after longer than this in the background (strictly), the app patches again.
constexpr double kPatchAgainAfterSeconds = 60.0;

// Environment values are texts; anything else is kept as its JSON text.
std::string valueAsText(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isNull()) return "";
    if (value.isBool()) return value.asBool() ? "true" : "false";
    if (value.isNumeric() || value.isConvertibleTo(Json::stringValue)) return value.asString();
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}
}   // namespace

AppShell::AppShell() = default;

AppShell::~AppShell() { leavePatcher(); }

void AppShell::leavePatcher() {
    ZoGamePatcher* patcher = ZoGamePatcher::sharedInstance();
    if (patcher->getHandlerImpl() == this) patcher->setHandlerImpl(nullptr);
}

void AppShell::applicationWillTerminate() {
    leavePatcher();
    KeptWork::shared().end();
    NodeLoaderLibrary::purgeSharedLibrary();
}

AppShell* AppShell::sharedAppShell() { return dynamic_cast<AppShell*>(Application::sharedApplication()); }

void AppShell::setKey2Str(const std::string& key, const std::string& value) { m_mapEnv[key] = value; }

const char* AppShell::getKey2Str(const std::string& key, const char* defaultValue) const {
    auto found = m_mapEnv.find(key);
    return found == m_mapEnv.end() ? defaultValue : found->second.c_str();
}

void AppShell::setEnvJson(const std::string& json) {
    Json::Value root;
    std::string errors;
    if (!engine::parseJsonText(json, root, errors) || !root.isObject()) return;
    for (const std::string& name : root.getMemberNames()) setKey2Str(name, valueAsText(root[name]));
}

void AppShell::startPatch() {
    m_bPatchEventShown = false;
    ZoGamePatcher* patcher = ZoGamePatcher::sharedInstance();
    patcher->setHandlerImpl(this);
    patcher->initPatcher(getKey2Str("cmsid", ""), getKey2Str("marketid", ""));
}

const char* AppShell::onZoPatcherCheckToBeUpdatedFile(const char* list) {
    if (!list) return "[]";
    return DataManager::shareInstance()->parseDataToBeUpdatedFile(list);
}

void AppShell::onZoPatcherEventPopupClosed(bool) {}

void AppShell::onZoPatcherPatchComplete() {
    m_bPatchComplete = true;
    DataManager::shareInstance()->parseData(ZoGamePatcher::sharedInstance()->getListConfig());
    if (auto* listener = dynamic_cast<PatchCompleteListener*>(Director::shared().getRunningScene()))
        listener->onZoPatcherPatchComplete();
}

void AppShell::onZoPatcherDownloadStatus(float) {}

void AppShell::onZoPatcherFirstTimeAppInstall() {}

bool AppShell::showPatcherEvent() {
    if (m_bPatchEventShown || !m_bPatchComplete) return false;
    ZoGamePatcher::sharedInstance()->showEvents();
    m_bPatchEventShown = true;
    return true;
}

std::vector<ResolutionFolder> AppShell::resourceFolders(float frameHeight, const std::string& language) {
    bool highResolution = frameHeight >= kHighResolutionFrameHeight;
    std::vector<ResolutionFolder> folders;
    if (highResolution) folders.push_back({"res-" + language + "-ipadhd", 2.0f});
    folders.push_back({"res-" + language, 1.0f});
    if (highResolution) folders.push_back({"res-ipadhd", 2.0f});
    return folders;
}

bool AppShell::applicationDidFinishLaunching() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    Director& director = Director::shared();

    // The host always sends "cmsid"; without it the build has an empty identity rather than none.
    const char* cmsid = getKey2Str("cmsid", nullptr);
    if (!cmsid) ENGINE_LOGD("main", "the environment has no \"cmsid\"; the build identity is empty");
    LocalUtil::setAppCMSId(cmsid ? cmsid : "");

    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::FixedWidth);
    director.setAnimationInterval(1.0 / 60);
    director.setProjection2D();

    std::string language = VelaUtil::getCurrentLanguageCode();
    FileUtils::shared().setSearchResolutionsOrder(resourceFolders(director.getFrameSize().height, language));
    VelaLocalizedString::sharedInstance()->loadXml("strings/strings.xml", language.c_str());

    Scene* first = makeFirstScene();
    if (!first) {
        ENGINE_LOGE("main", "the first scene could not be made");
        return false;
    }
    director.runWithScene(first);
    return true;
}

Scene* AppShell::makeFirstScene() const {
    const char* route = getKey2Str("start_scene", "");
    if (std::string(route) == "canvas") {
        if (GameBase* canvas = GameBase::createGame(SceneKind::Canvas)) return canvas;
        ENGINE_LOGE("main", "the environment's \"start_scene\" \"canvas\" could not be made; the intro cover shows");
    }
    return SceneRegistry::createScene(SceneKind::Intro);
}

void AppShell::applicationDidEnterBackground() {
    Director::shared().stopAnimation();
    SimpleAudioEngine::shared().pauseBackgroundMusic();
    m_dBackgroundTime = ZoGameUtils::sharedInstance()->timeFrom1970();
    NotificationCenter::shared().postNotification("come_to_background");
}

void AppShell::applicationScreenSizeChanged() {
    Director& director = Director::shared();
    director.setProjection2D();
    Scene* running = director.getRunningScene();
    if (!running) return;
    if (VelaScene* remade = SceneRegistry::remakeScene(running)) director.replaceScene(remade);
    else ENGINE_LOGW("main", "the running scene was not made by the scene registry; it keeps its old layout");
}

void AppShell::applicationWillEnterForeground() {
    Director::shared().startAnimation();
    SimpleAudioEngine::shared().resumeBackgroundMusic();
    double now = ZoGameUtils::sharedInstance()->timeFrom1970();
    if (now - m_dBackgroundTime > kPatchAgainAfterSeconds) startPatch();
    m_dBackgroundTime = now;
    NotificationCenter::shared().postNotification("come_to_foreground");
}
