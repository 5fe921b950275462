#include "engine/render/DrawPrimitives.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Matrix.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
constexpr unsigned kColorAttribs = (1u << kVertexAttribPosition) | (1u << kVertexAttribColor);
constexpr unsigned kTexturedAttribs = kColorAttribs | (1u << kVertexAttribTexCoords);
// 16-bit indices reach 65536 vertices: one draw call holds at most this many.
constexpr size_t kMaxVerticesPerCall = 65536;
constexpr GLushort kQuadCorners[6] = {0, 1, 2, 1, 3, 2};   // bl br tl, br tr tl

// Clamps before converting, since a float outside the range of a byte has no defined conversion.
// Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t toByte(float value) {
    if (value <= 0) return 0;
    if (value >= 1) return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// ---- shaded area --------------------------------------------------------------

// Where eye-space points land in the target, in pixels.
struct WindowMapping {
    Mat4 projection;
    PixelRect viewport;

    Point apply(float x, float y) const {
        const float* m = projection.m;
        float cx = m[0] * x + m[4] * y + m[12];
        float cy = m[1] * x + m[5] * y + m[13];
        float cw = m[3] * x + m[7] * y + m[15];
        if (cw == 0) cw = 1;
        return {viewport.x + (cx / cw + 1) * 0.5f * viewport.width,
                viewport.y + (cy / cw + 1) * 0.5f * viewport.height};
    }
};

// Keeps the part of a convex polygon on the inner side of one edge of the clip rectangle.
template <typename Inside, typename Cross>
int clipEdge(const Point* in, int count, Point* out, Inside inside, Cross cross) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % count];
        bool aIn = inside(a), bIn = inside(b);
        if (aIn) out[kept++] = a;
        // A crossing is computed only when the two ends lie on different sides, so their
        // coordinates differ along the clipped axis and the divisors in atX and atY are not zero.
        if (aIn != bIn) out[kept++] = cross(a, b);
    }
    return kept;
}

// Shoelace sum over the outline; the absolute value makes the winding irrelevant. Corners must
// follow the outline: (0,0) (10,0) (10,5) (0,5) sums to 100, giving 50. An empty polygon gives 0.
double polygonArea(const Point* p, int count) {
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % count];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) * 0.5;
}

// The area of a convex polygon of at most four corners inside the rectangle.
double clippedArea(const Point* corners, int count, const PixelRect& clip) {
    float left = static_cast<float>(clip.x), bottom = static_cast<float>(clip.y);
    float right = left + clip.width, top = bottom + clip.height;
    bool allInside = true;
    for (int i = 0; i < count; ++i) {
        const Point& p = corners[i];
        if (p.x < left || p.x > right || p.y < bottom || p.y > top) allInside = false;
    }
    if (allInside) return polygonArea(corners, count);

    Point a[12], b[12];
    std::copy_n(corners, count, a);
    auto atX = [](float x) {
        return [x](const Point& p, const Point& q) { return Point(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)); };
    };
    auto atY = [](float y) {
        return [y](const Point& p, const Point& q) { return Point(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y); };
    };
    int n = clipEdge(
        a, count, b, [&](const Point& p) { return p.x >= left; }, atX(left));
    n = clipEdge(
        b, n, a, [&](const Point& p) { return p.x <= right; }, atX(right));
    n = clipEdge(
        a, n, b, [&](const Point& p) { return p.y >= bottom; }, atY(bottom));
    n = clipEdge(
        b, n, a, [&](const Point& p) { return p.y <= top; }, atY(top));
    return n >= 3 ? polygonArea(a, n) : 0;
}

// ---- the batch --------------------------------------------------------------------

// What every draw in one batch shares.
struct BatchState {
    GLProgram* program = nullptr;   // retained while the batch waits
    GLuint texture = 0;             // 0 for coloured draws
    bool textured = false;
    BlendFunc blend;
    Mat4 projection;

    // Compares the program by address and the texture by GL name. The textured flag is compared as
    // well, because it selects the vertex attributes.
    bool sameAs(const BatchState& o) const {
        return program == o.program && texture == o.texture && textured == o.textured && blend == o.blend &&
               projection == o.projection;
    }
};

class Batcher {
public:
    static Batcher& shared() {
        static Batcher* batcher = new Batcher();   // lives to the end: no GL calls at exit
        return *batcher;
    }

