// DrawPrimitives: solid and textured drawing with the current matrices, batched.
//
// Every draw of the engine comes through here. A draw is submitted with the
// model-view and projection matrices on top of the stacks; its vertices are
// moved to eye space on the CPU at once (so later matrix changes do not touch
// it) and queued. Consecutive draws that share program, texture, blend and
// projection go to GL as one draw call from a streamed vertex buffer, in the
// order they were submitted, so the pixels are exactly those of drawing each
// one by itself. The queue is drawn (`flushDraws`) when the next draw needs
// other state, when any glstate setter changes GL state, before a render
// texture binds or unbinds its framebuffer, before pixels are read back or a
// texture's pixels change, and at the end of the frame.
//
// Programs receive the projection alone in "u_mvpMatrix" (the model-view is
// already applied), uploaded only when it changed for that program.
//
// Colours are given as floats without premultiplication and drawn with the
// premultiplied blend (one, one minus source alpha), so a half-transparent
// colour blends as expected.
//
// Left out, because they would draw nothing: quads that reach no pixel of the
// target (outside the viewport or the scissor) and, with the built-in programs and
// no stencil test, draws whose colours are all transparent black (a layer of
// opacity 0) under a blend that weighs the source by its alpha.
//
// Counting: every GL draw call, the quads and vertices submitted and the
// pixels shaded (the area of every triangle in target pixels, clipped to the
// viewport and the scissor) go to FrameStats.
//
// Threading: engine thread only. The queue keeps its memory: a steady frame
// allocates nothing.
//
//   drawTexturedQuads(&quad, 1, texture, nullptr, BlendFunc::premultiplied());   // queued
//   flushDraws();                                                                // drawn now
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/GLState.h"
#include "engine/render/Vertex.h"

namespace engine {

class GLProgram;
class Texture2D;

// Draws every quad still waiting in the batch. Code that calls GL itself (state
// the cache does not know, its own draws) calls this first.
void flushDraws();
// Bounds of what is drawn: between `trackDrawnBounds` and `takeDrawnBounds`, the
// rectangle in target pixels that the draws submitted reach (clipped to viewport and
// scissor; empty when they reach none). Pairs nest; an inner pair's rectangle joins
// the outer one's.
void trackDrawnBounds();
PixelRect takeDrawnBounds();
// The built-in solid and textured programs (or null, which stands for them): they draw the
// vertex colour, times the texture's.
bool isPlainProgram(GLProgram* program);
// Blends under which an opaque source replaces what is under it.
bool replacesWhenOpaque(const BlendFunc& blend);
// Whether the rectangle of `corners` (bottom left, bottom right, top right, top left, in
// the space of the model-view on top) covers every pixel the next draw can reach: the
// viewport, cut by the scissor. Only a rectangle along the pixel rows and columns does.
bool coversDrawTarget(const Point* corners);
// The bounds in target pixels (x left to right, y bottom to top, not rounded) of the four
// `corners` taken through the model-view on top and the projection into the viewport.
struct PixelBounds {
    float left = 0, right = 0, bottom = 0, top = 0;
};
PixelBounds pixelBoundsOf(const Point* corners);
// Forgets what waits without drawing it (the GL context it was meant for is gone).
void discardDraws();
// Draws what waits and deletes the batch's GL buffers (the app ends, its context still
// current); the next draw makes them again.
void releaseDrawBuffers();
// With batching off every draw goes to GL by itself (for measuring and comparing).
void setBatchingEnabled(bool enabled);
bool isBatchingEnabled();

// The colour with red, green and blue multiplied by alpha, as bytes.
Color4B premultipliedBytes(const Color4F& color);

// Triangles (or a strip or fan, by `mode`) of coloured vertices, with
// `program` (the position-colour one when null) and `blend`. A shape of more
// vertices than one draw call holds goes in pieces. Other modes (lines,
// points) are not drawn; the log says so.
void drawColoredVertices(const V2F_C4B* vertices, size_t count, GLenum mode,
                         BlendFunc blend = BlendFunc::premultiplied(), GLProgram* program = nullptr);
// The rectangle between two corners.
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
// A convex polygon, as a fan from its first point.
void drawSolidPoly(const Point* points, size_t count, const Color4F& color);

// Textured quads: `program` (the textured one when null), `texture` bound to
// unit 0, `blend` as given.
void drawTexturedQuads(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, BlendFunc blend);

}   // namespace engine
