// SimpleAudioEngine: sound effects and one background music channel.
//
// Names go through FileUtils, so search paths apply; effects are cached by
// full path. Effects are decoded whole into memory and play on mixer
// channels; each play answers a sound id (unique and increasing, 0 when
// nothing played) that later calls use to stop, pause or query that sound.
// Playing an effect that is not loaded yet loads it synchronously first.
// Background music streams from its file; one piece is loaded at a time and
// loading another replaces it.
//
// The device belongs to the platform's AudioBackend, which the platform
// installs with `setBackend` (the engine owns it from then on). The device
// is opened on the first call that loads or plays. When it cannot be opened
// (no device, no driver) one diagnostic says so and the engine stays silent:
// loads answer false, plays answer 0, queries answer "not playing", the rest
// does nothing. With no backend installed the engine is silent the same way,
// and the first use without one says, once, that this platform has none. A
// missing or undecodable file gives one diagnostic naming it and leaves what
// is loaded as it was. `end` frees everything and closes the device; the next
// use opens it again. The engine lives to the end of the process: whoever ends
// the app calls `end`.
//
// Every effect and piece of music that starts to play is logged at debug
// priority with the name the app gave ("sound/game/tap.ogg: playing") and
// told to the played-sound listener, if one is set: a host that checks which
// sounds a touch makes listens there.
//
// Threading: engine thread, except the decoding of `preloadEffectAsync`,
// which runs on a worker thread of its own: the worker reads the file and
// has the backend decode it into an effect that belongs to nobody until
// `processAsyncLoads` (called by the main loop every frame) takes it into the
// table on the engine thread. The worker touches no field but its queues and
// the backend, which stays the same while it runs; `end` joins it before the
// device closes.
//
// Use:
//   SimpleAudioEngine& audio = SimpleAudioEngine::shared();
//   audio.setBackend(std::make_unique<PlatformAudio>());   // once, by the platform
//   audio.preloadEffectAsync("game/sound/pop.wav");
//   unsigned id = audio.playEffect("game/sound/pop.wav");
//   audio.stopEffect(id);
//   audio.playBackgroundMusic("game/sound/theme.ogg", true);
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine& shared();

    // The platform's sound system from now on (null: none, sound is off). What the
    // previous one played and loaded is ended first, as by `end`.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // Called with the app's name of every effect and piece of music that starts to play
    // (engine thread); an empty function listens no more.
    void setPlayedListener(std::function<void(const std::string& path)> listener);
    // Opens the device if it is not open yet; whether sound can be played.
    bool isAudioAvailable();

    // Background music.
    bool preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    // Stops the music; `releaseData` also frees the loaded piece.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Back to the start of the piece, if one is playing or paused.
    void rewindBackgroundMusic();
    // True while music sounds; false when paused or stopped.
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return m_fMusicVolume; }
    // 0 (silent) to 1 (full), clamped.
    void setBackgroundMusicVolume(float volume);

    // Effects.
    bool preloadEffect(const std::string& path);
    // Queues the decoding on the worker; the effect is loaded once
    // `processAsyncLoads` has taken it in.
    void preloadEffectAsync(const std::string& path);
    // Takes the effects the worker decoded into the table (engine thread).
    void processAsyncLoads();
    // Whether asynchronous preloads were asked for and not yet taken in.
    bool hasPendingAsyncLoads() const { return !m_setPendingAsync.empty(); }
    // The sound id, or 0 when nothing played.
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned soundId);
    void pauseEffect(unsigned soundId);
    void resumeEffect(unsigned soundId);
    void stopAllEffects();
    // Stops the effect wherever it plays and frees it.
    void unloadEffect(const std::string& path);
    // True while the sound sounds; false when paused, finished or stopped.
    bool isEffectPlaying(unsigned soundId) const;
    bool isEffectLoaded(const std::string& path) const;
    size_t loadedEffectCount() const { return m_mapEffects.size(); }
    float getEffectsVolume() const { return m_fEffectsVolume; }
    // 0 (silent) to 1 (full), clamped; applies to the effects playing too.
    void setEffectsVolume(float volume);

    // Frees every effect and the music and closes the device. Safe to call twice.
    void end();

private:
    enum class DeviceState { Closed, Open, Unavailable };

    struct AsyncJob {
        std::string key;                                // full path
        std::unique_ptr<AudioBackend::Effect> effect;   // the job's until taken in; null when it failed
        std::string error;                              // why it failed
    };

    SimpleAudioEngine() = default;
    bool ensureDevice();
    std::string keyFor(const std::string& path) const;
    AudioBackend::Effect* loadEffect(const std::string& key);
    AudioBackend::Music* loadMusic(const std::string& path);
    int channelOf(unsigned soundId) const;
    void applyVolumes();
    void stopWorker();
    void workerLoop();
    void played(const std::string& path);

    std::unique_ptr<AudioBackend> m_pBackend;                                    // null: this platform has none
    bool m_bNoBackendTold = false;                                               // the missing backend was logged
    DeviceState m_eDevice = DeviceState::Closed;                                 // opened on first load or play
    std::map<std::string, std::unique_ptr<AudioBackend::Effect>> m_mapEffects;   // by full path
    std::set<std::string> m_setPendingAsync;              // full paths queued and not taken in; engine thread
    std::vector<unsigned> m_vecChannelSoundIds;           // sound id last started on each channel; 0 = none
    unsigned m_uNextSoundId = 1;                          // never reused, not even after `end`
    std::unique_ptr<AudioBackend::Music> m_pMusic;        // null when no music is loaded
    std::string m_strMusicPath;                           // full path of m_pMusic; empty when none
    float m_fMusicVolume = 1.0f;                          // 0..1
    float m_fEffectsVolume = 1.0f;                        // 0..1
    std::function<void(const std::string&)> m_fnPlayed;   // empty: nobody listens

    std::mutex m_mutex;   // guards the two queues and m_bStopping
    std::condition_variable m_wakeWorker;
    std::deque<AsyncJob> m_queueToDecode;
    std::deque<AsyncJob> m_queueDecoded;
    bool m_bStopping = false;
    std::thread m_worker;   // started on the first asynchronous preload
};

}   // namespace engine
