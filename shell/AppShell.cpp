#include "shell/AppShell.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "bridge/HostClientProxy.h"
#include "bridge/ZoGameUtils.h"
#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaScene.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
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

// The screens the host may ask to start on, and the scene each is made of.
struct StartRoute {
    const char* screen;
    SceneKind kind;
    bool picturesOnly;   // its picture must be one to colour (a banner panel's id is refused)
    bool drawMenus;      // it takes a draw menu and a tool (the canvas)
};
constexpr StartRoute kStartRoutes[] = {
    {"canvas", SceneKind::Canvas, true, true},   {"new-page", SceneKind::Canvas, true, true},
    {"ending", SceneKind::Ending, true, false},  {"menu", SceneKind::Menu, false, false},
    {"moreapps", SceneKind::Menu, false, false}, {"gate", SceneKind::Menu, false, false},
};
constexpr const char* kStartScreens = "canvas, ending, menu, new-page, moreapps, gate";
constexpr const char* kStartSceneKey = "start_scene";
constexpr const char* kStartPictureKey = "start_picture";
constexpr const char* kStartTabKey = "start_tab";
constexpr const char* kStartToolKey = "start_tool";
constexpr const char* kRefusedMessage = "start_refused";

const StartRoute* startRouteOf(const std::string& screen) {
    for (const StartRoute& route : kStartRoutes)
        if (screen == route.screen) return &route;
    return nullptr;
}

bool isPicture(const std::string& menuType) {
    return strutil::equalsIgnoreCase(menuType, "game_item") || strutil::equalsIgnoreCase(menuType, "game_item_empty");
}

// The ids of the picture-menu entries (the pictures only, when asked), "1, 2, 3".
std::string entryIds(const GameDrawSettingManager& settings, bool picturesOnly) {
    std::string ids;
    for (int position = 0; position < settings.getMainMenuTotal(); ++position) {
        GameDrawSettingManager::MainMenu entry = settings.getMainMenu(position);
        if (picturesOnly && !isPicture(entry.menuType)) continue;
        ids += (ids.empty() ? "" : ", ") + std::to_string(entry.menuId);
    }
    return ids.empty() ? "none" : ids;
}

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
    LocalUtil::forgetPopups();
    KeptWork::shared().end();
    NodeLoaderLibrary::purgeSharedLibrary();
}

// Null when there is no application or it is of another class.
AppShell* AppShell::sharedAppShell() { return dynamic_cast<AppShell*>(Application::sharedApplication()); }

void AppShell::setKey2Str(const std::string& key, const std::string& value) { m_mapEnv[key] = value; }

const char* AppShell::getKey2Str(const std::string& key, const char* defaultValue) const {
    auto found = m_mapEnv.find(key);
    // The pointer leads into the map's own string, so it must not be kept after the same key is
    // set again. A missing key returns the default itself, which may be null.
    return found == m_mapEnv.end() ? defaultValue : found->second.c_str();
}

void AppShell::setEnvJson(const std::string& json) {
    Json::Value root;
    std::string errors;
    // Text that does not parse, or whose root is not an object, changes nothing. Otherwise the
    // names present overwrite their old values and other keys stay.
    if (!engine::parseJsonText(json, root, errors) || !root.isObject()) return;
    for (const std::string& name : root.getMemberNames()) setKey2Str(name, valueAsText(root[name]));
}

void AppShell::startPatch() {
    // Lets showPatcherEvent show the events once more for the new run.
    m_bPatchEventShown = false;
    ZoGamePatcher* patcher = ZoGamePatcher::sharedInstance();
    // Set before initPatcher, so callbacks made during it already find this handler.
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
    // The data is parsed and the flag set before the scene is told, so a listener can use the new
    // data or call showPatcherEvent at once. A running scene that is no PatchCompleteListener is
    // passed over.
    DataManager::shareInstance()->parseData(ZoGamePatcher::sharedInstance()->getListConfig());
    if (auto* listener = dynamic_cast<PatchCompleteListener*>(Director::shared().getRunningScene()))
        listener->onZoPatcherPatchComplete();
}

void AppShell::onZoPatcherDownloadStatus(float) {}

void AppShell::onZoPatcherFirstTimeAppInstall() {}

bool AppShell::showPatcherEvent() {
    // Shows the events at most once for each startPatch, and not before a patch has completed.
    if (m_bPatchEventShown || !m_bPatchComplete) return false;
    ZoGamePatcher::sharedInstance()->showEvents();
    m_bPatchEventShown = true;
    return true;
}

std::vector<ResolutionFolder> AppShell::resourceFolders(float frameHeight, const std::string& language) {
    // For language "en", a frame 1536 high gives res-en-ipadhd, res-en and res-ipadhd, in that
    // order; a frame 1366 high gives only res-en. The language's own folders come before the
    // common one.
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
    if (!first) return false;   // makeFirstScene or the scene registry said why
    director.runWithScene(first);
    return true;
}

Scene* AppShell::makeFirstScene() {
    if (!readStartScreen().empty()) return nullptr;   // said, to the log and the host
    if (m_startScreen.screen.empty()) return SceneRegistry::createScene(SceneKind::Intro);
    selectStartPicture();
    if (VelaScene* first =
            SceneRegistry::createScene(startRouteOf(m_startScreen.screen)->kind, SceneRegistry::kFromPreview))
        return first;
    refuseStart(kStartSceneKey, m_startScreen.screen, "the screen could not be made (the lines above say why)");
    return nullptr;
}

namespace {
// The key's whole number into `number`; false (leaving it) when the key is absent or holds another text.
bool readWholeNumber(const char* text, int& number) {
    const std::string given = text;
    const char* end = given.data() + given.size();
    int read = 0;
    auto [at, error] = std::from_chars(given.data(), end, read);
    if (given.empty() || error != std::errc() || at != end) return false;
    number = read;
    return true;
}
}   // namespace

