/*
 * Plays effects and music through SDL_mixer behind a device that is opened on demand. Calls that
 * load or play go through ensureDevice first, then turn a path into a full path, find or decode
 * the data, and hand it to a mixer channel. Asynchronous preloads travel from m_queueToDecode
 * through the worker to m_queueDecoded, and processAsyncLoads moves the results into m_mapEffects.
 * m_eDevice decides whether the mixer may be called at all, and m_vecChannelSoundIds links the
 * sound ids given to callers with mixer channels.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kTag = "SimpleAudioEngine";
constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
// Effects that may sound at once; a play beyond that answers 0.
constexpr int kMixerChannels = 32;

// NaN needs its own test because std::clamp compares with < and would hand it back unchanged.
float clampVolume(float volume) {
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

// Rounds to the mixer's 0 to 128 scale: 0.7 gives 89.6 and so 90, where a plain cast would give
// 89.
int toMixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

// Reads and decodes one effect. Touches no engine state, so the worker may
// call it: FileUtils only reads its path lists, and the decoder works on
// its own bytes in the format of the device already opened.
Mix_Chunk* decodeEffectFile(const std::string& key, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::shared().getFileData(key, bytes)) {
        error = "sound file not found";
        return nullptr;
    }
    if (bytes.empty()) {
        error = "sound file is empty";
        return nullptr;
    }
    // The final 1 makes SDL_mixer close the stream. The stream only points into `bytes`, which may
    // go when this returns because the chunk holds its own decoded samples.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) error = std::string("sound file could not be decoded (") + Mix_GetError() + ")";
    return chunk;
}

}  // namespace

SimpleAudioEngine& SimpleAudioEngine::shared() {
    static SimpleAudioEngine engine;
    return engine;
}

// Joins the worker too; destroying a std::thread that is still joinable would terminate the
// process.
SimpleAudioEngine::~SimpleAudioEngine() { end(); }

// Only stores the name. An open or unavailable device keeps its state until `end` sets it back to
// Closed.
void SimpleAudioEngine::setAudioDriver(const std::string& name) { m_strDriver = name; }

bool SimpleAudioEngine::isAudioAvailable() { return ensureDevice(); }

bool SimpleAudioEngine::ensureDevice() {
    if (m_eDevice != DeviceState::Closed) return m_eDevice == DeviceState::Open;
    // Until the device is open, every later call stays quiet instead of retrying.
    m_eDevice = DeviceState::Unavailable;
    // The override priority wins over the environment variable; the reset drops an override left
    // by an earlier opening.
    if (m_strDriver.empty())
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    else
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, m_strDriver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOGW(kTag, "no audio device (%s); sound is off", SDL_GetError());
        return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        ENGINE_LOGW(kTag, "Ogg Vorbis sounds cannot be decoded here (%s)", Mix_GetError());
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        ENGINE_LOGW(kTag, "the audio device could not be opened (%s); sound is off", Mix_GetError());
        // Both initialisations are undone here because `end` skips its own cleanup unless the
        // state is Open.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL_mixer marks a paused channel with the tick count, so a pause in the
    // first millisecond of SDL's clock would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    // Sized by the count the mixer really allocated, so a channel number it returns is a valid
    // index.
    m_vecChannelSoundIds.assign(static_cast<size_t>(Mix_AllocateChannels(kMixerChannels)), 0);
    // Must precede applyVolumes, which returns early unless the state is Open.
    m_eDevice = DeviceState::Open;
    applyVolumes();
    return true;
}

std::string SimpleAudioEngine::keyFor(const std::string& path) const {
    return FileUtils::shared().fullPathForFilename(path);
}

// Volumes set while the device is closed stay in the fields; ensureDevice calls this to pass them
// on once it opens.
void SimpleAudioEngine::applyVolumes() {
    if (m_eDevice != DeviceState::Open) return;
    Mix_VolumeMusic(toMixerVolume(m_fMusicVolume));
    Mix_Volume(-1, toMixerVolume(m_fEffectsVolume));
}

// ---- Background music -------------------------------------------------------

Mix_Music* SimpleAudioEngine::loadMusic(const std::string& path) {
    ResolvedPath resolved = FileUtils::shared().resolve(path);
    if (m_pMusic && resolved.path == m_strMusicPath) return m_pMusic;
    if (!resolved.found) {
        ENGINE_LOGE(kTag, "%s: sound file not found", path.c_str());
        return nullptr;
    }
    // The new piece is opened before the old one is freed, so a failure leaves the old one loaded
    // and still playing.
    Mix_Music* music = Mix_LoadMUS(resolved.path.c_str());
    if (!music) {
        ENGINE_LOGE(kTag, "%s: sound file could not be decoded (%s)", resolved.path.c_str(), Mix_GetError());
        return nullptr;
    }
    if (m_pMusic) Mix_FreeMusic(m_pMusic);   // halts it if it plays
    m_pMusic = music;
    m_strMusicPath = resolved.path;
    return music;
}

bool SimpleAudioEngine::preloadBackgroundMusic(const std::string& path) {
    return ensureDevice() && loadMusic(path);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!ensureDevice()) return;
    Mix_Music* music = loadMusic(path);
    if (!music) return;
    // -1 repeats without end. Playing the piece that is already loaded reuses its handle and
    // starts it again.
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0)
        ENGINE_LOGE(kTag, "%s: music could not be played (%s)", m_strMusicPath.c_str(), Mix_GetError());
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (m_eDevice != DeviceState::Open) return;
    Mix_HaltMusic();
    if (releaseData && m_pMusic) {
        Mix_FreeMusic(m_pMusic);
        m_pMusic = nullptr;
        m_strMusicPath.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (m_eDevice == DeviceState::Open) Mix_PauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (m_eDevice == DeviceState::Open) Mix_ResumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    if (m_eDevice == DeviceState::Open && Mix_PlayingMusic()) Mix_RewindMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic also answers true for paused music, hence the second test.
    return m_eDevice == DeviceState::Open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    m_fMusicVolume = clampVolume(volume);
    applyVolumes();
}

// ---- Effects ----------------------------------------------------------------

Mix_Chunk* SimpleAudioEngine::loadEffect(const std::string& key) {
    auto found = m_mapEffects.find(key);
    // Only successes are cached, so a file that failed is tried, and reported, again on the next
    // call.
    if (found != m_mapEffects.end()) return found->second;
    std::string error;
    Mix_Chunk* chunk = decodeEffectFile(key, error);
    if (!chunk) {
        ENGINE_LOGE(kTag, "%s: %s", key.c_str(), error.c_str());
        return nullptr;
    }
    m_mapEffects[key] = chunk;
    return chunk;
}

bool SimpleAudioEngine::preloadEffect(const std::string& path) {
    return ensureDevice() && loadEffect(keyFor(path));
}

void SimpleAudioEngine::preloadEffectAsync(const std::string& path) {
    // The device must be open before a job is queued, since the worker decodes into the device's
    // format.
    if (!ensureDevice()) return;
    std::string key = keyFor(path);
    // Skips an effect that is loaded or already queued; insert reports false in `second` for a key
    // that is still pending.
    if (m_mapEffects.count(key) || !m_setPendingAsync.insert(key).second) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queueToDecode.push_back(AsyncJob{key, nullptr, {}});
        // Not joinable means never started, or joined by stopWorker, so this also restarts the
        // worker after `end`.
        if (!m_worker.joinable()) m_worker = std::thread(&SimpleAudioEngine::workerLoop, this);
    }
    m_wakeWorker.notify_one();
}

void SimpleAudioEngine::workerLoop() {
    for (;;) {
        AsyncJob job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate is tested before sleeping, so a job queued before the worker first
            // waits is not missed.
            m_wakeWorker.wait(lock, [this] { return m_bStopping || !m_queueToDecode.empty(); });
            // Stopping wins over queued work; stopWorker discards the jobs left behind.
            if (m_bStopping) return;
            job = std::move(m_queueToDecode.front());
            m_queueToDecode.pop_front();
        }
        // Decoding runs without the lock, so the engine thread can queue and collect jobs
        // meanwhile.
        job.chunk = decodeEffectFile(job.key, job.error);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queueDecoded.push_back(std::move(job));
    }
}

void SimpleAudioEngine::processAsyncLoads() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queueDecoded.empty()) return;   // most frames: nothing arrived, and nothing is built
    std::deque<AsyncJob> decoded;
    // Swapping keeps the lock short: the loop below logs, frees and fills the table without
    // holding up the worker.
    decoded.swap(m_queueDecoded);
    lock.unlock();
    for (AsyncJob& job : decoded) {
        // Not pending any more means it was unloaded while the worker decoded it.
        bool wanted = m_setPendingAsync.erase(job.key) > 0;
        if (!job.chunk) {
            ENGINE_LOGE(kTag, "%s: %s", job.key.c_str(), job.error.c_str());
        } else if (!wanted || m_mapEffects.count(job.key)) {
            Mix_FreeChunk(job.chunk);   // unloaded, or loaded synchronously in the meantime
        } else {
            m_mapEffects[job.key] = job.chunk;
        }
    }
}

unsigned SimpleAudioEngine::playEffect(const std::string& path, bool loop) {
    if (!ensureDevice()) return 0;
    Mix_Chunk* chunk = loadEffect(keyFor(path));
    if (!chunk) return 0;
    // -1 picks the first free channel. A paused channel still counts as busy.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        ENGINE_LOGW(kTag, "%s: not played, all %zu channels are busy", path.c_str(), m_vecChannelSoundIds.size());
        return 0;
    }
    unsigned soundId = m_uNextSoundId++;
    // Replaces the id of the sound that used this channel before. If sound 1 ended on channel 0
    // and sound 2 starts there, channelOf(1) now gives -1, so stopEffect(1) cannot halt sound 2.
    m_vecChannelSoundIds[static_cast<size_t>(channel)] = soundId;
    return soundId;
}

int SimpleAudioEngine::channelOf(unsigned soundId) const {
    // Unused channels hold 0, so without this test id 0 would match one of them. While the device
    // is not open the vector is empty and every id gives -1, which keeps callers away from the
    // mixer.
    if (soundId == 0) return -1;
    auto found = std::find(m_vecChannelSoundIds.begin(), m_vecChannelSoundIds.end(), soundId);
    return found == m_vecChannelSoundIds.end() ? -1 : static_cast<int>(found - m_vecChannelSoundIds.begin());
}

void SimpleAudioEngine::stopEffect(unsigned soundId) {
    int channel = channelOf(soundId);
    // The test matters: the mixer takes -1 to mean all channels.
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SimpleAudioEngine::pauseEffect(unsigned soundId) {
    int channel = channelOf(soundId);
    if (channel >= 0) Mix_Pause(channel);
}

void SimpleAudioEngine::resumeEffect(unsigned soundId) {
    int channel = channelOf(soundId);
    if (channel >= 0) Mix_Resume(channel);
}

void SimpleAudioEngine::stopAllEffects() {
    if (m_eDevice == DeviceState::Open) Mix_HaltChannel(-1);
}

void SimpleAudioEngine::unloadEffect(const std::string& path) {
    std::string key = keyFor(path);
    // A job already queued is still decoded, but processAsyncLoads then finds its key gone and
    // frees the chunk.
    m_setPendingAsync.erase(key);
    auto found = m_mapEffects.find(key);
    if (found == m_mapEffects.end()) return;
    Mix_FreeChunk(found->second);   // halts the channels that play it
    m_mapEffects.erase(found);
}

bool SimpleAudioEngine::isEffectPlaying(unsigned soundId) const {
    int channel = channelOf(soundId);
    // A finished sound keeps its id on the channel until the channel is reused, so the mixer has
    // to be asked as well.
    return channel >= 0 && Mix_Playing(channel) && !Mix_Paused(channel);
}

bool SimpleAudioEngine::isEffectLoaded(const std::string& path) const {
    return m_mapEffects.count(keyFor(path)) > 0;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    m_fEffectsVolume = clampVolume(volume);
    applyVolumes();
}

// ---- Shutdown ---------------------------------------------------------------

void SimpleAudioEngine::stopWorker() {
    {
        // Setting the flag under the lock keeps the worker from missing it between testing the
        // predicate and falling asleep. The lock must be released before the join, as the worker
        // needs it to finish.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_wakeWorker.notify_all();
    if (m_worker.joinable()) m_worker.join();
    // The worker is gone: its queues are ours now.
    for (AsyncJob& job : m_queueDecoded)
        if (job.chunk) Mix_FreeChunk(job.chunk);
    m_queueDecoded.clear();
    m_queueToDecode.clear();
    m_setPendingAsync.clear();
    // Reset so that a worker started later does not leave at once.
    m_bStopping = false;
}

void SimpleAudioEngine::end() {
    // Comes first because a decode under way still needs the open device; its chunk is freed
    // before the mixer closes.
    stopWorker();
    if (m_eDevice == DeviceState::Open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [key, chunk] : m_mapEffects) Mix_FreeChunk(chunk);
        if (m_pMusic) Mix_FreeMusic(m_pMusic);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_mapEffects.clear();
    m_pMusic = nullptr;
    m_strMusicPath.clear();
    m_vecChannelSoundIds.clear();
    // Also clears Unavailable, so the next use tries the device again. Volumes, driver name and
    // the id counter are kept.
    m_eDevice = DeviceState::Closed;
}

}  // namespace engine
