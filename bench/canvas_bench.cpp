// Canvas benchmarks on the sample content pack's 720 x 800 canvas: one stroke
// record with the scene's shortcuts (the source kept while the tool stays,
// the passes scissored to the dabs) against the literal full-canvas record,
// and with the even dab spacing against the spacing by move before it, with
// the pixels of the shortcuts compared; whole canvas frames on a phone's
// screen while drawing and pinching, zoomed and not. Every timed step ends
// with glFinish, so the renderer's work is in the time.
//
// Keeping the child's work, on the canvas at a phone's pixel density (1080 x
// 1920 and 540 x 960 screens showing the 768-point design): the engine
// thread's part of one keep (the read-back of the picture and its thumbnail,
// handed to the store), opening the picture with its kept work against a
// blank one, the slowest stroke frame while the store writes; the undo
// snapshot after a stroke, one undo, and the history's memory when full.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "colouring/GameDrawScene.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "scenebase/KeptWork.h"

using namespace engine;

namespace {

constexpr int kCrayonMenu = 0;
constexpr int kCrayonTool = 1;         // the pack's first crayon (tool 0 is the eraser)
constexpr int kMagicCrayonTool = 12;   // the crayon menu's magic crayon: the colour image as source

// A scene on the content pack with the crayon chosen, retained by the caller.
GameDrawScene* makeScene(bool fast) {
    FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
    GameDrawScene::setPictureIdReader([] { return 1; });
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    settings->updateSetting(false);
    settings->updateMainMenu();
    settings->setMenuIndex(kCrayonMenu);
    settings->setToolIndex(kCrayonTool);
    GameDrawScene* scene = GameDrawScene::create();
    if (!scene) return nullptr;
    scene->retain();
    scene->setFastStrokesEnabled(fast);
    AutoreleasePool::shared().drain();
    return scene;
}

// The same with the fast strokes, or null with the benchmark marked skipped.
GameDrawScene* sceneOrSkip(benchmark::State& state) {
    GameDrawScene* scene = makeScene(true);
    if (!scene) state.SkipWithError("the canvas could not be built from the content pack");
    return scene;
}

void touch(GameDrawScene* scene, int eventCode, const Point& p) {
    Point world = scene->getDrawNode()->convertToWorldSpace(p);
    scene->onTouchEvent(scene->getDrawNode(), Touch::create(0, Director::shared().convertToUI(world)), eventCode);
}

// The i-th point of a zig-zag over the canvas, 48 points from the last: a fast finger.
Point strokePoint(int i) {
    int column = i % 12, row = (i / 12) % 14;
    return Point(60 + column * 48.0f, 60 + row * 50.0f + (column % 2) * 20.0f);
}

// One frame's stroke record: the finger moved to the next point; rendered and finished on the GPU.
void recordSegment(GameDrawScene* scene, int i) {
    touch(scene, VelaScene::kTouchMoved, strokePoint(i));
    scene->onUpdatePendingDraws(0);
    glFinish();
}

size_t differingBytes(Image* a, Image* b) {
    if (!a || !b || a->getDataLen() != b->getDataLen()) return static_cast<size_t>(-1);
    size_t differing = 0;
    for (size_t i = 0; i < a->getDataLen(); ++i) differing += a->getData()[i] != b->getData()[i];
    return differing;
}

}   // namespace

