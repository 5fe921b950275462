#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "scenebase/LocalUtil.h"
#include "shell/AppShell.h"
#include "shell/IntroCoverScene.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
// Turns each folder into "name:scale", so that one comparison covers names, scales and order. The
// scale is cut to a whole number.
std::vector<std::string> describe(const std::vector<ResolutionFolder>& folders) {
    std::vector<std::string> out;
    for (const ResolutionFolder& f : folders) out.push_back(f.folder + ":" + std::to_string(static_cast<int>(f.scale)));
    return out;
}

struct Listener : Ref {
    void heard(Ref*) { ++count; }
    int count = 0;
};
}   // namespace

// 1536 is the first height that gets the large folders. The order is the order of search: large
// pictures of the language, its normal ones, then the large common ones.
TEST(AppShell, ResourceFoldersFollowTheFrameHeight) {
    EXPECT_EQ(describe(AppShell::resourceFolders(1535, "ko")), (std::vector<std::string>{"res-ko:1"}));
    EXPECT_EQ(describe(AppShell::resourceFolders(1536, "ko")),
              (std::vector<std::string>{"res-ko-ipadhd:2", "res-ko:1", "res-ipadhd:2"}));
}

TEST(AppShell, StoreTypeComesFromTheFirstKeywordInOrder) {
    struct Case {
        const char* id;
        int type;
        const char* name;
    } cases[] = {
        {"kids_amazon_google", 2, "google"},   // "google" comes before "amazon" in the order
        {"kids_xiaomi", 4, "xiaomi"},        {"kids_plain", 4, "xiaomi"},   // no keyword: the last derived store stays
        {"qihoo360_baidu", 5, "baidu"},      {"appstore", 1, "appstore"},
    };
    for (const Case& c : cases) {
        LocalUtil::setAppCMSId(c.id);
        EXPECT_EQ(LocalUtil::getStoreType(), c.type) << c.id;
        EXPECT_EQ(LocalUtil::getStoreName(), c.name) << c.id;
    }
}

TEST(AppShell, EnvironmentIsStoredAsTextsAndBadJsonStoresNothing) {
    {
        AppShell shell;
        shell.setEnvJson(
            R"({"cmsid": "colouring_google_kr", /* a comment */ "marketid": "google", "build": 12, "beta": true})");
        EXPECT_STREQ(shell.getKey2Str("cmsid", nullptr), "colouring_google_kr");
        EXPECT_STREQ(shell.getKey2Str("build", nullptr), "12");
        EXPECT_STREQ(shell.getKey2Str("beta", nullptr), "true");
        EXPECT_EQ(shell.getKey2Str("publishstore", nullptr), nullptr);
        EXPECT_STREQ(shell.getKey2Str("publishstore", "none"), "none");
    }

    const std::string tooDeep(100000, '[');
    for (const char* bad : {"not json", "[\"cmsid\", \"x\"]", "", "{\"cmsid\": ", tooDeep.c_str()}) {
        AppShell other;
        other.setEnvJson(bad);
        EXPECT_EQ(other.getKey2Str("cmsid", nullptr), nullptr) << bad;
    }
}

TEST(AppShell, LaunchRunsTheIntroCoverWithAnEmptyIdWhenCmsidIsMissing) {
    REQUIRE_GL();
    AppShell shell;
    shell.setEnvJson("[1, 2]");   // not an object: nothing stored
    LocalUtil::setAppCMSId("left over");
    testsupport::LogCapture log;
    ASSERT_TRUE(shell.run());
    EXPECT_EQ(LocalUtil::getAppCMSId(), "");
    EXPECT_TRUE(log.contains("no \"cmsid\"")) << log.text();

    Director& director = Director::shared();
    EXPECT_FLOAT_EQ(director.getWinSize().width, 768);
    director.mainLoop(1.0f / 60);
    EXPECT_NE(dynamic_cast<IntroCoverScene*>(director.getRunningScene()), nullptr);

    // Background and foreground: the notifications go out, animation stops and starts.
    auto* listener = new Listener();
    NotificationCenter::shared().addObserver(listener, callfuncO_selector(Listener::heard), "come_to_background",
                                             nullptr);
    NotificationCenter::shared().addObserver(listener, callfuncO_selector(Listener::heard), "come_to_foreground",
                                             nullptr);
    shell.applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    shell.applicationWillEnterForeground();
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(listener->count, 2);
    NotificationCenter::shared().removeAllObservers(listener);
    listener->release();

    director.end();
    director.mainLoop(1.0f / 60);
    director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
}

namespace {
struct MenuLikeScene : Scene, PatchCompleteListener {
    static MenuLikeScene* create() { return createInitialised<MenuLikeScene>(); }
    void onZoPatcherPatchComplete() override { ++completions; }
    int completions = 0;
};
}   // namespace

TEST(AppShell, ACompletedPatchIsToldToTheRunningSceneOnlyWhenItListens) {
    REQUIRE_GL();
    AppShell shell;
    Director& director = Director::shared();
    MenuLikeScene* menu = MenuLikeScene::create();
    // Replacing the scene drops the director's reference, and the count is read after that.
    menu->retain();
    director.runWithScene(menu);
    director.mainLoop(1.0f / 60);
    shell.onZoPatcherPatchComplete();
    EXPECT_EQ(menu->completions, 1);

    director.replaceScene(Scene::create());
    // The replacement takes effect in the next frame; until then the menu would still be the
    // running scene.
    director.mainLoop(1.0f / 60);
    shell.onZoPatcherPatchComplete();
    EXPECT_EQ(menu->completions, 1) << "another scene runs: the menu hears nothing";
    // The shell remembers the completion itself, whether or not a scene listened.
    EXPECT_TRUE(shell.isPatchComplete());

    director.end();
    director.mainLoop(1.0f / 60);
    menu->release();
}
