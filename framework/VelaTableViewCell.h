// VelaTableViewCell: a node that shows one cell of a VelaTableView.
//
// The table places it and gives it the index it shows; a recycled cell is
// reset to kInvalidIndex and waits in the table's free list until a data
// source takes it again (`VelaTableView::dequeueCell`). A data source
// derives from it or adds its pictures as children.
//
// Threading: engine thread only.
//
//   VelaTableViewCell* cell = table->dequeueCell();
//   if (!cell) cell = VelaTableViewCell::create();
#pragma once

#include <cstdint>

#include "engine/nodes/Node.h"

class VelaTableViewCell : public engine::Node {
public:
    static constexpr uint32_t kInvalidIndex = 0xFFFFFFFFu;

    static VelaTableViewCell* create();

    uint32_t getIdx() const { return m_uIdx; }
    void setIdx(uint32_t index) { m_uIdx = index; }
    // Forgets the index: the cell is free.
    void reset() { m_uIdx = kInvalidIndex; }

private:
    uint32_t m_uIdx = kInvalidIndex;   // the cell index shown; kInvalidIndex while free
};
