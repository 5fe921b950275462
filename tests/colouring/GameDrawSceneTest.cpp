// The draw scene on real pixels: strokes, fills, stickers through the
// composition, the dab counts, history and undo, saving the framed picture,
// the album's answers, the canvas at screen density across a lost context.
//
// The fixture's picture is 32 x 32 points: a black wall down the middle
// (x 15-16), a colour image red above y 16 and yellow below, white paper.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "colouring/GameDrawScene.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PermissionService.h"
#include "engine/render/BackgroundPngWriter.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "framework/VelaSoundManager.h"
#include "scenebase/KeptWork.h"
#include "support/GLTestEnvironment.h"
#include "support/HeldPngWriter.h"
#include "support/Pixels.h"

using namespace engine;
using testsupport::pixelAt;

namespace {
// Checks GameDrawScene pixel by pixel on a tiny picture whose images, layouts and tool settings
// the fixture writes itself. A test picks a tool, sends touches straight to the scene's drawing
// area and reads the canvas back as an image. A move is only queued; onUpdatePendingDraws() or the
// end of the stroke draws it, and a finished operation adds a snapshot to the history. Touch
// points have y up while image rows count from the top, so point y 28 is found near row 4. Search
// paths, settings, sounds and permissions are shared by the process and are set or restored around
// each test.
constexpr int kSide = 32;
constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

// Tools of draw menu 0 (brush 8); draw menu 1 has one crayon with brush 40.
enum Tool { kCrayon, kMagicCrayon, kPaint, kMagicPaint, kGlitter, kSticker };

// A printf format: useMenuType() fills the one %s, so a literal percent sign added here must be
// doubled. Tool indices run through color_list first and then file_list, which makes the sticker
// tool 5; the Tool enum has to follow the same order.
const char* kSettings = R"json({
  "menu_list": [{"visible": true, "menu_id": 1, "menu_type": "%s"}],
  "settings": [
    {"default_tool_id": 0, "brush_size": 8,
     "color_list": [{"type": "crayon", "color": "#ff0000"}, {"type": "magic_crayon", "color": "#000000"},
                    {"type": "paint", "color": "#00ff00"}, {"type": "magic_paint", "color": "#000000"},
                    {"type": "glitter", "color": "#000000"}],
     "file_list": [{"type": "sticker", "file": "game/img/sticker.png", "color": "#000000"}]},
    {"default_tool_id": 0, "brush_size": 40, "color_list": [{"type": "crayon", "color": "#ff0000"}]}]})json";

// The cast comes before the multiplication, so the product is computed as size_t and not as int.
Image* solid(int width, int height, Color4B colour) {
    return testsupport::makeImage(width, height, std::vector<Color4B>(static_cast<size_t>(width) * height, colour));
}

// An image whose pixel (x, y) is `paint(x, y)`.
template <typename Paint>
Image* painted(int width, int height, Paint paint) {
    std::vector<Color4B> pixels;
    // Rows go on the outside because makeImage() takes the pixels row by row from the top. In
    // `paint`, y 0 is therefore the top row, unlike in drawing-area points.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(paint(x, y));
    return testsupport::makeImage(width, height, pixels);
}

// A null image equals nothing, not even another null. The sizes are compared before the bytes, so
// memcmp with the first image's length does not run past the second.
bool sameImage(Image* a, Image* b) {
    return a && b && a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight() &&
           std::memcmp(a->getData(), b->getData(), a->getDataLen()) == 0;
}

// Looks for the converted path in the set of effects loaded so far. SetUp empties that set, so a
// hit means that this test caused the sound.
bool soundWasPlayed(const char* name) {
    return VelaSoundManager::g_SoundManagerLoadedEffectPaths.count(VelaSoundManager::convFilePath(name)) > 0;
}

class GameDrawSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        Director::shared().setProjection2D();
        writeAssets();
        m_savedPaths = FileUtils::shared().getSearchPaths();
        m_savedWritable = FileUtils::shared().getWritablePath();
        FileUtils::shared().setSearchPaths({m_assets.path()});
        FileUtils::shared().setWritablePath(m_files.path() + "/");
        useMenuType("game_item");
        GameDrawScene::setPictureIdReader([] { return 1; });
        VelaSoundManager::g_SoundManagerLoadedEffectPaths.clear();
    }
    void TearDown() override {
        KeptWork::shared().waitUntilWritten(5);   // nothing of this test is written into the next one's folder
        BackgroundPngWriter::shared().waitUntilWritten(5);
        BackgroundPngWriter::shared().deliverFinished();
        GameDrawScene::setPictureIdReader(nullptr);
        PermissionService::shared().setResolver(
            [](const PermissionRequest&, std::function<void(bool)> answer) { answer(true); });
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        TextureCache::shared().removeAllTextures();
        FileUtils::shared().setSearchPaths(m_savedPaths);
        FileUtils::shared().setWritablePath(m_savedWritable);
    }

    // write() first makes an empty file and gives its full path, then the image is saved over it.
    // A failed ASSERT leaves only this helper; the test itself goes on, marked as failed.
    void save(const std::string& name, Image* image) { ASSERT_TRUE(image->saveToFile(m_assets.write(name, ""))); }

    void writeAssets() {
        m_assets.write("game/game_main_bg.ccbi", R"json({"root": {"class": "Node"}})json");
        m_assets.write("game/game_canvas.ccbi",
                       R"json({"root": {"class": "Node", "properties": {"contentSize": [32, 32]},
          "children": [
            {"class": "Sprite", "memberVariable": "@tag(sketch);",
             "properties": {"displayFrame": "game/img/sketch/1.png", "position": [16, 16], "visible": false}},
            {"class": "Node", "memberVariable": "@tag(draw);",
             "properties": {"contentSize": [32, 32], "anchorPoint": [0.5, 0.5], "position": [16, 16]}}]}})json");
        save("game/img/sketch/1.png",
             painted(kSide, kSide, [](int x, int) { return x == 15 || x == 16 ? kBlack : kClear; }));
        save("game/img/sketch/1_half.png",
             painted(16, 16, [](int x, int) { return x == 7 || x == 8 ? kBlack : kClear; }));
        save("game/img/canvas_half.png", solid(16, 16, kClear));
        save("game/img/color/1.png", painted(kSide, kSide, [](int, int y) { return y < 16 ? kRed : kYellow; }));
        save("game/img/canvas_draw.png", solid(kSide, kSide, kWhite));
        save("game/img/crayon.png", solid(40, 40, kWhite));
        save("game/img/spray.png", solid(40, 40, kWhite));
        save("game/img/glitter/4.png", solid(kSide, kSide, Color4B{0, 255, 255, 255}));
        save("game/img/sticker.png", solid(4, 4, Color4B{255, 0, 255, 255}));
        // The frame: 44 x 44, a green ring two pixels wide, two pixels in from the edge.
        save("game/img/frame.png", painted(44, 44, [](int x, int y) {
                 auto ring = [](int v) { return v == 2 || v == 3 || v == 40 || v == 41; };
                 bool inside = x >= 2 && x <= 41 && y >= 2 && y <= 41;
                 return inside && (ring(x) || ring(y)) ? kGreen : kClear;
             }));
    }

    static void useMenuType(const char* menuType) {
        char text[2048];
        // snprintf cuts a text that does not fit, which would leave broken JSON, so the buffer
        // must grow along with kSettings.
        std::snprintf(text, sizeof text, kSettings, menuType);
        ASSERT_TRUE(GameDrawSettingManager::shareInstance()->loadFromText(
            text, GameDrawSettingManager::kAllParts, GameDrawSettingManager::ToolFileKey::File, false));
    }
    // A tool index has meaning only within its menu: tool 0 is the crayon with brush 8 in menu 0
    // and the one with brush 40 in menu 1. The menu is therefore set first.
    static void selectTool(int tool, int menu = 0) {
        GameDrawSettingManager::shareInstance()->setMenuIndex(menu);
        GameDrawSettingManager::shareInstance()->setToolIndex(tool);
    }

    // A touch event on the drawing area at `p` (drawing-area points).
    static void touch(GameDrawScene* scene, int eventCode, Point p, int touchId = 0) {
        Point world = scene->getDrawNode()->convertToWorldSpace(p);
        Touch* finger = Touch::create(touchId, Director::shared().convertToUI(world));
        scene->onTouchEvent(scene->getDrawNode(), finger, eventCode);
    }
    static void stroke(GameDrawScene* scene, const std::vector<Point>& path) {
        touch(scene, VelaScene::kTouchBegan, path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            touch(scene, VelaScene::kTouchMoved, path[i]);
            scene->onUpdatePendingDraws(0);
        }
        touch(scene, VelaScene::kTouchEnded, path.back());
    }
    static void tap(GameDrawScene* scene, Point p) {
        touch(scene, VelaScene::kTouchBegan, p);
        touch(scene, VelaScene::kTouchEnded, p);
    }
    // Does for a save what the main loop's frames do (the frame's image arrives, the
    // permissions are answered, the written picture's answer is delivered) until `done`, at
    // most 5 s.
    template <typename Done>
    static void stepSaving(Done done) {
        for (int frame = 0; frame < 2500; ++frame) {
            TextureCache::shared().processAsyncLoads();
            PermissionService::shared().deliverAnswers();
            BackgroundPngWriter::shared().deliverFinished();
            if (done()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "the save did not get there within 5 s";
    }
    // The frames after a save tap, until its picture is written and its answers are delivered.
    static void finishSaving() {
        stepSaving(
            [] { return !TextureCache::shared().hasPendingAsyncLoads() && !BackgroundPngWriter::shared().isBusy(); });
        PermissionService::shared().deliverAnswers();   // the album's, asked once the picture was written
    }
    // The files in the pictures folder, by name.
    static std::vector<std::string> picturesSaved() {
        std::vector<std::string> names;
        std::error_code none;
        for (const auto& entry : std::filesystem::directory_iterator(GameDrawScene::pictureFolder(), none))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The lines of message boxes in a log (the host's message box logs without a host).
    static size_t messagesOf(const std::string& log) {
        size_t count = 0;
        for (size_t at = log.find("ZoGameMsgBox"); at != std::string::npos; at = log.find("ZoGameMsgBox", at + 1))
            ++count;
        return count;
    }
    // The lines one failure message leaves in the log.
    static size_t linesOfOneMessage(GameDrawScene* scene) {
        testsupport::LogCapture log;
        scene->onCameraProxyRegisterPhotoAlbumComplete(nullptr, GameDrawScene::kAlbumUnknownFailure);
        return messagesOf(log.text());
    }
    static GameDrawScene* makeScene() {
        GameDrawScene* scene = GameDrawScene::create();
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // A picture pixel by drawing-area point, rows from the top.
    static Color4B at(Image* picture, int x, int yFromTop) { return pixelAt(picture, x, yFromTop); }

    // The first folder is searched for assets, the second is the writable path where saved
    // pictures go. Keeping them apart lets a test block the pictures folder without touching the
    // assets.
    testsupport::TempDir m_assets;
    testsupport::TempDir m_files;
    std::vector<std::string> m_savedPaths;
    std::string m_savedWritable;
};
}   // namespace

TEST_F(GameDrawSceneTest, CanvasStartsWhiteWithTheLinesAndOneSnapshot) {
    GameDrawScene* scene = makeScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getCanvas(), nullptr);
    Image* picture = scene->getCanvas()->createImage();
    EXPECT_EQ(at(picture, 4, 4), kWhite);
    EXPECT_EQ(at(picture, 15, 20), kBlack);
    // The blank picture is itself a snapshot. It is what the first undo returns to, and the reason
    // why later tests count one more than their operations.
    EXPECT_EQ(scene->getDrawHistory().size(), 1u);
    EXPECT_EQ(GameBase::createGame(1) != nullptr, true) << "the canvas is kind 1";
}

TEST_F(GameDrawSceneTest, APictureWithoutItsLineDrawingIsNotMadeAndTheLogNamesTheFile) {
    GameDrawScene::setPictureIdReader([] { return 99; });
    testsupport::LogCapture log;
    EXPECT_EQ(GameBase::createGame(SceneKind::Canvas), nullptr);
    EXPECT_TRUE(
        log.contains("GameDrawScene: picture 99 cannot be coloured: its line drawing game/img/sketch/99.png "
                     "cannot be loaded (the content pack makes it from drawings/99.svg)"))
        << log.text();
    EXPECT_TRUE(log.contains("SceneRegistry: the canvas could not be made")) << log.text();
}

TEST_F(GameDrawSceneTest, StrokesRevealTheirSourceUnderTheLines) {
    struct Case {
        Tool tool;
        Color4B above, below;   // expected at rows 8 and 24, left of the wall
    } cases[] = {
        {kCrayon, kRed, kRed},
        {kMagicCrayon, kRed, kYellow},   // the colour image's own pixels, upright
        {kGlitter, Color4B{0, 255, 255, 255}, Color4B{0, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        GameDrawScene* scene = makeScene();
        selectTool(c.tool);
        stroke(scene, {Point(12, 2), Point(12, 10), Point(12, 18), Point(12, 26), Point(12, 30)});
        // Brush 8 around x 16 covers both wall columns and ends near x 20. Column 15 must still be
        // black afterwards, and column 24 is out of reach.
        stroke(scene, {Point(16, 2), Point(16, 30)});   // along the wall: the lines stay on top
        Image* picture = scene->getCanvas()->createImage();
        // Row 8 lies in the red half of the colour image and row 24 in the yellow one. Swapped
        // colours for the magic crayon would mean that its source is drawn upside down.
        EXPECT_EQ(at(picture, 12, 8), c.above) << "tool " << c.tool;
        EXPECT_EQ(at(picture, 12, 24), c.below) << "tool " << c.tool;
        EXPECT_EQ(at(picture, 15, 16), kBlack) << "tool " << c.tool;
        EXPECT_EQ(at(picture, 24, 16), kWhite) << "tool " << c.tool << ": beyond the dabs";
        EXPECT_EQ(scene->getDrawHistory().size(), 3u);
    }
}

TEST_F(GameDrawSceneTest, MagicPaintFillsTheRegionWithTheColourImageAndPlaysTheSound) {
    GameDrawScene* scene = makeScene();
    selectTool(kCrayon);
    // This dab stays around (28, 28), in the top rows right of the wall, so it touches neither the
    // filled side nor the pixel at (24, 10) that must stay white.
    tap(scene, Point(28, 28));   // opens the crayon sound's window, which a fill tap does not wait for
    EXPECT_TRUE(soundWasPlayed("sound/game/coloring_02.mp3"));
    selectTool(kMagicPaint);
    tap(scene, Point(4, 20));
    Image* picture = scene->getCanvas()->createImage();
    // Three columns from the edge towards the wall, each in both halves of the colour image: the
    // whole region is filled, and each pixel takes the image's colour at its own place.
    for (int x : {0, 6, 11}) {
        EXPECT_EQ(at(picture, x, 4), kRed) << x;
        EXPECT_EQ(at(picture, x, 28), kYellow) << x;
    }
    EXPECT_EQ(at(picture, 16, 10), kBlack) << "the lines on top";
    EXPECT_EQ(at(picture, 24, 10), kWhite) << "the other side of the wall";
    EXPECT_TRUE(soundWasPlayed("sound/game/paint_02.mp3"));
    // The blank picture, the crayon's dab and the fill: a fill is one undo step just like a
    // stroke.
    EXPECT_EQ(scene->getDrawHistory().size(), 3u);
}

TEST_F(GameDrawSceneTest, EmptyPageFillIsTheToolColourUnderTheColourImageWithoutSound) {
    // The settings and the new colour image must be in place before the scene is created. This
    // menu type makes a paint tap fill the whole page instead of a region.
    useMenuType("game_item_empty");
    // The page's colour image: opaque red above, transparent below.
    save("game/img/color/1.png", painted(kSide, kSide, [](int, int y) { return y < 16 ? kRed : kClear; }));
    GameDrawScene* scene = makeScene();
    selectTool(kPaint);
    tap(scene, Point(24, 8));
    Image* picture = scene->getCanvas()->createImage();
    // The colour image lies over the tool's green, so its opaque half hides the green and its
    // transparent half lets it through.
    EXPECT_EQ(at(picture, 24, 4), kRed);
    EXPECT_EQ(at(picture, 24, 28), kGreen);
    EXPECT_EQ(at(picture, 15, 28), kGreen) << "no lines: the whole page";
    EXPECT_FALSE(soundWasPlayed("sound/game/paint_02.mp3"));
}

TEST_F(GameDrawSceneTest, StickerLandsCentredAtItsNaturalSize) {
    GameDrawScene* scene = makeScene();
    selectTool(kSticker);
    tap(scene, Point(8, 24));   // 4 x 4 around (8, 24): rows 6-9 from the top
    Image* picture = scene->getCanvas()->createImage();
    // Opposite corners of the sticker, then the pixels right beside them. Together they would show
    // a shift or a change of size by a single pixel.
    EXPECT_EQ(at(picture, 6, 6), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(at(picture, 9, 9), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(at(picture, 5, 6), kWhite);
    EXPECT_EQ(at(picture, 10, 9), kWhite);
}

// Brush 40: a dab every 10 points along the path from the first, at the touch-down, whatever the moves.
TEST_F(GameDrawSceneTest, MovesQueueDabsAQuarterBrushApartCarriedFromMoveToMove) {
    struct Case {
        std::vector<float> moves;        // distances moved right, one move each
        std::vector<int> dabs;           // the dabs each move queues (no record for 0)
        std::vector<float> firstDabAt;   // x of each record's first dab
    } cases[] = {
        {{100}, {10}, {11}},
        {{20}, {2}, {11}},
        {{30}, {3}, {11}},
        {{5}, {0}, {}},
        {{15, 15}, {1, 2}, {11, 21}},
        {{4, 4, 4}, {0, 0, 1}, {11}},
    };
    for (const Case& c : cases) {
        GameDrawScene* scene = makeScene();
        selectTool(0, /*menu=*/1);
        // Points outside the 32-point area are not accepted, so the area is grown for this count.
        scene->getDrawNode()->setContentSize(Size(200, 200));
        touch(scene, VelaScene::kTouchBegan, Point(1, 1));
        scene->onUpdatePendingDraws(0);
        float x = 1;
        std::vector<float> firsts;
        for (size_t i = 0; i < c.moves.size(); ++i) {
            x += c.moves[i];
            touch(scene, VelaScene::kTouchMoved, Point(x, 1));
            const auto& queued = scene->getPendingDraws();
            ASSERT_EQ(queued.size(), c.dabs[i] ? 1u : 0u) << "move " << i;
            if (queued.empty()) continue;
            EXPECT_EQ(queued.front().count, c.dabs[i]) << "move " << i;
            firsts.push_back(queued.front().from.x);
            EXPECT_NEAR(queued.front().to.x - queued.front().from.x, 10.0f * c.dabs[i], 1e-3f);
            scene->onUpdatePendingDraws(0);
        }
        ASSERT_EQ(firsts.size(), c.firstDabAt.size());
        for (size_t i = 0; i < firsts.size(); ++i) EXPECT_NEAR(firsts[i], c.firstDabAt[i], 1e-3f);
    }
}

// Brush 8 (square dabs of 8 points here), a dab every 2 points: the move to 20 ends on a dab, the lift
// at 23 gets one at 22 and one of its own, reaching column 26; column 27 stays white.
TEST_F(GameDrawSceneTest, AStrokeReachesThePointWhereTheFingerLifted) {
    GameDrawScene* scene = makeScene();
    selectTool(kCrayon);
    touch(scene, VelaScene::kTouchBegan, Point(2, 16));
    touch(scene, VelaScene::kTouchMoved, Point(20, 16));
    touch(scene, VelaScene::kTouchEnded, Point(23, 16));
    Image* picture = scene->getCanvas()->createImage();
    EXPECT_EQ(at(picture, 26, 16), kRed);
    EXPECT_EQ(at(picture, 27, 16), kWhite);
}

// A second finger long after the first (beyond the pinch window) is no pinch and draws nothing.
TEST_F(GameDrawSceneTest, AStrokeLiftedOutsideIsOneStepAndALaterFingerDoesNothing) {
    GameDrawScene* scene = makeScene();
    selectTool(kCrayon);
    touch(scene, VelaScene::kTouchBegan, Point(4, 28));
    scene->onUpdateHands(GameDrawScene::kPinchWindow + 0.1f);
    touch(scene, VelaScene::kTouchBegan, Point(28, 28), /*touchId=*/1);
    touch(scene, VelaScene::kTouchMoved, Point(8, 28));
    touch(scene, VelaScene::kTouchMoved, Point(60, 28));   // outside: ignored
    EXPECT_EQ(scene->getPendingDraws().size(), 2u);
    touch(scene, VelaScene::kTouchEnded, Point(60, 28));
    EXPECT_FALSE(scene->isStrokeActive());
    EXPECT_TRUE(scene->getPendingDraws().empty());
    EXPECT_EQ(scene->getDrawHistory().size(), 2u);
    Image* picture = scene->getCanvas()->createImage();
    EXPECT_EQ(at(picture, 6, 4), kRed);
    EXPECT_EQ(at(picture, 28, 4), kWhite) << "the second finger drew nothing";
}

TEST_F(GameDrawSceneTest, SevenOperationsAndSevenUndosEndAtThePictureAfterTheSecond) {
    // At one pixel a point, and at 64 / 91 (a 540-pixel screen's 0.70): 32 points are 22 whole pixels.
    for (int designWidth : {0, 91}) {
        if (designWidth)
            Director::shared().setDesignResolutionSize(designWidth, designWidth, ResolutionPolicy::FixedWidth);
        GameDrawScene* scene = makeScene();
        selectTool(kCrayon);
        std::vector<Image*> after;
        for (int i = 0; i < 7; ++i) {
            tap(scene, Point(4 + 4 * i, 4 + 3 * i));
            after.push_back(scene->getCanvas()->createImage());
        }
        EXPECT_EQ(scene->getDrawHistory().size(), static_cast<size_t>(GameDrawScene::kHistoryLimit));
        scene->onClickUndoBtn(nullptr);
        EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), after[5]))
            << "one undo: the picture before the last; design width " << designWidth;
        for (int i = 1; i < 7; ++i) scene->onClickUndoBtn(nullptr);
        EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), after[1])) << "design width " << designWidth;
        EXPECT_EQ(scene->getDrawHistory().size(), 1u);
    }
}

