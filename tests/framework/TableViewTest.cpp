// The table view: positions, content size, index and offset in both fill
// orders, cell recycling while scrolling, reload, insert, remove, taps and
// scrollToIndex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/runtime/Director.h"
#include "framework/VelaTableView.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
// Only set-up and tear-down run frames. The tests call the table or the touch dispatcher directly
// and check the result at once.
constexpr float kFrame = 1.0f / 60;
using Events = std::vector<std::string>;

// Cells of the given lengths along the axis (100 across), reusing free cells; records what it is asked.
class Rows : public VelaTableViewDataSource, public VelaTableViewDelegate {
public:
    explicit Rows(std::vector<float> lengths) : lengths(std::move(lengths)) {}
    static Rows even(unsigned count, float length) { return Rows(std::vector<float>(count, length)); }

    // The length goes along the scroll axis and the other side is fixed at 100. The index is not
    // checked, so the table may ask only for indices below the size of `lengths`.
    Size tableCellSizeForIndex(VelaTableView* table, unsigned index) override {
        float length = lengths[index];
        return table->getDirection() == VelaScrollView::kHorizontal ? Size(length, 100) : Size(100, length);
    }
    // Asks the table for a free cell first and creates one only when there is none, so `made`
    // counts real creations and stays still while cells are being reused. The cell goes back
    // without an index; numbering it is up to the table.
    VelaTableViewCell* tableCellAtIndex(VelaTableView* table, unsigned index) override {
        asked.push_back(index);
        VelaTableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = VelaTableViewCell::create();
            ++made;
        }
        return cell;
    }
    unsigned numberOfCellsInTableView(VelaTableView*) override { return static_cast<unsigned>(lengths.size()); }

    void scrollViewDidScroll(VelaScrollView*) override {}
    void tableCellTouched(VelaTableView*, VelaTableViewCell* cell) override { note("touched", cell); }
    void tableCellHighlight(VelaTableView*, VelaTableViewCell* cell) override { note("highlight", cell); }
    void tableCellUnhighlight(VelaTableView*, VelaTableViewCell* cell) override { note("unhighlight", cell); }
    void tableCellWillRecycle(VelaTableView*, VelaTableViewCell* cell) override { recycled.push_back(cell->getIdx()); }
    void note(const std::string& what, VelaTableViewCell* cell) {
        events.push_back(what + ":" + std::to_string(cell->getIdx()));
    }

    // Tests edit this directly to change the list, then tell the table through insertCellAtIndex,
    // removeCellAtIndex or reloadData. The edit comes first because the table reads count and
    // sizes from here.
    std::vector<float> lengths;
    // show() empties both lists after the first load; `events` and `made` keep counting.
    std::vector<unsigned> asked, recycled;
    Events events;
    int made = 0;
};

// Indices of the cells in use, in order.
std::vector<unsigned> usedIndices(VelaTableView* table, unsigned count) {
    // Probes each index below `count`, where a null cell means not in use. The result is
    // ascending, so front() is the lowest index in use and back() the highest.
    std::vector<unsigned> used;
    for (unsigned i = 0; i < count; ++i)
        if (table->cellAtIndex(i)) used.push_back(i);
    return used;
}

// Runs an empty scene for each test, builds tables on it with show() and feeds touches through the
// director's dispatcher.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pScene = Scene::create();
        Director::shared().runWithScene(m_pScene);
        Director::shared().mainLoop(kFrame);
    }
    void TearDown() override {
        Director::shared().end();
        Director::shared().mainLoop(kFrame);
    }
    // A vertical table on the stage, reloaded as an owner does it.
    VelaTableView* show(Rows& rows, const Size& viewSize, int direction = VelaScrollView::kVertical,
                        int fillOrder = VelaTableView::kFillBottomUp) {
        VelaTableView* table = VelaTableView::create(&rows, viewSize);
        table->setDelegate(&rows);
        // Direction and fill order are set before reloadData, so the first layout already follows
        // them and places the head accordingly.
        table->setDirection(direction);
        table->setVerticalFillOrder(fillOrder);
        table->reloadData();
        m_pScene->addChild(table);
        // Drops what the initial load recorded, so a test sees only the requests and recyclings
        // its own steps cause.
        rows.asked.clear();
        rows.recycled.clear();
        return table;
    }
    // Tests give points in stage coordinates, while the dispatcher takes UI coordinates, hence the
    // conversion. The same 0 in down, move and up makes them one touch.
    static std::vector<std::pair<int, Point>> at(float x, float y) {
        return {{0, Director::shared().convertToUI(Point(x, y))}};
    }
    static void down(float x, float y) { Director::shared().getTouchDispatcher().handleTouchesBegin(at(x, y)); }
    static void move(float x, float y) { Director::shared().getTouchDispatcher().handleTouchesMove(at(x, y)); }
    static void up(float x, float y) { Director::shared().getTouchDispatcher().handleTouchesEnd(at(x, y)); }

    Scene* m_pScene = nullptr;   // the director holds it
};

}   // namespace

