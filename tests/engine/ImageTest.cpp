#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using testsupport::makeImage;
using testsupport::pixelAt;

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}   // namespace

TEST(Image, DecodingPremultipliesColourByAlpha) {
    testsupport::TempDir dir;
    // Stored with straight (not premultiplied) colour, as PNG files are.
    Image* straight = makeImage(2, 1, {{255, 128, 0, 128}, {10, 20, 30, 255}}, /*premultiplied=*/false);
    ASSERT_TRUE(straight->saveToFile(dir.file("half.png")));

    Image* loaded = Image::createWithImageFile(dir.file("half.png"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 2);
    EXPECT_EQ(loaded->getHeight(), 1);
    EXPECT_TRUE(loaded->isPremultipliedAlpha());
    // Each colour is scaled by alpha / 255 and rounded: 255 becomes 128, and 128 * 128 / 255 =
    // 64.25 becomes 64.
    EXPECT_EQ(pixelAt(loaded, 0, 0), (Color4B{128, 64, 0, 128}));
    EXPECT_EQ(pixelAt(loaded, 1, 0), (Color4B{10, 20, 30, 255}));
}

TEST(Image, SaveAndReloadKeepThePixels) {
    testsupport::TempDir dir;
    // No colour exceeds its alpha, as premultiplied pixels require. The file holds straight
    // colour, so 64 at alpha 128 is stored as about 128 and must come back as 64.
    std::vector<Color4B> pixels = {{255, 0, 0, 255}, {0, 0, 0, 0}, {64, 32, 0, 128}, {1, 2, 3, 255}};
    Image* original = makeImage(2, 2, pixels);
    ASSERT_TRUE(original->saveToFile(dir.file("with-alpha.png"), true));
    ASSERT_TRUE(original->saveToFile(dir.file("opaque.png"), false));

    Image* withAlpha = Image::createWithImageFile(dir.file("with-alpha.png"));
    ASSERT_NE(withAlpha, nullptr);
    // Pixels are listed row by row, so index 2 is column 0 of row 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(withAlpha, i % 2, i / 2), pixels[i]) << "pixel " << i;

    // Without alpha the stored colour is kept and every pixel becomes opaque.
    Image* opaque = Image::createWithImageFile(dir.file("opaque.png"));
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(pixelAt(opaque, 0, 1), (Color4B{64, 32, 0, 255}));
    EXPECT_EQ(pixelAt(opaque, 1, 0), (Color4B{0, 0, 0, 255}));
}

TEST(Image, BadFilesGiveNullAndAMessageNamingTheFile) {
    testsupport::TempDir dir;
    Image* good = makeImage(4, 4, std::vector<Color4B>(16, Color4B{9, 9, 9, 255}));
    ASSERT_TRUE(good->saveToFile(dir.file("good.png")));
    std::string bytes = readAll(dir.file("good.png"));

    struct Case {
        const char* name;
        std::string contents;
        const char* why;
    };
    const Case cases[] = {
        {"cut-in-header.png", bytes.substr(0, 30), "not a readable PNG"},
        {"cut-in-pixels.png", bytes.substr(0, bytes.size() - 16), "corrupt PNG data"},
        {"text.png", "this is not a picture", "not a readable PNG"},
        {"empty.png", "", "empty"},
        // Refused from the header alone: decoding would first ask for 4.3 GB.
        {"huge.png", testsupport::pngClaimingSize(32767, 32767), "claims 32767 x 32767 pixels"},
        {"too-wide.png", testsupport::pngClaimingSize(8193, 1), "claims 8193 x 1 pixels"},
        // Refused before decoding: libpng would first allocate the 1.7 GB the text chunk claims.
        {"long-chunk.png", bytes.substr(0, 33) + std::string("gAMAtEXt", 8) + bytes.substr(33),
         "the chunk \"tEXt\" at byte 33 claims 1732332865 bytes"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        std::string path = dir.write(c.name, c.contents);
        EXPECT_EQ(Image::createWithImageFile(path), nullptr) << c.name;
        EXPECT_TRUE(log.contains(path)) << c.name << ": " << log.text();
        EXPECT_TRUE(log.contains(c.why)) << c.name << ": " << log.text();
    }

    testsupport::LogCapture log;
    EXPECT_EQ(Image::createWithImageFile("no/such/picture.png"), nullptr);
    EXPECT_TRUE(log.contains("no/such/picture.png: image file not found")) << log.text();
}

TEST(Image, AFailedSaveLeavesTheEarlierFileIntact) {
    testsupport::TempDir dir;
    std::string target = dir.file("picture.png");
    Image* first = makeImage(1, 1, {{255, 0, 0, 255}});
    ASSERT_TRUE(first->saveToFile(target));
    std::string before = readAll(target);

    testsupport::LogCapture log;
    Image* empty = new Image();   // never initialised: nothing to write
    EXPECT_FALSE(empty->saveToFile(target));
    // Made with new and not handed to the autorelease pool, so the test gives up its own
    // reference.
    empty->release();
    EXPECT_TRUE(log.contains(target)) << log.text();
    // The comparison is byte by byte, so a shortened or rewritten file would show.
    EXPECT_EQ(readAll(target), before);
}

TEST(Image, ASaveThatCannotWriteSaysWhyAndLeavesTheEarlierFile) {
    testsupport::TempDir dir;
    std::string target = dir.file("picture.png");
    ASSERT_TRUE(makeImage(1, 1, {{255, 0, 0, 255}})->saveToFile(target));
    std::string before = readAll(target);
    std::filesystem::create_directory(target + ".partial");   // the file beside it cannot be opened

    testsupport::LogCapture log;
    EXPECT_FALSE(makeImage(1, 1, {{0, 0, 255, 255}})->saveToFile(target));
    EXPECT_TRUE(log.contains(target + ": cannot write PNG (")) << log.text();
    EXPECT_EQ(readAll(target), before);
}
