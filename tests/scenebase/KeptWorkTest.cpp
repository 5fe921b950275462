// The kept work: pixels back exactly, from a waiting keep and from the file;
// coalescing, discards racing a write, the cap, bad files set aside and
// writes that fail without losing the previous copy.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "scenebase/KeptWork.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using engine::Color4B;
using engine::Image;
namespace fs = std::filesystem;

namespace {

constexpr double kWriteTimeout = 10.0;   // seconds; a write of these small pictures takes milliseconds

// A page as a child leaves it: white, a coloured region, black lines; `shade` tells pages apart.
Image* page(int width, int height, uint8_t shade) {
    std::vector<Color4B> pixels(static_cast<size_t>(width) * height, testsupport::colours::kWhite);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color4B& p = pixels[static_cast<size_t>(y) * width + x];
            if (x > width / 4 && x < width * 3 / 4 && y > height / 3) p = Color4B{shade, 40, 200, 255};
            if (x == width / 2 || y == height / 3) p = testsupport::colours::kBlack;
        }
    return testsupport::makeImage(width, height, pixels);
}

bool samePixels(const Image* a, const Image* b) {
    return a && b && a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight() &&
           a->getDataLen() == b->getDataLen() && std::memcmp(a->getData(), b->getData(), a->getDataLen()) == 0;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a PNG of the image, as a file would hold them.
std::string pngBytes(Image* image) {
    testsupport::TempDir scratch;
    std::string path = scratch.file("scratch.png");
    if (!image->saveToFile(path)) return {};
    return readAll(path);
}

std::vector<std::string> partialFilesIn(const std::string& folder) {
    std::vector<std::string> partial;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored))
        if (entry.path().extension() == ".partial") partial.push_back(entry.path().string());
    return partial;
}

// Holds the store's worker just before it moves a picture's files into place, until opened.
class WorkerGate {
public:
    WorkerGate() {
        KeptWork::shared().setBeforeMoveIntoPlace([this](int pictureId) { arrive(pictureId); });
    }
    ~WorkerGate() {
        open();
        KeptWork::shared().setBeforeMoveIntoPlace({});
        KeptWork::shared().waitUntilWritten(kWriteTimeout);   // no write is left inside `arrive`
    }
    // Waits until `count` writes have reached the gate; whether they did in time.
    bool waitForArrivals(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_vecArrivals.size() >= count; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }
    std::vector<int> arrivals() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecArrivals;
    }

private:
    void arrive(int pictureId) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_vecArrivals.push_back(pictureId);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_bOpen; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_vecArrivals;   // picture ids, in the order their writes reached the gate
    bool m_bOpen = false;
};

class KeptWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strSavedWritable = engine::FileUtils::shared().getWritablePath();
        useWritableFolder(m_dir.path());
    }
    void TearDown() override {
        EXPECT_TRUE(kept().waitUntilWritten(kWriteTimeout));
        engine::FileUtils::shared().setWritablePath(m_strSavedWritable);
    }

    static KeptWork& kept() { return KeptWork::shared(); }
    static void useWritableFolder(const std::string& path) { engine::FileUtils::shared().setWritablePath(path); }
    // Keeps the page with a small thumbnail and waits for the write.
    static void keepAndWrite(int pictureId, Image* canvas) {
        ASSERT_TRUE(kept().keep(pictureId, canvas, page(8, 6, 77)));
        ASSERT_TRUE(kept().waitUntilWritten(kWriteTimeout));
    }

    testsupport::TempDir m_dir;
    std::string m_strSavedWritable;
};

}   // namespace

