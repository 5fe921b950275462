// SdlAudioBackend: the engine's sound on the desktop, through SDL_mixer.
//
// Opens SDL's audio subsystem and the mixer (44.1 kHz stereo, Ogg Vorbis
// where the mixer has it) when the engine first plays or loads, and closes
// both when the engine ends. Effects are decoded whole from their bytes into
// mixer chunks; music streams from its file. The SDL audio driver is the one
// named at construction ("dummy" plays into nothing, for tests), or SDL's own
// choice when the name is empty; SDL_AUDIODRIVER in the environment still
// applies then.
//
// The engine owns the backend once installed: the desktop library installs
// one as the VM loads it, the tests their own. Threading: as AudioBackend
// says (engine thread; `decodeEffect` also on the engine's preload worker).
//
//   engine::SimpleAudioEngine::shared().setBackend(std::make_unique<desktop::SdlAudioBackend>(""));
//   engine::SimpleAudioEngine::shared().playEffect("game/sound/pop.wav");
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace desktop {

class SdlAudioBackend : public engine::AudioBackend {
public:
    explicit SdlAudioBackend(std::string driver);

    bool openDevice(int channels, std::string& error) override;
    void closeDevice() override;

    std::unique_ptr<Effect> decodeEffect(const std::vector<uint8_t>& bytes, std::string& error) override;
    int playEffect(const Effect& effect, bool loop) override;
    void stopChannel(int channel) override;
    void stopAllChannels() override;
    void pauseChannel(int channel) override;
    void resumeChannel(int channel) override;
    bool isChannelPlaying(int channel) const override;
    void setEffectsVolume(float volume) override;

    std::unique_ptr<Music> loadMusic(const std::string& fullPath, std::string& error) override;
    bool playMusic(Music& music, bool loop, std::string& error) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

private:
    void selectDriver() const;

    std::string m_strDriver;   // SDL audio driver; empty = SDL's choice
};

}   // namespace desktop
