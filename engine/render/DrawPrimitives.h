// DrawPrimitives: immediate solid and textured drawing with the current matrices.
//
// These issue their GL calls at once (in visit order), with the model-view
// and projection matrices on top of the stacks. Colours are given as floats
// without premultiplication and drawn with the premultiplied blend (one,
// one minus source alpha), so a half-transparent colour blends as expected.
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

// The colour with red, green and blue multiplied by alpha, as bytes.
Color4B premultipliedBytes(const Color4F& color);

// Triangles (or a strip or fan, by `mode`) of coloured vertices, with
// `program` (the position-colour one when null) and `blend`.
void drawColoredVertices(const V2F_C4B* vertices, size_t count, GLenum mode,
                         BlendFunc blend = BlendFunc::premultiplied(), GLProgram* program = nullptr);
// The rectangle between two corners.
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
// A convex polygon, as a fan from its first point.
void drawSolidPoly(const Point* points, size_t count, const Color4F& color);

// Textured quads in one draw call: `program` (the textured one when null),
// `texture` bound to unit 0, `blend` as given.
void drawTexturedQuads(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, BlendFunc blend);

}  // namespace engine
