// The ending screen with the content pack and the desktop host in a real JVM:
// its layout, the framed picture with one frame, the stars across the width,
// the share buttons by store and language with their icons and composed
// texts, the not-installed toast, a share result that arrives after the scene
// left, home and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "bridge/ShareHelper.h"
#include "bridge/ZoGameProperty.h"
#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "content/GameEndingScene.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "scenebase/LocalUtil.h"
#include "support/ListConfiguration.h"
#include "support/Pixels.h"
#include "support/Sounds.h"

using bridgetest::Lines;
using bridgetest::recordedCalls;
using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
// The saved picture is filled with this one opaque colour, so a single pixel read from the frame
// is enough to tell that the picture is shown there.
constexpr Color4B kPictureColour{200, 30, 160, 255};

// Two particle colours, red and green; no draw menus are needed here.
constexpr const char* kSettings = R"({"menu_list": [], "settings": [],
    "particle_color": [{"color": "#FF0000"}, {"color": "#00FF00"}]})";

class EndingScene : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        REQUIRE_GL();
        testsupport::installSdlAudio("dummy");
        Director& director = Director::shared();
        director.setDesignResolutionSize(768, 1366, ResolutionPolicy::FixedWidth);   // 768 x 768 on the test surface
        director.setProjection2D();
        FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
        VelaLocalizedString::sharedInstance()->loadXml("strings/strings.xml", nullptr);
        GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
        settings->loadFromText(kSettings, GameDrawSettingManager::kAllParts, GameDrawSettingManager::ToolFileKey::File,
                               false);
        std::vector<Color4B> pixels(720 * 800, kPictureColour);
        m_strPicture = m_folder.file("20261223170000.png");
        testsupport::makeImage(720, 800, pixels, false)->saveToFile(m_strPicture);
        settings->setSavePath(m_strPicture);
        useBuild("colouringbook_google_kr", "en");
        configure(R"({"config": []})");
    }
    static void configure(const std::string& listConfig) { testsupport::configureWithoutGate(listConfig); }
    void TearDown() override {
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        FileUtils::shared().setSearchPaths({""});
        VelaUtil::setCurrentLanguageCode("");
        DataManager::shareInstance()->clearDatas();
        GameDrawSettingManager::shareInstance()->setSavePath("");
        AutoreleasePool::shared().drain();
    }
    static void useBuild(const char* cmsid, const char* language) {
        LocalUtil::setAppCMSId(cmsid);
        VelaUtil::setCurrentLanguageCode(language);
    }
    static void run(Scene* scene) {
        Director& director = Director::shared();
        if (director.getRunningScene()) director.replaceScene(scene);
        else director.runWithScene(scene);
        step(1);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::shared().mainLoop(kFrame);
    }
    // The bursts in the picture area: every child but the framed picture, each a particle system.
    static std::vector<ParticleSystem*> burstsOf(GameEndingScene* ending) {
        std::vector<ParticleSystem*> bursts;
        for (Node* child : ending->getPictureArea()->getChildren())
            if (child != ending->getCanvasNode()) bursts.push_back(dynamic_cast<ParticleSystem*>(child));
        return bursts;
    }

    std::string m_strPicture;   // the saved picture the ending frames and shares
};

std::string shareLine(int target, const std::string& picture, const std::string& text) {
    return "ShareHelper.shareImage(" + std::to_string(target) + ", \"" + picture + "\", \"" + text + "\")";
}
}   // namespace

