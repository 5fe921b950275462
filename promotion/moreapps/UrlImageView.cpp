#include "promotion/moreapps/UrlImageView.h"

#include <algorithm>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"

using namespace engine;

namespace KansoMoreApps {

namespace {
int g_nLoadedImages = 0;   // images loaded in this process; every 50th drops unused textures
}

UrlImageView* UrlImageView::create(const Size& size, const URLImageData* data) {
    if (!data) return nullptr;
    auto* view = new UrlImageView();
    if (!view->init(size, data)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

UrlImageView* UrlImageView::create(const Size& size, const std::string& localPath, const Color4B& color) {
    auto* view = new UrlImageView();
    if (!view->init(size, localPath, color)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

UrlImageView::~UrlImageView() = default;

bool UrlImageView::init(const Size& size, const URLImageData* data) {
    if (!NodeRGBA::init()) return false;
    setContentSize(size);
    m_strUrl = data->url;
    setCascadeOpacityEnabled(true);
    // The fallback colour has alpha 0, which addPlaceholder takes as no placeholder at all.
    addPlaceholder(data->getColor(Color4B{255, 255, 255, 0}));
    return true;
}

bool UrlImageView::init(const Size& size, const std::string& localPath, const Color4B& color) {
    if (!NodeRGBA::init()) return false;
    setContentSize(size);
    m_strLocalPath = localPath;
    // The address stays empty on this path, which makes onEnter and onExit leave the manager
    // alone.
    m_bReady = true;
    setCascadeOpacityEnabled(true);
    addPlaceholder(color);
    return true;
}

void UrlImageView::addPlaceholder(const Color4B& color) {
    m_color = color;
    if (m_color.a == 0) return;
    m_pPlaceholder = LayerColor::create(m_color, getContentSize().width, getContentSize().height);
    addChild(m_pPlaceholder);
}

void UrlImageView::onEnter() {
    NodeRGBA::onEnter();
    if (m_strUrl.empty() || m_bReady) return;
    MoreAppsMgr* mgr = MoreAppsMgr::sharedInstance();
    mgr->registerDownloadCompleteCallback(m_strUrl, this, 0);
    mgr->requestDownload(m_strUrl, false);
}

void UrlImageView::onExit() {
    if (!m_strUrl.empty()) MoreAppsMgr::sharedInstance()->unregisterDownloadCompleteCallback(m_strUrl, this);
    NodeRGBA::onExit();
}

void UrlImageView::onRequestDownloadComplete(const std::string& url, bool success, int) {
    // After a failure the view stays as it was; the next onEnter requests the download again.
    if (!success) return;
    m_strLocalPath = MoreAppsMgr::sharedInstance()->getLocalPathFromUrl(m_strUrl);
    m_bReady = true;
}

void UrlImageView::showPiece(Node* piece, bool shown) {
    if (piece->isVisible() == shown) return;
    piece->setVisible(shown);
    if (shown) return;
    std::vector<UrlImageView*> views;
    VelaUtil::findAllChildsByClass(piece, views);
    for (UrlImageView* view : views) view->setVisibleInScreen(false);
}

// Both corners through the whole transform: scales of any sign give a proper rectangle.
Rect UrlImageView::getViewRect() const {
    const Point a = convertToWorldSpace(Point(0, 0));
    const Point b = convertToWorldSpace(Point(getContentSize().width, getContentSize().height));
    // A mirrored view with corners at x = 300 and x = 100 gives x = 100 and width 200. The minimum
    // of 1 keeps a view of no size from having an empty rectangle.
    const float width = std::max(1.0f, std::abs(b.x - a.x));
    const float height = std::max(1.0f, std::abs(b.y - a.y));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), width, height);
}

void UrlImageView::visit() {
    // A hidden view returns before the test, so it keeps its last on-screen state and its sprite.
    if (!isVisible()) return;
    const Size window = Director::shared().getWinSize();
    const bool inScreen = getViewRect().intersectsRect(Rect(0, 0, window.width, window.height));
    setVisibleInScreen(inScreen);
    if (inScreen) NodeRGBA::visit();
}

void UrlImageView::setVisibleInScreen(bool visible) {
    // Until the file is ready m_bInScreen stays false, so the first visit after the download still
    // counts as a change and starts the load.
    if (!m_bReady || visible == m_bInScreen) return;
    m_bInScreen = visible;
    if (visible) {
        // A view that leaves and returns while its load is pending waits for that load instead of
        // starting a second one.
        if (m_pSprite || m_bLoading) return;
        m_bLoading = true;
        retain();   // until the texture arrives
        TextureCache::shared().addImageAsync(m_strLocalPath, [this](Texture2D* texture) {
            m_bLoading = false;
            // A texture that arrives after the view has left is ignored unless textures are kept;
            // with m_bLoading cleared, the next return loads again.
            if (m_bInScreen || !m_bRemoveTextureWhenNotVisible) onLoadAsyncComplete(texture);
            // Must stay last: it may free the view, so no member can be touched after it.
            release();
        });
        return;
    }
    if (m_bRemoveTextureWhenNotVisible && m_pSprite) {
        m_pSprite->removeFromParent();
        m_pSprite = nullptr;
    }
    if (m_pPlaceholder) {
        // Cancels a pending Hide, which would otherwise remove the placeholder just after it is
        // shown again.
        m_pPlaceholder->stopAllActions();
        m_pPlaceholder->setVisible(true);
    }
}

void UrlImageView::onLoadAsyncComplete(Texture2D* texture) {
    // The state remains on screen, so another attempt comes only after the view has left the
    // screen and returned.
    if (!texture) return;   // the cache has reported the file
    if (m_pSprite) m_pSprite->removeFromParent();
    m_pSprite = Sprite::createWithTexture(texture);
    const Size size = getContentSize();
    m_pSprite->setAnchorPoint(Point(0, 1));
    m_pSprite->setPosition(0, size.height);
    const Size image = m_pSprite->getContentSize();
    if (size.width > 0 && size.height > 0 && image.width > 0 && image.height > 0) {
        // Each axis is scaled on its own, so the image fills the view even if its proportions
        // differ: 916 x 223 in a view of 458 x 223 gets 0.5 and 1.
        m_pSprite->setScaleX(size.width / image.width);
        m_pSprite->setScaleY(size.height / image.height);
    }
    m_pSprite->setOpacity(0);
    m_pSprite->runAction(FadeTo::create(kFadeSeconds, 255));
    if (m_pPlaceholder) {
        m_pPlaceholder->stopAllActions();
        // The placeholder stays for the whole fade, so the sprite appears over the colour and not
        // over an empty area.
        m_pPlaceholder->runAction(Sequence::create({DelayTime::create(kFadeSeconds), Hide::create()}));
    }
    addChild(m_pSprite);
    if (++g_nLoadedImages % kLoadsBetweenTextureDrops == 0) TextureCache::shared().removeUnusedTextures();
}

}   // namespace KansoMoreApps