    void submitQuads(const Quad* quads, size_t count, const BatchState& state) {
        // Each round takes as many quads as fit. An empty batch has room for 65536 / 4 = 16384, so
        // 20000 quads go as 16384 and then 3616.
        for (size_t first = 0; first < count;) {
            size_t room = prepare(state, 4);
            size_t n = std::min(room / 4, count - first);
            appendQuads(quads + first, n);
            first += n;
            if (!m_bEnabled) flush();
        }
    }

    // A list, strip or fan of triangles. One longer than a call holds goes in
    // pieces of whole triangles, each piece with the vertices its triangles use.
    void submitTriangles(const V2F_C4B* vertices, size_t count, GLenum mode, const BatchState& state) {
        // Also keeps count - 2 below from wrapping around. In a list, vertices left over after the
        // last whole triangle are ignored: 7 vertices make 2 triangles.
        if (count < 3) return;
        size_t triangles = mode == GL_TRIANGLES ? count / 3 : count - 2;
        // A list piece holds 21845 triangles, or 65535 vertices. A strip or fan piece holds 65534,
        // because n joined triangles need n + 2 vertices.
        size_t perPiece = mode == GL_TRIANGLES ? kMaxVerticesPerCall / 3 : kMaxVerticesPerCall - 2;
        for (size_t first = 0; first < triangles; first += perPiece) {
            size_t n = std::min(perPiece, triangles - first);
            prepare(state, mode == GL_TRIANGLES ? n * 3 : n + 2);
            appendTriangles(vertices, mode, first, n);
            if (!m_bEnabled) flush();
        }
    }

    // Draws the batch and leaves it empty, with its program released. An empty batch costs no GL
    // call, and a call arriving while a flush is under way returns at once, leaving the vectors
    // being uploaded untouched.
    void flush() {
        if (m_vecIndices.empty() || m_bFlushing) return;
        m_bFlushing = true;
        ensureBuffers();
        m_state.program->useWithProjection(m_state.projection);
        glstate::blendFunc(m_state.blend);
        if (m_state.textured) glstate::bindTexture2D(m_state.texture);
        glstate::enableVertexAttribs(m_state.textured ? kTexturedAttribs : kColorAttribs);

        // The buffer must be bound before the attribute pointers are set: GL records the bound
        // buffer with each pointer and reads the last argument as a byte offset into it.
        glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vecVertices.size() * sizeof(V2F_C4B_T2F)),
                     m_vecVertices.data(), GL_STREAM_DRAW);
        constexpr GLsizei stride = sizeof(V2F_C4B_T2F);
        glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, x)));
        // GL_TRUE scales the bytes 0 to 255 to 0.0 to 1.0 for the shader.
        glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, color)));
        glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, u)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vecIndices.size() * sizeof(GLushort)),
                     m_vecIndices.data(), GL_STREAM_DRAW);
        // With an index buffer bound, the null pointer means offset 0 in that buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_vecIndices.size()), GL_UNSIGNED_SHORT, nullptr);
        // Counted before close, which clears the sizes. The guard stays set through close, so a
        // flush requested while the program is released does nothing.
        stats::countDrawCall(m_vecVertices.size(), m_uQuads);
        close();
        m_bFlushing = false;
    }

    // Ignored during a flush, whose own close empties the batch.
    void discard() {
        if (!m_bFlushing) close();
    }

    void setEnabled(bool enabled) {
        // Draws what waits first, so that after batching is switched off no earlier draw shares a
        // call with the next one.
        flush();
        m_bEnabled = enabled;
    }
    bool isEnabled() const { return m_bEnabled; }

