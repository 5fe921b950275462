#include "framework/VelaTableView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {
bool byIndex(const VelaTableViewCell* a, unsigned index) { return a->getIdx() < index; }
}   // namespace

// ---- construction -------------------------------------------------------------------------------------------

VelaTableView* VelaTableView::create(VelaTableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* table = new VelaTableView();
    if (!table->initWithViewSize(viewSize, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    // The layout is computed after this because, without a data source, the cell count is 0.
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

VelaTableView* VelaTableView::create(VelaTableViewDataSource* dataSource, const Size& viewSize) {
    return create(dataSource, viewSize, nullptr);
}

// Each entry in either list holds one reference, and a cell is in one list at a time as it moves
// between them.
VelaTableView::~VelaTableView() {
    releaseAndClear(m_pTouchedCell);
    for (VelaTableViewCell* cell : m_vecCellsUsed) cell->release();
    for (VelaTableViewCell* cell : m_vecCellsFreed) cell->release();
}

bool VelaTableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!VelaScrollView::initWithViewSize(viewSize, container)) return false;
    m_vecCellsUsed.clear();
    m_vecCellsFreed.clear();
    m_setIndices.clear();
    m_iVerticalFillOrder = kFillBottomUp;
    setDirection(kVertical);
    // Qualified because the table's own `setDelegate` hides this one and takes the table delegate
    // instead.
    VelaScrollView::setDelegate(this);
    return true;
}

// Stored positions do not depend on the fill order, so only cells already placed require a reload.
void VelaTableView::setVerticalFillOrder(int order) {
    if (m_iVerticalFillOrder == order) return;
    m_iVerticalFillOrder = order;
    if (!m_vecCellsUsed.empty()) reloadData();
}

// ---- layout arithmetic ---------------------------------------------------------------------------------------

unsigned VelaTableView::cellCount() { return m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0; }

Size VelaTableView::cellSize(unsigned index) {
    return m_pDataSource ? m_pDataSource->tableCellSizeForIndex(this, index) : Size();
}

// Sizes 50, 60 and 40 give 0, 50, 110, 150: entry i is the start of cell i, entry i + 1 its end,
// and the last entry the total. An empty list still gets the single entry 0.
void VelaTableView::_updateCellPositions() {
    unsigned n = cellCount();
    m_vecCellsPositions.assign(n + 1, 0.0f);
    float position = 0;
    for (unsigned i = 0; i < n; ++i) {
        m_vecCellsPositions[i] = position;
        Size size = cellSize(i);
        position += getDirection() == kHorizontal ? size.width : size.height;
    }
    m_vecCellsPositions[n] = position;
}

void VelaTableView::_updateContentSize() {
    unsigned n = cellCount();
    Size size;
    if (n > 0) {
        // The size check covers a data source whose count has grown since the positions were
        // computed; the total is then taken as 0.
        float total = m_vecCellsPositions.size() > n ? m_vecCellsPositions[n] : 0;
        size = getDirection() == kHorizontal ? Size(total, m_tViewSize.height) : Size(m_tViewSize.width, total);
    }
    setContentSize(size);
    // The offset returns to the head only if the direction differs from the last one handled.
    // `reloadData` forces this by setting the old direction to -1.
    if (getDirection() != m_iOldDirection) {
        // The head of the list: its left end, or the top of a vertical list.
        setContentOffset(getDirection() == kHorizontal ? Point(0, 0) : Point(0, minContainerOffset().y), false);
        m_iOldDirection = getDirection();
    }
}

Point VelaTableView::axisOffsetFromIndex(unsigned index) const {
    float position = index < m_vecCellsPositions.size() ? m_vecCellsPositions[index] : 0;
    return getDirection() == kHorizontal ? Point(position, 0) : Point(0, position);
}

// In top-down order with a content height of 500 and cells 50 high, index 0 lands at 500 - 0 - 50
// = 450. The cell's own height is subtracted because the position is its lower corner.
Point VelaTableView::_offsetFromIndex(unsigned index) {
    Point offset = axisOffsetFromIndex(index);
    if (m_iVerticalFillOrder == kFillTopDown)
        offset.y = m_pContainer->getContentSize().height - offset.y - cellSize(index).height;
    return offset;
}

long VelaTableView::axisIndexFromOffset(const Point& offset) const {
    if (m_vecCellsPositions.size() < 2) return kInvalidIndex;
    long low = 0, high = static_cast<long>(m_vecCellsPositions.size()) - 2;
    float value = getDirection() == kHorizontal ? offset.x : offset.y;
    while (high >= low) {
        long mid = low + (high - low) / 2;
        float start = m_vecCellsPositions[mid], end = m_vecCellsPositions[mid + 1];
        if (value >= start && value <= end) return mid;
        if (value < start) high = mid - 1;
        else low = mid + 1;
    }
    return low <= 0 ? 0 : kInvalidIndex;
}

long VelaTableView::_indexFromOffset(Point offset) {
    long last = static_cast<long>(cellCount()) - 1;
    // Turns the distance from the bottom into a distance from the top, the direction in which
    // positions grow in this order.
    if (m_iVerticalFillOrder == kFillTopDown) offset.y = m_pContainer->getContentSize().height - offset.y;
    long index = axisIndexFromOffset(offset);
    if (index == kInvalidIndex) return kInvalidIndex;
    index = std::max(0L, index);
    // The positions may be older than the data source's present count, so an index beyond that
    // count is rejected too.
    return index > last ? kInvalidIndex : index;
}

// ---- cells -------------------------------------------------------------------------------------------------------

VelaTableViewCell* VelaTableView::cellAtIndex(unsigned index) const {
    if (!m_setIndices.count(index)) return nullptr;
    auto found = std::lower_bound(m_vecCellsUsed.begin(), m_vecCellsUsed.end(), index, byIndex);
    return found != m_vecCellsUsed.end() && (*found)->getIdx() == index ? *found : nullptr;
}

// Takes the cell that has waited longest. The caller gets no lasting reference; placing the cell
// in the table adds one.
VelaTableViewCell* VelaTableView::dequeueCell() {
    if (m_vecCellsFreed.empty()) return nullptr;
    VelaTableViewCell* cell = m_vecCellsFreed.front();
    m_vecCellsFreed.erase(m_vecCellsFreed.begin());
    cell->autorelease();   // the free list's reference, handed on
    return cell;
}

void VelaTableView::_setIndexForCell(unsigned index, VelaTableViewCell* cell) {
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

// The cell must already carry its index, because that decides its place in the sorted list. The
// reference taken here belongs to the used list and later passes to the free list.
void VelaTableView::_addCellIfNecessary(VelaTableViewCell* cell) {
    if (cell->getParent() != m_pContainer) m_pContainer->addChild(cell);
    auto place = std::lower_bound(m_vecCellsUsed.begin(), m_vecCellsUsed.end(), cell->getIdx(), byIndex);
    cell->retain();
    m_vecCellsUsed.insert(place, cell);
    m_setIndices.insert(cell->getIdx());
}

void VelaTableView::_moveCellOutOfSight(VelaTableViewCell* cell) {
    if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    m_vecCellsFreed.push_back(cell);   // takes over the used list's reference
    auto found = std::find(m_vecCellsUsed.begin(), m_vecCellsUsed.end(), cell);
    if (found != m_vecCellsUsed.end()) m_vecCellsUsed.erase(found);
    else cell->retain();
    m_setIndices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
}

void VelaTableView::updateCellAtIndex(unsigned index) {
    if (index == VelaTableViewCell::kInvalidIndex) return;
    unsigned n = cellCount();
    // Zero is tested first because `n - 1` would wrap around for an unsigned count. A count above
    // zero also implies that there is a data source to ask below.
    if (n == 0 || index > n - 1) return;
    // The old cell is recycled before the request, so the data source may dequeue that very cell
    // and refill it.
    if (VelaTableViewCell* old = cellAtIndex(index)) _moveCellOutOfSight(old);
    VelaTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, index);
    if (!cell) {
        ENGINE_LOGE("VelaTableView", "the data source gave no cell for index %u; the index stays empty", index);
        return;
    }
    // The index is set before adding, since the insertion place is found from it.
    _setIndexForCell(index, cell);
    _addCellIfNecessary(cell);
}

void VelaTableView::rebuildUsedIndices() {
    m_setIndices.clear();
    for (VelaTableViewCell* cell : m_vecCellsUsed) m_setIndices.insert(cell->getIdx());
}

void VelaTableView::shiftUsedCells(unsigned from, int shift) {
    for (VelaTableViewCell* cell : m_vecCellsUsed)
        if (cell->getIdx() >= from)
            _setIndexForCell(static_cast<unsigned>(static_cast<int>(cell->getIdx()) + shift), cell);
    rebuildUsedIndices();
}

void VelaTableView::insertCellAtIndex(unsigned index) {
    if (index == VelaTableViewCell::kInvalidIndex) return;
    unsigned n = cellCount();
    if (n == 0 || index > n - 1) return;
    // The positions first, so the moved cells land where the new list puts them.
    _updateCellPositions();
    shiftUsedCells(index, +1);
    VelaTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, index);
    if (cell) {
        _setIndexForCell(index, cell);
        _addCellIfNecessary(cell);
    }
    _updateContentSize();
}

