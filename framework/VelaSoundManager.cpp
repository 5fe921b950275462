#include "framework/VelaSoundManager.h"

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/FileUtils.h"

std::map<std::string, std::string> VelaSoundManager::g_mapPath2NewPath;
std::set<std::string> VelaSoundManager::g_SoundManagerLoadedEffectPaths;
std::string VelaSoundManager::g_strCurrentBGMPath;

namespace {

engine::SimpleAudioEngine& audio() { return engine::SimpleAudioEngine::shared(); }

// The name with its dot and three-letter extension replaced by ".ogg"; a name
// too short to have both gets ".ogg" appended.
std::string oggSiblingName(const std::string& name) {
    // The last four characters are cut without checking for a dot: "pop.wav" has 7, keeps 3 and
    // becomes "pop.ogg".
    constexpr size_t kExtensionLength = 4;   // ".wav", ".mp3", ...
    if (name.size() < kExtensionLength) return name + ".ogg";
    return name.substr(0, name.size() - kExtensionLength) + ".ogg";
}

}   // namespace

std::string VelaSoundManager::convFilePath(const std::string& name) {
    auto cached = g_mapPath2NewPath.find(name);
    // An empty cached value records an earlier failed lookup, so the name is returned as given
    // without searching again.
    if (cached != g_mapPath2NewPath.end()) return cached->second.empty() ? name : cached->second;

    engine::ResolvedPath ogg = engine::FileUtils::shared().resolve(oggSiblingName(name));
    if (!ogg.found) {
        g_mapPath2NewPath[name] = "";
        return name;
    }
    // The full path maps to itself so that converting a converted name costs no lookup.
    g_mapPath2NewPath[ogg.path] = ogg.path;
    g_mapPath2NewPath[name] = ogg.path;
    return ogg.path;
}

bool VelaSoundManager::isSoundFileExist(const std::string& name) {
    return engine::FileUtils::shared().isFileExist(convFilePath(name));
}

// ---- Effects ----------------------------------------------------------------------

unsigned VelaSoundManager::playEffect(const std::string& name, bool loop) {
    const std::string path = convFilePath(name);
    // Remembered before the engine's result is known, so a path that fails to play is in the set
    // too.
    g_SoundManagerLoadedEffectPaths.insert(path);
    return audio().playEffect(path, loop);
}

void VelaSoundManager::stopEffect(unsigned soundId) { audio().stopEffect(soundId); }

void VelaSoundManager::stopAllEffects() { audio().stopAllEffects(); }

void VelaSoundManager::preloadEffect(const std::string& name) {
    const std::string path = convFilePath(name);
    audio().preloadEffect(path);
    g_SoundManagerLoadedEffectPaths.insert(path);
}

void VelaSoundManager::preloadEffectAsync(const std::string& name) {
    const std::string path = convFilePath(name);
    audio().preloadEffectAsync(path);
    g_SoundManagerLoadedEffectPaths.insert(path);
}

void VelaSoundManager::unloadEffect(const std::string& name) {
    // A local copy is needed: unloadAllEffects passes a reference into the set, and the erase
    // below destroys that element.
    const std::string path = convFilePath(name);
    audio().unloadEffect(path);
    g_SoundManagerLoadedEffectPaths.erase(path);
}

// The loop ends because converting a remembered path gives the same path back (an Ogg path maps to
// itself, a name without one to its own text), so each pass erases the element it read.
void VelaSoundManager::unloadAllEffects() {
    while (!g_SoundManagerLoadedEffectPaths.empty()) unloadEffect(*g_SoundManagerLoadedEffectPaths.begin());
}

// ---- Background music ---------------------------------------------------------------

void VelaSoundManager::preloadBackgroundMusic(const std::string& name) {
    audio().preloadBackgroundMusic(convFilePath(name));
}

void VelaSoundManager::playBackgroundMusic(const std::string& name, bool loop, bool skipIfSame, bool preload) {
    const std::string path = convFilePath(name);
    // Stopping does not clear the stored path, so the playing test is what lets stopped music
    // start again. When skipped, the new `loop` and `preload` values have no effect.
    if (skipIfSame && path == g_strCurrentBGMPath && audio().isBackgroundMusicPlaying()) return;
    g_strCurrentBGMPath = path;
    if (preload) audio().preloadBackgroundMusic(path);
    audio().playBackgroundMusic(path, loop);
}

void VelaSoundManager::pauseBackgroundMusic() { audio().pauseBackgroundMusic(); }

void VelaSoundManager::resumeBackgroundMusic() { audio().resumeBackgroundMusic(); }

void VelaSoundManager::stopBackgroundMusic() {
    audio().stopBackgroundMusic(false);
    audio().pauseBackgroundMusic();
}

void VelaSoundManager::setBackgroundMusicVolume(float volume) { audio().setBackgroundMusicVolume(volume); }

float VelaSoundManager::getBackgroundMusicVolume() { return audio().getBackgroundMusicVolume(); }