private:
    Batcher() {
        // Room for 1024 quads, at 4 vertices and 6 indices each, before the vectors have to grow.
        m_vecVertices.reserve(4096);
        m_vecIndices.reserve(6144);
    }

    // Makes the batch take `vertices` more under `state`, drawing what waits first
    // when the state differs or the call would overflow; answers the room left.
    size_t prepare(const BatchState& state, size_t vertices) {
        bool compatible = !m_vecIndices.empty() && m_state.sameAs(state);
        if (!compatible || m_vecVertices.size() + vertices > kMaxVerticesPerCall) {
            flush();
            open(state);
        }
        m_mapping.projection = state.projection;
        m_mapping.viewport = glstate::viewport();
        m_clip =
            glstate::isScissorActive() ? intersect(m_mapping.viewport, glstate::currentScissor()) : m_mapping.viewport;
        return kMaxVerticesPerCall - m_vecVertices.size();
    }

    void open(const BatchState& state) {
        // Retained before the old program is released, so reopening with the same program cannot
        // drop its last reference in between.
        if (state.program) state.program->retain();
        if (m_state.program) m_state.program->release();
        m_state = state;
    }

    // Balances the retain made in open. Clearing the vectors keeps their capacity for the next
    // batch.
    void close() {
        m_vecVertices.clear();
        m_vecIndices.clear();
        m_uQuads = 0;
        if (m_state.program) m_state.program->release();
        m_state.program = nullptr;
    }

    // Quads that reach no pixel of the target (outside the viewport or the scissor, or
    // without area) are left out: they would draw nothing.
    void appendQuads(const Quad* quads, size_t count) {
        const Mat4& mv = modelViewStack().top();
        double area = 0;
        for (size_t q = 0; q < count; ++q) {
            const V2F_C4B_T2F* corners[4] = {&quads[q].bl, &quads[q].br, &quads[q].tl, &quads[q].tr};
            V2F_C4B_T2F eye[4];
            Point window[4];
            for (int c = 0; c < 4; ++c) {
                eye[c] = *corners[c];
                Point moved = mv.transformPoint({eye[c].x, eye[c].y});
                eye[c].x = moved.x;
                eye[c].y = moved.y;
                window[c] = m_mapping.apply(moved.x, moved.y);
            }
            Point outline[4] = {window[0], window[1], window[3], window[2]};   // bl br tr tl
            double quadArea = clippedArea(outline, 4, m_clip);
            if (quadArea <= 0) continue;
            auto base = static_cast<GLushort>(m_vecVertices.size());
            for (const V2F_C4B_T2F& v : eye) m_vecVertices.push_back(v);
            for (GLushort offset : kQuadCorners) m_vecIndices.push_back(static_cast<GLushort>(base + offset));
            noteDrawn(outline, 4);
            area += quadArea;
            ++m_uQuads;
        }
        stats::countShadedPixels(area);
    }

    // Triangles first ... first + n - 1 of the shape. Their vertices are copied in
    // order (a fan's centre first), and each triangle's corners index the copy.
    void appendTriangles(const V2F_C4B* vertices, GLenum mode, size_t first, size_t n) {
        const Mat4& mv = modelViewStack().top();
        auto base = static_cast<GLushort>(m_vecVertices.size());
        auto copy = [&](const V2F_C4B& v) {
            Point eye = mv.transformPoint({v.x, v.y});
            m_vecVertices.push_back({eye.x, eye.y, v.color, 0, 0});
        };
        if (mode == GL_TRIANGLES) {
            for (size_t i = first * 3; i < (first + n) * 3; ++i) copy(vertices[i]);
        } else {
            if (mode == GL_TRIANGLE_FAN) copy(vertices[0]);
            for (size_t i = mode == GL_TRIANGLE_FAN ? first + 1 : first; i < first + n + 2; ++i) copy(vertices[i]);
        }
        double area = 0;
        for (size_t t = 0; t < n; ++t) {
            size_t a, b, c;
            if (mode == GL_TRIANGLES) {
                a = t * 3;
                b = a + 1;
                c = a + 2;
            } else if (mode == GL_TRIANGLE_STRIP) {
                a = t;
                b = t + 1;
                c = t + 2;
            } else {   // fan: the centre, then this piece's rim
                a = 0;
                b = t + 1;
                c = t + 2;
            }
            for (size_t index : {a, b, c}) m_vecIndices.push_back(static_cast<GLushort>(base + index));
            const V2F_C4B_T2F* v = &m_vecVertices[base];
            Point window[3] = {m_mapping.apply(v[a].x, v[a].y), m_mapping.apply(v[b].x, v[b].y),
                               m_mapping.apply(v[c].x, v[c].y)};
            double triangleArea = clippedArea(window, 3, m_clip);
            if (triangleArea > 0) noteDrawn(window, 3);
            area += triangleArea;
        }
        stats::countShadedPixels(area);
    }

    // The pixels a draw reaches, clipped to the viewport and the scissor, join the
    // innermost tracked bounds.
    void noteDrawn(const Point* window, int count) {
        if (m_vecTracked.empty()) return;
        float left = window[0].x, right = left, bottom = window[0].y, top = bottom;
        for (int i = 1; i < count; ++i) {
            left = std::min(left, window[i].x);
            right = std::max(right, window[i].x);
            bottom = std::min(bottom, window[i].y);
            top = std::max(top, window[i].y);
        }
        PixelRect reached{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(bottom)), 0, 0};
        reached.width = static_cast<int>(std::ceil(right)) - reached.x;
        reached.height = static_cast<int>(std::ceil(top)) - reached.y;
        PixelRect& tracked = m_vecTracked.back();
        tracked = unite(tracked, intersect(reached, m_clip));
    }

