// The core's counters for the desktop host's stats (kr.co.nuvolk.desktop.CoreCounters):
// the last finished frame's engine counters and the live totals, read on the
// host's thread between frames. Desktop-only, so it lives in the launcher's
// helper, not in the phone's core library.
#include <jni.h>

#include <array>
#include <cstdint>

#include "engine/base/LiveObjects.h"
#include "engine/platform/JniGuard.h"
#include "engine/render/FrameStats.h"

namespace {
// In the order of CoreCounters' indexes (DRAW_CALLS ... LIVE_OBJECTS).
constexpr size_t kCounterCount = 10;
}   // namespace

extern "C" {

// Fills counters[0..9]; the texture peak restarts, so each read answers the peak since the previous one.
JNIEXPORT void JNICALL Java_kr_co_nuvolk_desktop_CoreCounters_nativeReadLastFrame(JNIEnv* env, jclass,
                                                                                  jlongArray counters) {
    engine::guardJni("CoreCounters.nativeReadLastFrame", [&] {
        if (!counters || env->GetArrayLength(counters) < static_cast<jsize>(kCounterCount)) return;
        const engine::stats::FrameCounters& frame = engine::stats::lastFrame();
        const std::array<uint64_t, kCounterCount> values = {
            frame.drawCalls,
            frame.quads,
            frame.vertices,
            frame.pixelsShaded,
            frame.textureUploads,
            frame.textureUploadBytes,
            frame.renderTexturePasses,
            engine::stats::liveTextureBytes(),
            engine::stats::peakTextureBytes(),
            engine::liveobjects::count(),
        };
        engine::stats::resetPeakTextureBytes();
        std::array<jlong, kCounterCount> out{};
        for (size_t i = 0; i < kCounterCount; ++i) out[i] = static_cast<jlong>(values[i]);
        env->SetLongArrayRegion(counters, 0, static_cast<jsize>(kCounterCount), out.data());
    });
}

}   // extern "C"