TEST_F(EndingScene, TheButtonsShareToTheNetworkOfTheStoreAndLanguageWithTheComposedText) {
    configure(R"({"config": [
        {"k": "shareMsg-zh", "v": "看我的画"}, {"k": "weibotag-zh", "v": "#涂色#"},
        {"k": "shareMsg-en", "v": "Look!"}, {"k": "shareMsg-ja", "v": "みて!"},
        {"k": "kakaostorymsg", "v": "우리 아이 그림"}, {"k": "shareurl_kakaostory-ko", "v": "https://k.example/ko"}]})");
    const std::string tags = "#ColouringBook #KidsArt #Colouring #MyLittleArtist";
    const std::string link = "https://go.colouringbook.example/s/";
    const std::string plain = "Check out my kid's coloring work!";
    struct Case {
        const char* cmsid;
        const char* language;
        Lines shares;   // buttons 1, 2, 3
    } cases[] = {
        {"colouringbook_google_kr",
         "ko",
         {shareLine(3, m_strPicture,
                    "우리 아이 그림 #색칠공부 #색칠놀이 #아이그림 #ColouringBook #KidsArt https://k.example/ko"),
          shareLine(0, m_strPicture, plain + " " + link + "fb"),
          shareLine(1, m_strPicture, plain + " " + tags + " " + link + "tw")}},
        {"colouringbook_xiaomi_cn",
         "zh",   // the upper-case suffix finds the lower-case keys
         {shareLine(2, m_strPicture, "看我的画 " + tags + " " + link + "ig"),
          shareLine(1, m_strPicture, "看我的画 " + tags + " " + link + "tw"),
          shareLine(5, m_strPicture, "看我的画 #涂色# " + link + "sw")}},
        {"colouringbook_baidu_cn",
         "en",
         {shareLine(2, m_strPicture, "Look! " + tags + " " + link + "ig"),
          shareLine(0, m_strPicture, "Look! " + link + "fb"),
          shareLine(1, m_strPicture, "Look! " + tags + " " + link + "tw")}},
        {"colouringbook_baidu_cn",
         "ja",   // a Chinese store reads other languages' keys in English
         {shareLine(2, m_strPicture, "Look! " + tags + " " + link + "ig"),
          shareLine(0, m_strPicture, "Look! " + link + "fb"),
          shareLine(1, m_strPicture, "Look! " + tags + " " + link + "tw")}},
        {"colouringbook_google_jp",
         "ja",
         {shareLine(2, m_strPicture, "みて! " + tags + " " + link + "ig"),
          shareLine(0, m_strPicture, "みて! " + link + "fb"),
          shareLine(1, m_strPicture, "みて! " + tags + " " + link + "tw")}},
    };
    for (const Case& c : cases) {
        start();   // a fresh recording
        useBuild(c.cmsid, c.language);
        GameEndingScene* ending = GameEndingScene::create();
        ASSERT_NE(ending, nullptr);
        ending->onClickShareMore1Btn(ending);
        ending->onClickShareMore2Btn(ending);
        ending->onClickShareMore3Btn(ending);
        EXPECT_EQ(recordedCalls("ShareHelper.shareImage"), c.shares) << c.cmsid << " " << c.language;
    }
}

TEST_F(EndingScene, ANetworkWithoutItsAppShowsItsToastAndSharesNothing) {
    // The settings are written before start(), so the host comes up with target 1 as the sole one
    // on the device.
    writeSettings(R"({"shareTargets": [1]})");   // only Twitter is there
    start();
    GameEndingScene* ending = GameEndingScene::create();
    ASSERT_NE(ending, nullptr);
    // Target 0 is not on the list, so this click ends in the toast. The next one goes through,
    // which shows that a refused share does not block a later one.
    ending->onClickShareMore2Btn(ending);   // Facebook
    ending->onClickShareMore3Btn(ending);   // Twitter
    EXPECT_EQ(recordedCalls("HostClientProxy."),
              (Lines{R"(HostClientProxy.onMessageFromClient("toast", "Facebook is not on this device."))"}));
    Lines shares = recordedCalls("ShareHelper.shareImage");
    // The count is asserted first because the next line reads the first element.
    ASSERT_EQ(shares.size(), 1u);
    // rfind with position 0 can match at the start alone, so this compares the beginning of the
    // line and leaves the text open.
    EXPECT_EQ(shares[0].rfind("ShareHelper.shareImage(1, ", 0), 0u) << shares[0];
    // The try is logged for both networks, so the log line is written whether or not the app is
    // there.
    EXPECT_EQ(recordedCalls("ZoGameWebLog."),
              (Lines{R"(ZoGameWebLog.addLogArgs("ShareType", "fb"))", R"(ZoGameWebLog.sendLog("shareTryCount"))",
                     R"(ZoGameWebLog.addLogArgs("ShareType", "tw"))", R"(ZoGameWebLog.sendLog("shareTryCount"))"}));
    EXPECT_EQ(ending->getShareType(), GameEndingScene::kShareTwitter);
}

