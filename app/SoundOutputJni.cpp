// The desktop host's sound output (kr.co.nuvolk.desktop.SoundOutput): which SDL
// audio driver the engine's sound goes to, and the sounds the app played.
#include <jni.h>

#include <deque>
#include <memory>
#include <mutex>

#include "app/PlayedSounds.h"
#include "app/SdlAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"

namespace desktop {

namespace {
std::mutex g_playedMutex;                      // guards g_queuePlayedSounds
std::deque<std::string> g_queuePlayedSounds;   // oldest first, at most kKeptSounds
}   // namespace

void keepPlayedSounds() {
    engine::SimpleAudioEngine::shared().setPlayedListener([](const std::string& path) {
        std::lock_guard<std::mutex> lock(g_playedMutex);
        g_queuePlayedSounds.push_back(path);
        if (g_queuePlayedSounds.size() > kKeptSounds) g_queuePlayedSounds.pop_front();
    });
}

std::vector<std::string> takePlayedSounds() {
    std::lock_guard<std::mutex> lock(g_playedMutex);
    std::vector<std::string> played(g_queuePlayedSounds.begin(), g_queuePlayedSounds.end());
    g_queuePlayedSounds.clear();
    return played;
}

}   // namespace desktop

extern "C" {

// Sound goes to this SDL audio driver ("dummy": into nothing); before the first sound only.
JNIEXPORT void JNICALL Java_kr_co_nuvolk_desktop_SoundOutput_nativeUseDriver(JNIEnv* env, jclass, jstring driver) {
    engine::guardJni("SoundOutput.nativeUseDriver", [&] {
        engine::SimpleAudioEngine::shared().setBackend(
            std::make_unique<desktop::SdlAudioBackend>(engine::jni::toUtf8(env, driver)));
    });
}

JNIEXPORT jobjectArray JNICALL Java_kr_co_nuvolk_desktop_SoundOutput_nativeTakePlayed(JNIEnv* env, jclass) {
    return engine::guardJni("SoundOutput.nativeTakePlayed", jobjectArray{nullptr}, [&]() -> jobjectArray {
        return engine::jni::toJavaStringArray(env, desktop::takePlayedSounds());
    });
}

}   // extern "C"