void VelaTableView::removeCellAtIndex(unsigned index) {
    if (index == VelaTableViewCell::kInvalidIndex) return;
    unsigned n = cellCount();
    if (n == 0 || index > n - 1) return;
    // Only a cell in use can be removed; for an index out of view nothing changes.
    VelaTableViewCell* cell = cellAtIndex(index);
    if (!cell) return;
    _moveCellOutOfSight(cell);
    _updateCellPositions();
    // The gap closes: with used cells 2, 3, 4 and index 3 removed, cell 4 becomes 3.
    shiftUsedCells(index + 1, -1);
}

void VelaTableView::reloadData() {
    // No real direction equals -1, so `_updateContentSize` below will move the offset back to the
    // head.
    m_iOldDirection = -1;
    // Recycles in place rather than through `_moveCellOutOfSight`, which would erase from the list
    // this loop is walking. The list is cleared in one go afterwards.
    for (VelaTableViewCell* cell : m_vecCellsUsed) {
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        m_vecCellsFreed.push_back(cell);   // takes over the used list's reference
        cell->reset();
        if (cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
    }
    m_setIndices.clear();
    m_vecCellsUsed.clear();
    _updateCellPositions();
    _updateContentSize();
    // Fills the view explicitly, so it does not depend on the offset having changed.
    if (cellCount() > 0) scrollViewDidScroll(this);
}

// ---- scrolling -------------------------------------------------------------------------------------------------------

void VelaTableView::scrollViewDidScroll(VelaScrollView*) {
    unsigned n = cellCount();
    if (n == 0) return;
    if (m_pTableViewDelegate) m_pTableViewDelegate->scrollViewDidScroll(this);

    float scaleX = m_pContainer->getScaleX(), scaleY = m_pContainer->getScaleY();
    Point offset = -getContentOffset();
    // Top-down lists start at the view's upper edge, bottom-up ones at its lower edge.
    if (m_iVerticalFillOrder == kFillTopDown) offset.y += m_tViewSize.height / scaleY;
    long start = _indexFromOffset(offset);
    // An invalid index here means the point lies past the last cell, so the last cell stands in
    // for it.
    if (start == kInvalidIndex) start = n - 1;

    // The far corner of the view.
    offset.y += (m_iVerticalFillOrder == kFillTopDown ? -1 : 1) * m_tViewSize.height / scaleY;
    offset.x += m_tViewSize.width / scaleX;
    // Example at scale 1: ten cells 50 high, a view 120 high and content offset -110. Bottom-up,
    // the edges 110 and 230 give cells 2 to 4. Top-down, they flip to 270 and 390 and give cells 5
    // to 7.
    long end = _indexFromOffset(offset);
    if (end == kInvalidIndex) end = n - 1;

    // Since the list is sorted, cells that left the range sit at its two ends, and trimming can
    // stop at the first one that stays. It runs before the filling so that the freed cells can be
    // reused.
    while (!m_vecCellsUsed.empty() && m_vecCellsUsed.front()->getIdx() < static_cast<unsigned>(start))
        _moveCellOutOfSight(m_vecCellsUsed.front());
    while (!m_vecCellsUsed.empty() && m_vecCellsUsed.back()->getIdx() > static_cast<unsigned>(end) &&
           m_vecCellsUsed.back()->getIdx() <= n - 1)
        _moveCellOutOfSight(m_vecCellsUsed.back());

    for (long i = start; i <= end; ++i)
        if (!m_setIndices.count(static_cast<unsigned>(i))) updateCellAtIndex(static_cast<unsigned>(i));
}

void VelaTableView::scrollToIndex(unsigned index) {
    if (getDirection() != kHorizontal || m_vecCellsPositions.size() < 2 || index > m_vecCellsPositions.size() - 2)
        return;
    float scaleX = m_pContainer->getScaleX();
    Point offset = getContentOffset();
    float visibleLeft = -offset.x / scaleX, visibleRight = visibleLeft + m_tViewSize.width / scaleX;
    float cellLeft = m_vecCellsPositions[index], cellRight = m_vecCellsPositions[index + 1];
    if (cellLeft < visibleLeft) setContentOffset(Point(-cellLeft * scaleX, offset.y), false);
    else if (cellRight > visibleRight) setContentOffset(Point(m_tViewSize.width - cellRight * scaleX, offset.y), false);
}

// ---- taps ----------------------------------------------------------------------------------------------------------------

void VelaTableView::unhighlightTouchedCell() {
    if (!m_pTouchedCell) return;
    if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
    setTouchedCell(nullptr);
}

bool VelaTableView::touchBegan(Touch* touch) {
    if (!isVisible()) return false;
    bool claimed = VelaScrollView::touchBegan(touch);
    // Only a single finger can pick a cell; when the count is anything else, the highlight is
    // withdrawn and no tap will follow.
    if (getTouchCount() == 1) {
        long index = _indexFromOffset(m_pContainer->convertToNodeSpace(touch->getLocation()));
        setTouchedCell(index == kInvalidIndex ? nullptr : cellAtIndex(static_cast<unsigned>(index)));
        if (m_pTouchedCell && m_pTableViewDelegate) m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
    } else {
        unhighlightTouchedCell();
    }
    return claimed;
}

void VelaTableView::touchMoved(Touch* touch) {
    VelaScrollView::touchMoved(touch);
    // The base class has handled the move by now, so its drag flag takes this touch into account.
    // Dropping the cell here is what keeps a drag from ending as a tap.
    if (m_pTouchedCell && isTouchMoved()) unhighlightTouchedCell();
}

void VelaTableView::touchEnded(Touch* touch) {
    if (!isVisible()) return;
    if (m_pTouchedCell) {
        // The bounding box is expressed in the parent's space, so the touch is converted to that
        // space; a table without a parent uses the location as it is.
        Point inParent = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
        if (boundingBox().containsPoint(inParent)) {
            VelaTableViewCell* cell = m_pTouchedCell;
            cell->retain();   // the delegate may recycle or reload while it hears the tap
            // Clears `m_pTouchedCell`, hence the local pointer: the delegate hears unhighlight
            // first and then the tap.
            unhighlightTouchedCell();
            if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellTouched(this, cell);
            cell->release();
        }
        setTouchedCell(nullptr);
    }
    VelaScrollView::touchEnded(touch);
}

void VelaTableView::touchCancelled(Touch* touch) {
    VelaScrollView::touchCancelled(touch);
    unhighlightTouchedCell();
}
