/*
 * Keeps a swappable image just beyond each end of a scroll view's content. Setup stores the lists,
 * builds the holders and fills them; after that the view's scroll callbacks drive the head image.
 * Both ends share one routine that picks list, index and holder.
 */
#include "content/ScrollSceneBase.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/VelaOnlyInScreenDrawNode.h"

using namespace engine;

void ScrollSceneBase::setScrollView(VelaScrollView* view, const std::vector<std::string>& headImages,
                                    const std::vector<std::string>& tailImages) {
    m_pScrollView = view;
    view->setClippingToBounds(false);
    view->setDirection(VelaScrollView::kVertical);
    view->setContentOffset(view->minContainerOffset(), false);
    view->setDelegate(this);

    m_vecHeadImages = headImages;
    m_vecTailImages = tailImages;
    // Only a loaded image raises these again, so an end with an empty list starts with no bounce.
    view->setHeadBounceHeight(0);
    view->setTailBounceHeight(0);

    // The holders must exist before the two calls below, which add sprites to them.
    invalidateScrollView();
    changeOverScrollHeadImage();
    changeOverScrollTailImage();
}

void ScrollSceneBase::scrollViewDidScroll(VelaScrollView* view) {
    float offset = view->getContentOffset().y;
    float top = view->minContainerOffset().y;
    // A latch gives one change per pull: with top at -500, an offset below -600 arms it, and
    // returning to -500 or more swaps the image and disarms.
    if (!m_bPullArmed) {
        if (offset < top - kPullToChangeDistance) m_bPullArmed = true;
        return;
    }
    if (offset >= top) {
        m_bPullArmed = false;
        changeOverScrollHeadImage();
    }
}

void ScrollSceneBase::invalidateScrollView() {
    if (m_pHeadNode) m_pHeadNode->removeFromParent();
    if (m_pTailNode) m_pTailNode->removeFromParent();
    m_pHeadNode = VelaOnlyInScreenDrawNode::create();
    m_pTailNode = VelaOnlyInScreenDrawNode::create();
    Node* container = m_pScrollView->getContainer();
    // Positions use the content size at this moment; a later resize needs another call.
    const Size& content = container->getContentSize();
    m_pHeadNode->setPosition(content.width / 2, content.height);
    m_pTailNode->setPosition(content.width / 2, 0);
    container->addChild(m_pHeadNode);
    container->addChild(m_pTailNode);
}

void ScrollSceneBase::changeOverScrollHeadImage() { changeOverScrollImage(End::Head); }

void ScrollSceneBase::changeOverScrollTailImage() { changeOverScrollImage(End::Tail); }

void ScrollSceneBase::changeOverScrollImage(End end) {
    const std::vector<std::string>& images = end == End::Head ? m_vecHeadImages : m_vecTailImages;
    if (images.empty()) return;
    int& index = end == End::Head ? m_iHeadIndex : m_iTailIndex;
    VelaOnlyInScreenDrawNode* holder = end == End::Head ? m_pHeadNode : m_pTailNode;
    // Three images cycle 0, 1, 2, 0; a single one stays at 0.
    index = (index + 1) % static_cast<int>(images.size());
    // Removing the old sprite first lets the purge free its texture.
    holder->removeAllChildren();
    TextureCache::shared().removeUnusedTextures();
    Sprite* sprite = Sprite::create(images[index]);
    if (!sprite) return;
    if (end == End::Head) {
        sprite->setAnchorPoint(Point(0.5f, 0));
        m_pScrollView->setHeadBounceHeight(sprite->getContentSize().height);
    } else {
        sprite->setAnchorPoint(Point(0.5f, 1));
        m_pScrollView->setTailBounceHeight(sprite->getContentSize().height);
    }
    holder->addChild(sprite);
}