TEST_F(GameDrawSceneTest, UndoRightAwayKeepsTheBlankPicture) {
    GameDrawScene* scene = makeScene();
    Image* blank = scene->getCanvas()->createImage();
    scene->onClickUndoBtn(nullptr);
    // The last snapshot is never taken away, so an undo without any operation leaves both the
    // canvas and the history as they were.
    EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), blank));
    EXPECT_EQ(scene->getDrawHistory().size(), 1u);
}

TEST_F(GameDrawSceneTest, FastStrokesAndFillsGiveThePixelsOfTheFullCanvasPasses) {
    auto draw = [&](bool fast) {
        GameDrawScene* scene = makeScene();
        scene->setFastStrokesEnabled(fast);
        const std::vector<Point> path = {Point(1, 1), Point(9, 5), Point(20, 14), Point(31, 31), Point(3, 30)};
        for (Tool tool : {kCrayon, kMagicCrayon, kGlitter, kCrayon}) {
            selectTool(tool);
            stroke(scene, path);
        }
        // Fills over the strokes, each on one side of the wall, the second clearing the first's mask.
        for (Tool tool : {kPaint, kMagicPaint, kPaint}) {
            selectTool(tool);
            tap(scene, tool == kMagicPaint ? Point(4, 28) : Point(24, 4));
        }
        return scene->getCanvas()->createImage();
    };
    for (bool doubleDensity : {false, true}) {
        if (doubleDensity) Director::shared().setDesignResolutionSize(32, 32, ResolutionPolicy::FixedWidth);
        Image* fast = draw(true);
        Image* literal = draw(false);
        EXPECT_TRUE(sameImage(fast, literal)) << "double density: " << doubleDensity;
        const int density = doubleDensity ? 2 : 1;
        EXPECT_NE(at(fast, 20 * density, 18 * density), kWhite) << "the strokes drew";
    }
}