// One stroke record, /fast:1 with the shortcuts, /fast:0 the literal full-canvas passes; /even:1 the dabs
// evenly spaced along the path (DabTrail), /even:0 one run a move as strokes were spaced before it.
static void BM_StrokeRecord(benchmark::State& state) {
    const bool fast = state.range(0) != 0;
    GameDrawScene* scene = makeScene(fast);
    if (scene) scene->setEvenDabSpacing(state.range(1) != 0);
    if (!scene) {
        state.SkipWithError("the canvas could not be built from the content pack");
        return;
    }
    touch(scene, VelaScene::kTouchBegan, strokePoint(0));
    int i = 1;
    for (auto _ : state) recordSegment(scene, i++);
    touch(scene, VelaScene::kTouchEnded, strokePoint(i));
    scene->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_StrokeRecord)
    ->ArgNames({"fast", "even"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// The same strokes drawn both ways; the bytes of the two pictures that differ (0 when identical).
static void BM_StrokePixelsBothWays(benchmark::State& state) {
    size_t differing = 0;
    for (auto _ : state) {
        Image* pictures[2] = {nullptr, nullptr};
        for (int way = 0; way < 2; ++way) {
            GameDrawScene* scene = makeScene(way == 0);
            if (!scene) {
                state.SkipWithError("the canvas could not be built from the content pack");
                return;
            }
            // Two crayon colours, the magic crayon and the eraser: the kept source changes with the tool.
            for (int tool : {kCrayonTool, kCrayonTool + 1, kMagicCrayonTool, 0}) {
                GameDrawSettingManager::shareInstance()->setToolIndex(tool);
                touch(scene, VelaScene::kTouchBegan, strokePoint(tool + 3));
                for (int i = 0; i < 40; ++i) recordSegment(scene, tool * 7 + i + 4);
                touch(scene, VelaScene::kTouchEnded, strokePoint(0));
            }
            pictures[way] = scene->getCanvas()->createImage();
            pictures[way]->retain();
            scene->release();
        }
        differing = differingBytes(pictures[0], pictures[1]);
        pictures[0]->release();
        pictures[1]->release();
        AutoreleasePool::shared().drain();
    }
    state.counters["differing_bytes"] = static_cast<double>(differing);
}
BENCHMARK(BM_StrokePixelsBothWays)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- keeping the child's work ----------------------------------------------------------------------------

namespace {

// The canvas at the pixel density of a `width`-pixel-wide phone screen, and a writable
// folder of its own for the kept work; both put back by the destructor.
class PhoneScreen {
public:
    explicit PhoneScreen(int width) {
        Director& director = Director::shared();
        director.setFrameSize(Size(static_cast<float>(width), width * 16.0f / 9.0f));
        director.setDesignResolutionSize(768, 1366, ResolutionPolicy::FixedWidth);
        char folder[] = "/tmp/kept-work-bench-XXXXXX";
        m_strFolder = mkdtemp(folder) ? std::string(folder) + "/" : std::string("/tmp/");
        m_strSavedWritable = FileUtils::shared().getWritablePath();
        FileUtils::shared().setWritablePath(m_strFolder);
    }
    ~PhoneScreen() {
        KeptWork::shared().waitUntilWritten(10);
        FileUtils::shared().setWritablePath(m_strSavedWritable);
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        std::string remove = "rm -rf '" + m_strFolder + "'";
        if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", m_strFolder.c_str());
    }

private:
    std::string m_strFolder;          // the writable folder of the run, ending in "/"
    std::string m_strSavedWritable;   // the writable folder before
};

// A stroke over the whole picture, so there is work to keep.
void colourSomething(GameDrawScene* scene, int from) {
    touch(scene, VelaScene::kTouchBegan, strokePoint(from));
    for (int i = 1; i < 12; ++i) recordSegment(scene, from + i);
    touch(scene, VelaScene::kTouchEnded, strokePoint(from + 12));
}

}   // namespace

// The engine thread's part of one keep: the picture and its thumbnail read back, handed over.
static void BM_KeepWork(benchmark::State& state) {
    PhoneScreen screen(static_cast<int>(state.range(0)));
    GameDrawScene* scene = sceneOrSkip(state);
    if (!scene) return;
    int from = 0;
    for (auto _ : state) {
        state.PauseTiming();
        colourSomething(scene, from += 13);
        scene->takeOwedSnapshot();                 // the frame after the stroke takes its undo copy ...
        glFinish();                                // ... and the renderer draws it before the keep
        KeptWork::shared().waitUntilWritten(10);   // each keep finds the store idle
        state.ResumeTiming();
        scene->keepWork();
        glFinish();
    }
    state.counters["canvas_pixels"] = scene->getCanvas()->getTexture()->getPixelsWide() *
                                      static_cast<double>(scene->getCanvas()->getTexture()->getPixelsHigh());
    scene->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_KeepWork)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

// Opening the picture: /kept:1 with its kept work drawn back, /kept:0 a blank page.
static void BM_OpenPicture(benchmark::State& state) {
    PhoneScreen screen(1080);
    const bool kept = state.range(0) != 0;
    if (kept) {
        GameDrawScene* first = makeScene(true);
        if (!first) {
            state.SkipWithError("the canvas could not be built from the content pack");
            return;
        }
        colourSomething(first, 5);
        first->keepWork();
        first->release();
        KeptWork::shared().waitUntilWritten(10);
    }
    for (auto _ : state) {
        GameDrawScene* scene = makeScene(true);
        glFinish();
        if (!scene) {
            state.SkipWithError("the canvas could not be built from the content pack");
            return;
        }
        state.PauseTiming();
        scene->release();
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPicture)->ArgName("kept")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The slowest of 30 stroke frames drawn right after a keep, while the store encodes and writes.
static void BM_StrokeFramesWhileKeeping(benchmark::State& state) {
    PhoneScreen screen(static_cast<int>(state.range(0)));
    GameDrawScene* scene = sceneOrSkip(state);
    if (!scene) return;
    double slowest = 0;
    int from = 0;
    for (auto _ : state) {
        colourSomething(scene, from += 13);
        scene->keepWork();
        touch(scene, VelaScene::kTouchBegan, strokePoint(from));
        for (int i = 1; i <= 30; ++i) {
            const auto start = std::chrono::steady_clock::now();
            recordSegment(scene, from + i);
            const std::chrono::duration<double, std::milli> frame = std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, frame.count());
        }
        touch(scene, VelaScene::kTouchEnded, strokePoint(from + 31));
        KeptWork::shared().waitUntilWritten(10);
    }
    state.counters["slowest_frame_ms"] = slowest;
    scene->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_StrokeFramesWhileKeeping)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

// ---- the undo history, on the canvas at a phone's pixel density -----------------------------------------

// The snapshot a stroke over the picture owes the history, taken as the frame after the stroke's
// does: the time with its own GPU work finished, and `call_ms` the engine thread's call alone (it
// does not wait for the GPU). `history_peak_bytes`: the full history's snapshots and its copy in memory.
static void BM_UndoSnapshot(benchmark::State& state) {
    PhoneScreen screen(static_cast<int>(state.range(0)));
    GameDrawScene* scene = sceneOrSkip(state);
    if (!scene) return;
    double callMs = 0;
    int from = 0;
    for (auto _ : state) {
        state.PauseTiming();
        colourSomething(scene, from += 13);
        glFinish();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        scene->takeOwedSnapshot();
        callMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        glFinish();
        state.PauseTiming();
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    scene->keepNewestSnapshotInMemory();
    state.counters["call_ms"] =
        callMs / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["history_peak_bytes"] = static_cast<double>(scene->getDrawHistory().bytes());
    state.counters["snapshots"] = static_cast<double>(scene->getDrawHistory().size());
    state.counters["canvas_pixels"] =
        scene->getCanvas()->getPixelsWide() * static_cast<double>(scene->getCanvas()->getPixelsHigh());
    scene->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_UndoSnapshot)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

// One undo after a stroke over the picture (its snapshot taken): the snapshot before it drawn back
// into the canvas.
static void BM_Undo(benchmark::State& state) {
    PhoneScreen screen(static_cast<int>(state.range(0)));
    GameDrawScene* scene = sceneOrSkip(state);
    if (!scene) return;
    int from = 0;
    for (auto _ : state) {
        state.PauseTiming();
        colourSomething(scene, from += 13);
        scene->takeOwedSnapshot();
        glFinish();
        state.ResumeTiming();
        scene->onClickUndoBtn(nullptr);
        glFinish();
        state.PauseTiming();
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    scene->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_Undo)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

// ---- whole frames while drawing and pinching, zoomed and not ---------------------------------------------

namespace {

enum class CanvasActivity { Still, Drawing, DrawingZoomed, Pinching };

void fingerAt(GameDrawScene* scene, int id, int eventCode, const Point& paper) {
    Point world = scene->getDrawNode()->convertToWorldSpace(paper);
    scene->onTouchEvent(scene->getDrawNode(), Touch::create(id, Director::shared().convertToUI(world)), eventCode);
}

// Two fingers either side of the paper's point (360, 400), `spread` points apart on the paper at 1x.
void pinchFingers(GameDrawScene* scene, int eventCode, float spread) {
    fingerAt(scene, 0, eventCode, Point(360 - spread / 2, 400));
    fingerAt(scene, 1, eventCode, Point(360 + spread / 2, 400));
}

// The i-th point of a small zig-zag about the paper's (360, 400), in view at 4x too.
Point smallStrokePoint(int i) { return Point(320 + (i % 8) * 10.0f, 380 + (i % 2) * 30.0f + (i / 8 % 2) * 10.0f); }

// A scene for BM_CanvasFrames, retained, doing `activity`: zoomed in to 4x first for the drawing zoomed
// and the pinching, a finger down for the drawing.
GameDrawScene* canvasDoing(CanvasActivity activity) {
    GameDrawScene* scene = makeScene(true);
    if (!scene) return nullptr;
    if (activity == CanvasActivity::DrawingZoomed || activity == CanvasActivity::Pinching) {
        pinchFingers(scene, VelaScene::kTouchBegan, 100);
        pinchFingers(scene, VelaScene::kTouchMoved, 300);
        if (activity == CanvasActivity::DrawingZoomed) pinchFingers(scene, VelaScene::kTouchEnded, 300);
        scene->onUpdateHands(1);   // past the pinch window: the next finger draws
    }
    if (activity == CanvasActivity::Drawing || activity == CanvasActivity::DrawingZoomed)
        fingerAt(scene, 2, VelaScene::kTouchBegan, smallStrokePoint(0));
    return scene;
}

// The i-th frame of `scene` doing `activity` into `target`, up to glFinish; its wall time in ms.
double canvasFrame(GameDrawScene* scene, CanvasActivity activity, RenderTexture* target, int i) {
    const auto start = std::chrono::steady_clock::now();
    if (activity == CanvasActivity::Pinching) pinchFingers(scene, VelaScene::kTouchMoved, 150 + (i % 20) * 15.0f);
    if (activity == CanvasActivity::Drawing || activity == CanvasActivity::DrawingZoomed)
        fingerAt(scene, 2, VelaScene::kTouchMoved, smallStrokePoint(i));
    scene->onUpdatePendingDraws(0);
    target->beginWithClear(0, 0, 0, 1);
    scene->visit();
    target->end();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void reportFrames(benchmark::State& state, const char* name, std::vector<double> frames) {
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    const size_t n = frames.size();
    state.counters[std::string(name) + "_median_ms"] = n % 2 ? frames[n / 2] : (frames[n / 2 - 1] + frames[n / 2]) / 2;
    state.counters[std::string(name) + "_p95_ms"] =
        frames[std::min(n - 1, static_cast<size_t>(std::ceil(0.95 * n)) - 1)];
}

}   // namespace

// Whole frames of the canvas on a phone's screen (width:1080 is 1080 x 1920, 540 is 540 x 960), into a
// target of the screen's pixels, up to glFinish. Two canvases take turns frame by frame, so the machine's
// load weighs on both alike: /pair:0 drawing at 1x and drawing zoomed in (4x), the finger on the same small
// zig-zag of the picture, so they differ by the zoom alone; /pair:1 still at 1x and pinching (the zoom going
// up and down to 4x). The counters are each one's median and 95th percentile over its frames.
static void BM_CanvasFrames(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const bool pinching = state.range(1) != 0;
    const CanvasActivity activities[2] = {pinching ? CanvasActivity::Still : CanvasActivity::Drawing,
                                          pinching ? CanvasActivity::Pinching : CanvasActivity::DrawingZoomed};
    const char* names[2] = {pinching ? "still" : "unzoomed", pinching ? "pinching" : "zoomed"};
    PhoneScreen screen(width);
    GameDrawScene* scenes[2] = {canvasDoing(activities[0]), canvasDoing(activities[1])};
    if (!scenes[0] || !scenes[1]) {
        state.SkipWithError("the canvas could not be built from the content pack");
        return;
    }
    const Size win = Director::shared().getWinSize();
    RenderTexture* target =
        RenderTexture::createAtScreenDensity(static_cast<int>(win.width), static_cast<int>(win.height));
    target->retain();
    std::vector<double> frames[2];
    int i = 1;
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) frames[way].push_back(canvasFrame(scenes[way], activities[way], target, i));
        ++i;
        AutoreleasePool::shared().drain();
    }
    for (int way = 0; way < 2; ++way) reportFrames(state, names[way], frames[way]);
    state.counters["zoom"] = scenes[1]->getZoom().zoom();
    target->release();
    for (GameDrawScene* scene : scenes) scene->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_CanvasFrames)
    ->ArgNames({"width", "pair"})
    ->ArgsProduct({{1080, 540}, {0, 1}})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