TEST_F(EndingScene, AShareResultAfterTheSceneLeftReachesNoOne) {
    GameEndingScene* ending = GameEndingScene::create();
    ASSERT_NE(ending, nullptr);
    run(ending);
    // The share makes the scene the handler for the host's answer. That answer waits in a queue
    // until drainCallbacks runs it, so the scene can leave in between.
    ending->onClickShareMore3Btn(ending);
    EXPECT_EQ(ShareHelper::sharedInstance()->getHandler(), ending);

    run(Scene::create());   // the ending leaves and goes before the host answers
    step(2);
    // The scene has taken itself off as handler on its way out. The old pointer is not used again
    // from here on.
    EXPECT_EQ(ShareHelper::sharedInstance()->getHandler(), nullptr);
    // The 1 shows that the answer did arrive, so the test does not pass merely because nothing was
    // sent.
    EXPECT_EQ(bridgetest::drainCallbacks(), 1) << "the host's result arrives and is dropped";
    // The set holds converted paths, so the names are converted in the same way before they are
    // looked up.
    for (const char* sound : {"sound/main/main_sound_btn.wav", "sound/game/game_ending.mp3"})
        EXPECT_EQ(VelaSoundManager::g_SoundManagerLoadedEffectPaths.count(VelaSoundManager::convFilePath(sound)), 0u)
            << sound << " is unloaded when the scene leaves";
}

TEST_F(EndingScene, TheScreenStacksItsLayoutsAboveTheNavigationBarAndFramesTheSavedPicture) {
    writeSettings(R"({"device": {"navigationBarHeight": 40}})");
    start();
    GameEndingScene* ending = dynamic_cast<GameEndingScene*>(GameBase::createGame(2));
    ASSERT_NE(ending, nullptr) << "the ending is game kind 2";
    // Window 768 x 768: bottom bar 136 high at 76.8 - 2 - 4, the buttons 170 high on it,
    // the top bar 130 high; the area takes the rest above the buttons.
    Node* area = ending->getPictureArea();
    EXPECT_FLOAT_EQ(area->getPosition().y, 70.8f + 136 - 2 + 170);
    EXPECT_FLOAT_EQ(area->getContentSize().height, 768 - (76.8f + 130 + 136 + 170 - 2));
    Node* canvas = ending->getCanvasNode();
    EXPECT_FLOAT_EQ(canvas->getPosition().x, 384);
    EXPECT_FLOAT_EQ(canvas->getPosition().y, area->getContentSize().height / 2);
    // The framed picture (the 844-point frame around the 800-point paper) fits the area.
    EXPECT_FLOAT_EQ(canvas->getScale(), 0.95f * area->getContentSize().height / 844) << "taller than the area";

    run(ending);
    Director::shared().drawFrame(ending);
    Image* frame = Director::shared().readFramePixels();
    ASSERT_NE(frame, nullptr);
    // The canvas's centre is at design (384, 374.8 + 128.6); 90 points left of it, before the
    // first stars fall, the picture shows (one design point is 1/12 pixel).
    int x = static_cast<int>((384 - 90) / 12.0f), y = 64 - static_cast<int>((374.8f + 128.6f) / 12.0f);
    EXPECT_EQ(testsupport::pixelAt(frame, x, y), kPictureColour);
    // Below the bottom bar (design y 0 to 70.8) the ground goes on to the screen's edge: the
    // pack's grass green at the left and right, where no particle rises.
    const Color4B ground{0x6C, 0xC6, 0x53, 255};
    for (int column : {1, 62})
        for (int row : {58, 63}) {
            const Color4B pixel = testsupport::pixelAt(frame, column, row);
            EXPECT_NEAR(pixel.r, ground.r, 3) << column << ", " << row << ": " << pixel;
            EXPECT_NEAR(pixel.g, ground.g, 3) << column << ", " << row << ": " << pixel;
            EXPECT_NEAR(pixel.b, ground.b, 3) << column << ", " << row << ": " << pixel;
        }
}

