// KansoMoreApps::ThumbIconScrollView: the more-apps icon strip, 1024 x 190,
// that can be dragged sideways without end.
//
// A horizontal VelaScrollView over a container 1000 strips wide starts in its
// middle; on every scroll the n items are placed in consecutive 160-unit
// slots from the left edge of the visible window, item (slot mod n) in each,
// so the same n nodes are reused wherever the strip is dragged; an item whose
// slot is outside the window is hidden (not drawn). Slots and the
// strip's height leave room for icons a finger hits (140 units: 9 mm on a
// portrait phone). The end caps, just outside the strip's window, and the
// empty areas beside it take touches, so a touch beside the strip does not
// reach the page behind it.
//
// Ownership: the items are children of the container and kept retained in
// the list. Threading: engine thread.
//
//   ThumbIconScrollView* strip = ThumbIconScrollView::create();
//   strip->setItems(iconNodes);
#pragma once

#include <vector>

#include "engine/nodes/Node.h"
#include "framework/VelaScrollView.h"

namespace KansoMoreApps {

class ThumbIconScrollView : public engine::NodeRGBA, public VelaScrollViewDelegate {
public:
    static constexpr float kWidth = 1024;
    static constexpr float kHeight = 190;
    static constexpr float kSlotWidth = 160;
    static constexpr float kContainerWidth = 1024000;

    static ThumbIconScrollView* create();
    ~ThumbIconScrollView() override;
    bool init() override;

    void setItems(const std::vector<engine::Node*>& items);
    const std::vector<engine::Node*>& getItems() const { return m_vecItems; }
    VelaScrollView* getScrollView() const { return m_pScrollView; }
    void scrollViewDidScroll(VelaScrollView* view) override;

private:
    void layoutItems();
    void addTouchCatcher(engine::Node* node, const engine::Point& anchor, const engine::Point& position);

    VelaScrollView* m_pScrollView = nullptr;   // child; made in init
    engine::Node* m_pContainer = nullptr;      // the scroll view's content; made in init
    std::vector<engine::Node*> m_vecItems;     // each retained; empty at first
};

}   // namespace KansoMoreApps