TEST_F(GameDrawSceneTest, CanvasAtScreenDensityKeepsItsPixelsAcrossALostContext) {
    Director::shared().setDesignResolutionSize(32, 32, ResolutionPolicy::FixedWidth);   // 2 pixels a point
    enum Loss { kNone, kWarnedMidStroke, kUnwarnedBetweenStrokes };
    auto draw = [&](Loss loss) {
        GameDrawScene* scene = makeScene();
        selectTool(kMagicCrayon);
        touch(scene, VelaScene::kTouchBegan, Point(4, 4));
        touch(scene, VelaScene::kTouchMoved, Point(12, 20));
        scene->onUpdatePendingDraws(0);
        std::string error;
        if (loss == kWarnedMidStroke) {
            EXPECT_TRUE(testsupport::loseGLContext(/*warned=*/true, &error)) << error;
        }
        touch(scene, VelaScene::kTouchMoved, Point(26, 26));
        touch(scene, VelaScene::kTouchEnded, Point(26, 26));
        if (loss == kUnwarnedBetweenStrokes) {
            // The snapshots on the GPU go with the context: the pause after the stroke read the
            // newest into memory, and that comes back.
            scene->keepNewestSnapshotInMemory();
            EXPECT_TRUE(testsupport::loseGLContext(/*warned=*/false, &error)) << error;
            scene->onUpdatePendingDraws(0);   // the next frame
        }
        selectTool(kCrayon);
        stroke(scene, {Point(28, 2), Point(28, 14)});
        return scene->getCanvas()->createImage();
    };
    Image* reference = draw(kNone);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->getWidth(), 64) << "the canvas has the screen's pixels";
    EXPECT_TRUE(sameImage(draw(kWarnedMidStroke), reference)) << "warned, in the middle of a stroke";
    EXPECT_TRUE(sameImage(draw(kUnwarnedBetweenStrokes), reference)) << "unwarned, between two strokes";
}

