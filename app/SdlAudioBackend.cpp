#include "app/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <utility>

#include "engine/base/Log.h"

namespace desktop {

namespace {

constexpr const char* kTag = "SdlAudioBackend";
constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

class SdlEffect : public engine::AudioBackend::Effect {
public:
    explicit SdlEffect(Mix_Chunk* chunk) : m_pChunk(chunk) {}
    SdlEffect(const SdlEffect&) = delete;
    SdlEffect& operator=(const SdlEffect&) = delete;
    ~SdlEffect() override { Mix_FreeChunk(m_pChunk); }   // halts the channels that play it

    Mix_Chunk* chunk() const { return m_pChunk; }

private:
    Mix_Chunk* m_pChunk;   // owned
};

class SdlMusic : public engine::AudioBackend::Music {
public:
    explicit SdlMusic(Mix_Music* music) : m_pMusic(music) {}
    SdlMusic(const SdlMusic&) = delete;
    SdlMusic& operator=(const SdlMusic&) = delete;
    ~SdlMusic() override { Mix_FreeMusic(m_pMusic); }   // halts it if it plays

    Mix_Music* music() const { return m_pMusic; }

private:
    Mix_Music* m_pMusic;   // owned
};

int toMixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

}   // namespace

SdlAudioBackend::SdlAudioBackend(std::string driver) : m_strDriver(std::move(driver)) {}

void SdlAudioBackend::selectDriver() const {
    if (m_strDriver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    else SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, m_strDriver.c_str(), SDL_HINT_OVERRIDE);
}

bool SdlAudioBackend::openDevice(int channels, std::string& error) {
    selectDriver();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device (") + SDL_GetError() + ")";
        return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        ENGINE_LOGW(kTag, "Ogg Vorbis sounds cannot be decoded here (%s)", Mix_GetError());
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        error = std::string("the audio device could not be opened (") + Mix_GetError() + ")";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_AllocateChannels(channels) != channels) {
        error = "the mixer could not make " + std::to_string(channels) + " channels";
        closeDevice();
        return false;
    }
    // SDL_mixer marks a paused channel with the tick count, so a pause in the
    // first millisecond of SDL's clock would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    return true;
}

void SdlAudioBackend::closeDevice() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- Effects ----------------------------------------------------------------

std::unique_ptr<engine::AudioBackend::Effect> SdlAudioBackend::decodeEffect(const std::vector<uint8_t>& bytes,
                                                                            std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_unique<SdlEffect>(chunk);
}

int SdlAudioBackend::playEffect(const Effect& effect, bool loop) {
    return Mix_PlayChannel(-1, static_cast<const SdlEffect&>(effect).chunk(), loop ? -1 : 0);
}

void SdlAudioBackend::stopChannel(int channel) { Mix_HaltChannel(channel); }

void SdlAudioBackend::stopAllChannels() { Mix_HaltChannel(-1); }

void SdlAudioBackend::pauseChannel(int channel) { Mix_Pause(channel); }

void SdlAudioBackend::resumeChannel(int channel) { Mix_Resume(channel); }

bool SdlAudioBackend::isChannelPlaying(int channel) const { return Mix_Playing(channel) && !Mix_Paused(channel); }

void SdlAudioBackend::setEffectsVolume(float volume) { Mix_Volume(-1, toMixerVolume(volume)); }

// ---- Music ------------------------------------------------------------------

std::unique_ptr<engine::AudioBackend::Music> SdlAudioBackend::loadMusic(const std::string& fullPath,
                                                                        std::string& error) {
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    if (!music) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_unique<SdlMusic>(music);
}

bool SdlAudioBackend::playMusic(Music& music, bool loop, std::string& error) {
    if (Mix_PlayMusic(static_cast<SdlMusic&>(music).music(), loop ? -1 : 0) == 0) return true;
    error = Mix_GetError();
    return false;
}

void SdlAudioBackend::stopMusic() { Mix_HaltMusic(); }

void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

void SdlAudioBackend::rewindMusic() {
    if (Mix_PlayingMusic()) Mix_RewindMusic();
}

bool SdlAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(toMixerVolume(volume)); }

}   // namespace desktop
