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
// Forgets what waits without drawing it (the GL context it was meant for is gone).
void discardDraws();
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