TEST_F(KeptWorkTest, RestoreGivesTheExactPixelsFromAWaitingKeepAndFromTheFile) {
    Image* canvas = page(40, 30, 200);
    Image* thumb = page(8, 6, 200);
    {
        WorkerGate gate;
        ASSERT_TRUE(kept().keep(3, canvas, thumb));
        ASSERT_TRUE(gate.waitForArrivals(1));
        // Not on disk yet: the answers come from the keep itself.
        EXPECT_FALSE(fs::exists(kept().workPath(3)));
        EXPECT_TRUE(kept().isWriting());
        EXPECT_TRUE(kept().hasWork(3));
        EXPECT_TRUE(samePixels(kept().restore(3, 40, 30), canvas));
        EXPECT_TRUE(samePixels(kept().thumbnail(3), thumb));
        EXPECT_EQ(kept().restore(3, 41, 30), nullptr) << "another canvas's size";
    }
    ASSERT_TRUE(kept().waitUntilWritten(kWriteTimeout));
    EXPECT_FALSE(kept().isWriting());
    ASSERT_TRUE(fs::is_regular_file(kept().workPath(3)));
    ASSERT_TRUE(fs::is_regular_file(kept().thumbnailPath(3)));
    EXPECT_EQ(fs::status(m_dir.file("work")).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_TRUE(samePixels(kept().restore(3, 40, 30), canvas));
    EXPECT_TRUE(samePixels(kept().thumbnail(3), thumb));
    EXPECT_TRUE(kept().hasWork(3));

    EXPECT_FALSE(kept().hasWork(4));
    EXPECT_EQ(kept().restore(4, 40, 30), nullptr);
    EXPECT_EQ(kept().thumbnail(4), nullptr);
}

// The file holds ordinary colours; every premultiplied pixel, opaque, clear or between, comes back as it was.
TEST_F(KeptWorkTest, EveryPremultipliedPixelSurvivesTheFile) {
    std::vector<Color4B> pixels;
    for (int alpha = 0; alpha < 256; ++alpha)
        for (int colour = 0; colour <= alpha; ++colour)
            pixels.push_back(Color4B{uint8_t(colour), uint8_t(alpha - colour), uint8_t(colour / 2), uint8_t(alpha)});
    ASSERT_EQ(pixels.size(), 257u * 128u);
    Image* canvas = testsupport::makeImage(257, 128, pixels);
    keepAndWrite(1, canvas);
    EXPECT_TRUE(samePixels(kept().restore(1, 257, 128), canvas));
}

TEST_F(KeptWorkTest, KeepsOfAPictureThatWaitCoalesceIntoTheNewest) {
    WorkerGate gate;
    ASSERT_TRUE(kept().keep(1, page(20, 10, 1), page(8, 6, 1)));
    ASSERT_TRUE(gate.waitForArrivals(1));
    for (uint8_t shade : {10, 20, 30}) ASSERT_TRUE(kept().keep(2, page(20, 10, shade), page(8, 6, shade)));
    EXPECT_TRUE(samePixels(kept().restore(2, 20, 10), page(20, 10, 30)));
    gate.open();
    ASSERT_TRUE(kept().waitUntilWritten(kWriteTimeout));
    EXPECT_EQ(gate.arrivals(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(samePixels(kept().restore(2, 20, 10), page(20, 10, 30)));
    EXPECT_TRUE(samePixels(kept().thumbnail(2), page(8, 6, 30)));
}

TEST_F(KeptWorkTest, DiscardLeavesNothingWhetherWrittenWaitingOrBeingWritten) {
    keepAndWrite(1, page(20, 10, 1));
    kept().discard(1);
    EXPECT_FALSE(fs::exists(kept().workPath(1)));
    EXPECT_FALSE(fs::exists(kept().thumbnailPath(1)));

    {
        WorkerGate gate;
        ASSERT_TRUE(kept().keep(2, page(20, 10, 2), page(8, 6, 2)));
        ASSERT_TRUE(gate.waitForArrivals(1));   // picture 2 encoded, about to be moved into place
        ASSERT_TRUE(kept().keep(3, page(20, 10, 3), page(8, 6, 3)));   // waits behind it
        kept().discard(2);
        kept().discard(3);
        for (int discarded : {2, 3}) {
            EXPECT_FALSE(kept().hasWork(discarded)) << discarded;
            EXPECT_EQ(kept().restore(discarded, 20, 10), nullptr) << discarded;
            EXPECT_EQ(kept().thumbnail(discarded), nullptr) << discarded;
        }
        gate.open();
        ASSERT_TRUE(kept().waitUntilWritten(kWriteTimeout));
        EXPECT_EQ(gate.arrivals(), std::vector<int>{2}) << "the waiting keep of 3 went with its discard";
    }
    for (int discarded : {1, 2, 3}) {
        EXPECT_FALSE(kept().hasWork(discarded)) << discarded;
        EXPECT_FALSE(fs::exists(kept().workPath(discarded))) << discarded;
        EXPECT_FALSE(fs::exists(kept().thumbnailPath(discarded))) << discarded;
    }
    EXPECT_EQ(partialFilesIn(m_dir.path()), std::vector<std::string>{});

    // A keep after a discard is kept again.
    keepAndWrite(2, page(20, 10, 4));
    EXPECT_TRUE(samePixels(kept().restore(2, 20, 10), page(20, 10, 4)));
}

TEST_F(KeptWorkTest, BeyondTheCapTheOldestFileGoesButNeverTheOneJustWritten) {
    const auto now = fs::file_time_type::clock::now();
    for (int id = 1; id <= KeptWork::kMaxPictures; ++id) keepAndWrite(id, page(6, 4, uint8_t(id)));
    // Changed long ago, in an order unlike the ids: picture 7 the oldest, then 3.
    for (int id = 1; id <= KeptWork::kMaxPictures; ++id)
        fs::last_write_time(kept().workPath(id), now - std::chrono::hours(100 + id));
    fs::last_write_time(kept().workPath(7), now - std::chrono::hours(1000));
    fs::last_write_time(kept().workPath(3), now - std::chrono::hours(900));

    keepAndWrite(100, page(6, 4, 100));
    EXPECT_FALSE(fs::exists(kept().workPath(7)));
    EXPECT_FALSE(fs::exists(kept().thumbnailPath(7)));
    for (int id = 1; id <= KeptWork::kMaxPictures; ++id)
        if (id != 7) {
            EXPECT_TRUE(kept().hasWork(id)) << id;
        }

    // The others changed later than the one written now: still it stays, and 3 goes.
    for (int id = 1; id <= KeptWork::kMaxPictures; ++id)
        if (id != 7 && id != 3) fs::last_write_time(kept().workPath(id), now + std::chrono::hours(id));
    fs::last_write_time(kept().workPath(100), now + std::chrono::hours(1));
    keepAndWrite(101, page(6, 4, 101));
    EXPECT_TRUE(kept().hasWork(101));
    EXPECT_FALSE(kept().hasWork(3));
    EXPECT_TRUE(kept().hasWork(100));
}

TEST_F(KeptWorkTest, ABadFileIsSetAsideWithItsPathAndOtherPicturesStayIntact) {
    const std::string goodPng = pngBytes(page(20, 10, 9));
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> plant;
    } cases[] = {
        {"not a PNG", [](const std::string& path) { std::ofstream(path) << "a crayon drawing, honestly"; }},
        {"a truncated PNG",
         [&](const std::string& path) {
             std::ofstream(path, std::ios::binary) << goodPng.substr(0, goodPng.size() / 2);
         }},
        {"a PNG of another size",
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << pngBytes(page(21, 10, 9)); }},
        {"an empty file", [](const std::string& path) { std::ofstream{path}; }},
        {"a folder", [](const std::string& path) { fs::create_directories(path + "/inside"); }},
    };
    Image* other = page(20, 10, 50);
    keepAndWrite(8, other);
    for (const Case& c : cases) {
        keepAndWrite(7, page(20, 10, 1));   // its thumbnail goes with the bad file
        std::string path = kept().workPath(7), aside = path + ".bad";
        std::ofstream(aside) << "set aside before";
        fs::remove(path);
        c.plant(path);

        testsupport::LogCapture log;
        EXPECT_EQ(kept().restore(7, 20, 10), nullptr) << c.name;
        EXPECT_TRUE(log.contains(path + ": ")) << c.name << ": " << log.text();
        EXPECT_TRUE(log.contains(aside)) << c.name << ": " << log.text();
        EXPECT_FALSE(fs::exists(path)) << c.name;
        EXPECT_TRUE(fs::exists(aside)) << c.name;
        EXPECT_FALSE(fs::is_regular_file(aside) && readAll(aside) == "set aside before") << c.name << ": not replaced";
        EXPECT_FALSE(fs::exists(kept().thumbnailPath(7))) << c.name;
        EXPECT_FALSE(kept().hasWork(7)) << c.name;
        EXPECT_TRUE(samePixels(kept().restore(8, 20, 10), other)) << c.name;
        EXPECT_NE(kept().thumbnail(8), nullptr) << c.name;
        fs::remove_all(aside);
    }
}

TEST_F(KeptWorkTest, AWriteThatFailsKeepsThePreviousCopyAndNamesTheFile) {
    enum class Restored { kNothing, kPrevious, kNewest };
    struct Case {
        const char* name;
        bool hasPrevious;   // a first keep was written before the failing one
        std::function<void()> block;
        std::function<std::string()> namedFile;
        Restored restored;
    } cases[] = {
        {"a file where the work folder should be", false,
         [] { std::ofstream(engine::FileUtils::shared().getWritablePath() + KeptWork::kFolder) << "not a folder"; },
         [] { return kept().workPath(1); }, Restored::kNothing},
        {"the work file cannot be written", true, [] { fs::create_directory(kept().workPath(1) + ".partial"); },
         [] { return kept().workPath(1); }, Restored::kPrevious},
        {"the thumbnail cannot be written", true, [] { fs::create_directory(kept().thumbnailPath(1) + ".partial"); },
         [] { return kept().thumbnailPath(1); }, Restored::kPrevious},
        // The work file moves first: it is kept new, only its thumbnail lags.
        {"the thumbnail cannot be moved into place", true,
         [] {
             fs::remove(kept().thumbnailPath(1));
             fs::create_directories(kept().thumbnailPath(1) + "/inside");
         },
         [] { return kept().thumbnailPath(1); }, Restored::kNewest},
    };
    Image* previous = page(20, 10, 1);
    Image* newest = page(20, 10, 2);
    for (const Case& c : cases) {
        testsupport::TempDir folder;
        useWritableFolder(folder.path());
        if (c.hasPrevious) keepAndWrite(1, previous);
        c.block();

        testsupport::LogCapture log;
        ASSERT_TRUE(kept().keep(1, newest, page(8, 6, 2))) << c.name;
        ASSERT_TRUE(kept().waitUntilWritten(kWriteTimeout)) << c.name;
        EXPECT_TRUE(log.contains(c.namedFile() + ": ")) << c.name << ": " << log.text();
        Image* restored = kept().restore(1, 20, 10);
        switch (c.restored) {
            case Restored::kNothing: EXPECT_EQ(restored, nullptr) << c.name; break;
            case Restored::kPrevious: EXPECT_TRUE(samePixels(restored, previous)) << c.name; break;
            case Restored::kNewest: EXPECT_TRUE(samePixels(restored, newest)) << c.name; break;
        }
        EXPECT_EQ(partialFilesIn(folder.path()), std::vector<std::string>{}) << c.name;
    }
    useWritableFolder(m_dir.path());
}

TEST_F(KeptWorkTest, NothingToKeepIsRefusedWithThePicturesFile) {
    testsupport::LogCapture log;
    EXPECT_FALSE(kept().keep(5, nullptr, page(8, 6, 1)));
    EXPECT_FALSE(kept().keep(5, page(20, 10, 1), nullptr));
    EXPECT_TRUE(log.contains(kept().workPath(5) + ": nothing to keep")) << log.text();
    EXPECT_FALSE(kept().isWriting());
    EXPECT_FALSE(kept().hasWork(5));
}

// The app's end writes every keep still waiting before it joins the writer (the child's last
// strokes are not lost as the activity goes), and a keep after it starts the writer again.
TEST_F(KeptWorkTest, TheEndWritesWhatWaitsThenAKeepStartsTheWriterAgain) {
    std::vector<Image*> pages;
    for (int id = 1; id <= 3; ++id) {
        pages.push_back(page(32, 24, static_cast<uint8_t>(id * 60)));
        ASSERT_TRUE(kept().keep(id, pages.back(), page(8, 6, 77)));
    }
    kept().end();
    EXPECT_FALSE(kept().hasWorker());
    EXPECT_FALSE(kept().isWriting());   // nothing waits, so what restore answers comes from the files
    for (int id = 1; id <= 3; ++id)
        EXPECT_TRUE(samePixels(kept().restore(id, 32, 24), pages[static_cast<size_t>(id) - 1])) << "picture " << id;

    Image* later = page(32, 24, 250);
    keepAndWrite(4, later);
    EXPECT_TRUE(kept().hasWorker());
    EXPECT_TRUE(samePixels(kept().restore(4, 32, 24), later));
}
