// Sound files for audio tests, made in memory.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// A mono 16-bit PCM WAV file of a square wave, `frames` samples at 22050 Hz.
std::string makeWav(uint32_t frames);

}  // namespace testsupport