TEST_F(EndingScene, OneFrameShowsAroundThePictureWhetherTheSavedFileIsFramedOrBare) {
    struct Case {
        int width, height;   // the saved file's pixels
        bool layoutFrame;    // the layout's frame shows
    } cases[] = {
        {764, 844, false},   // as the canvas saves it: the picture in game/img/frame.png
        {720, 800, true},    // a bare picture of the drawing area's size
        {764, 800, true},    // only as wide as the frame
    };
    for (const Case& c : cases) {
        std::vector<Color4B> pixels(static_cast<size_t>(c.width) * c.height, kPictureColour);
        testsupport::makeImage(c.width, c.height, pixels, false)->saveToFile(m_strPicture);
        TextureCache::shared().removeTextureForKey(m_strPicture);   // the file is read again
        GameEndingScene* ending = GameEndingScene::create();
        ASSERT_NE(ending, nullptr);
        auto* frame = dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(ending->getCanvasNode(), "frame", false));
        auto* picture = dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(ending->getCanvasNode(), "sketch", false));
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 764) << "the pack's frame, a border of 22 points";
        EXPECT_EQ(frame->getTexture()->getPixelsHigh(), 844);
        EXPECT_TRUE(picture->isVisible()) << c.width << " x " << c.height;
        EXPECT_EQ(picture->getTexture()->getPixelsWide(), c.width);
        EXPECT_EQ(frame->isVisible(), c.layoutFrame) << c.width << " x " << c.height;
    }
}

TEST_F(EndingScene, EachShareButtonShowsTheIconOfTheNetworkItOpens) {
    const std::string share = "game/img/share/btn_share_";
    struct Case {
        const char* cmsid;
        const char* language;
        const char* icons[3];   // buttons 1, 2, 3
    } cases[] = {
        {"colouringbook_google_kr", "ko", {"ks", "fb", "tw"}},   // KakaoStory for Korean
        {"colouringbook_google_kr", "KO", {"ks", "fb", "tw"}},
        {"colouringbook_google_kr", "en", {"ig", "fb", "tw"}},
        {"colouringbook_google_jp", "zh", {"ig", "tw", "sw"}},   // Twitter and Weibo for Chinese
        {"colouringbook_xiaomi_cn", "zh", {"ig", "tw", "sw"}},
        {"colouringbook_baidu_cn", "ko", {"ig", "fb", "tw"}},   // no KakaoStory in a Chinese store
        {"colouringbook_qihoo360_cn", "en", {"ig", "fb", "tw"}},
    };
    for (const Case& c : cases) {
        useBuild(c.cmsid, c.language);
        GameEndingScene* ending = GameEndingScene::create();
        ASSERT_NE(ending, nullptr);
        for (int button = 1; button <= 3; ++button) {
            std::string tag = "btnShare" + std::to_string(button);
            auto* item = dynamic_cast<MenuItemSprite*>(VelaUtil::findFirstChildByTag(ending, tag, false));
            ASSERT_NE(item, nullptr) << tag;
            Texture2D* icon = TextureCache::shared().addImage(share + c.icons[button - 1] + ".png");
            ASSERT_NE(icon, nullptr) << c.icons[button - 1] << ": in the pack";
            for (Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
                auto* sprite = dynamic_cast<Sprite*>(image);
                ASSERT_NE(sprite, nullptr) << tag;
                EXPECT_EQ(sprite->getTexture(), icon) << c.cmsid << " " << c.language << " " << tag;
            }
            // The icon's name is the code of the network the button opens.
            int opened = GameEndingScene::shareTypeForButton(button, GameEndingScene::isChineseStore(), c.language);
            EXPECT_EQ(GameEndingScene::shareCode(opened), c.icons[button - 1])
                << c.cmsid << " " << c.language << " " << tag;
        }
    }
}

