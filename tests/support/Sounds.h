// Sound for audio tests: sound files made in memory, and the engine's
// SDL_mixer backend on the SDL audio driver a test names.
//
//   testsupport::installSdlAudio("dummy");   // plays into nothing, as a device would
//   engine::SimpleAudioEngine::shared().playEffect(dir.write("beep.wav", testsupport::makeWav(2205)));
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// Gives the engine SDL_mixer's backend on SDL's audio `driver`, as the desktop
// library does, ending what played before ("dummy" plays into nothing; empty
// leaves the choice to SDL; a driver SDL lacks opens no device).
void installSdlAudio(const std::string& driver);

// A mono 16-bit PCM WAV file of a square wave, `frames` samples at 22050 Hz.
std::string makeWav(uint32_t frames);

}   // namespace testsupport