TEST_F(TableViewTest, AnEmptyTableHasNoSizeAndAsksForNoCell) {
    Rows rows({});
    VelaTableView* table = show(rows, Size(100, 200));
    // Without cells the content has no width either, although the view is 100 wide.
    EXPECT_EQ(table->getContentSize(), Size(0, 0));
    EXPECT_EQ(table->getUsedCellCount(), 0u);
    EXPECT_EQ(table->_indexFromOffset(Point(0, 10)), VelaTableView::kInvalidIndex);
    table->updateCellAtIndex(0);
    table->insertCellAtIndex(0);
    // show() has emptied the list, so this covers the two calls above: neither may ask for row 0
    // of an empty list.
    EXPECT_TRUE(rows.asked.empty());
}

TEST_F(TableViewTest, ContentSizeIsTheSumOfTheCellsAlongTheAxisAndTheHeadIsShown) {
    Rows rows({10, 20, 30, 40, 50, 60});
    VelaTableView* vertical = show(rows, Size(100, 80));
    // 10 + 20 + 30 + 40 + 50 + 60 = 210 along the axis.
    EXPECT_EQ(vertical->getContentSize(), Size(100, 210));
    // The top edge of the content meets the top edge of the view: 80 - 210 = -130. A horizontal
    // list has its head at the left, so its offset is 0.
    EXPECT_EQ(vertical->getContentOffset(), Point(0, -130));   // the top of the list
    VelaTableView* horizontal = show(rows, Size(80, 100), VelaScrollView::kHorizontal);
    EXPECT_EQ(horizontal->getContentSize(), Size(210, 100));
    EXPECT_EQ(horizontal->getContentOffset(), Point(0, 0));
}

TEST_F(TableViewTest, IndexAndOffsetMapBothWaysInBothFillOrders) {
    struct Case {
        int fillOrder;
        float y;
        long index;
    };
    // Cells 10, 20, 30, 40 tall: positions 0, 10, 30, 60, total 100.
    const Case cases[] = {
        {VelaTableView::kFillBottomUp, -5, 0},   // before the first cell: the first
        {VelaTableView::kFillBottomUp, 5, 0},
        {VelaTableView::kFillBottomUp, 15, 1},
        {VelaTableView::kFillBottomUp, 59, 2},
        {VelaTableView::kFillBottomUp, 99, 3},
        {VelaTableView::kFillBottomUp, 101, VelaTableView::kInvalidIndex},   // past the last
        {VelaTableView::kFillTopDown, 95, 0},                                // index 0 at the top
        {VelaTableView::kFillTopDown, 75, 1},
        {VelaTableView::kFillTopDown, 5, 3},
        {VelaTableView::kFillTopDown, 105, 0},
        {VelaTableView::kFillTopDown, -1, VelaTableView::kInvalidIndex},
    };
    Rows rows({10, 20, 30, 40});
    VelaTableView* table = show(rows, Size(100, 50));
    for (const Case& c : cases) {
        table->setVerticalFillOrder(c.fillOrder);
        EXPECT_EQ(table->_indexFromOffset(Point(0, c.y)), c.index) << "fill " << c.fillOrder << " y " << c.y;
    }
    table->setVerticalFillOrder(VelaTableView::kFillBottomUp);
    EXPECT_EQ(table->_offsetFromIndex(2), Point(0, 30));
    table->setVerticalFillOrder(VelaTableView::kFillTopDown);
    EXPECT_EQ(table->_offsetFromIndex(2), Point(0, 40));   // 100 - 30 - 30
    EXPECT_EQ(table->_offsetFromIndex(0), Point(0, 90));
}

TEST_F(TableViewTest, TheVisibleCellsArePlacedAtTheirOffsets) {
    Rows rows = Rows::even(30, 40);
    VelaTableView* table = show(rows, Size(100, 200), VelaScrollView::kVertical, VelaTableView::kFillTopDown);
    // The head of a top-down list is index 0, at the top of the content.
    std::vector<unsigned> used = usedIndices(table, 30);
    ASSERT_FALSE(used.empty());
    EXPECT_EQ(used.front(), 0u);
    EXPECT_GE(used.back(), 4u);
    // Five cells of 40 fill the view of 200. A sixth is accepted because its edge touches the edge
    // of the view.
    EXPECT_LE(used.back(), 5u);
    for (unsigned i : used) {
        VelaTableViewCell* cell = table->cellAtIndex(i);
        EXPECT_EQ(cell->getParent(), table->getContainer());
        // The content is 30 x 40 = 1200 tall: cell 0 is at 1160 and cell 4 at 1000, the bottom of
        // the visible part.
        EXPECT_EQ(cell->getPosition(), Point(0, 1200 - 40.0f * (i + 1))) << "cell " << i;
    }
}

