// VelaTableView: a scroll view that shows a long list of cells, keeping only the visible ones.
//
// A data source tells the table how many cells there are, how big each is
// and builds a cell on request; cells that scroll out of sight are recycled
// into a free list, from which the data source takes them again with
// `dequeueCell`. The table lays its cells along x for direction 0
// (horizontal, widths) and along y otherwise (heights); a vertical table
// fills bottom-up (index 0 at the bottom, fill order 1) unless the fill order
// is 0 (top-down). Taps on a cell reach the delegate as highlight,
// unhighlight and touched; a drag past the threshold unhighlights without a
// touch.
//
// Per scroll, the table finds the first and last visible index by bisection
// over the cell positions, recycles the cells that left and asks only for
// those that entered: the work does not grow with the cell count.
//
// Ownership: the data source and the delegate are not retained (the owner
// usually is both and holds the table). The table holds its used and free
// cells. The table is its own scroll-view delegate.
//
// Threading: engine thread only.
//
//   VelaTableView* table = VelaTableView::create(&palette, Size(700, 120));
//   table->setDirection(VelaScrollView::kHorizontal);
//   table->setDelegate(&palette);
//   table->setHeadBounceWidth(60);
//   table->reloadData();   // back to the head of the list, visible cells filled
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "framework/VelaScrollView.h"
#include "framework/VelaTableViewCell.h"

class VelaTableView;

class VelaTableViewDataSource {
public:
    virtual ~VelaTableViewDataSource() = default;
    virtual engine::Size tableCellSizeForIndex(VelaTableView* table, unsigned index) { return cellSizeForTable(table); }
    virtual engine::Size cellSizeForTable(VelaTableView* table) { return engine::Size(); }
    // A cell for the index: one from `table->dequeueCell()` or a new one.
    virtual VelaTableViewCell* tableCellAtIndex(VelaTableView* table, unsigned index) = 0;
    virtual unsigned numberOfCellsInTableView(VelaTableView* table) = 0;
};

class VelaTableViewDelegate : public VelaScrollViewDelegate {
public:
    virtual void tableCellTouched(VelaTableView* table, VelaTableViewCell* cell) = 0;
    virtual void tableCellHighlight(VelaTableView* table, VelaTableViewCell* cell) {}
    virtual void tableCellUnhighlight(VelaTableView* table, VelaTableViewCell* cell) {}
    virtual void tableCellWillRecycle(VelaTableView* table, VelaTableViewCell* cell) {}
};

class VelaTableView : public VelaScrollView, public VelaScrollViewDelegate {
public:
    static constexpr int kFillTopDown = 0;
    static constexpr int kFillBottomUp = 1;
    static constexpr long kInvalidIndex = -1;

    // Builds the table and lays it out at once; `container` may be null.
    static VelaTableView* create(VelaTableViewDataSource* dataSource, const engine::Size& viewSize,
                                 engine::Node* container);
    static VelaTableView* create(VelaTableViewDataSource* dataSource, const engine::Size& viewSize);
    ~VelaTableView() override;

    bool initWithViewSize(const engine::Size& viewSize, engine::Node* container) override;

    VelaTableViewDataSource* getDataSource() const { return m_pDataSource; }
    void setDataSource(VelaTableViewDataSource* dataSource) { m_pDataSource = dataSource; }
    // The table's own delegate (hides the scroll view's: the table is that one itself).
    VelaTableViewDelegate* getDelegate() const { return m_pTableViewDelegate; }
    void setDelegate(VelaTableViewDelegate* delegate) { m_pTableViewDelegate = delegate; }

    // kFillTopDown or kFillBottomUp; a change reloads the cells in use.
    void setVerticalFillOrder(int order);
    int getVerticalFillOrder() const { return m_iVerticalFillOrder; }

    // Recycles every cell, lays the list out anew, back to its head, and fills the visible cells.
    void reloadData();
    // The cell in use at the index, or null.
    VelaTableViewCell* cellAtIndex(unsigned index) const;
    // A free cell (autoreleased), or null when none waits.
    VelaTableViewCell* dequeueCell();
    // Asks the data source for the cell at the index again.
    void updateCellAtIndex(unsigned index);
    // The data source already counts (no longer counts) the cell at the index.
    void insertCellAtIndex(unsigned index);
    void removeCellAtIndex(unsigned index);
    // Horizontal tables: scrolls just enough to show the whole cell, at once.
    void scrollToIndex(unsigned index);

    size_t getUsedCellCount() const { return m_vecCellsUsed.size(); }
    size_t getFreeCellCount() const { return m_vecCellsFreed.size(); }

    // As its own scroll-view delegate: recycles and fills cells on every offset change.
    void scrollViewDidScroll(VelaScrollView* view) override;
    void scrollViewDidZoom(VelaScrollView* view) override {}

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // ---- layout arithmetic (for the data source and tests) ------------------------------------------
    void _updateCellPositions();
    void _updateContentSize();
    // The cell's corner in the container: flipped for the top-down fill order.
    engine::Point _offsetFromIndex(unsigned index);
    // The cell index at a container point, or kInvalidIndex.
    long _indexFromOffset(engine::Point offset);

protected:
    // The cell's start along the axis, as (x, 0) or (0, y), unflipped.
    engine::Point axisOffsetFromIndex(unsigned index) const;
    // Bisection over the positions: the index whose span holds the point's axis value;
    // 0 before the first cell, kInvalidIndex past the last.
    long axisIndexFromOffset(const engine::Point& offset) const;
    engine::Size cellSize(unsigned index);
    unsigned cellCount();
    void _setIndexForCell(unsigned index, VelaTableViewCell* cell);
    void _addCellIfNecessary(VelaTableViewCell* cell);
    void _moveCellOutOfSight(VelaTableViewCell* cell);
    // Places the cells in use at `from` and after at their index moved by `shift`.
    void shiftUsedCells(unsigned from, int shift);
    void rebuildUsedIndices();
    void setTouchedCell(VelaTableViewCell* cell) { engine::assignRetained(m_pTouchedCell, cell); }
    void unhighlightTouchedCell();

    VelaTableViewCell* m_pTouchedCell = nullptr;        // retained; the cell under the finger since touch-down, or null
    int m_iVerticalFillOrder = kFillBottomUp;           // kFillTopDown or kFillBottomUp
    std::set<unsigned> m_setIndices;                    // indices of the cells in use
    std::vector<float> m_vecCellsPositions;             // points; each cell's start, then the total (cells + 1 entries)
    std::vector<VelaTableViewCell*> m_vecCellsUsed;     // retained; in the container, sorted by index
    std::vector<VelaTableViewCell*> m_vecCellsFreed;    // retained; recycled, waiting for reuse
    VelaTableViewDataSource* m_pDataSource = nullptr;   // not owned; may be null
    VelaTableViewDelegate* m_pTableViewDelegate = nullptr;   // not owned; may be null
    int m_iOldDirection = -1;                                // the direction the offset was last reset for; -1 none
};