// Every kind of operation, at one pixel a point and at 64 / 91 (a 540-pixel screen's 0.70):
// undo walks back through the exact pixels of before each, redo forward through those after.
TEST_F(GameDrawSceneTest, UndoAndRedoGiveTheExactPixelsOfBeforeAfterStrokesFillsAndStickers) {
    struct Operation {
        Tool tool;
        std::vector<Point> path;   // one point: a tap
    };
    const std::vector<Operation> operations = {
        {kCrayon, {Point(2, 3), Point(12, 20), Point(28, 9)}},
        {kPaint, {Point(4, 28)}},
        {kSticker, {Point(24, 24)}},
        {kMagicPaint, {Point(24, 4)}},
        {kGlitter, {Point(30, 2), Point(20, 30)}},
    };
    for (int designWidth : {0, 91}) {
        if (designWidth)
            Director::shared().setDesignResolutionSize(designWidth, designWidth, ResolutionPolicy::FixedWidth);
        GameDrawScene* scene = makeScene();
        std::vector<Image*> pictures = {scene->getCanvas()->createImage()};   // before each, then the last
        for (const Operation& operation : operations) {
            selectTool(operation.tool);
            if (operation.path.size() == 1) tap(scene, operation.path.front());
            else stroke(scene, operation.path);
            pictures.push_back(scene->getCanvas()->createImage());
            ASSERT_FALSE(sameImage(pictures.back(), pictures[pictures.size() - 2]))
                << "tool " << operation.tool << " drew; design width " << designWidth;
        }
        for (size_t i = operations.size(); i-- > 0;) {
            scene->onClickUndoBtn(nullptr);
            EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), pictures[i]))
                << "undo to before tool " << operations[i].tool << "; design width " << designWidth;
        }
        for (size_t i = 1; i <= operations.size(); ++i) {
            scene->onClickRedoBtn(nullptr);
            EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), pictures[i]))
                << "redo of tool " << operations[i - 1].tool << "; design width " << designWidth;
        }
    }
}

// Full, the history holds six snapshots of the canvas's bytes and the one copy in memory, however
// many operations came, undos and redos between them.
TEST_F(GameDrawSceneTest, TheFullHistoryHoldsSixCanvasesOnTheGPUAndOneInMemory) {
    Director::shared().setDesignResolutionSize(32, 32, ResolutionPolicy::FixedWidth);   // 64 x 64 pixels
    GameDrawScene* scene = makeScene();
    selectTool(kCrayon);
    const size_t canvasBytes = 64 * 64 * 4;
    for (int i = 0; i < 10; ++i) {   // the last one a tap after an undo
        tap(scene, Point(3 + 3 * i, 4 + 2 * i));
        if (i % 3 == 2) {
            scene->onClickUndoBtn(nullptr);
            scene->onClickRedoBtn(nullptr);
            scene->onClickUndoBtn(nullptr);
        }
        scene->keepNewestSnapshotInMemory();
        const size_t snapshots = scene->getDrawHistory().size() + scene->getDrawHistory().redoSize();
        EXPECT_LE(snapshots, static_cast<size_t>(GameDrawScene::kHistoryLimit)) << "operation " << i;
        EXPECT_EQ(scene->getDrawHistory().bytes(), (snapshots + 1) * canvasBytes) << "operation " << i;
    }
    EXPECT_EQ(scene->getDrawHistory().size(), static_cast<size_t>(GameDrawScene::kHistoryLimit));
}

// The fill's touch call draws its passes; the frame after the fill's copies the canvas into the
// history on the GPU, where the GPU drew the fill already; nothing is read back until the pause.
TEST_F(GameDrawSceneTest, AFillsSnapshotIsCopiedOnTheGPUInTheFrameAfterItsOwn) {
    Director& director = Director::shared();
    GameDrawScene* scene = makeScene();
    director.runWithScene(scene);
    selectTool(kPaint);
    tap(scene, Point(4, 28));   // the paint's source drawn once: the next fill does not draw it again
    for (int frame = 0; frame < 3; ++frame) director.mainLoop(1.0f / 60);
    const Image* before = scene->getDrawHistory().newestInMemory();
    tap(scene, Point(24, 4));
    director.mainLoop(1.0f / 60);
    const unsigned tapFrame = stats::lastFrame().renderTexturePasses;
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(tapFrame, 2u) << "the fill's compose and canvas passes, no copy";
    EXPECT_EQ(stats::lastFrame().renderTexturePasses, 1u) << "the snapshot's copy";
    EXPECT_EQ(scene->getDrawHistory().size(), 3u);
    EXPECT_EQ(scene->getDrawHistory().newestInMemory(), before) << "nothing read back yet";
    for (int frame = 0; frame < 65; ++frame) director.mainLoop(1.0f / 60);
    ASSERT_TRUE(scene->getDrawHistory().isNewestInMemory()) << "read back a second after";
    EXPECT_TRUE(sameImage(scene->getDrawHistory().newestInMemory(), scene->getCanvas()->createImage()));
}

// A lost context between two operations keeps the picture. Warned, every snapshot comes back and
// undo goes on as before; unwarned, the picture read into memory after the pause comes back and the
// history starts from it; lost before that pause, the picture as the canvas opened comes back.
TEST_F(GameDrawSceneTest, ALostContextBetweenOperationsKeepsThePicture) {
    enum Loss { kWarned, kUnwarnedAfterThePause, kUnwarnedBeforeThePause };
    struct Case {
        Loss loss;
        int restored;     // the picture the canvas shows after the loss, by operations done
        int firstUndo;    // ... after the third operation and one undo
        int secondUndo;   // ... and a second
    } cases[] = {
        {kWarned, 2, 2, 1},
        {kUnwarnedAfterThePause, 2, 2, 2},
        {kUnwarnedBeforeThePause, 0, 0, 0},
    };
    for (const Case& c : cases) {
        KeptWork::shared().waitUntilWritten(5);
        KeptWork::shared().discard(1);   // what a warned loss kept: each case opens a blank page
        GameDrawScene* scene = makeScene();
        std::vector<Image*> pictures = {scene->getCanvas()->createImage()};
        selectTool(kCrayon);
        stroke(scene, {Point(2, 3), Point(12, 20)});
        pictures.push_back(scene->getCanvas()->createImage());
        selectTool(kPaint);
        tap(scene, Point(24, 4));
        pictures.push_back(scene->getCanvas()->createImage());
        if (c.loss == kUnwarnedAfterThePause) scene->keepNewestSnapshotInMemory();
        std::string error;
        ASSERT_TRUE(testsupport::loseGLContext(c.loss == kWarned, &error)) << error;
        scene->onUpdatePendingDraws(0);   // the next frame
        EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), pictures[c.restored])) << "loss " << c.loss;
        selectTool(kSticker);
        tap(scene, Point(8, 24));   // rows 6-9 from the top
        EXPECT_NE(at(scene->getCanvas()->createImage(), 8, 8), at(pictures[c.restored], 8, 8))
            << "the sticker drew after the loss; loss " << c.loss;
        scene->onClickUndoBtn(nullptr);
        EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), pictures[c.firstUndo])) << "loss " << c.loss;
        scene->onClickUndoBtn(nullptr);
        EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), pictures[c.secondUndo])) << "loss " << c.loss;
    }
}

