// What the desktop library does as the VM loads it (the host loads the core
// first, then this library): it gives the engine its sound system, SDL_mixer,
// and keeps the names of the sounds played for the host's play scripts.
// The device is opened on the first sound, so a run that plays none never
// touches it. A phone's platform installs its own backend; the core has none.
#include <jni.h>

#include <memory>

#include "app/PlayedSounds.h"
#include "app/SdlAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/JniGuard.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return engine::guardJni("desktop JNI_OnLoad", jint{JNI_ERR}, [&]() -> jint {
        engine::SimpleAudioEngine::shared().setBackend(std::make_unique<desktop::SdlAudioBackend>(""));
        desktop::keepPlayedSounds();
        return JNI_VERSION_1_4;
    });
}
