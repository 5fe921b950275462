#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::makeImage(4, 2, std::vector<Color4B>(8, Color4B{0, 255, 0, 255}))
            ->saveToFile(m_dir.file("green.png"));
    }
    void TearDown() override {
        TextureCache::shared().removeAllTextures();
        SpriteFrameCache::shared().removeSpriteFrames();
        FileUtils::shared().setSearchPaths({""});
        FileUtils::shared().setSearchResolutionsOrder({});
    }
    // Steps the engine side of async loading until nothing is pending.
    void finishAsyncLoads() {
        for (int i = 0; i < 2000 && TextureCache::shared().hasPendingAsyncLoads(); ++i) {
            TextureCache::shared().processAsyncLoads();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    testsupport::TempDir m_dir;
};
}   // namespace

TEST_F(TextureCacheTest, AddImageCachesByFullPathAndRemovesUnused) {
    REQUIRE_GL();
    TextureCache& cache = TextureCache::shared();
    Texture2D* texture = cache.addImage(m_dir.file("green.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    // The same pointer must come back: a second request for a path is answered from the cache, not
    // with another texture.
    EXPECT_EQ(cache.addImage(m_dir.file("green.png")), texture);
    EXPECT_EQ(cache.textureForKey(m_dir.file("green.png")), texture);

    // Stands for a user of the texture. The reference must be taken before the pool is drained and
    // the cache is purged, or the checks that follow would have nothing to keep the texture alive.
    texture->retain();
    AutoreleasePool::shared().drain();   // the frame ends: only the cache and the test hold it
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey(m_dir.file("green.png")), texture);   // still used by the test
    // Now the cache holds the only reference, so the next purge drops the texture. From here on it
    // is looked up by its key alone, as the pointer may no longer be used.
    texture->release();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey(m_dir.file("green.png")), nullptr);
}

