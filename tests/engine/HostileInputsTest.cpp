// Hand-made hostile files give a diagnostic and stay within a bounded amount of memory.
// ctest runs every case in its own process, so the peak resident size is this case's own.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
constexpr long kPeakBudgetMegabytes = 300;
}   // namespace

TEST(HostileInputs, AHugeImageHeaderAndAHugeParticleLayoutStayWithinTheMemoryBudget) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    // The same bytes with an honest size decode: only the claimed size is refused.
    Image* honest =
        Image::createWithImageData(reinterpret_cast<const uint8_t*>(testsupport::pngClaimingSize(1, 1).data()),
                                   testsupport::pngClaimingSize(1, 1).size(), "honest.png");
    ASSERT_NE(honest, nullptr);
    EXPECT_EQ(testsupport::pixelAt(honest, 0, 0), (Color4B{255, 0, 0, 255}));

    std::string huge = dir.write("huge.png", testsupport::pngClaimingSize(32767, 32767));
    testsupport::LogCapture log;
    EXPECT_EQ(Image::createWithImageFile(huge), nullptr);
    EXPECT_EQ(TextureCache::shared().addImage(huge), nullptr);
    bool delivered = false;
    TextureCache::shared().addImageAsync(huge, [&](Texture2D* texture) {
        EXPECT_EQ(texture, nullptr);
        delivered = true;
    });
    for (int i = 0; i < 2000 && !delivered; ++i) {
        TextureCache::shared().processAsyncLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(log.contains(huge + ": the header claims 32767 x 32767 pixels")) << log.text();

    dir.write("sparks.ccbi", R"({"root": {"class": "ParticleSystem",
        "properties": {"totalParticles": 2147483647, "emissionRate": 1e38, "life": 1e39}}})");
    FileUtils::shared().setSearchPaths({dir.path()});
    Node* root = LayoutReader::create(NodeLoaderLibrary::sharedLibrary())
                     ->readNodeGraphFromFile("sparks.ccbi", nullptr, {100, 100});
    FileUtils::shared().setSearchPaths({""});
    ASSERT_NE(root, nullptr);
    for (int frame = 0; frame < 60; ++frame) root->update(1.0f / 60);
    EXPECT_TRUE(log.contains("sparks.ccbi: root:ParticleSystem: property \"totalParticles\"")) << log.text();

    EXPECT_LT(testsupport::peakResidentMegabytes(), kPeakBudgetMegabytes);
}