std::string AppShell::refuseStart(const char* key, const std::string& value, const std::string& problem) {
    ENGINE_LOGE("AppShell", "\"%s\" %s: %s; the app does not start", key, value.c_str(), problem.c_str());
    HostClientProxy::sharedInstance()->sendMessageToHost(kRefusedMessage, (std::string(key) + "\t" + problem).c_str());
    return problem;
}

bool AppShell::readStartNumber(const char* key, int& number, std::string& problem) {
    const char* text = getKey2Str(key, nullptr);
    if (!text) return true;
    if (readWholeNumber(text, number) && number >= 0) return true;
    problem = refuseStart(key, text, "a whole number of 0 or more is wanted");
    return false;
}

std::string AppShell::readStartScreen() {
    m_startScreen = StartScreen();
    const std::string screen = getKey2Str(kStartSceneKey, "");
    for (const char* key : {kStartPictureKey, kStartTabKey, kStartToolKey})
        if (screen.empty() && getKey2Str(key, nullptr))
            return refuseStart(key, getKey2Str(key, ""), std::string("it needs a \"") + kStartSceneKey + "\"");
    if (screen.empty()) return "";
    const StartRoute* route = startRouteOf(screen);
    if (!route) return refuseStart(kStartSceneKey, screen, std::string("no such screen (") + kStartScreens + ")");
    StartScreen asked;
    asked.screen = screen;
    std::string problem;
    if (!readStartNumber(kStartPictureKey, asked.picture, problem) ||
        !readStartNumber(kStartTabKey, asked.tab, problem) || !readStartNumber(kStartToolKey, asked.tool, problem))
        return problem;
    if (!route->drawMenus && (asked.tab >= 0 || asked.tool >= 0))
        return refuseStart(asked.tab >= 0 ? kStartTabKey : kStartToolKey,
                           std::to_string(asked.tab >= 0 ? asked.tab : asked.tool),
                           "only the canvas and new-page have draw menus and tools, not " + screen);

    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    settings->updateMainMenu();
    const int picture = asked.picture > 0 ? asked.picture : GameDrawSettingManager::getSelectedPictureId();
    const std::string type = settings->getMainMenuByItemId(picture).menuType;
    if (asked.picture > 0 && (type.empty() || (route->picturesOnly && !isPicture(type))))
        return refuseStart(kStartPictureKey, std::to_string(asked.picture),
                           std::string(GameDrawSettingManager::kSettingFile) + " has no " +
                               (route->picturesOnly ? "picture" : "picture-menu entry") + " of that menu_id (its " +
                               (route->picturesOnly ? "pictures" : "entries") + ": " +
                               entryIds(*settings, route->picturesOnly) + ")");
    if (route->drawMenus) {
        // The draw menus as the picture menu loads them for this picture (the empty page has no magic tools).
        settings->updateSetting(strutil::equalsIgnoreCase(type, "game_item_empty"));
        const int menus = settings->getSettingTotal();
        if (asked.tab >= menus)
            return refuseStart(kStartTabKey, std::to_string(asked.tab),
                               std::string(GameDrawSettingManager::kSettingFile) + " has draw menus 0 to " +
                                   std::to_string(menus - 1));
        const int tab = std::max(asked.tab, 0);
        const int tools = static_cast<int>(settings->getSetting(tab).toolFiles.size());
        if (asked.tool >= tools)
            return refuseStart(kStartToolKey, std::to_string(asked.tool),
                               "draw menu " + std::to_string(tab) + " of picture " + std::to_string(picture) +
                                   " has tools 0 to " + std::to_string(tools - 1));
    }
    m_startScreen = asked;
    return "";
}

void AppShell::selectStartPicture() const {
    if (m_startScreen.picture > 0) GameDrawSettingManager::setSelectedPictureId(m_startScreen.picture);
}

void AppShell::applicationDidEnterBackground() {
    Director::shared().stopAnimation();
    SimpleAudioEngine::shared().pauseBackgroundMusic();
    // The starting point from which applicationWillEnterForeground measures the absence.
    m_dBackgroundTime = ZoGameUtils::sharedInstance()->timeFrom1970();
    NotificationCenter::shared().postNotification("come_to_background");
}

void AppShell::applicationScreenSizeChanged() {
    Director& director = Director::shared();
    director.setProjection2D();
    if (VelaScene* remade = remakeRunningScene()) director.replaceScene(remade);
}

VelaScene* AppShell::remakeRunningScene() {
    Scene* running = Director::shared().getRunningScene();
    if (!running) return nullptr;
    if (!SceneRegistry::isRegistered(running->getTag())) {
        ENGINE_LOGW("main", "the running scene was not made by the scene registry; it keeps its old layout");
        return nullptr;
    }
    // The remake finds the child's work where the running scene keeps it (the canvas's picture).
    if (auto* keeper = dynamic_cast<RemakeKeeper*>(running)) keeper->keepForRemake();
    return SceneRegistry::remakeScene(running);
}

void AppShell::applicationWillEnterForeground() {
    Director::shared().startAnimation();
    SimpleAudioEngine::shared().resumeBackgroundMusic();
    double now = ZoGameUtils::sharedInstance()->timeFrom1970();
    if (now - m_dBackgroundTime > kPatchAgainAfterSeconds) startPatch();
    // Moving the mark forward keeps a second foreground call, with no background stay between,
    // from counting the same absence twice.
    m_dBackgroundTime = now;
    // Posted last, so observers find the animation running and any new patch already started.
    NotificationCenter::shared().postNotification("come_to_foreground");
}