TEST_F(GameDrawSceneTest, SavingWritesTheFramedPictureAndAsksForTheAlbum) {
    std::vector<int> asked;
    PermissionService::shared().setResolver([&](const PermissionRequest& r, std::function<void(bool)> answer) {
        asked.push_back(r.requestCode);
        answer(true);
    });
    GameDrawScene* scene = makeScene();
    selectTool(kCrayon);
    tap(scene, Point(4, 28));
    scene->onClickSaveBtn(nullptr);
    finishSaving();
    EXPECT_EQ(asked, (std::vector<int>{GameDrawScene::kSaveRequestCode, GameDrawScene::kRegisterRequestCode}));

    const std::string path = GameDrawSettingManager::shareInstance()->getSavePath();
    EXPECT_EQ(path.rfind(GameDrawScene::pictureFolder() + "/", 0), 0u) << path;
    struct stat folder {};
    ASSERT_EQ(stat(GameDrawScene::pictureFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0022, 0u) << "no one else may write into the pictures folder";
    Image* saved = Image::createWithImageFile(path);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->getWidth(), 44);
    EXPECT_EQ(pixelAt(saved, 2, 20), kGreen) << "the frame over the picture";
    EXPECT_EQ(pixelAt(saved, 43, 20).a, 0) << "transparent outside the frame";
    EXPECT_EQ(pixelAt(saved, 20, 43).a, 0) << "transparent outside the frame";
    // The picture sits in the middle of the frame, at (22, 22) points: its 32 x 32 pixels from
    // (6, 6) to (37, 37) of the file, the frame's margin of 6 the same on every side.
    EXPECT_EQ(pixelAt(saved, 12, 12), kRed) << "the stroke";
    EXPECT_EQ(pixelAt(saved, 21, 26), kBlack) << "the lines";
    EXPECT_EQ(pixelAt(saved, 30, 26), kWhite) << "the paper";
    struct Edge {
        int x, y;
        bool picture;
    } edges[] = {
        {5, 26, false}, {6, 26, true}, {37, 26, true}, {38, 26, false},   // left and right
        {30, 5, false}, {30, 6, true}, {30, 37, true}, {30, 38, false},   // top and bottom
    };
    for (const Edge& e : edges) EXPECT_EQ(pixelAt(saved, e.x, e.y).a, e.picture ? 255 : 0) << e.x << ", " << e.y;

    scene->onClickSaveBtn(nullptr);
    finishSaving();
    EXPECT_EQ(asked.size(), 3u) << "a second save asks again but writes nothing";
    EXPECT_EQ(picturesSaved().size(), 1u);
}

// The engine thread only draws the picture and reads it back: the save goes on (the album's
// permission, the path kept) once the worker has written it, and a second tap meanwhile does
// nothing more.
TEST_F(GameDrawSceneTest, TheSaveGoesOnOnlyOnceThePictureIsWrittenAndASecondTapMeanwhileWritesNothing) {
    std::vector<int> asked;
    PermissionService::shared().setResolver([&](const PermissionRequest& r, std::function<void(bool)> answer) {
        asked.push_back(r.requestCode);
        answer(true);
    });
    GameDrawSettingManager::shareInstance()->setSavePath("");
    GameDrawScene* scene = makeScene();
    {
        testsupport::HeldPngWriter held;
        scene->onClickSaveBtn(nullptr);
        stepSaving([] { return BackgroundPngWriter::shared().isBusy(); });   // the write waits on the worker
        scene->onClickSaveBtn(nullptr);
        for (int frame = 0; frame < 3; ++frame) stepSaving([] { return true; });
        EXPECT_EQ(asked, (std::vector<int>{GameDrawScene::kSaveRequestCode, GameDrawScene::kSaveRequestCode}))
            << "no album permission before the file is written";
        EXPECT_EQ(GameDrawSettingManager::shareInstance()->getSavePath(), "");
        EXPECT_TRUE(picturesSaved().empty()) << "the worker waits: nothing written yet";
    }
    finishSaving();
    EXPECT_EQ(asked.back(), GameDrawScene::kRegisterRequestCode);
    ASSERT_EQ(picturesSaved().size(), 1u) << "one tap, one picture";
    const std::string path = GameDrawSettingManager::shareInstance()->getSavePath();
    EXPECT_EQ(path, GameDrawScene::pictureFolder() + "/" + picturesSaved()[0]);
    Image* saved = Image::createWithImageFile(path);
    ASSERT_NE(saved, nullptr) << "a whole PNG";
    EXPECT_EQ(pixelAt(saved, 21, 26), kBlack) << "the lines";
    EXPECT_EQ(pixelAt(saved, 30, 26), kWhite) << "the paper";
}

// The child leaves the canvas while its picture is being written: the picture still lands
// whole, and the scene that went is not called.
TEST_F(GameDrawSceneTest, APictureInFlightWhenTheSceneGoesIsStillWrittenAndCallsNoOne) {
    std::vector<int> asked;
    PermissionService::shared().setResolver([&](const PermissionRequest& r, std::function<void(bool)> answer) {
        asked.push_back(r.requestCode);
        answer(true);
    });
    GameDrawSettingManager::shareInstance()->setSavePath("");
    {
        testsupport::HeldPngWriter held;
        GameDrawScene* scene = makeScene();
        scene->retain();
        scene->onClickSaveBtn(nullptr);
        stepSaving([] { return BackgroundPngWriter::shared().isBusy(); });
        AutoreleasePool::shared().drain();
        scene->release();   // gone, its write waiting
    }
    finishSaving();
    EXPECT_EQ(asked, std::vector<int>{GameDrawScene::kSaveRequestCode}) << "nothing asked for a scene that went";
    EXPECT_EQ(GameDrawSettingManager::shareInstance()->getSavePath(), "");
    ASSERT_EQ(picturesSaved().size(), 1u);
    EXPECT_NE(Image::createWithImageFile(GameDrawScene::pictureFolder() + "/" + picturesSaved()[0]), nullptr)
        << "the picture landed whole";
}

// Two saves in the same local second (the clock here gives every save the same name) keep both
// pictures: the second is written beside the first under a suffix, never over it, even while
// the first is still being written (its name is taken by the write in flight).
TEST_F(GameDrawSceneTest, TwoSavesAtTheSameTimeKeepBothPictures) {
    PermissionService::shared().setResolver(
        [](const PermissionRequest&, std::function<void(bool)> answer) { answer(true); });
    std::vector<std::string> saved;
    for (bool inFlight : {false, true}) {
        std::filesystem::remove_all(GameDrawScene::pictureFolder());
        {
            std::optional<testsupport::HeldPngWriter> held;
            if (inFlight) held.emplace();
            for (int visit = 0; visit < 2; ++visit) {
                GameDrawScene* scene = makeScene();
                scene->onClickSaveBtn(nullptr);
                if (inFlight) stepSaving([] { return !TextureCache::shared().hasPendingAsyncLoads(); });
                else finishSaving();
            }
        }
        finishSaving();
        std::vector<std::string> names = picturesSaved();
        ASSERT_EQ(names.size(), 2u) << "in flight " << inFlight;
        if (names[0].size() > names[1].size()) std::swap(names[0], names[1]);   // the first: the name without a suffix
        const std::string stem = names[0].substr(0, names[0].size() - 4);       // without ".png"
        EXPECT_EQ(names[1], stem + "-2.png") << "in flight " << inFlight;
        for (const std::string& name : names)
            EXPECT_NE(Image::createWithImageFile(GameDrawScene::pictureFolder() + "/" + name), nullptr) << name;
        EXPECT_EQ(GameDrawScene::freePicturePath(GameDrawScene::pictureFolder(), stem),
                  GameDrawScene::pictureFolder() + "/" + stem + "-3.png");
    }
}

