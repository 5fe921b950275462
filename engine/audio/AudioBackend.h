// AudioBackend: what SimpleAudioEngine asks of a platform's sound system.
//
// The engine keeps every platform-free part of sound (sound ids, which sound
// plays on which channel, volumes, paths, the effects table, the preload
// worker, the diagnostics) and reaches the device only through this
// interface, which a platform implements and installs with
// `SimpleAudioEngine::setBackend`. Without one the engine stays silent.
//
// The device mixes effects on numbered channels, 0 to the count asked for at
// opening minus one, and streams one piece of music. Decoded effects and
// loaded music are the backend's own objects: the engine owns them, only
// hands them back to the backend that made them, and destroys them before it
// closes the device. Destroying an effect stops it on every channel it plays
// on; destroying music stops it if it plays. Calls that fail answer false
// (null, -1) and fill `error` with the reason, which the engine logs.
//
// Threading: engine thread, except `decodeEffect`, which the engine's preload
// worker also calls while the device is open; it must touch nothing the
// other calls change.
//
//   class PhoneAudio : public engine::AudioBackend { ... };
//   engine::SimpleAudioEngine::shared().setBackend(std::make_unique<PhoneAudio>());
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    // An effect decoded whole into memory, in the open device's format.
    class Effect {
    public:
        virtual ~Effect() = default;
    };
    // A piece of music, streamed from its file while it plays.
    class Music {
    public:
        virtual ~Music() = default;
    };

    virtual ~AudioBackend() = default;

    // Opens the device with `channels` effect channels.
    virtual bool openDevice(int channels, std::string& error) = 0;
    // Closes the device; every effect and the music are destroyed by then.
    virtual void closeDevice() = 0;

    // Decodes a whole sound file's bytes; null when they are no sound it can play.
    virtual std::unique_ptr<Effect> decodeEffect(const std::vector<uint8_t>& bytes, std::string& error) = 0;
    // Plays the effect once or looping on a free channel; the channel, or -1 when all are busy.
    virtual int playEffect(const Effect& effect, bool loop) = 0;
    virtual void stopChannel(int channel) = 0;
    virtual void stopAllChannels() = 0;
    virtual void pauseChannel(int channel) = 0;
    virtual void resumeChannel(int channel) = 0;
    // True while the channel sounds; false when it is paused or done.
    virtual bool isChannelPlaying(int channel) const = 0;
    // 0 (silent) to 1 (full), for every channel.
    virtual void setEffectsVolume(float volume) = 0;

    // Opens the music file at the full path; null when it cannot be read or decoded.
    virtual std::unique_ptr<Music> loadMusic(const std::string& fullPath, std::string& error) = 0;
    // Plays the music from its start, once or looping, in place of what played.
    virtual bool playMusic(Music& music, bool loop, std::string& error) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Back to the start, if music is playing or paused.
    virtual void rewindMusic() = 0;
    // True while music sounds; false when it is paused or stopped.
    virtual bool isMusicPlaying() const = 0;
    // 0 (silent) to 1 (full).
    virtual void setMusicVolume(float volume) = 0;
};

}   // namespace engine