TEST_F(EndingScene, TheStarsFallAcrossTheWholeWidthNotInOneColumn) {
    GameEndingScene* ending = GameEndingScene::create();
    ASSERT_NE(ending, nullptr);
    run(ending);
    // Every live star's x (world points, the window 768 wide) over three seconds of frames.
    std::vector<float> xs;
    for (int frame = 0; frame < 180; ++frame) {
        step(1);
        for (ParticleSystem* burst : burstsOf(ending)) {
            ASSERT_NE(burst, nullptr) << "a burst is the layout's particle system";
            for (const ParticleSystem::Particle& particle : burst->getParticles()) xs.push_back(particle.position.x);
        }
    }
    ASSERT_GT(xs.size(), 100u);
    auto [lowest, highest] = std::minmax_element(xs.begin(), xs.end());
    EXPECT_GT(*highest - *lowest, 0.9f * 768) << "from " << *lowest << " to " << *highest;
    // Not a column with a few strays: each quarter of the width has its share of the stars.
    for (int quarter = 0; quarter < 4; ++quarter) {
        float left = 192.0f * quarter, right = left + 192;
        auto inQuarter = std::count_if(xs.begin(), xs.end(), [&](float x) { return x >= left && x < right; });
        EXPECT_GT(inQuarter, static_cast<long>(xs.size() / 10)) << "quarter " << quarter << " of " << xs.size();
    }
}

TEST_F(EndingScene, AnAreaFourHundredHighRisesTwentyOneBurstsThatGoWithTheirLastStar) {
    GameEndingScene* ending = GameEndingScene::create();
    ASSERT_NE(ending, nullptr);
    ending->getPictureArea()->setContentSize(Size(768, 400));
    run(ending);
    step(30);
    std::vector<ParticleSystem*> bursts = burstsOf(ending);
    ASSERT_EQ(bursts.size(), 21u);
    for (size_t i = 0; i < bursts.size(); ++i) {
        ParticleSystem* particles = bursts[i];
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->getPosition(), Point(384, 20.0f * i));
        EXPECT_EQ(particles->getEmissionRate(), 30);
        const Color4F& start = particles->getStartColor();
        EXPECT_TRUE((start == Color4F{1, 0, 0, 1}) || (start == Color4F{0, 1, 0, 1})) << "a particle colour, opaque";
        EXPECT_EQ(particles->getEndColor(), (Color4F{1, 1, 1, 0}));
    }
    // Each burst stays while it shows a star and not a frame longer (its stars live up to
    // 1.6 s: the last of them are no longer cut off at a fixed 1.2 s).
    int frames = 0;
    for (; frames < 120 && !burstsOf(ending).empty(); ++frames) {
        step(1);
        for (ParticleSystem* burst : burstsOf(ending))
            EXPECT_TRUE(burst->isActive() || burst->getParticleCount() > 0)
                << "a burst with no star left, frame " << frames;
    }
    EXPECT_TRUE(burstsOf(ending).empty()) << "the last burst goes with its last star";
    EXPECT_GT(frames, 63) << "the stars of the last burst live longer than 1.2 s";
}

