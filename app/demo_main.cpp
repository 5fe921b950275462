// The demonstration run: draws one frame of a small colouring scene
// headless and writes it as a PNG.
//
//   colouring-demo [output.png]      (default: out/demo.png)
//
// The scene shows what the engine's drawing core does for the app: a
// colour layer for the background, a render-texture canvas holding a white
// page, a line drawing and crayon strokes made of batched brush dabs, and
// palette sprites tinted from one white texture.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/platform/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {

constexpr int kFrameWidth = 540;
constexpr int kFrameHeight = 960;
constexpr float kPi = std::numbers::pi_v<float>;

// A round, soft-edged white dab of the given diameter, premultiplied.
Texture2D* makeRoundTexture(int diameter, float softness) {
    Image* image = Image::createWithRawData(nullptr, diameter, diameter, true);
    float radius = diameter / 2.0f;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius) / radius;
            float alpha = d >= 1 ? 0 : std::min(1.0f, (1 - d) / softness);
            uint8_t a = static_cast<uint8_t>(alpha * 255 + 0.5f);
            uint8_t* p = image->getData() + (static_cast<size_t>(y) * diameter + x) * 4;
            p[0] = p[1] = p[2] = p[3] = a;
        }
    Texture2D* texture = Texture2D::createWithImage(image);
    texture->setAntiAliasTexParameters();
    return texture;
}

// The line drawing: a sun with rays and a hill, in thick black outlines.
DrawNode* makeLineDrawing(float w, float h) {
    DrawNode* lines = DrawNode::create();
    Color4F black{0.1f, 0.1f, 0.1f, 1};
    constexpr int kRim = 48;
    Point rim[kRim];
    Point sun(w * 0.68f, h * 0.70f);
    for (int i = 0; i < kRim; ++i) {
        float a = 2 * kPi * i / kRim;
        rim[i] = sun + Point(std::cos(a), std::sin(a)) * (w * 0.16f);
    }
    lines->drawPolygon(rim, kRim, Color4F{0, 0, 0, 0}, 4, black);
    for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * i / 8;
        Point dir(std::cos(a), std::sin(a));
        Point from = sun + dir * (w * 0.20f), to = sun + dir * (w * 0.27f);
        Point quad[4] = {from, to, to + Point(-dir.y, dir.x) * 1.0f, from + Point(-dir.y, dir.x) * 1.0f};
        lines->drawPolygon(quad, 4, Color4F{0, 0, 0, 0}, 4, black);
    }
    Point hill[24];
    for (int i = 0; i < 24; ++i) {
        float t = i / 23.0f;
        hill[i] = Point(t * w, h * 0.18f + std::sin(t * kPi) * h * 0.22f);
    }
    for (int i = 0; i + 1 < 24; ++i) {
        Point segment[2] = {hill[i], hill[i + 1]};
        lines->drawPolygon(segment, 2, Color4F{0, 0, 0, 0}, 4, black);
        Point band[4] = {hill[i], hill[i + 1], hill[i + 1] + Point(0, -0.1f), hill[i] + Point(0, -0.1f)};
        lines->drawPolygon(band, 4, Color4F{0, 0, 0, 0}, 3, black);
    }
    return lines;
}

// One crayon stroke: dabs spaced a quarter of the brush size along a path.
SpriteBatchNode* makeStroke(Texture2D* brush, Color3B colour, float size, Point (*path)(float, float, float),
                            float w, float h) {
    SpriteBatchNode* dabs = SpriteBatchNode::createWithTexture(brush, 29);
    for (int i = 0; i <= 240; ++i) {
        Sprite* dab = Sprite::createWithTexture(brush);
        dab->setScale(size / brush->getPixelsWide());
        dab->setColor(colour);
        dab->setOpacity(200);
        dab->setPosition(path(i / 240.0f, w, h));
        dabs->addChild(dab);
    }
    return dabs;
}

Point sunScribble(float t, float w, float h) {
    float a = t * 6 * kPi;
    float r = w * 0.13f * (0.3f + 0.7f * t);
    return Point(w * 0.68f + std::cos(a) * r, h * 0.70f + std::sin(a) * r);
}

Point hillScribble(float t, float w, float h) {
    float x = t * w;
    return Point(x, h * 0.12f + std::sin(t * kPi) * h * 0.16f + std::sin(t * 40) * h * 0.03f);
}

Scene* buildScene() {
    Size win = Director::shared().getWinSize();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{255, 236, 179, 255}), -1);

    // The canvas: a white page with strokes and the lines on top, drawn off screen.
    float pageW = std::floor(win.width * 0.86f), pageH = std::floor(win.height * 0.66f);
    RenderTexture* canvas = RenderTexture::create(static_cast<int>(pageW), static_cast<int>(pageH));
    Texture2D* brush = makeRoundTexture(48, 0.5f);
    canvas->beginWithClear(1, 1, 1, 1);
    makeStroke(brush, {255, 193, 7}, 40, sunScribble, pageW, pageH)->visit();
    makeStroke(brush, {76, 175, 80}, 56, hillScribble, pageW, pageH)->visit();
    makeLineDrawing(pageW, pageH)->visit();
    canvas->end();
    canvas->setPosition(win.width / 2, win.height * 0.58f);
    scene->addChild(canvas);

    // The palette: one white round texture, tinted per crayon.
    Texture2D* swatch = makeRoundTexture(96, 0.08f);
    const Color3B palette[] = {{244, 67, 54}, {255, 152, 0}, {255, 235, 59}, {76, 175, 80}, {33, 150, 243}, {156, 39, 176}};
    for (int i = 0; i < 6; ++i) {
        Sprite* crayon = Sprite::createWithTexture(swatch);
        crayon->setColor(palette[i]);
        crayon->setPosition(win.width * (0.12f + 0.152f * i), win.height * 0.12f);
        if (i == 3) crayon->setScale(1.25f);   // the chosen one
        scene->addChild(crayon);
    }
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output = argc > 1 ? argv[1] : "out/demo.png";
    std::string error;
    std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(kFrameWidth, kFrameHeight, &error);
    if (!context) {
        std::fprintf(stderr, "colouring-demo: %s\n", error.c_str());
        return 1;
    }
    Director& director = Director::shared();
    director.setGLContext(context.get());
    director.setDesignResolutionSize(768, 1366, ResolutionPolicy::FixedWidth);
    director.setGLDefaultValues();
    director.setProjection2D();

    Scene* scene = buildScene();
    director.drawFrame(scene);
    Image* frame = director.readFramePixels();

    std::filesystem::path parent = std::filesystem::path(output).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    bool saved = frame && frame->saveToFile(output, false);
    AutoreleasePool::shared().drain();
    if (!saved) {
        std::fprintf(stderr, "colouring-demo: could not write %s\n", output.c_str());
        return 1;
    }
    std::printf("colouring-demo: wrote the demonstration scene to %s\n", output.c_str());
    return 0;
}