TEST_F(GameDrawSceneTest, ASaveThatCannotWriteSaysSoOnceTheWriteFailsLeavesNoFileAndMayBeTriedAgain) {
    std::vector<int> asked;
    PermissionService::shared().setResolver([&](const PermissionRequest& r, std::function<void(bool)> answer) {
        asked.push_back(r.requestCode);
        answer(true);
    });
    // A plain file where the pictures folder should be: the folder cannot be made, the write fails.
    const std::string folder = GameDrawScene::pictureFolder();
    m_files.write(folder.substr(m_files.path().size() + 1), "not a folder");
    GameDrawSettingManager::shareInstance()->setSavePath("");
    GameDrawScene* scene = makeScene();
    const size_t oneMessage = linesOfOneMessage(scene);
    testsupport::LogCapture log;
    scene->onClickSaveBtn(nullptr);
    finishSaving();
    EXPECT_EQ(asked, std::vector<int>{GameDrawScene::kSaveRequestCode}) << "nothing written, nothing to register";
    EXPECT_TRUE(log.contains(GameDrawScene::pictureFolder() + "/")) << "the log names the file: " << log.text();
    EXPECT_TRUE(log.contains("the picture could not be saved")) << log.text();
    EXPECT_EQ(messagesOf(log.text()), oneMessage) << "the failure message is shown once the write failed, once";
    EXPECT_EQ(GameDrawSettingManager::shareInstance()->getSavePath(), "") << "no path of a file that is not there";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_files.path())) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<std::string>{folder}) << "no partial picture beside it";

    std::filesystem::remove(folder);
    scene->onClickSaveBtn(nullptr);
    finishSaving();
    EXPECT_EQ(asked.back(), GameDrawScene::kRegisterRequestCode) << "the second try writes and registers";
}

TEST_F(GameDrawSceneTest, EveryFailedSaveSaysSoOnceAndTheSaveButtonWorksAgain) {
    bool granted = false;
    std::vector<int> asked;
    PermissionService::shared().setResolver([&](const PermissionRequest& r, std::function<void(bool)> answer) {
        asked.push_back(r.requestCode);
        answer(granted);
    });
    GameDrawScene* scene = makeScene();
    auto save = [&] {
        testsupport::LogCapture log;
        asked.clear();
        scene->onClickSaveBtn(nullptr);
        finishSaving();
        return log.text();
    };
    const size_t oneMessage = linesOfOneMessage(scene);
    ASSERT_GT(oneMessage, 0u);
    EXPECT_EQ(messagesOf(save()), oneMessage) << "storage refused: the child hears of it, once";
    EXPECT_EQ(asked, std::vector<int>{GameDrawScene::kSaveRequestCode});

    granted = true;
    for (int result : {GameDrawScene::kAlbumAccessDenied, GameDrawScene::kAlbumAccessDenied,
                       GameDrawScene::kAlbumAccessDenied, GameDrawScene::kAlbumUnknownFailure}) {
        save();
        EXPECT_EQ(asked, (std::vector<int>{GameDrawScene::kSaveRequestCode, GameDrawScene::kRegisterRequestCode}))
            << "the save button works again after a failure " << result;
        testsupport::LogCapture log;
        scene->onCameraProxyRegisterPhotoAlbumComplete(nullptr, result);
        EXPECT_EQ(messagesOf(log.text()), oneMessage) << "every failure says so once: " << result;
    }
}

TEST_F(GameDrawSceneTest, TheWorkIsKeptOnLeavingInTheBackgroundAndAfterAPauseAndComesBackPixelForPixel) {
    Director& director = Director::shared();
    auto step = [&director](float seconds) {
        for (int frames = static_cast<int>(seconds * 60 + 0.5f); frames > 0; --frames) director.mainLoop(1.0f / 60);
    };
    GameDrawScene* scene = makeScene();
    director.runWithScene(scene);
    step(1.0f / 60);
    selectTool(kCrayon);
    stroke(scene, {Point(2, 3), Point(12, 20), Point(28, 9)});
    step(1.5f);
    EXPECT_FALSE(KeptWork::shared().hasWork(1)) << "not while the child may still be drawing";
    step(0.6f);
    EXPECT_TRUE(KeptWork::shared().hasWork(1)) << "2 s after the last stroke ended";
    EXPECT_FALSE(scene->isWorkChanged());

    selectTool(kPaint);
    tap(scene, Point(4, 28));
    NotificationCenter::shared().postNotification("come_to_background");
    EXPECT_FALSE(scene->isWorkChanged()) << "kept as the app leaves the screen";
    NotificationCenter::shared().postNotification("come_to_foreground");

    selectTool(kSticker);
    tap(scene, Point(24, 24));
    Image* drawn = scene->getCanvas()->createImage();
    drawn->retain();   // the frames below drain the autorelease pool
    director.end();
    step(1.0f / 60);   // the scene leaves the stage
    KeptWork::shared().waitUntilWritten(5);

    GameDrawScene* again = makeScene();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(sameImage(again->getCanvas()->createImage(), drawn)) << "the work as it was when the child left";
    again->onClickUndoBtn(nullptr);
    EXPECT_TRUE(sameImage(again->getCanvas()->createImage(), drawn)) << "the history starts from it";
    drawn->release();
}

TEST_F(GameDrawSceneTest, RedoGivesBackWhatUndoTookUntilTheChildDrawsAgain) {
    GameDrawScene* scene = makeScene();
    selectTool(kCrayon);
    std::vector<Image*> after;
    for (int i = 0; i < 3; ++i) {
        tap(scene, Point(4 + 8 * i, 6 + 6 * i));
        after.push_back(scene->getCanvas()->createImage());
    }
    scene->onClickRedoBtn(nullptr);
    EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), after[2])) << "nothing to redo yet";
    scene->onClickUndoBtn(nullptr);
    scene->onClickUndoBtn(nullptr);
    EXPECT_EQ(scene->getDrawHistory().redoSize(), 2u);
    scene->onClickRedoBtn(nullptr);
    EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), after[1]));
    scene->onClickRedoBtn(nullptr);
    EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), after[2]));
    scene->onClickRedoBtn(nullptr);
    EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), after[2])) << "no more to redo";
    EXPECT_EQ(scene->getDrawHistory().size(), 4u);

    scene->onClickUndoBtn(nullptr);
    tap(scene, Point(28, 28));
    EXPECT_EQ(scene->getDrawHistory().redoSize(), 0u) << "something new: the undone step is gone";
    Image* drawnAgain = scene->getCanvas()->createImage();
    scene->onClickRedoBtn(nullptr);
    EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), drawnAgain));
}

