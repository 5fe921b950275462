// The desktop host's live reload (kr.co.nuvolk.desktop.ContentReload): after
// the content pack was built again from its sources, the running screen is
// made anew from the new files, as a new surface size makes it, without a
// restart. Desktop-only: a phone's pack never changes under the running app.
//
// What the engine keeps of the old files goes first: the textures and sprite
// frames, the sounds' file names, the strings and the drawing settings. The
// screen is remade while the log is listened to; a remake that fails, or
// whose layouts or images could not be read (an error line), is dropped and
// the running screen stays, and the reload answers those lines.
#include <jni.h>

#include <cstdio>
#include <string>

#include "configuration/GameDrawSettingManager.h"
#include "engine/base/Log.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaScene.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "shell/AppShell.h"

namespace {
constexpr const char* kStringsFile = "strings/strings.xml";

void forgetLoadedFiles() {
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    VelaSoundManager::g_mapPath2NewPath.clear();
    VelaLocalizedString::sharedInstance()->loadXml(kStringsFile, VelaUtil::getCurrentLanguageCode().c_str());
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    settings->updateMainMenu();
    // The draw menus as the picture menu loads them for the selected picture.
    const int picture = GameDrawSettingManager::getSelectedPictureId();
    settings->updateSetting(
        strutil::equalsIgnoreCase(settings->getMainMenuByItemId(picture).menuType, "game_item_empty"));
}

// The error lines logged while it lives, one a line; every line still goes where it went.
class ErrorListener {
public:
    ErrorListener() {
        m_previous = engine::setLogSink(
            [this](engine::LogPriority priority, const std::string& tag, const std::string& message) {
                if (priority == engine::LogPriority::Error) m_strErrors += tag + ": " + message + "\n";
                if (m_previous) m_previous(priority, tag, message);
                else std::fprintf(stderr, "%c/%s: %s\n", letterOf(priority), tag.c_str(), message.c_str());
            });
    }
    ~ErrorListener() { engine::setLogSink(m_previous); }
    ErrorListener(const ErrorListener&) = delete;
    ErrorListener& operator=(const ErrorListener&) = delete;

    const std::string& errors() const { return m_strErrors; }

private:
    static char letterOf(engine::LogPriority priority) {
        switch (priority) {
            case engine::LogPriority::Debug: return 'D';
            case engine::LogPriority::Info: return 'I';
            case engine::LogPriority::Warning: return 'W';
            case engine::LogPriority::Error: return 'E';
        }
        return '?';
    }

    engine::LogSink m_previous;   // where lines went before; empty: standard error
    std::string m_strErrors;      // "tag: message\n" for each error line
};

// "" when the running screen was made anew from the new files, else why it was not.
std::string reloadRunningScreen() {
    AppShell* shell = AppShell::sharedAppShell();
    if (!shell || !engine::Director::shared().getRunningScene()) return "no screen is running yet";
    forgetLoadedFiles();
    std::string errors;
    VelaScene* remade = nullptr;
    {
        ErrorListener listener;
        remade = shell->remakeRunningScene();
        errors = listener.errors();
    }
    if (!remade) return errors.empty() ? "the running screen cannot be made again" : errors;
    if (!errors.empty()) return errors;   // the remade screen is dropped with the frame's autoreleases
    engine::Director::shared().replaceScene(remade);
    return "";
}
}   // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_ContentReload_nativeReload(JNIEnv* env, jclass) {
    return engine::guardJni("ContentReload.nativeReload", jstring{nullptr},
                            [&]() -> jstring { return engine::jni::toJavaString(env, reloadRunningScreen().c_str()); });
}

}   // extern "C"
