// Table view benchmark: the work of one scroll step against the list's length.
//
// Each iteration scrolls a vertical table by one cell (back and forth around
// the middle of the list) and draws it into a render texture. Reported per
// scroll: the cells asked of the data source, the nodes the draw visited and
// the draw calls. All three, and the time, should stay flat from 10 to
// 10,000 cells: the table keeps only the visible cells as nodes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/FrameStats.h"
#include "framework/VelaTableView.h"

using namespace engine;

namespace {

constexpr float kCellHeight = 50;
constexpr float kViewWidth = 64, kViewHeight = 300;

uint64_t g_nodesVisited = 0;

// A coloured bar that counts its visits.
class CountedBar : public LayerColor {
public:
    void visit() override {
        ++g_nodesVisited;
        LayerColor::visit();
    }
};

class CountedCell : public VelaTableViewCell {
public:
    void visit() override {
        ++g_nodesVisited;
        VelaTableViewCell::visit();
    }
};

class Cells : public VelaTableViewDataSource {
public:
    explicit Cells(unsigned count) : m_uCount(count) {}
    Size cellSizeForTable(VelaTableView*) override { return Size(kViewWidth, kCellHeight); }
    VelaTableViewCell* tableCellAtIndex(VelaTableView* table, unsigned index) override {
        ++asked;
        VelaTableViewCell* cell = table->dequeueCell();
        if (cell) return cell;
        cell = createInitialised<CountedCell>();
        auto* bar = new CountedBar();
        bar->initWithColor(Color4B{static_cast<uint8_t>(index * 40), 120, 200, 255}, kViewWidth, kCellHeight - 2);
        bar->autorelease();
        cell->addChild(bar);
        return cell;
    }
    unsigned numberOfCellsInTableView(VelaTableView*) override { return m_uCount; }

    uint64_t asked = 0;

private:
    unsigned m_uCount;
};

}   // namespace

static void BM_TableViewScrollByOneCell(benchmark::State& state) {
    Cells cells(static_cast<unsigned>(state.range(0)));
    VelaTableView* table = VelaTableView::create(&cells, Size(kViewWidth, kViewHeight));
    table->retain();
    table->reloadData();
    // Around the middle of the list, half a cell off the edges between cells.
    float middle = table->minContainerOffset().y / 2;
    middle -= std::fmod(middle, kCellHeight) + kCellHeight / 2;
    table->setContentOffset(Point(0, middle), false);
    RenderTexture* target = RenderTexture::create(static_cast<int>(kViewWidth), static_cast<int>(kViewHeight));
    target->retain();

    cells.asked = 0;
    g_nodesVisited = 0;
    uint64_t drawCalls = 0;
    bool forward = true;
    for (auto _ : state) {
        table->setContentOffset(Point(0, middle + (forward ? kCellHeight : 0)), false);
        forward = !forward;
        uint64_t callsBefore = stats::currentFrame().drawCalls;
        target->beginWithClear(0, 0, 0, 0);
        table->visit();
        target->end();
        drawCalls += stats::currentFrame().drawCalls - callsBefore;
        AutoreleasePool::shared().drain();
    }
    auto perScroll = [](uint64_t total) {
        return benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
    };
    state.counters["cells asked per scroll"] = perScroll(cells.asked);
    state.counters["nodes visited per scroll"] = perScroll(g_nodesVisited);
    state.counters["draw calls per scroll"] = perScroll(drawCalls);
    target->release();
    table->release();
}
BENCHMARK(BM_TableViewScrollByOneCell)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
