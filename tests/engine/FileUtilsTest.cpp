#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
// Restores the shared file utilities' search setup after a test.
class FileUtilsTest : public ::testing::Test {
protected:
    // Search paths left set here would carry over to the next test in the same process and point
    // at this test's directory.
    void TearDown() override {
        FileUtils::shared().setSearchPaths({""});
        FileUtils::shared().setSearchResolutionsOrder({});
    }
    testsupport::TempDir m_dir;
};
}   // namespace

TEST_F(FileUtilsTest, ResolutionFoldersComeFirstAndGiveTheirScale) {
    m_dir.write("assets/res-en-ipadhd/a.png", "en-hd");
    m_dir.write("assets/res-en/a.png", "en");
    m_dir.write("assets/res-en/b.png", "en");
    m_dir.write("assets/res-ipadhd/c.png", "hd");
    m_dir.write("assets/c.png", "root");
    m_dir.write("assets/d.png", "root");

    FileUtils& files = FileUtils::shared();
    files.setSearchPaths({m_dir.file("assets")});
    // The list order decides: a.png lies in the first two folders and c.png also in the root, and
    // the earlier match must win.
    files.setSearchResolutionsOrder({{"res-en-ipadhd", 2.0f}, {"res-en", 1.0f}, {"res-ipadhd", 2.0f}});

    struct Case {
        const char* name;
        // An empty folder stands for the search path itself, where d.png is found with scale 1.
        const char* folder;
        float scale;
    } cases[] = {
        {"a.png", "res-en-ipadhd/", 2.0f},
        {"b.png", "res-en/", 1.0f},
        {"c.png", "res-ipadhd/", 2.0f},
        {"d.png", "", 1.0f},
    };
    for (const Case& c : cases) {
        ResolvedPath found = files.resolve(c.name);
        EXPECT_TRUE(found.found) << c.name;
        EXPECT_EQ(found.path, m_dir.file("assets/") + c.folder + c.name);
        EXPECT_EQ(found.scale, c.scale) << c.name;
    }
    // Reading goes through the same search, so the copy in res-ipadhd hides the one in the root.
    EXPECT_EQ(files.getStringFromFile("c.png"), "hd");
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderAndMissingNamesComeBackUnchanged) {
    m_dir.write("first/x.txt", "first");
    m_dir.write("second/x.txt", "second");
    m_dir.write("second/y.txt", "second");
    FileUtils& files = FileUtils::shared();
    files.setSearchPaths({m_dir.file("first"), m_dir.file("second")});

    EXPECT_EQ(files.getStringFromFile("x.txt"), "first");
    EXPECT_EQ(files.getStringFromFile("y.txt"), "second");
    EXPECT_EQ(files.fullPathForFilename("missing.txt"), "missing.txt");
    EXPECT_FALSE(files.isFileExist("missing.txt"));
    // The buffer starts filled so that the check below shows a failed read empties it.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(files.getFileData("missing.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    // An absolute name is used as it stands.
    EXPECT_EQ(files.fullPathForFilename(m_dir.file("second/x.txt")), m_dir.file("second/x.txt"));
}

TEST_F(FileUtilsTest, WritablePathAlwaysEndsInASlash) {
    FileUtils& files = FileUtils::shared();
    // TearDown resets only the search setup, so this test puts the writable path back itself.
    std::string old = files.getWritablePath();
    files.setWritablePath(m_dir.path());
    EXPECT_EQ(files.getWritablePath(), m_dir.path() + "/");
    files.setWritablePath(old);
}

TEST_F(FileUtilsTest, NamesFromOutsideResolveOnlyInsideTheAssetRoots) {
    m_dir.write("assets/movie.mp4", "inside");
    // The file lies beside the assets folder, one level up, and its full path serves as the
    // absolute name below.
    std::string secret = m_dir.write("secret.txt", "outside");
    FileUtils& files = FileUtils::shared();
    files.setSearchPaths({m_dir.file("assets")});
    EXPECT_TRUE(files.resolveAsset("movie.mp4").found);

    struct Case {
        std::string name;
        const char* why;
    } cases[] = {
        {secret, "must not be an absolute path"},
        {"../secret.txt", "must not climb out"},
        {"../assets/../secret.txt", "must not climb out"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(files.resolve(c.name).found) << c.name << " exists, so only the refusal hides it";
        // A new capture for each case keeps an earlier case's message from satisfying this one.
        testsupport::LogCapture log;
        EXPECT_FALSE(files.resolveAsset(c.name).found) << c.name;
        EXPECT_TRUE(log.contains(c.name + ": an asset name " + c.why)) << log.text();
    }
}
