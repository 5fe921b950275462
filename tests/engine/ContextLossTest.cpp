// A lost GL context, as a phone loses it in the background: every texture and
// render texture made before comes back in the new context with its own
// pixels, and none of them reaches an object made after.
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLObjectRegistry.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

extern "C" JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnPause(JNIEnv*, jclass);

using namespace engine;
using namespace testsupport::colours;
using testsupport::allPixelsAre;
using testsupport::makeImage;
using testsupport::pixelAt;

namespace {
constexpr Color4B kGrey{90, 90, 90, 255};

// Two rows of red over two rows of green, so a picture upside down shows.
std::vector<Color4B> redOverGreen() { return {kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen}; }

// What a sprite of the texture draws, 4 x 2, upright.
Image* drawnBy(Texture2D* texture) {
    RenderTexture* target = RenderTexture::create(4, 2);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});
    target->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    target->end();
    return target->createImage();
}

void expectRedOverGreen(const Image* image, const std::string& what) {
    ASSERT_NE(image, nullptr) << what;
    EXPECT_EQ(pixelAt(image, 0, 0), kRed) << what;
    EXPECT_EQ(pixelAt(image, 3, 0), kRed) << what;
    EXPECT_EQ(pixelAt(image, 0, 1), kGreen) << what;
    EXPECT_EQ(pixelAt(image, 3, 1), kGreen) << what;
}

// Textures made after the loss take the GL names the old ones had.
std::vector<Texture2D*> intruders(int count) {
    std::vector<Texture2D*> made;
    for (int i = 0; i < count; ++i) made.push_back(testsupport::makeSolidTexture(4, 2, kGrey));
    return made;
}
}   // namespace

TEST(ContextLoss, AnOldRenderTextureKeepsItsPixelsAndNeverTouchesANewOne) {
    REQUIRE_GL();
    RenderTexture* canvas = RenderTexture::create(4, 2, PixelFormat::RGBA8888, true);
    Sprite* picture = Sprite::createWithTexture(testsupport::makeTexture(4, 2, redOverGreen()));
    picture->setAnchorPoint({0, 0});
    canvas->beginWithClear(0, 0, 0, 0);
    picture->visit();
    canvas->end();

    std::string error;
    ASSERT_TRUE(testsupport::loseGLContext(/*warned=*/true, &error)) << error;
    RenderTexture* fresh = RenderTexture::create(4, 2, PixelFormat::RGBA8888, true);
    intruders(3);
    fresh->clear(0, 0, 1, 1);

    expectRedOverGreen(canvas->createImage(), "the canvas read back");
    RenderTexture* screen = RenderTexture::create(4, 2);
    canvas->setPosition(2, 1);   // anchored at its centre
    screen->beginWithClear(0, 0, 0, 0);
    canvas->visit();
    screen->end();
    expectRedOverGreen(screen->createImage(), "the canvas drawn");
    canvas->clear(1, 1, 1, 1);
    EXPECT_TRUE(allPixelsAre(canvas->createImage(), kWhite));
    EXPECT_TRUE(allPixelsAre(fresh->createImage(), kBlue));
}

TEST(ContextLoss, AnOldTextureStillDrawsItsOwnImageWhereverItCameFrom) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    std::string file = dir.file("picture.png");
    ASSERT_TRUE(makeImage(4, 2, redOverGreen())->saveToFile(file));

    struct Case {
        std::string name;
        Texture2D* texture;
    };
    Texture2D* patched = testsupport::makeSolidTexture(4, 2, kBlue);
    ASSERT_TRUE(patched->updateWithImage(makeImage(4, 1, std::vector<Color4B>(4, kRed)), 0, 0));
    ASSERT_TRUE(patched->updateWithImage(makeImage(4, 1, std::vector<Color4B>(4, kGreen)), 0, 1));
    Texture2D* filePatched = Texture2D::createWithImage(Image::createWithImageFile(file));
    ASSERT_TRUE(filePatched->updateWithImage(makeImage(1, 1, {kRed}), 0, 0));   // red on red: the file's picture stays
    const Case cases[] = {
        {"made from pixels in memory", testsupport::makeTexture(4, 2, redOverGreen())},
        {"made from a file outside the cache", Texture2D::createWithImage(Image::createWithImageFile(file))},
        {"cached from a file", TextureCache::shared().addImage(file)},
        {"cached from memory", TextureCache::shared().addImage(makeImage(4, 2, redOverGreen()), "in-memory")},
        {"updated by rectangles", patched},
        {"from a file, then updated by a rectangle", filePatched},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.texture, nullptr) << c.name;
        c.texture->retain();
    }

    std::string error;
    ASSERT_TRUE(testsupport::loseGLContext(/*warned=*/false, &error)) << error;
    intruders(static_cast<int>(std::size(cases)) + 2);
    for (const Case& c : cases) expectRedOverGreen(drawnBy(c.texture), c.name);
    for (const Case& c : cases) c.texture->release();
    TextureCache::shared().removeAllTextures();
}