TEST_F(GameDrawSceneTest, ANewPageClearsThePictureItsHistoryAndItsKeptWork) {
    GameDrawScene* scene = makeScene();
    Image* blank = scene->getCanvas()->createImage();
    selectTool(kCrayon);
    tap(scene, Point(6, 6));
    tap(scene, Point(20, 20));
    scene->onClickUndoBtn(nullptr);
    scene->keepWork();
    KeptWork::shared().waitUntilWritten(5);
    ASSERT_TRUE(KeptWork::shared().hasWork(1));

    scene->onClickNewPageNo(nullptr);
    EXPECT_FALSE(sameImage(scene->getCanvas()->createImage(), blank)) << "the cross keeps the picture";
    scene->onClickNewPageYes(nullptr);
    EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), blank)) << "white with the lines, as a new picture";
    EXPECT_EQ(scene->getDrawHistory().size(), 1u);
    EXPECT_EQ(scene->getDrawHistory().redoSize(), 0u);
    EXPECT_FALSE(KeptWork::shared().hasWork(1));
    GameDrawScene* again = makeScene();
    EXPECT_TRUE(sameImage(again->getCanvas()->createImage(), blank)) << "the next visit starts blank too";
}

TEST_F(GameDrawSceneTest, ASuccessfulRegistrationKeepsTheAlbumsPath) {
    GameDrawScene* scene = makeScene();
    // Stands for the path a save has stored. On success the album's path replaces it, so later
    // users of the save path get the registered picture.
    GameDrawSettingManager::shareInstance()->setSavePath("/files/app/20261223170000.png");
    scene->onCameraProxyRegisterPhotoAlbumComplete("/album/20261223170000.png", GameDrawScene::kAlbumSuccess);
    EXPECT_EQ(GameDrawSettingManager::shareInstance()->getSavePath(), "/album/20261223170000.png");
}

// ---- hands ---------------------------------------------------------------------------------------------------

// A second finger on the paper within the pinch window makes a pinch: what the first laid goes.
TEST_F(GameDrawSceneTest, ASecondFingerSoonAfterTheFirstTakesBackItsMarkWhateverTheTool) {
    for (Tool tool : {kCrayon, kPaint, kSticker}) {
        GameDrawScene* scene = makeScene();
        Image* blank = scene->getCanvas()->createImage();
        selectTool(tool);
        touch(scene, VelaScene::kTouchBegan, Point(6, 20));
        scene->onUpdatePendingDraws(0);
        scene->onUpdateHands(GameDrawScene::kPinchWindow / 2);
        touch(scene, VelaScene::kTouchBegan, Point(26, 20), /*touchId=*/1);
        touch(scene, VelaScene::kTouchMoved, Point(10, 20));
        touch(scene, VelaScene::kTouchEnded, Point(10, 20));
        touch(scene, VelaScene::kTouchEnded, Point(26, 20), /*touchId=*/1);
        scene->onUpdatePendingDraws(0);
        EXPECT_TRUE(sameImage(scene->getCanvas()->createImage(), blank)) << "tool " << tool;
        EXPECT_EQ(scene->getDrawHistory().size(), 1u) << "tool " << tool;
    }
}

// A large contact that stays still is a palm: its dab goes, and a finger after it draws.
TEST_F(GameDrawSceneTest, AStillLargeTouchIsAPalmWhoseMarkGoesAndAnotherFingerDraws) {
    struct Case {
        float majorAxisInches;
        bool palm;
    } cases[] = {{1.0f, true}, {0.3f, false}};
    for (const Case& c : cases) {
        GameDrawScene* scene = makeScene();
        selectTool(kCrayon);
        Point world = scene->getDrawNode()->convertToWorldSpace(Point(26, 26));
        Touch* palm = Touch::create(5, Director::shared().convertToUI(world));
        palm->setMajorAxis(c.majorAxisInches * Director::shared().getDPI());
        scene->onTouchEvent(scene->getDrawNode(), palm, VelaScene::kTouchBegan);
        scene->onUpdatePendingDraws(0);
        scene->onUpdateHands(std::max(GameDrawScene::kPalmSeconds, GameDrawScene::kPinchWindow) + 0.05f);
        stroke(scene, {Point(4, 4), Point(4, 10)});   // another finger, id 0
        Image* picture = scene->getCanvas()->createImage();
        EXPECT_EQ(at(picture, 26, 6) == kWhite, c.palm) << c.majorAxisInches << " in: the palm's dab";
        EXPECT_EQ(at(picture, 4, 24) == kRed, c.palm) << c.majorAxisInches << " in: the finger drew";
    }
}

// A soft round dab: the eraser along a red stroke's path leaves no pink fringe.
TEST_F(GameDrawSceneTest, TheEraserRemovesTheWholeColourAtItsEdges) {
    save("game/img/crayon.png", painted(40, 40, [](int x, int y) {
             const float r = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
             const auto alpha = static_cast<uint8_t>(std::clamp(255 * (1 - r / 20), 0.0f, 255.0f));
             return Color4B{alpha, alpha, alpha, alpha};   // premultiplied white
         }));
    useMenuType("game_item");
    const char* settingsWithEraser = R"json({"menu_list": [{"visible": true, "menu_id": 1, "menu_type": "game_item"}],
      "settings": [{"default_tool_id": 0, "brush_size": 8,
        "color_list": [{"type": "crayon", "color": "#ff0000"}, {"type": "eraser", "color": "#ffffff"}]}]})json";
    ASSERT_TRUE(GameDrawSettingManager::shareInstance()->loadFromText(
        settingsWithEraser, GameDrawSettingManager::kAllParts, GameDrawSettingManager::ToolFileKey::File, false));
    GameDrawScene* scene = makeScene();
    const std::vector<Point> path = {Point(2, 8), Point(12, 8), Point(24, 8), Point(30, 8)};
    selectTool(0);
    stroke(scene, path);
    Image* red = scene->getCanvas()->createImage();
    ASSERT_LT(at(red, 10, 24).g, 128) << "the red stroke is there";
    selectTool(1);
    stroke(scene, path);
    Image* rubbed = scene->getCanvas()->createImage();
    int faintest = 255;
    for (int y = 18; y < 30; ++y)
        for (int x = 0; x < kSide; ++x)
            if (x != 15 && x != 16) faintest = std::min({faintest, int(at(rubbed, x, y).g), int(at(rubbed, x, y).b)});
    EXPECT_GE(faintest, 250) << "no ghost of the red";
}