TEST_F(EndingScene, AtRestItDrawsNothingAndKeepsItsPixelsUntilATap) {
    GameEndingScene* ending = GameEndingScene::create();
    ASSERT_NE(ending, nullptr);
    run(ending);
    Director& director = Director::shared();
    // The stars rise, fall and fade out (a frame whose stars are all off the screen draws
    // nothing already); the rest begins with the first frame not drawn after the last burst.
    int frames = 0;
    for (; frames < 300 && (director.wasLastFrameDrawn() || !burstsOf(ending).empty()); ++frames) step(1);
    ASSERT_FALSE(director.wasLastFrameDrawn()) << "the ending still draws after 5 s";
    EXPECT_TRUE(burstsOf(ending).empty()) << "at rest with a burst still in the area";
    Image* atRest = director.readFramePixels();
    ASSERT_NE(atRest, nullptr);
    atRest->retain();
    for (int i = 0; i < 60; ++i) {
        step(1);
        EXPECT_FALSE(director.wasLastFrameDrawn()) << "an idle frame " << i << " is drawn";
        EXPECT_EQ(stats::lastFrame().pixelsShaded, 0u) << "an idle frame " << i << " shades";
    }
    Image* later = director.readFramePixels();
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(later->getDataLen(), atRest->getDataLen());
    EXPECT_TRUE(std::equal(atRest->getData(), atRest->getData() + atRest->getDataLen(), later->getData()))
        << "the surface kept the picture at rest";
    atRest->release();
    // A finger on the home button shows it pressed: that frame draws.
    std::vector<MenuItem*> items;
    VelaUtil::findAllChildsByClass(ending, items);
    auto home = std::find_if(items.begin(), items.end(), [](MenuItem* item) { return item->hasStringTag("btnHome"); });
    ASSERT_NE(home, items.end()) << "the top bar's home button";
    const Size size = (*home)->getContentSize();
    const Point onHome = director.convertToUI((*home)->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
    director.getTouchDispatcher().handleTouchesBegin({{1, onHome}});
    step(1);
    EXPECT_TRUE(director.wasLastFrameDrawn()) << "the frame after a finger on the home button is not drawn";
    director.getTouchDispatcher().handleTouchesCancel({{1, onHome}});
}

TEST_F(EndingScene, HomeAndTheBackKeyLeaveWithTheirOwnLastAction) {
    struct Case {
        bool backKey;
        const char* lastAction;
    } cases[] = {{false, "btnhome"}, {true, "btnhome_backkey"}};
    for (const Case& c : cases) {
        start();
        GameEndingScene* ending = GameEndingScene::create();
        ASSERT_NE(ending, nullptr);
        run(ending);
        const std::string buttonSound = VelaSoundManager::convFilePath("sound/main/main_sound_btn.wav");
        SimpleAudioEngine::shared().unloadEffect(buttonSound);   // preloaded on entering; loaded again when played
        if (c.backKey) {
            ending->keyBackClicked();
        } else {
            std::vector<MenuItem*> items;
            VelaUtil::findAllChildsByClass(ending, items);
            auto home =
                std::find_if(items.begin(), items.end(), [](MenuItem* item) { return item->hasStringTag("btnHome"); });
            ASSERT_NE(home, items.end()) << "the top bar's home button";
            (*home)->activate();   // through the selector the layout names
        }
        EXPECT_EQ(recordedCalls("ZoGameWebLog."),
                  (Lines{"ZoGameWebLog.addLogArgs(\"last_act\", \"" + std::string(c.lastAction) + "\")",
                         R"(ZoGameWebLog.sendLog("game_ending"))"}))
            << c.lastAction;
        EXPECT_EQ(SimpleAudioEngine::shared().isEffectLoaded(buttonSound), !c.backKey)
            << "the button sound, not the back key's";
    }
}

TEST_F(EndingScene, TheNextPictureButtonOpensTheCanvasOnThePictureAfterThisOne) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    settings->updateSetting(false);   // the pack's menu and draw menus
    settings->updateMainMenu();
    ZoGameProperty::sharedInstance()->setInt("game_menu_selected_id", 2);
    const int next = settings->getNextPictureId(2);
    ASSERT_GT(next, 0);
    ASSERT_NE(next, 2);
    start();
    GameEndingScene* ending = GameEndingScene::create();
    ASSERT_NE(ending, nullptr);
    run(ending);
    std::vector<MenuItem*> items;
    VelaUtil::findAllChildsByClass(ending, items);
    auto button =
        std::find_if(items.begin(), items.end(), [](MenuItem* item) { return item->hasStringTag("btnNextPicture"); });
    ASSERT_NE(button, items.end()) << "the top's next-picture button";
    (*button)->activate();   // through the selector the layout names

    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("game_menu_selected_id", 0), next);
    EXPECT_EQ(recordedCalls("ZoGameWebLog."),
              (Lines{R"(ZoGameWebLog.addLogArgs("last_act", "btnnext"))", R"(ZoGameWebLog.sendLog("game_ending"))"}));
    step(30);   // the cross-fade
    Scene* running = Director::shared().getRunningScene();
    ASSERT_NE(running, ending);
    EXPECT_NE(VelaUtil::findFirstChildByTag(running, "draw", true), nullptr) << "a canvas, on the next picture";
}
