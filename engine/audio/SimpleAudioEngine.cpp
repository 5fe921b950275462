#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kTag = "SimpleAudioEngine";
// Effects that may sound at once; a play beyond that answers 0.
constexpr int kMixerChannels = 32;

// NaN needs its own test because std::clamp compares with < and would hand it back unchanged.
float clampVolume(float volume) {
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

// Reads and decodes one effect. Touches no engine state, so the worker may
// call it: FileUtils only reads its path lists, and the backend decodes its
// own bytes in the format of the device already opened.
std::unique_ptr<AudioBackend::Effect> decodeEffectFile(AudioBackend& backend, const std::string& key,
                                                       std::string& error) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::shared().getFileData(key, bytes)) {
        error = "sound file not found";
        return nullptr;
    }
    if (bytes.empty()) {
        error = "sound file is empty";
        return nullptr;
    }
    std::string why;
    std::unique_ptr<AudioBackend::Effect> effect = backend.decodeEffect(bytes, why);
    if (!effect) error = "sound file could not be decoded (" + why + ")";
    return effect;
}

}   // namespace

SimpleAudioEngine& SimpleAudioEngine::shared() {
    // Never destroyed: the app's shell ends it from its own destructor at process
    // exit, which may run after a static engine's would have.
    static SimpleAudioEngine* engine = new SimpleAudioEngine();
    return *engine;
}

void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    end();   // what the old backend made goes while it is still here
    m_pBackend = std::move(backend);
    m_bNoBackendTold = false;
}

void SimpleAudioEngine::setPlayedListener(std::function<void(const std::string& path)> listener) {
    m_fnPlayed = std::move(listener);
}

void SimpleAudioEngine::played(const std::string& path) {
    ENGINE_LOGD(kTag, "%s: playing", path.c_str());
    if (m_fnPlayed) m_fnPlayed(path);
}

bool SimpleAudioEngine::isAudioAvailable() { return ensureDevice(); }

bool SimpleAudioEngine::ensureDevice() {
    if (m_eDevice != DeviceState::Closed) return m_eDevice == DeviceState::Open;
    // Until the device is open, every later call stays quiet instead of retrying.
    m_eDevice = DeviceState::Unavailable;
    if (!m_pBackend) {
        // Told once: after `end` the next use asks again, and the answer is the same.
        if (!m_bNoBackendTold) ENGINE_LOGW(kTag, "this platform has no audio backend; sound is off");
        m_bNoBackendTold = true;
        return false;
    }
    std::string error;
    if (!m_pBackend->openDevice(kMixerChannels, error)) {
        ENGINE_LOGW(kTag, "%s; sound is off", error.c_str());
        return false;
    }
    m_vecChannelSoundIds.assign(kMixerChannels, 0);
    m_eDevice = DeviceState::Open;
    applyVolumes();
    return true;
}

std::string SimpleAudioEngine::keyFor(const std::string& path) const {
    return FileUtils::shared().fullPathForFilename(path);
}

void SimpleAudioEngine::applyVolumes() {
    if (m_eDevice != DeviceState::Open) return;
    m_pBackend->setMusicVolume(m_fMusicVolume);
    m_pBackend->setEffectsVolume(m_fEffectsVolume);
}

// ---- Background music -------------------------------------------------------

AudioBackend::Music* SimpleAudioEngine::loadMusic(const std::string& path) {
    ResolvedPath resolved = FileUtils::shared().resolve(path);
    if (m_pMusic && resolved.path == m_strMusicPath) return m_pMusic.get();
    if (!resolved.found) {
        ENGINE_LOGE(kTag, "%s: sound file not found", path.c_str());
        return nullptr;
    }
    std::string error;
    std::unique_ptr<AudioBackend::Music> music = m_pBackend->loadMusic(resolved.path, error);
    if (!music) {
        ENGINE_LOGE(kTag, "%s: sound file could not be decoded (%s)", resolved.path.c_str(), error.c_str());
        return nullptr;
    }
    m_pMusic = std::move(music);   // the piece before it stops as it goes
    m_strMusicPath = resolved.path;
    return m_pMusic.get();
}

bool SimpleAudioEngine::preloadBackgroundMusic(const std::string& path) { return ensureDevice() && loadMusic(path); }

void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!ensureDevice()) return;
    AudioBackend::Music* music = loadMusic(path);
    if (!music) return;
    std::string error;
    if (!m_pBackend->playMusic(*music, loop, error)) {
        ENGINE_LOGE(kTag, "%s: music could not be played (%s)", m_strMusicPath.c_str(), error.c_str());
        return;
    }
    played(path);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (m_eDevice != DeviceState::Open) return;
    m_pBackend->stopMusic();
    if (releaseData) {
        m_pMusic.reset();
        m_strMusicPath.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (m_eDevice == DeviceState::Open) m_pBackend->pauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (m_eDevice == DeviceState::Open) m_pBackend->resumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    if (m_eDevice == DeviceState::Open) m_pBackend->rewindMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    return m_eDevice == DeviceState::Open && m_pBackend->isMusicPlaying();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    m_fMusicVolume = clampVolume(volume);
    applyVolumes();
}

