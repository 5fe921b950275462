// FrameStats: what the engine did in a frame, counted as it does it.
//
// The draw path counts every draw call, the quads and vertices it submits
// and the pixels it shades: the drawn area of each quad or primitive,
// clipped to the target's viewport and scissor, computed from the geometry
// (never read back from GL). Render-texture passes count too, against their
// own target. Texture uploads are counted with their bytes, and the bytes of
// every live GL texture are summed, with the peak.
//
// The counters are plain integers bumped on the engine thread, cheap enough
// to stay on in every build. `endFrame` (the director calls it after
// presenting) moves the running counters to `lastFrame` and starts new ones.
//
// Threading: engine thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::stats {

struct FrameCounters {
    uint64_t drawCalls = 0;
    uint64_t quads = 0;            // quads submitted (a sprite is one)
    uint64_t vertices = 0;         // vertices submitted, quads' included
    uint64_t pixelsShaded = 0;     // drawn area in target pixels, clipped to viewport and scissor
    uint64_t textureUploads = 0;   // glTexImage2D / glTexSubImage2D calls
    uint64_t textureUploadBytes = 0;
    uint64_t renderTexturePasses = 0;   // begin ... end pairs
};

// The frame being drawn now, and the last finished one.
const FrameCounters& currentFrame();
const FrameCounters& lastFrame();
// Closes the frame: its counters become `lastFrame`, the running ones start at zero.
void endFrame();

// Bytes of GL texture storage alive now, and the most alive at once since the last reset.
uint64_t liveTextureBytes();
uint64_t peakTextureBytes();
void resetPeakTextureBytes();

// ---- hooks for the draw path and the texture code --------------------------
void countDrawCall(size_t vertices, size_t quads);
// Area in target pixels (fractions add up over a frame; the frame's figure is rounded).
void countShadedPixels(double pixels);
void countTextureUpload(size_t bytes);
void countRenderTexturePass();
// A texture's storage was made (positive) or freed (negative).
void addTextureBytes(int64_t delta);

}   // namespace engine::stats
