#include "promotion/moreapps/ThumbIconScrollView.h"

#include <cmath>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "framework/VelaScene.h"
#include "promotion/moreapps/UrlImageView.h"

using namespace engine;

namespace KansoMoreApps {

namespace {
constexpr float kHalfSlot = ThumbIconScrollView::kSlotWidth / 2;
// Slots from the container's left edge to its middle.
constexpr long kFirstSlotOfTheMiddle =
    static_cast<long>(ThumbIconScrollView::kContainerWidth / 2 / ThumbIconScrollView::kSlotWidth);
constexpr float kItemY = ThumbIconScrollView::kHeight / 2;

Sprite* stripImage(const char* file) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    return Sprite::create();   // the image's own diagnostic names it
}

Sprite* stretchedToHeight(Sprite* sprite) {
    const float height = sprite->getContentSize().height;
    if (height > 0) sprite->setScaleY(ThumbIconScrollView::kHeight / height);
    return sprite;
}
}   // namespace

ThumbIconScrollView* ThumbIconScrollView::create() { return createInitialised<ThumbIconScrollView>(); }

ThumbIconScrollView::~ThumbIconScrollView() {
    // Gives back the reference that setItems took on each item.
    for (Node* item : m_vecItems) item->release();
}

bool ThumbIconScrollView::init() {
    if (!NodeRGBA::init()) return false;
    setContentSize(Size(kWidth, kHeight));

    Sprite* background = stripImage("reskansomoreapps/ui/all_icon_bg.png");
    background->setAnchorPoint(Point(0.5f, 0));
    background->setPosition(kWidth / 2, 0);
    const Size image = background->getContentSize();
    if (image.width > 0 && image.height > 0) {
        background->setScaleX(2 * kWidth / image.width);
        background->setScaleY(kHeight / image.height);
    }
    addChild(background);

    m_pContainer = Layer::create();
    m_pScrollView = VelaScrollView::create(Size(kWidth, kHeight), m_pContainer);
    m_pScrollView->setDirection(VelaScrollView::kHorizontal);
    m_pScrollView->setClippingToBounds(true);
    m_pScrollView->setContentSize(Size(kContainerWidth, kHeight));
    m_pScrollView->setContentOffset(Point(-kContainerWidth / 2, 0), false);
    m_pScrollView->setDelegate(this);
    addChild(m_pScrollView);

    // The caps stand just outside the strip's window: no icon is ever half under one.
    addTouchCatcher(stretchedToHeight(stripImage("reskansomoreapps/ui/all_icon_bg_2.png")), Point(1, 0), Point(0, 0));
    addTouchCatcher(stretchedToHeight(stripImage("reskansomoreapps/ui/all_icon_bg_3.png")), Point(0, 0),
                    Point(kWidth, 0));
    Node* left = Node::create();
    left->setContentSize(Size(kWidth / 2, kHeight));
    addTouchCatcher(left, Point(1, 0), Point(0, 0));
    Node* right = Node::create();
    right->setContentSize(Size(kWidth / 2, kHeight));
    addTouchCatcher(right, Point(0, 0), Point(kWidth, 0));
    return true;
}

void ThumbIconScrollView::addTouchCatcher(Node* node, const Point& anchor, const Point& position) {
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->addStringTag(VelaScene::kTouchableTag);
    addChild(node);
}

void ThumbIconScrollView::setItems(const std::vector<Node*>& items) {
    for (Node* item : m_vecItems) {
        item->removeFromParent();
        item->release();
    }
    m_vecItems = items;
    for (Node* item : m_vecItems) {
        item->retain();
        m_pContainer->addChild(item);
    }
    layoutItems();
}

void ThumbIconScrollView::scrollViewDidScroll(VelaScrollView*) { layoutItems(); }

// The slot at the window's left edge, then the n items in the n slots from there; the items whose
// slot lies outside the window are hidden, so a long strip draws only the slots it shows.
void ThumbIconScrollView::layoutItems() {
    const long count = static_cast<long>(m_vecItems.size());
    if (count == 0) return;
    const float offset = m_pScrollView->getContentOffset().x;
    const long first = static_cast<long>(std::trunc((kHalfSlot - offset) / kSlotWidth)) - kFirstSlotOfTheMiddle;
    for (long k = 0; k < count; ++k) {
        const long slot = first + k;
        const long index = ((slot % count) + count) % count;
        const float x = kContainerWidth / 2 + kSlotWidth * slot;
        m_vecItems[index]->setPosition(x, kItemY);
        const bool inWindow = x + kHalfSlot > -offset && x - kHalfSlot < kWidth - offset;
        UrlImageView::showPiece(m_vecItems[index], inWindow);
    }
}

}   // namespace KansoMoreApps
