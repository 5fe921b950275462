// VelaSoundManager: the app's sound effects and background music, all static,
// over engine::SimpleAudioEngine.
//
// Every name goes through convFilePath first: when the game's files hold an
// Ogg Vorbis version of the sound (the same name with ".ogg" in place of its
// three-letter extension, found through the search paths), that file plays
// instead, so assets can ship as ".ogg" while code keeps the names it has.
// Each name is looked up once; the answer is cached for the process, so a
// file added to the search paths after its name was first converted is not
// seen. The effects played or preloaded are remembered so that
// unloadAllEffects can free them all.
//
// Failures are the audio engine's: a missing or undecodable file gives its
// diagnostic and plays nothing (sound id 0).
//
// Threading: engine thread only (the statics are plain).
//
//   VelaSoundManager::preloadEffect("game/sound/pop.wav");      // plays game/sound/pop.ogg when present
//   unsigned id = VelaSoundManager::playEffect("game/sound/pop.wav");
//   VelaSoundManager::playBackgroundMusic("game/sound/theme.mp3");   // no restart if it already plays
//   VelaSoundManager::unloadAllEffects();
#pragma once

#include <map>
#include <set>
#include <string>

class VelaSoundManager {
public:
    // Conversions done: name (or an Ogg full path) -> Ogg full path, or empty
    // when there is none and the name itself is used. Never shrinks.
    static std::map<std::string, std::string> g_mapPath2NewPath;
    // Converted names of the effects played or preloaded since they were last unloaded.
    static std::set<std::string> g_SoundManagerLoadedEffectPaths;
    // Converted name of the background music last started; empty at first.
    static std::string g_strCurrentBGMPath;

    // The full path of `name`'s Ogg sibling when the file utilities find it, else `name`.
    static std::string convFilePath(const std::string& name);
    // Whether the file utilities find convFilePath(name).
    static bool isSoundFileExist(const std::string& name);

    // The audio engine's sound id, 0 when nothing played.
    static unsigned playEffect(const std::string& name, bool loop);
    static unsigned playEffect(const std::string& name) { return playEffect(name, false); }
    static void stopEffect(unsigned soundId);
    static void stopAllEffects();
    static void preloadEffect(const std::string& name);
    // Decodes in the background; the audio engine takes it in on a later frame.
    static void preloadEffectAsync(const std::string& name);
    static void unloadEffect(const std::string& name);
    // Unloads every effect remembered, once each, and forgets them.
    static void unloadAllEffects();

    static void preloadBackgroundMusic(const std::string& name);
    // With `skipIfSame`, music of the same converted name that is playing
    // (not paused or stopped) goes on untouched; otherwise it (re)starts.
    static void playBackgroundMusic(const std::string& name, bool loop, bool skipIfSame, bool preload);
    static void playBackgroundMusic(const std::string& name) { playBackgroundMusic(name, true, true, false); }
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    // Stops the music, keeping it loaded, and leaves it paused.
    static void stopBackgroundMusic();
    // 0 (silent) to 1 (full).
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
};
