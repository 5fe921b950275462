#include "engine/render/DrawPrimitives.h"

#include <algorithm>
#include <vector>

#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
constexpr unsigned kColorAttribs = (1u << kVertexAttribPosition) | (1u << kVertexAttribColor);
constexpr unsigned kTexturedAttribs = kColorAttribs | (1u << kVertexAttribTexCoords);
// 16-bit indices reach 65536 vertices: a draw call holds at most this many quads.
constexpr size_t kMaxQuadsPerCall = 65536 / 4;

uint8_t toByte(float value) {
    if (value <= 0) return 0;
    if (value >= 1) return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

const std::vector<GLushort>& quadIndices() {
    static std::vector<GLushort> indices = [] {
        std::vector<GLushort> list;
        list.reserve(kMaxQuadsPerCall * 6);
        for (size_t q = 0; q < kMaxQuadsPerCall; ++q) {
            auto base = static_cast<GLushort>(q * 4);
            for (GLushort offset : {0, 1, 2, 1, 3, 2}) list.push_back(static_cast<GLushort>(base + offset));
        }
        return list;
    }();
    return indices;
}
}  // namespace

Color4B premultipliedBytes(const Color4F& c) {
    return {toByte(c.r * c.a), toByte(c.g * c.a), toByte(c.b * c.a), toByte(c.a)};
}

void drawColoredVertices(const V2F_C4B* vertices, size_t count, GLenum mode, BlendFunc blend, GLProgram* program) {
    if (count == 0) return;
    if (!program) program = ShaderCache::shared().programForKey(kShaderPositionColor);
    if (!program) return;
    program->use();
    glstate::blendFunc(blend);
    glstate::enableVertexAttribs(kColorAttribs);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B), &vertices[0].x);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V2F_C4B), &vertices[0].color);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color) {
    Point corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawSolidPoly(corners, 4, color);
}

void drawSolidPoly(const Point* points, size_t count, const Color4F& color) {
    if (count < 3) return;
    Color4B bytes = premultipliedBytes(color);
    std::vector<V2F_C4B> vertices;
    vertices.reserve(count);
    for (size_t i = 0; i < count; ++i) vertices.push_back({points[i].x, points[i].y, bytes});
    drawColoredVertices(vertices.data(), vertices.size(), GL_TRIANGLE_FAN);
}

void drawTexturedQuads(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, BlendFunc blend) {
    if (count == 0 || !texture) return;
    if (!program) program = ShaderCache::shared().programForKey(kShaderPositionTextureColor);
    if (!program) return;
    program->use();
    glstate::blendFunc(blend);
    glstate::bindTexture2D(texture->getName());
    glstate::enableVertexAttribs(kTexturedAttribs);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const std::vector<GLushort>& indices = quadIndices();
    for (size_t first = 0; first < count; first += kMaxQuadsPerCall) {
        size_t n = std::min(kMaxQuadsPerCall, count - first);
        const V2F_C4B_T2F* base = &quads[first].bl;
        glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F), &base->x);
        glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V2F_C4B_T2F), &base->color);
        glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F), &base->u);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, indices.data());
    }
}

}  // namespace engine
