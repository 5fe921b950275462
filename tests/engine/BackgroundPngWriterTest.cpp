// The background PNG writer: the file lands whole, the caller hears of it on the
// engine thread only once it is written, a name in flight counts as taken, a
// failed write says so once, and a forgotten or ended write still lands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/BackgroundPngWriter.h"
#include "engine/render/Image.h"
#include "support/GLTestEnvironment.h"
#include "support/HeldPngWriter.h"
#include "support/Pixels.h"

using namespace engine;
using testsupport::makeImage;
using testsupport::pixelAt;

namespace {

class BackgroundPngWriterTest : public ::testing::Test {
protected:
    void TearDown() override {
        BackgroundPngWriter::shared().waitUntilWritten(5);
        BackgroundPngWriter::shared().deliverFinished();   // nothing of this test answers into the next
    }
    // Waits for the worker, then delivers what it finished, as the main loop's next frame does.
    static void finishWrites() {
        ASSERT_TRUE(BackgroundPngWriter::shared().waitUntilWritten(5));
        BackgroundPngWriter::shared().deliverFinished();
    }
    testsupport::TempDir m_dir;
};

const std::vector<Color4B> kPixels = {{255, 0, 0, 255}, {0, 0, 0, 0}, {64, 32, 0, 128}, {1, 2, 3, 255}};

}   // namespace

TEST_F(BackgroundPngWriterTest, TheCallerHearsOnlyAfterTheFileIsWrittenWholeInTheOrderQueued) {
    BackgroundPngWriter& writer = BackgroundPngWriter::shared();
    std::vector<std::string> heard;
    const std::string first = m_dir.file("first.png"), second = m_dir.file("second.png");
    {
        testsupport::HeldPngWriter held;
        for (const std::string& path : {first, second})
            EXPECT_NE(
                writer.write(*makeImage(2, 2, kPixels), path, true,
                             [&heard, path](bool written) { heard.push_back(path + (written ? "" : " failed")); }),
                0u);
        EXPECT_TRUE(writer.isPending(first));
        EXPECT_TRUE(writer.isPending(second));
        EXPECT_FALSE(writer.isPending(m_dir.file("other.png")));
        writer.deliverFinished();
        EXPECT_TRUE(heard.empty()) << "nothing is heard while the write waits";
        EXPECT_FALSE(std::filesystem::exists(first));
        EXPECT_TRUE(writer.isBusy());
    }
    EXPECT_TRUE(heard.empty()) << "written, but only the engine thread's delivery calls back";
    EXPECT_FALSE(writer.isPending(first)) << "the file is there now: its name is taken by the file";
    finishWrites();
    EXPECT_EQ(heard, (std::vector<std::string>{first, second}));
    EXPECT_FALSE(writer.isBusy());
    writer.deliverFinished();
    EXPECT_EQ(heard.size(), 2u) << "each is heard once";

    Image* saved = Image::createWithImageFile(first);
    ASSERT_NE(saved, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(saved, i % 2, i / 2), kPixels[i]) << "pixel " << i;
    EXPECT_FALSE(std::filesystem::exists(first + ".partial"));
}

TEST_F(BackgroundPngWriterTest, TheImageMayGoAndChangeOnceQueued) {
    Image* image = makeImage(2, 2, kPixels);
    image->retain();
    {
        testsupport::HeldPngWriter held;
        BackgroundPngWriter::shared().write(*image, m_dir.file("copied.png"), false, nullptr);
        std::fill(image->getData(), image->getData() + image->getDataLen(), 7);
        image->release();
    }
    finishWrites();
    Image* saved = Image::createWithImageFile(m_dir.file("copied.png"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(pixelAt(saved, 0, 1), (Color4B{64, 32, 0, 255})) << "the pixels as queued, without alpha";
}

TEST_F(BackgroundPngWriterTest, AFailedWriteSaysSoOnceNamingTheFileAndLeavesNothing) {
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"no such folder", m_dir.file("missing/picture.png")},
        {"a folder where the file goes", m_dir.file("taken")},
    };
    std::filesystem::create_directory(m_dir.file("taken"));
    for (const Case& c : cases) {
        std::vector<bool> heard;
        testsupport::LogCapture log;
        BackgroundPngWriter::shared().write(*makeImage(2, 2, kPixels), c.path, true,
                                            [&heard](bool written) { heard.push_back(written); });
        finishWrites();
        BackgroundPngWriter::shared().deliverFinished();
        EXPECT_EQ(heard, std::vector<bool>{false}) << c.what;
        EXPECT_TRUE(log.contains(c.path + ": ")) << c.what << ": " << log.text();
        EXPECT_FALSE(std::filesystem::exists(c.path + ".partial")) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.file("taken"))) << "what stood there stays";
}

TEST_F(BackgroundPngWriterTest, AnEmptyImageIsRefusedAtOnceNamingTheFile) {
    testsupport::LogCapture log;
    bool called = false;
    Image* empty = new Image();
    empty->autorelease();
    EXPECT_EQ(BackgroundPngWriter::shared().write(*empty, m_dir.file("empty.png"), true, [&](bool) { called = true; }),
              0u);
    finishWrites();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.contains(m_dir.file("empty.png") + ": nothing to write")) << log.text();
}

TEST_F(BackgroundPngWriterTest, AForgottenWriteStillLandsButCallsNoOne) {
    BackgroundPngWriter& writer = BackgroundPngWriter::shared();
    bool forgottenCalled = false, keptCalled = false;
    {
        testsupport::HeldPngWriter held;
        BackgroundPngWriter::Ticket forgotten = writer.write(*makeImage(2, 2, kPixels), m_dir.file("gone.png"), true,
                                                             [&](bool) { forgottenCalled = true; });
        writer.write(*makeImage(2, 2, kPixels), m_dir.file("kept.png"), true, [&](bool) { keptCalled = true; });
        writer.forget(forgotten);
    }
    finishWrites();
    EXPECT_FALSE(forgottenCalled);
    EXPECT_TRUE(keptCalled) << "forgetting one write forgets no other";
    EXPECT_NE(Image::createWithImageFile(m_dir.file("gone.png")), nullptr);
}

TEST_F(BackgroundPngWriterTest, TheEndWritesWhatIsQueuedJoinsTheWorkerAndCallsNoOne) {
    BackgroundPngWriter& writer = BackgroundPngWriter::shared();
    bool called = false;
    for (const char* name : {"a.png", "b.png", "c.png"})
        writer.write(*makeImage(2, 2, kPixels), m_dir.file(name), true, [&](bool) { called = true; });
    writer.end();
    EXPECT_FALSE(writer.isBusy());
    writer.deliverFinished();
    EXPECT_FALSE(called) << "the app ended: its callers are gone";
    for (const char* name : {"a.png", "b.png", "c.png"})
        EXPECT_NE(Image::createWithImageFile(m_dir.file(name)), nullptr) << name;

    bool again = false;
    writer.write(*makeImage(2, 2, kPixels), m_dir.file("after.png"), true, [&](bool written) { again = written; });
    finishWrites();
    EXPECT_TRUE(again) << "a write after the end starts the worker again";
}