// ---- Effects ----------------------------------------------------------------

AudioBackend::Effect* SimpleAudioEngine::loadEffect(const std::string& key) {
    auto found = m_mapEffects.find(key);
    if (found != m_mapEffects.end()) return found->second.get();
    std::string error;
    std::unique_ptr<AudioBackend::Effect> effect = decodeEffectFile(*m_pBackend, key, error);
    if (!effect) {
        ENGINE_LOGE(kTag, "%s: %s", key.c_str(), error.c_str());
        return nullptr;
    }
    return (m_mapEffects[key] = std::move(effect)).get();
}

bool SimpleAudioEngine::preloadEffect(const std::string& path) { return ensureDevice() && loadEffect(keyFor(path)); }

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
            m_wakeWorker.wait(lock, [this] { return m_bStopping || !m_queueToDecode.empty(); });
            if (m_bStopping) return;
            job = std::move(m_queueToDecode.front());
            m_queueToDecode.pop_front();
        }
        job.effect = decodeEffectFile(*m_pBackend, job.key, job.error);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queueDecoded.push_back(std::move(job));
    }
}

void SimpleAudioEngine::processAsyncLoads() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queueDecoded.empty()) return;   // most frames: nothing arrived, and nothing is built
    std::deque<AsyncJob> decoded;
    decoded.swap(m_queueDecoded);
    lock.unlock();
    for (AsyncJob& job : decoded) {
        // Not pending any more means it was unloaded while the worker decoded it.
        bool wanted = m_setPendingAsync.erase(job.key) > 0;
        if (!job.effect) {
            ENGINE_LOGE(kTag, "%s: %s", job.key.c_str(), job.error.c_str());
            continue;
        }
        // Unloaded, or loaded synchronously in the meantime: the decoded effect goes with the job.
        if (wanted && !m_mapEffects.count(job.key)) m_mapEffects[job.key] = std::move(job.effect);
    }
}

unsigned SimpleAudioEngine::playEffect(const std::string& path, bool loop) {
    if (!ensureDevice()) return 0;
    AudioBackend::Effect* effect = loadEffect(keyFor(path));
    if (!effect) return 0;
    int channel = m_pBackend->playEffect(*effect, loop);
    if (channel < 0) {
        ENGINE_LOGW(kTag, "%s: not played, all %zu channels are busy", path.c_str(), m_vecChannelSoundIds.size());
        return 0;
    }
    unsigned soundId = m_uNextSoundId++;
    m_vecChannelSoundIds[static_cast<size_t>(channel)] = soundId;
    played(path);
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
    if (channel >= 0) m_pBackend->stopChannel(channel);
}

void SimpleAudioEngine::pauseEffect(unsigned soundId) {
    int channel = channelOf(soundId);
    if (channel >= 0) m_pBackend->pauseChannel(channel);
}

void SimpleAudioEngine::resumeEffect(unsigned soundId) {
    int channel = channelOf(soundId);
    if (channel >= 0) m_pBackend->resumeChannel(channel);
}

void SimpleAudioEngine::stopAllEffects() {
    if (m_eDevice == DeviceState::Open) m_pBackend->stopAllChannels();
}

void SimpleAudioEngine::unloadEffect(const std::string& path) {
    std::string key = keyFor(path);
    m_setPendingAsync.erase(key);
    m_mapEffects.erase(key);   // the effect stops on the channels that play it as it goes
}

bool SimpleAudioEngine::isEffectPlaying(unsigned soundId) const {
    int channel = channelOf(soundId);
    return channel >= 0 && m_pBackend->isChannelPlaying(channel);
}

bool SimpleAudioEngine::isEffectLoaded(const std::string& path) const { return m_mapEffects.count(keyFor(path)) > 0; }

void SimpleAudioEngine::setEffectsVolume(float volume) {
    m_fEffectsVolume = clampVolume(volume);
    applyVolumes();
}

// ---- Shutdown ---------------------------------------------------------------

void SimpleAudioEngine::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_wakeWorker.notify_all();
    if (m_worker.joinable()) m_worker.join();
    // The worker is gone: its queues are ours now.
    m_queueDecoded.clear();
    m_queueToDecode.clear();
    m_setPendingAsync.clear();
    m_bStopping = false;
}

void SimpleAudioEngine::end() {
    stopWorker();
    if (m_eDevice == DeviceState::Open) {
        m_pBackend->stopAllChannels();
        m_pBackend->stopMusic();
        m_mapEffects.clear();
        m_pMusic.reset();
        m_pBackend->closeDevice();
    }
    m_strMusicPath.clear();
    m_vecChannelSoundIds.clear();
    m_eDevice = DeviceState::Closed;
}

}   // namespace engine