public:
    void pushTracking() { m_vecTracked.push_back(PixelRect{}); }
    PixelRect popTracking() {
        if (m_vecTracked.empty()) return PixelRect{};
        PixelRect reached = m_vecTracked.back();
        m_vecTracked.pop_back();
        if (!m_vecTracked.empty()) m_vecTracked.back() = unite(m_vecTracked.back(), reached);
        return reached;
    }

public:
    // Draws what waits, then deletes the streamed buffers while their context is current.
    void releaseBuffers() {
        flush();
        if (m_uVertexBuffer && m_uBufferGeneration == glstate::contextGeneration()) {
            glDeleteBuffers(1, &m_uVertexBuffer);
            glDeleteBuffers(1, &m_uIndexBuffer);
        }
        m_uVertexBuffer = m_uIndexBuffer = 0;
    }

private:
    void ensureBuffers() {
        // Buffers are made at the first flush and again when the context generation has moved on.
        if (m_uVertexBuffer && m_uBufferGeneration == glstate::contextGeneration()) return;
        // Names of a context that is gone are not deleted: they may name new objects now.
        glGenBuffers(1, &m_uVertexBuffer);
        glGenBuffers(1, &m_uIndexBuffer);
        m_uBufferGeneration = glstate::contextGeneration();
    }

    std::vector<V2F_C4B_T2F> m_vecVertices;   // eye space, waiting; capacity kept between frames
    std::vector<GLushort> m_vecIndices;       // triangles into m_vecVertices
    size_t m_uQuads = 0;                      // quads among them, for the counters
    BatchState m_state;                       // what the waiting draws share
    WindowMapping m_mapping;                  // for the shaded-area count of the draw being added
    PixelRect m_clip;                         // viewport and scissor of the draw being added
    std::vector<PixelRect> m_vecTracked;      // bounds of the draws since each pushTracking, innermost last
    bool m_bFlushing = false;                 // guards against glstate calls made while drawing
    bool m_bEnabled = true;
    GLuint m_uVertexBuffer = 0;   // streamed each flush; 0 until first used
    GLuint m_uIndexBuffer = 0;
    unsigned m_uBufferGeneration = 0;   // the GL context the buffers belong to
};

BatchState stateFor(GLProgram* program, Texture2D* texture, BlendFunc blend) {
    BatchState state;
    state.program = program;
    state.texture = texture ? texture->getName() : 0;
    state.textured = texture != nullptr;
    state.blend = blend;
    state.projection = projectionStack().top();
    return state;
}

// A draw of the built-in programs whose colours are all transparent black changes no pixel
// under a blend that adds the source weighted by its alpha, unless it writes the stencil.
bool changesNothing(GLProgram* program, const Color4B* colors, size_t count, size_t stride, BlendFunc blend) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(colors);
    for (size_t i = 0; i < count; ++i)
        if (!(*reinterpret_cast<const Color4B*>(bytes + i * stride) == Color4B{0, 0, 0, 0})) return false;
    if (blend.dst != GL_ONE_MINUS_SRC_ALPHA || (blend.src != GL_ONE && blend.src != GL_SRC_ALPHA)) return false;
    if (glstate::stencilState().testEnabled) return false;
    return isPlainProgram(program);   // a program of its own may not weigh by the vertex colour
}
}   // namespace

void flushDraws() { Batcher::shared().flush(); }

bool isPlainProgram(GLProgram* program) {
    if (!program) return true;
    static const std::string solid(kShaderPositionColor), textured(kShaderPositionTextureColor);   // made once
    ShaderCache& shaders = ShaderCache::shared();
    return program == shaders.programForKey(solid) || program == shaders.programForKey(textured);
}

bool replacesWhenOpaque(const BlendFunc& blend) {
    return blend == BlendFunc::premultiplied() || blend == BlendFunc::straightAlpha() || blend == BlendFunc::disabled();
}

PixelBounds pixelBoundsOf(const Point* corners) {
    Mat4 toClip = currentModelViewProjection();
    PixelRect viewport = glstate::viewport();
    PixelBounds bounds;
    for (int i = 0; i < 4; ++i) {
        Point ndc = toClip.transformPoint(corners[i]);
        float px = viewport.x + (ndc.x + 1) / 2 * viewport.width;
        float py = viewport.y + (ndc.y + 1) / 2 * viewport.height;
        bounds.left = i == 0 ? px : std::min(bounds.left, px);
        bounds.right = i == 0 ? px : std::max(bounds.right, px);
        bounds.bottom = i == 0 ? py : std::min(bounds.bottom, py);
        bounds.top = i == 0 ? py : std::max(bounds.top, py);
    }
    return bounds;
}