TEST_F(TableViewTest, ScrollingOneCellRecyclesExactlyTheCellThatLeftAndAsksForTheOneThatEntered) {
    Rows rows = Rows::even(30, 40);
    VelaTableView* table = show(rows, Size(100, 200));
    ASSERT_EQ(usedIndices(table, 30).back(), 29u);   // bottom-up: the head (top) shows the last indices
    // From -1000 to -980: the view now covers 980-1180, halfway through cell 24 and cell 29. Away
    // from the cell edges, a move of 40 swaps exactly one cell.
    table->setContentOffset(table->getContentOffset() + Point(0, 20), false);   // edges between cells
    std::vector<unsigned> before = usedIndices(table, 30);
    rows.asked.clear();
    rows.recycled.clear();
    table->setContentOffset(table->getContentOffset() + Point(0, 40), false);   // one cell towards the tail
    std::vector<unsigned> after = usedIndices(table, 30);
    // At offset -940 the view covers 940-1140, so 29 has left and 23 has entered; the cells
    // between them are neither recycled nor asked for again.
    EXPECT_EQ(rows.recycled, std::vector<unsigned>{29});
    EXPECT_EQ(rows.asked, std::vector<unsigned>{before.front() - 1});
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.front(), before.front() - 1);

    // A long scroll keeps reusing the same few cells.
    int made = rows.made;
    // Twenty steps of 40 end at offset -140, still inside the list, so each step has one cell
    // leaving and one entering.
    for (int step = 0; step < 20; ++step) table->setContentOffset(table->getContentOffset() + Point(0, 40), false);
    EXPECT_EQ(rows.made, made);
    EXPECT_EQ(table->getUsedCellCount(), before.size());
}

TEST_F(TableViewTest, AnOffsetPastTheLastCellKeepsTheLastCellInUse) {
    Rows rows = Rows::even(30, 40);
    VelaTableView* table = show(rows, Size(100, 200));
    table->setHeadBounceHeight(70);
    table->setContentOffset(table->getContentOffset() - Point(0, 70), false);   // pulled down past the top
    // The view shows 1070-1270 of the 1200-point list: the far edge maps to the last cell.
    EXPECT_EQ(usedIndices(table, 30), (std::vector<unsigned>{26, 27, 28, 29}));
}

TEST_F(TableViewTest, ATapGivesHighlightUnhighlightTouchedAndADragGivesNoTouched) {
    struct Case {
        const char* name;
        std::vector<Point> moves;
        Events expected;
    };
    // Cells 40 tall from the bottom of a 200-tall view showing the top: the cell at y 10-50 is index 25.
    const Case cases[] = {
        {"tap", {}, {"highlight:25", "unhighlight:25", "touched:25"}},
        {"wobble under the threshold", {Point(0, 3), Point(0, -2)}, {"highlight:25", "unhighlight:25", "touched:25"}},
        {"drag", {Point(0, 20), Point(0, 40)}, {"highlight:25", "unhighlight:25"}},
    };
    for (const Case& c : cases) {
        // Fresh rows for each case, so the recorded events start empty.
        Rows rows = Rows::even(30, 40);
        VelaTableView* table = show(rows, Size(100, 200));
        // The view starts at content height 1000, so the touch lands at 1030, and 1030 / 40 =
        // 25.75 is in cell 25.
        down(50, 30);
        // Moves are measured from the point of the first touch, not from the previous move.
        for (const Point& p : c.moves) move(50 + p.x, 30 + p.y);
        // The finger is lifted where the last move ended, so lifting it adds no distance of its
        // own.
        Point last = c.moves.empty() ? Point(50, 30) : Point(50, 30) + c.moves.back();
        up(last.x, last.y);
        EXPECT_EQ(rows.events, c.expected) << c.name;
        // Takes the table off the stage so that the next case's touches reach only its own table.
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, ChangingTheFillOrderReloadsTheCellsInUse) {
    Rows rows = Rows::even(30, 40);
    VelaTableView* table = show(rows, Size(100, 200));
    // Counted before the change, because the reload replaces the set of cells in use.
    size_t shown = table->getUsedCellCount();
    table->setVerticalFillOrder(VelaTableView::kFillTopDown);
    EXPECT_EQ(rows.recycled.size(), shown);
    EXPECT_EQ(usedIndices(table, 30).front(), 0u);
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Point(0, 1160));
}

