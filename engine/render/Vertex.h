// Vertex layouts shared by the built-in programs.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/base/Color.h"

namespace engine {

// Position, colour bytes, texture coordinates: textured quads.
struct V2F_C4B_T2F {
    float x, y;
    Color4B color;
    float u, v;
};

// Position and colour bytes: solid shapes.
struct V2F_C4B {
    float x, y;
    Color4B color;
};

// Four corners of a sprite: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    V2F_C4B_T2F bl, br, tl, tr;
};

}   // namespace engine
