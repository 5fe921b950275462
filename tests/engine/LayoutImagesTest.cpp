// The image files a layout names, read without building its nodes: what a change of scene
// has decoded ahead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutImages.h"
#include "engine/platform/FileUtils.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
using Images = std::vector<std::string>;

struct Case {
    const char* what;
    const char* layout;
    Images images;
};

const Case kCases[] = {
    {"a sprite's file, as text and as {\"file\"}",
     R"({"root": {"class": "Node", "children": [
         {"class": "Sprite", "properties": {"displayFrame": "a.png"}},
         {"class": "Sprite", "properties": {"displayFrame": {"file": "b.png"}}}]}})",
     {"a.png", "b.png"}},
    {"a sprite frame of a sheet is not a file",
     R"({"root": {"class": "Sprite", "properties": {"displayFrame": {"frame": "star.png"}}}})",
     {}},
    {"a button's three images, a particle texture, each once",
     R"({"root": {"class": "Menu", "children": [
         {"class": "MenuItemImage", "properties": {"normalImage": "n.png", "selectedImage": "s.png",
                                                   "disabledImage": "n.png"}},
         {"class": "ParticleSystem", "properties": {"texture": "dot.png"}}]}})",
     {"n.png", "s.png", "dot.png"}},
    {"texts and fonts that are no images",
     R"({"root": {"class": "Label", "properties": {"string": "hello.png?", "fontName": "font.ttf"}}})",
     {}},
    {"a timeline's keyframes that change the picture",
     R"({"root": {"class": "Sprite", "id": "s", "properties": {"displayFrame": "a.png"}},
         "timelines": [{"name": "T", "duration": 1, "tracks": [{"node": "s", "property": "displayFrame",
             "keyframes": [{"time": 0, "value": "a.png"}, {"time": 1, "value": {"file": "c.png"}}]}]}]})",
     {"a.png", "c.png"}},
    {"an embedded layout's images, after the embedding one's",
     R"({"root": {"class": "Node", "children": [{"class": "SubFile", "properties": {"file": "badge.ccbi"}},
                                                 {"class": "Sprite", "properties": {"displayFrame": "a.png"}}]}})",
     {"badge.png", "a.png"}},
    {"a layout embedding itself is read once",
     R"({"root": {"class": "Node", "children": [{"class": "SubFile", "properties": {"file": "self.ccbi"}}]}})",
     {"self.png"}},
};

class LayoutImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.write("badge.ccbi", R"({"root": {"class": "Sprite", "properties": {"displayFrame": "badge.png"}}})");
        m_dir.write("self.ccbi", R"({"root": {"class": "Node", "children": [
            {"class": "Sprite", "properties": {"displayFrame": "self.png"}},
            {"class": "SubFile", "properties": {"file": "self.ccbi"}}]}})");
        FileUtils::shared().setSearchPaths({m_dir.path()});
    }
    void TearDown() override { FileUtils::shared().setSearchPaths({""}); }
    testsupport::TempDir m_dir;
};
}   // namespace

TEST_F(LayoutImagesTest, ListsEveryImageFileALayoutNamesOnce) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_dir.write("case.ccbi", c.layout);
        EXPECT_EQ(LayoutImages::ofFile("case.ccbi"), c.images);
    }
}

TEST_F(LayoutImagesTest, AddToKeepsWhatTheListHeldAndAddsOnlyNewFiles) {
    m_dir.write("case.ccbi", kCases[2].layout);
    Images images = {"s.png", "other.png"};
    LayoutImages::addTo(images, "case.ccbi");
    EXPECT_EQ(images, (Images{"s.png", "other.png", "n.png", "dot.png"}));
}

TEST_F(LayoutImagesTest, BadLayoutsAddNothingAndAreNamed) {
    m_dir.write("broken.ccbi", "{ not json");
    m_dir.write("rootless.ccbi", R"({"nodes": []})");
    m_dir.write("embeds-missing.ccbi", R"({"root": {"class": "Node", "children": [
        {"class": "SubFile", "properties": {"file": "gone.ccbi"}},
        {"class": "Sprite", "properties": {"displayFrame": "kept.png"}}]}})");
    const struct {
        const char* file;
        const char* named;   // what the diagnostic must name
        Images images;
    } cases[] = {
        {"missing.ccbi", "missing.ccbi", {}},
        {"broken.ccbi", "broken.ccbi", {}},
        {"rootless.ccbi", "rootless.ccbi", {}},
        {"embeds-missing.ccbi", "gone.ccbi (embedded in embeds-missing.ccbi)", {"kept.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::LogCapture log;
        EXPECT_EQ(LayoutImages::ofFile(c.file), c.images);
        EXPECT_TRUE(log.contains(c.named)) << log.text();
    }
}