TEST_F(TableViewTest, InsertAndRemoveRenumberTheCellsInUse) {
    Rows rows({30, 40, 50, 60, 70});
    VelaTableView* table = show(rows, Size(400, 100), VelaScrollView::kHorizontal);
    // The cells are 250 long together in a view of 400, so all of them are in use and none comes
    // or goes through scrolling.
    ASSERT_EQ(usedIndices(table, 5), (std::vector<unsigned>{0, 1, 2, 3, 4}));
    VelaTableViewCell* third = table->cellAtIndex(2);

    rows.lengths.insert(rows.lengths.begin() + 1, 20.0f);
    table->insertCellAtIndex(1);
    // Only the new cell is fetched. The others stay as they are and move up by one, which is why
    // the old index 2 is found at 3 below.
    EXPECT_EQ(rows.asked, std::vector<unsigned>{1});
    EXPECT_EQ(usedIndices(table, 6), (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(table->cellAtIndex(3), third);
    EXPECT_EQ(third->getPosition(), Point(90, 0));   // 30 + 20 + 40
    EXPECT_EQ(table->getContentSize(), Size(270, 100));

    rows.lengths.erase(rows.lengths.begin());
    table->removeCellAtIndex(0);
    // The removed cell is reported under the index it had before the rest were renumbered.
    EXPECT_EQ(rows.recycled, std::vector<unsigned>{0});
    EXPECT_EQ(table->cellAtIndex(2), third);
    EXPECT_EQ(third->getPosition(), Point(60, 0));   // 20 + 40
    EXPECT_EQ(usedIndices(table, 5), (std::vector<unsigned>{0, 1, 2, 3, 4}));
}

TEST_F(TableViewTest, ScrollToIndexShowsAWholeCellWithTheLeastMove) {
    struct Case {
        float startX;
        unsigned index;
        float expectedX;
    };
    // Ten cells 50 wide in a 120-wide view.
    const Case cases[] = {
        {-100, 2, -100},   // 100-150 inside 100-220: nothing
        {-100, 3, -100},   // 150-200: inside
        {-100, 1, -50},    // starts left of the view: its left edge to the view's
        {-100, 4, -130},   // ends right of the view: its right edge (250) to the view's
        {0, 9, -380},
        {-100, 10, -100},   // no such cell
        {-100, 0xFFFFFFFFu, -100},
    };
    Rows rows = Rows::even(10, 50);
    VelaTableView* table = show(rows, Size(120, 100), VelaScrollView::kHorizontal);
    for (const Case& c : cases) {
        table->setContentOffset(Point(c.startX, 0), false);
        table->scrollToIndex(c.index);
        EXPECT_EQ(table->getContentOffset(), Point(c.expectedX, 0)) << "index " << c.index;
    }
}

TEST_F(TableViewTest, ReloadRecyclesEveryCellAndStartsAgainAtTheHead) {
    Rows rows = Rows::even(30, 40);
    VelaTableView* table = show(rows, Size(100, 200));
    // Moves away from the head, so that the return to it after the reload can be seen.
    table->setContentOffset(Point(0, -400), false);
    size_t shown = table->getUsedCellCount();
    // The scroll above has recycled cells of its own, which must not be counted with those of the
    // reload.
    rows.recycled.clear();
    rows.lengths.resize(3);
    table->reloadData();
    EXPECT_EQ(rows.recycled.size(), shown);
    EXPECT_EQ(table->getContentSize(), Size(100, 120));
    // 200 - 120 = 80 lifts the three cells to the upper edge of the view.
    EXPECT_EQ(table->getContentOffset(), Point(0, 80));   // short content: pinned to the top
    EXPECT_EQ(usedIndices(table, 3), (std::vector<unsigned>{0, 1, 2}));
    // The recycled cells must have left the container, leaving only the three in use.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3u);
}

TEST_F(TableViewTest, ACellTheDataSourceDoesNotGiveIsReportedByIndexAndLeftEmpty) {
    class Gappy : public Rows {
    public:
        Gappy() : Rows(std::vector<float>(4, 40)) {}
        VelaTableViewCell* tableCellAtIndex(VelaTableView* table, unsigned index) override {
            // Index 2 returns before the base class is reached, so no cell is taken or created for
            // it.
            return index == 2 ? nullptr : Rows::tableCellAtIndex(table, index);
        }
    };
    // The table asks for its cells inside show(), so the capture has to start before that. Four
    // cells of 40 fit into the view of 200, so index 2 is certain to be wanted.
    testsupport::LogCapture log;
    Gappy rows;
    VelaTableView* table = show(rows, Size(100, 200));
    EXPECT_TRUE(log.contains("index 2")) << log.text();
    // The gap does not stop the fill: index 3 after it still gets its cell.
    EXPECT_EQ(usedIndices(table, 4), (std::vector<unsigned>{0, 1, 3}));
}