TEST_F(TextureCacheTest, ImagesInScaledFoldersTakeTheirScaleAsContentScale) {
    REQUIRE_GL();
    testsupport::makeImage(8, 4, std::vector<Color4B>(32, Color4B{1, 1, 1, 255}))
        ->saveToFile(m_dir.write("res-hd/art.png", ""));
    FileUtils::shared().setSearchPaths({m_dir.path()});
    FileUtils::shared().setSearchResolutionsOrder({{"res-hd", 2.0f}});
    Texture2D* texture = TextureCache::shared().addImage("art.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getContentSize(), Size(4, 2));
}

TEST_F(TextureCacheTest, AsyncLoadsDeliverOnTheEngineThreadOncePerRequest) {
    REQUIRE_GL();
    std::vector<Texture2D*> delivered;
    int missingCalls = 0;
    auto engineThread = std::this_thread::get_id();
    bool everOnOtherThread = false;
    TextureCache& cache = TextureCache::shared();
    // The second request is made before the first has been delivered. Both call-backs must still
    // come, and with the same texture.
    for (int i = 0; i < 2; ++i)
        cache.addImageAsync(m_dir.file("green.png"), [&](Texture2D* t) {
            // Or-ing keeps the flag set once any delivery has come on another thread, even if a
            // later one is right.
            everOnOtherThread |= std::this_thread::get_id() != engineThread;
            delivered.push_back(t);
        });
    // Opened before the missing file is requested, so the message is caught whether it is logged
    // at the request or during the loading loop.
    testsupport::LogCapture log;
    cache.addImageAsync(m_dir.file("absent.png"), [&](Texture2D* t) {
        EXPECT_EQ(t, nullptr);
        ++missingCalls;
    });
    EXPECT_TRUE(delivered.empty());   // nothing happens until the engine side runs
    finishAsyncLoads();

    ASSERT_EQ(delivered.size(), 2u);
    ASSERT_NE(delivered[0], nullptr);
    EXPECT_EQ(delivered[0], delivered[1]);
    EXPECT_EQ(delivered[0], cache.textureForKey(m_dir.file("green.png")));
    EXPECT_FALSE(everOnOtherThread);
    EXPECT_EQ(missingCalls, 1);
    EXPECT_TRUE(log.contains("absent.png: image file not found")) << log.text();
}

// A scripted run's frame waits for the decodes: what was queued before it is delivered by
// its one processAsyncLoads, several loads at once and a missing file among them.
TEST_F(TextureCacheTest, AfterTheWaitForDecodesOneDeliveryBringsEveryQueuedLoad) {
    REQUIRE_GL();
    TextureCache& cache = TextureCache::shared();
    EXPECT_TRUE(cache.waitUntilDecoded(0)) << "nothing queued: at once";
    for (int i = 0; i < 8; ++i)
        testsupport::makeImage(64, 64, std::vector<Color4B>(64 * 64, Color4B{0, 0, 255, 255}))
            ->saveToFile(m_dir.file("blue-" + std::to_string(i) + ".png"));
    int delivered = 0;
    testsupport::LogCapture log;
    for (int i = 0; i < 8; ++i)
        cache.addImageAsync(m_dir.file("blue-" + std::to_string(i) + ".png"),
                            [&](Texture2D* t) { delivered += t != nullptr; });
    cache.addImageAsync(m_dir.file("absent.png"), [&](Texture2D*) { ++delivered; });
    ASSERT_TRUE(cache.waitUntilDecoded(5));
    cache.processAsyncLoads();
    EXPECT_EQ(delivered, 9);
    EXPECT_FALSE(cache.hasPendingAsyncLoads());
}

// The worker reads the file the engine thread resolved; changing the search paths meanwhile
// (relative ones, which every lookup walks) is no race (the thread-sanitizer preset checks it).
TEST_F(TextureCacheTest, AsyncLoadsSurviveSearchPathChangesWhileTheyDecode) {
    REQUIRE_GL();
    std::string relativeRoot = std::filesystem::relative(m_dir.path()).string();
    FileUtils& files = FileUtils::shared();
    files.setSearchPaths({relativeRoot});
    Texture2D* delivered = nullptr;
    TextureCache::shared().addImageAsync("green.png", [&](Texture2D* t) { delivered = t; });
    // Written before anything waits on the cache, so nothing orders these writes after the worker's reads.
    for (int i = 0; i < 200; ++i) files.setSearchPaths({relativeRoot, "elsewhere-" + std::to_string(i)});
    finishAsyncLoads();
    ASSERT_NE(delivered, nullptr);
    EXPECT_EQ(delivered->getPixelsWide(), 4);
}

// The app's end joins the loader and empties the cache: a load queued before it never calls back
// (its caller is gone), a texture a node still holds stays its own, and a load after it starts
// the loader again (a phone's host may launch the app anew in the same process).
TEST_F(TextureCacheTest, TheEndJoinsTheLoaderAndALaterLoadStartsItAgain) {
    REQUIRE_GL();
    TextureCache& cache = TextureCache::shared();
    Texture2D* held = cache.addImage(m_dir.file("green.png"));
    ASSERT_NE(held, nullptr);
    held->retain();
    AutoreleasePool::shared().drain();   // the frame ends: the cache and the holder hold it
    testsupport::makeImage(2, 2, std::vector<Color4B>(4, Color4B{0, 0, 255, 255}))->saveToFile(m_dir.file("blue.png"));
    int callsBeforeTheEnd = 0;
    cache.addImageAsync(m_dir.file("blue.png"), [&](Texture2D*) { ++callsBeforeTheEnd; });

    cache.end();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_FALSE(cache.hasPendingAsyncLoads());
    EXPECT_EQ(held->retainCount(), 1u);   // only the holder's reference is left
    held->release();

    Texture2D* delivered = nullptr;
    cache.addImageAsync(m_dir.file("blue.png"), [&](Texture2D* t) { delivered = t; });
    finishAsyncLoads();
    EXPECT_EQ(callsBeforeTheEnd, 0);
    ASSERT_NE(delivered, nullptr);
    EXPECT_EQ(delivered->getPixelsWide(), 2);
}

TEST_F(TextureCacheTest, SpriteSheetFramesAndTheirErrors) {
    REQUIRE_GL();
    // The raw string is split to insert the picture's full path. The frame named broken.png has a
    // rect of two numbers where the others have four.
    m_dir.write("sheet.json", R"({"texture": ")" + m_dir.file("green.png") + R"(",
        "frames": {"left.png": {"rect": [0, 0, 2, 2]},
                   "turned.png": {"rect": [2, 0, 2, 1], "rotated": true},
                   "broken.png": {"rect": [0, 0]}}})");
    testsupport::LogCapture log;
    SpriteFrameCache& frames = SpriteFrameCache::shared();
    // One bad frame makes the whole call answer false, yet the good frames of the same sheet are
    // kept, as the lookups below show.
    EXPECT_FALSE(frames.addSpriteFramesWithFile(m_dir.file("sheet.json")));   // one bad frame
    EXPECT_TRUE(log.contains("frame \"broken.png\": \"rect\" must be")) << log.text();
    ASSERT_NE(frames.spriteFrameByName("left.png"), nullptr);
    EXPECT_EQ(frames.spriteFrameByName("left.png")->getRect(), Rect(0, 0, 2, 2));
    EXPECT_TRUE(frames.spriteFrameByName("turned.png")->isRotated());
    // The sheet gives the area as stored, 2 wide and 1 high. The frame keeps the origin but swaps
    // the sides to the upright 1 x 2, the form in which a rotated texture rect is given to a
    // sprite.
    EXPECT_EQ(frames.spriteFrameByName("turned.png")->getRect(), Rect(2, 0, 1, 2));
    // The sheet names no original size for this frame, so it equals the upright size of the rect.
    EXPECT_EQ(frames.spriteFrameByName("turned.png")->getOriginalSize(), Size(1, 2));

    m_dir.write("bad.json", "{ not json");
    EXPECT_FALSE(frames.addSpriteFramesWithFile(m_dir.file("bad.json")));
    // One capture covers the whole test, so each check looks for words that only its own failure
    // writes.
    EXPECT_TRUE(log.contains("bad.json: not a JSON object")) << log.text();
    EXPECT_EQ(frames.spriteFrameByName("nothing.png"), nullptr);
    EXPECT_TRUE(log.contains("no sprite frame named \"nothing.png\"")) << log.text();
}
