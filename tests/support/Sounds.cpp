#include "support/Sounds.h"

#include <memory>

#include "app/SdlAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"

namespace testsupport {

void installSdlAudio(const std::string& driver) {
    engine::SimpleAudioEngine::shared().setBackend(std::make_unique<desktop::SdlAudioBackend>(driver));
}

namespace {
void appendLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}   // namespace

std::string makeWav(uint32_t frames) {
    constexpr uint32_t kRate = 22050;
    const uint32_t dataBytes = frames * 2;
    std::string wav = "RIFF";
    appendLittleEndian(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    appendLittleEndian(wav, 16, 4);   // fmt chunk size
    appendLittleEndian(wav, 1, 2);    // PCM
    appendLittleEndian(wav, 1, 2);    // mono
    appendLittleEndian(wav, kRate, 4);
    appendLittleEndian(wav, kRate * 2, 4);   // bytes per second
    appendLittleEndian(wav, 2, 2);           // bytes per frame
    appendLittleEndian(wav, 16, 2);          // bits per sample
    wav += "data";
    appendLittleEndian(wav, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) appendLittleEndian(wav, (i / 50) % 2 ? 0x2000 : 0xE000, 2);
    return wav;
}

}   // namespace testsupport