TEST(ContextLoss, WhatCannotComeBackSaysSoAndBindsNothingOld) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    std::string file = dir.file("gone.png");
    ASSERT_TRUE(makeImage(4, 2, redOverGreen())->saveToFile(file));
    Texture2D* fromFile = Texture2D::createWithImage(Image::createWithImageFile(file));
    ASSERT_NE(fromFile, nullptr);
    RenderTexture* canvas = RenderTexture::create(4, 2);
    canvas->clear(1, 0, 0, 1);
    std::filesystem::remove(file);

    testsupport::LogCapture log;
    std::string error;
    ASSERT_TRUE(testsupport::loseGLContext(/*warned=*/false, &error)) << error;
    EXPECT_TRUE(log.contains("Texture2D: " + file + ": could not be made again")) << log.text();
    EXPECT_EQ(fromFile->getName(), 0u);
    // Lost without warning, the canvas cannot have its pixels back: it is transparent, and says so.
    EXPECT_TRUE(log.contains("RenderTexture: 4 x 2 target: its pixels were not kept")) << log.text();
    EXPECT_TRUE(allPixelsAre(canvas->createImage(), Color4B{0, 0, 0, 0}));
}

TEST(ContextLoss, AChildsCanvasSurvivesThePhoneGoingToTheBackground) {
    REQUIRE_GL();
    RenderTexture* canvas = RenderTexture::create(4, 2);
    canvas->clear(0, 1, 0, 1);
    // The host's pause, while the context still lives; then the context goes without further word.
    Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnPause(nullptr, nullptr);
    std::string error;
    ASSERT_TRUE(testsupport::loseGLContext(/*warned=*/false, &error)) << error;
    intruders(2);
    EXPECT_TRUE(allPixelsAre(canvas->createImage(), kGreen));
}

TEST(ContextLoss, PixelsKeptAtAPauseAreNotBroughtBackOnceDrawnOver) {
    REQUIRE_GL();
    RenderTexture* canvas = RenderTexture::create(4, 2);
    canvas->clear(0, 1, 0, 1);
    GLObjectRegistry::shared().keepContents();   // a pause the context survives
    canvas->clear(0, 0, 1, 1);                   // drawn over after the app came back
    std::string error;
    ASSERT_TRUE(testsupport::loseGLContext(/*warned=*/false, &error)) << error;
    EXPECT_TRUE(allPixelsAre(canvas->createImage(), Color4B{0, 0, 0, 0}));   // never the stale green
}

TEST(ContextLoss, ATextureDrawnByARenderTextureThatWentComesBackWithItsPicture) {
    REQUIRE_GL();
    Sprite* resized = nullptr;   // as a resized copy of a sprite is made: the render texture's own sprite
    {
        RenderTexture* target = RenderTexture::create(4, 2);
        Sprite* picture = Sprite::createWithTexture(testsupport::makeTexture(4, 2, redOverGreen()));
        picture->setAnchorPoint({0, 0});
        target->beginWithClear(0, 0, 0, 0);
        picture->visit();
        target->end();
        resized = target->getSprite();
        resized->retain();
    }
    AutoreleasePool::shared().drain();   // the render texture goes; its sprite stays
    std::string error;
    ASSERT_TRUE(testsupport::loseGLContext(/*warned=*/false, &error)) << error;
    intruders(2);

    RenderTexture* screen = RenderTexture::create(4, 2);
    resized->setPosition(2, 1);
    screen->beginWithClear(0, 0, 0, 0);
    resized->visit();
    screen->end();
    expectRedOverGreen(screen->createImage(), "the sprite of a render texture that went");
    resized->release();
}