bool coversDrawTarget(const Point* corners) {
    Mat4 toClip = currentModelViewProjection();
    PixelRect viewport = glstate::viewport();
    PixelRect clip = glstate::isScissorActive() ? glstate::currentScissor() : viewport;
    const auto [left, right, bottom, top] = pixelBoundsOf(corners);
    // A rectangle with its sides along the pixels: corners 0 and 2 share x, 0 and 1 share y,
    // or the same turned a quarter.
    Point a = toClip.transformPoint(corners[0]), b = toClip.transformPoint(corners[1]);
    Point d = toClip.transformPoint(corners[3]);
    constexpr float kTolerance = 1e-5f;
    bool alongPixels = (std::fabs(a.y - b.y) < kTolerance && std::fabs(a.x - d.x) < kTolerance) ||
                       (std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - d.y) < kTolerance);
    return alongPixels && left <= static_cast<float>(std::max(clip.x, viewport.x)) &&
           bottom <= static_cast<float>(std::max(clip.y, viewport.y)) &&
           right >= static_cast<float>(std::min(clip.x + clip.width, viewport.x + viewport.width)) &&
           top >= static_cast<float>(std::min(clip.y + clip.height, viewport.y + viewport.height));
}
void trackDrawnBounds() { Batcher::shared().pushTracking(); }
PixelRect takeDrawnBounds() { return Batcher::shared().popTracking(); }
void discardDraws() { Batcher::shared().discard(); }
void releaseDrawBuffers() { Batcher::shared().releaseBuffers(); }
void setBatchingEnabled(bool enabled) { Batcher::shared().setEnabled(enabled); }
bool isBatchingEnabled() { return Batcher::shared().isEnabled(); }

// Multiplies as floats and rounds once. Colour (1, 0.5, 0) at alpha 0.5 becomes 128, 64, 0, 128.
Color4B premultipliedBytes(const Color4F& c) {
    return {toByte(c.r * c.a), toByte(c.g * c.a), toByte(c.b * c.a), toByte(c.a)};
}

void drawColoredVertices(const V2F_C4B* vertices, size_t count, GLenum mode, BlendFunc blend, GLProgram* program) {
    if (count == 0) return;
    if (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP && mode != GL_TRIANGLE_FAN) {
        ENGINE_LOGE("DrawPrimitives", "primitive mode 0x%04x is not drawn: only triangles, strips and fans are", mode);
        return;
    }
    if (changesNothing(program, &vertices[0].color, count, sizeof(V2F_C4B), blend)) return;
    if (!program) program = ShaderCache::shared().programForKey(kShaderPositionColor);
    if (!program) return;
    Batcher::shared().submitTriangles(vertices, count, mode, stateFor(program, nullptr, blend));
}

void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color) {
    // Listed around the outline, so the fan's two triangles meet along the diagonal from origin.
    // Swapped corners still cover the same rectangle.
    Point corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawSolidPoly(corners, 4, color);
}

void drawSolidPoly(const Point* points, size_t count, const Color4F& color) {
    if (count < 3) return;
    Color4B bytes = premultipliedBytes(color);
    // Up to 64 corners need no heap allocation. Either array may go away on return, because the
    // batch copies the vertices during the call.
    constexpr size_t kOnStack = 64;
    V2F_C4B onStack[kOnStack];
    std::vector<V2F_C4B> onHeap;   // only for polygons of more corners than fit on the stack
    V2F_C4B* vertices = onStack;
    if (count > kOnStack) {
        onHeap.resize(count);
        vertices = onHeap.data();
    }
    for (size_t i = 0; i < count; ++i) vertices[i] = {points[i].x, points[i].y, bytes};
    drawColoredVertices(vertices, count, GL_TRIANGLE_FAN);
}

void drawTexturedQuads(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, BlendFunc blend) {
    if (count == 0 || !texture) return;
    if (changesNothing(program, &quads[0].bl.color, count * 4, sizeof(V2F_C4B_T2F), blend)) return;
    if (!program) program = ShaderCache::shared().programForKey(kShaderPositionTextureColor);
    if (!program) return;
    Batcher::shared().submitQuads(quads, count, stateFor(program, texture, blend));
}

}   // namespace engine
