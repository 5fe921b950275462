#include "engine/render/FrameStats.h"

#include <cmath>

namespace engine::stats {

namespace {
FrameCounters g_current;
FrameCounters g_last;
double g_dShadedPixels = 0;   // the current frame's area, summed before rounding
uint64_t g_uLiveTextureBytes = 0;
uint64_t g_uPeakTextureBytes = 0;
}   // namespace

const FrameCounters& currentFrame() {
    // Rounds the sum, not each addition: three areas of 0.4 give 1, not 0.
    g_current.pixelsShaded = static_cast<uint64_t>(std::llround(g_dShadedPixels));
    return g_current;
}

const FrameCounters& lastFrame() { return g_last; }

void endFrame() {
    // Goes through currentFrame so the area is stored before the sum is cleared.
    g_last = currentFrame();
    g_current = FrameCounters{};
    g_dShadedPixels = 0;
}

uint64_t liveTextureBytes() { return g_uLiveTextureBytes; }
uint64_t peakTextureBytes() { return g_uPeakTextureBytes; }
// Restarts from what is alive now, not from zero.
void resetPeakTextureBytes() { g_uPeakTextureBytes = g_uLiveTextureBytes; }

void countDrawCall(size_t vertices, size_t quads) {
    ++g_current.drawCalls;
    g_current.vertices += vertices;
    g_current.quads += quads;
}

void countShadedPixels(double pixels) {
    if (pixels > 0) g_dShadedPixels += pixels;
}

void countTextureUpload(size_t bytes) {
    ++g_current.textureUploads;
    g_current.textureUploadBytes += bytes;
}

void countRenderTexturePass() { ++g_current.renderTexturePasses; }

void addTextureBytes(int64_t delta) {
    if (delta < 0 && static_cast<uint64_t>(-delta) > g_uLiveTextureBytes) g_uLiveTextureBytes = 0;
    else g_uLiveTextureBytes = static_cast<uint64_t>(static_cast<int64_t>(g_uLiveTextureBytes) + delta);
    if (g_uLiveTextureBytes > g_uPeakTextureBytes) g_uPeakTextureBytes = g_uLiveTextureBytes;
}

}   // namespace engine::stats
