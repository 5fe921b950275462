#include "promotion/moreapps/MoreAppsScene.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "bridge/ZoGameWebLog.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Touchable.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaClipNode.h"
#include "framework/VelaCommand.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "promotion/ADForCoppa.h"
#include "promotion/GrownUpGate.h"
#include "promotion/moreapps/MoreAppsMgr.h"
#include "promotion/moreapps/ThumbIconScrollView.h"
#include "promotion/moreapps/UrlImageView.h"

using namespace engine;

namespace KansoMoreApps {

namespace {
constexpr const char* kClickSound = "reskansomoreapps/button.mp3";
constexpr float kRowHeight = 375;
// The strip is 54 units taller than the first design's 136 (icons a finger hits): the panels sit lower.
constexpr float kPanelsBelowTop = 460;
constexpr float kPagePadding = 697;   // the first row's top, the gap and the bottom strip
constexpr float kColumnGap = 18;
constexpr float kButtonsFromCentre = 476;
constexpr float kCloseButtonBelowTop = 20;
constexpr float kPanelWidth = 458;
constexpr float kPanelHeight = 345;
constexpr float kClipAlphaThreshold = 0.5f;
constexpr float kStripIconSize = 140;   // 9 mm on a portrait phone
constexpr float kBottomWidth = 1366;
constexpr float kTailBounce = 400;
// Panels are built while the page scrolls, after the strip that sticks over them: below its z.
constexpr int kPanelsZOrder = -1;
// 9 mm on the densest phones (1080 pixels wide at 401 dpi): 102 points at the 768-point design
// width, in units of the page, which a portrait phone fits to its width.
constexpr float kMinTapUnits = 102 * MoreAppsScene::kPortraitPageWidth / 768;

// Falls back to a blank sprite, so callers use the result without a null test. A blank one may
// have zero width, which is why callers that divide by the width check it first.
Sprite* uiSprite(const char* file) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    return Sprite::create();   // the image's own diagnostic names it; the page keeps its shape
}

void place(Node* node, const Point& anchor, const Point& position) {
    node->setAnchorPoint(anchor);
    node->setPosition(position);
}

// The close button's art is far smaller than a finger: an invisible child of the button (so the hit
// test gives the button) takes the taps on a square of kMinTapUnits around it, kept below the view's
// top edge so that all of it is on the screen.
void addCloseTouchArea(Sprite* button, float viewTop) {
    const AffineTransform toParent = button->nodeToParentTransform();
    const Size& art = button->getContentSize();
    const Point centre = toParent.apply(Point(art.width * 0.5f, art.height * 0.5f));
    const float top = std::min(viewTop, centre.y + kMinTapUnits * 0.5f);
    const Rect square(Point(centre.x - kMinTapUnits * 0.5f, top - kMinTapUnits), Size(kMinTapUnits, kMinTapUnits));
    const Rect inButton = toParent.inverted().applyToRect(square);
    Node* area = Node::create();
    area->setPosition(inButton.origin);
    area->setContentSize(inButton.size);
    button->addChild(area);
}

bool isInside(const Node* node, const Node* root) {
    for (; node; node = node->getParent())
        if (node == root) return true;
    return false;
}

// An input of a node outside `page` (one that is no node is left alone).
template <typename Input>
bool isOutside(Input* input, const Node* page) {
    auto* node = dynamic_cast<Node*>(input);
    return node && !isInside(node, page);
}

}   // namespace

// The scene is handed back autoreleased, so the caller must run or retain it. When init fails it
// is not yet in the pool and has to be deleted here.
MoreAppsScene* MoreAppsScene::create(Delegate* delegate) {
    auto* scene = new MoreAppsScene();
    if (!scene->init(delegate)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

MoreAppsScene::~MoreAppsScene() = default;

bool MoreAppsScene::init(Delegate* delegate) {
    if (!Scene::init()) return false;
    // Not owned: closeMoreAppsScene still calls it at the end, so it must live until then. Null is
    // accepted and means nobody is told of the closing.
    m_pDelegate = delegate;
    initLandscape();
    return true;
}

// Two panels share a row and an odd last one gets its own: 5 apps give (5 + 1) / 2 = 3 rows, so 3
// * 375 + 643 = 1768. No apps leave the bare 643.
float MoreAppsScene::contentHeightFor(size_t appCount) {
    return kRowHeight * static_cast<float>((appCount + 1) / 2) + kPagePadding;
}

// The page is designed for a landscape screen 768 units high. A portrait window would show
// only its middle at that scale, so there the same page is fitted to the window's width
// and the taller view shows more of it at once.
MoreAppsScene::PageFrame MoreAppsScene::pageFrameFor(const Size& window) {
    const bool portrait = window.width < window.height;
    const float scale = portrait ? window.width / kPortraitPageWidth : window.height / kDesignHeight;
    // Dividing the window by the scale gives the view in page units: a 2048 by 1536 window has
    // scale 2 and a view of 1024 by 768. A square window counts as landscape.
    return {scale, window.width / scale, window.height / scale};
}

void MoreAppsScene::initLandscape() {
    const PageFrame frame = pageFrameFor(Director::shared().getWinSize());
    const float width = frame.width;
    Node* root = Node::create();
    root->setScale(frame.scale);
    addChild(root);
    root->addChild(LayerColor::create(Color4B{255, 255, 255, 255}, 1.2f * width, 1.2f * frame.viewHeight), -1);

    MoreAppsMgr* mgr = MoreAppsMgr::sharedInstance();
    m_mapLinks = mgr->getLinkInfoDataMapCopy();
    // A page shorter than the view still starts at the view's top.
    m_fContentHeight = std::max(contentHeightFor(mgr->getAppIds().size()), frame.viewHeight);
    Layer* content = Layer::create();
    content->setContentSize(Size(width, m_fContentHeight));
    addTopBanner(content, width);
    addAppPanels(content);
    addIconStrip(content, width);

    m_pTopGoBadge = uiSprite("reskansomoreapps/ui/btn_top_go.png");
    m_pTopGoBadge->setScale(0.5f);
    place(m_pTopGoBadge, Point(1, 0), Point(width / 2 + kButtonsFromCentre, m_fContentHeight - 230));
    content->addChild(m_pTopGoBadge);

    m_pBottom = uiSprite("reskansomoreapps/ui/bottom.png");
    if (m_pBottom->getContentSize().width > 0) m_pBottom->setScale(kBottomWidth / m_pBottom->getContentSize().width);
    place(m_pBottom, Point(0.5f, 0), Point(width / 2, 0));
    content->addChild(m_pBottom);

    // The page's first offset runs scrollViewDidScroll: everything it places is there by now.
    m_pScrollView = VelaScrollView::create(Size(width, frame.viewHeight), content);
    m_pScrollView->setDirection(VelaScrollView::kVertical);
    m_pScrollView->setContentSize(Size(width, m_fContentHeight));
    m_pScrollView->setHeadBounceHeight(0);
    m_pScrollView->setTailBounceHeight(kTailBounce);
    m_pScrollView->setDelegate(this);
    m_pScrollView->setContentOffset(m_pScrollView->minContainerOffset(), false);
    root->addChild(m_pScrollView);

    Sprite* close = uiSprite("reskansomoreapps/ui/btn_home.png");
    close->setScale(0.5f);
    place(close, Point(0, 1), Point(width / 2 - kButtonsFromCentre, frame.viewHeight - kCloseButtonBelowTop));
    close->addStringTag("moreapps_close");
    registerClickEvent(close, "@close()");
    addCloseTouchArea(close, frame.viewHeight);
    root->addChild(close);
}

void MoreAppsScene::addTopBanner(Node* content, float width) {
    MoreAppsMgr* mgr = MoreAppsMgr::sharedInstance();
    // Without a banner the strip and panels keep their usual places, since their positions count
    // from the content's top. scrollViewDidScroll tests the pointer for this case.
    if (mgr->getTopBannerIds().empty()) return;
    const std::string id = mgr->getTopBannerIds().front();
    m_pTopBanner = UrlImageView::create(Size(1664, kTopBannerHeight), mgr->getImageData_TopBanner(id));
    if (!m_pTopBanner) return;
    place(m_pTopBanner, Point(0.5f, 1), Point(width / 2, m_fContentHeight));
    m_pTopBanner->addStringTag("moreapps_topbanner");
    registerClickEvent(m_pTopBanner, "@link(" + id + ",topbanner)");
    content->addChild(m_pTopBanner);
}

void MoreAppsScene::addIconStrip(Node* content, float width) {
    MoreAppsMgr* mgr = MoreAppsMgr::sharedInstance();
    m_pIconStrip = ThumbIconScrollView::create();
    place(m_pIconStrip, Point(0.5f, 1), Point(width / 2, m_fContentHeight - kTopBannerHeight));
    std::vector<Node*> items;
    for (const std::string& id : mgr->getThumbIconIds()) {
        UrlImageView* icon = UrlImageView::create(Size(kStripIconSize, kStripIconSize), mgr->getImageData_Icon(id));
        if (!icon) continue;
        icon->setRemoveTextureWhenNotVisible(false);
        place(icon, Point(0.5f, 0.5f), Point(0, 0));
        icon->addStringTag("moreapps_icon_" + id);
        registerClickEvent(icon, "@link(" + id + ",iconscroll)");

        VelaClipNode* clip = VelaClipNode::create();
        clip->setAlphaThreshold(kClipAlphaThreshold);
        clip->setAnchorPoint(Point(0.5f, 0.5f));
        Sprite* mask = uiSprite("reskansomoreapps/ui/mask_icon.png");
        // The mask is scaled to the icon's size by its width; a blank sprite would otherwise cause
        // a division by zero.
        if (mask->getContentSize().width > 0) mask->setScale(kStripIconSize / mask->getContentSize().width);
        place(mask, Point(0.5f, 0.5f), Point(0, 0));
        clip->addChild(mask);
        clip->addChild(icon);
        items.push_back(clip);
    }
    m_pIconStrip->setItems(items);
    content->addChild(m_pIconStrip);
}

// The images are copied: a panel built later shows the catalogue the page was laid out from.
void MoreAppsScene::addAppPanels(Node* content) {
    m_pContent = content;
    MoreAppsMgr* mgr = MoreAppsMgr::sharedInstance();
    for (const std::string& id : mgr->getAppIds()) {
        const ImagesData* images = mgr->getImagesData(id);
        if (!images) continue;
        auto copyOf = [](const std::unique_ptr<URLImageData>& image) {
            return image ? std::optional<URLImageData>(*image) : std::nullopt;
        };
        m_vecPanelApps.push_back({id, copyOf(images->banner), copyOf(images->icon), copyOf(images->text)});
    }
    m_vecPanels.assign(m_vecPanelApps.size(), nullptr);
}

float MoreAppsScene::panelTop(size_t index) const {
    return m_fContentHeight - (kRowHeight * static_cast<float>(index / 2) + kPanelsBelowTop);
}

Node* MoreAppsScene::buildPanel(size_t index) {
    const PanelApp& app = m_vecPanelApps[index];
    const std::string& id = app.id;
    auto pointer = [](const std::optional<URLImageData>& image) { return image ? &*image : nullptr; };
    Node* panel = createAppPanel(static_cast<int>(index), pointer(app.banner), pointer(app.icon), pointer(app.text));
    const float width = m_pContent->getContentSize().width;
    if (index % 2 == 0) place(panel, Point(1, 1), Point(width / 2 - kColumnGap, panelTop(index)));
    else place(panel, Point(0, 1), Point(width / 2 + kColumnGap, panelTop(index)));
    panel->addStringTag("moreapps_panel_" + id);
    registerClickEvent(panel, "@link(" + id + ",apppanel)");
    panel->setVisible(false);   // shown by updatePanels when it is in the view
    m_pContent->addChild(panel, kPanelsZOrder);
    return panel;
}

// The view in page units (bottom, top): a panel is built within a view's height of it, let go
// beyond two (so a small scroll back does not build it again) and drawn only while in it.
void MoreAppsScene::updatePanels() {
    const float viewHeight = m_pScrollView->getViewSize().height;
    const float viewBottom = -m_pScrollView->getContentOffset().y;
    const float viewTop = viewBottom + viewHeight;
    auto near = [&](float top, float margin) {
        return top > viewBottom - margin && top - kPanelHeight < viewTop + margin;
    };
    for (size_t i = 0; i < m_vecPanels.size(); ++i) {
        const float top = panelTop(i);
        Node*& panel = m_vecPanels[i];
        if (panel && !near(top, 2 * viewHeight)) {
            panel->removeFromParent();
            panel = nullptr;
        }
        if (!panel && near(top, viewHeight)) panel = buildPanel(i);
        if (panel) UrlImageView::showPiece(panel, near(top, 0));
    }
    if (m_pBottom) m_pBottom->setVisible(m_pBottom->boundingBox().getMaxY() > viewBottom);
}

size_t MoreAppsScene::getBuiltPanelCount() const {
    return static_cast<size_t>(std::count_if(m_vecPanels.begin(), m_vecPanels.end(), [](Node* p) { return p; }));
}

// Mask and view share one anchor at the clip node's origin, so the caller positions the clip by
// that corner: top left for the banner, bottom left for the icon.
Node* MoreAppsScene::maskedView(UrlImageView* view, const char* mask, const Point& anchor) {
    VelaClipNode* clip = VelaClipNode::create();
    clip->setAlphaThreshold(kClipAlphaThreshold);
    Sprite* shape = uiSprite(mask);
    shape->setScale(0.5f);
    place(shape, anchor, Point(0, 0));
    clip->addChild(shape);
    place(view, anchor, Point(0, 0));
    clip->addChild(view);
    return clip;
}

Node* MoreAppsScene::createAppPanel(int, const URLImageData* banner, const URLImageData* icon,
                                    const URLImageData* text) {
    Node* panel = Node::create();
    panel->setContentSize(Size(kPanelWidth, kPanelHeight));
    if (UrlImageView* view = UrlImageView::create(Size(kPanelWidth, 223), banner)) {
        Node* clip = maskedView(view, "reskansomoreapps/ui/mask_banner.png", Point(0, 1));
        clip->setPosition(0, kPanelHeight);
        panel->addChild(clip);
    }
    if (UrlImageView* view = UrlImageView::create(Size(107, 107), icon)) {
        Node* clip = maskedView(view, "reskansomoreapps/ui/mask_icon.png", Point(0, 0));
        place(clip, Point(0, 0), Point(0, 0));
        panel->addChild(clip);
    }
    if (UrlImageView* view = UrlImageView::create(Size(0, 0), text)) {
        view->setScale(0.5f);
        place(view, Point(0, 1), Point(kPanelWidth - 336, 107));
        panel->addChild(view);
    }
    Sprite* go = uiSprite("reskansomoreapps/ui/btn_go.png");
    go->setScale(0.5f);
    place(go, Point(1, 0), Point(kPanelWidth, 0));
    panel->addChild(go);
    return panel;
}

// The banner and the badge fade out over the first 250 units; the strip then stays at the top.
void MoreAppsScene::scrollViewDidScroll(VelaScrollView* view) {
    if (view != m_pScrollView || !m_pIconStrip) return;
    updatePanels();
    const float moved = view->getContentOffset().y - view->minContainerOffset().y;
    if (moved > kTopBannerHeight) {
        if (m_pTopBanner) m_pTopBanner->setVisible(false);
        m_pTopGoBadge->setVisible(false);
        m_pIconStrip->setPosition(m_pIconStrip->getPositionX(), m_fContentHeight - moved);
        return;
    }
    const float k = 1 - moved / kTopBannerHeight;
    const float cubed = k * k * k;
    m_pTopGoBadge->setVisible(true);
    m_pTopGoBadge->setOpacity(cubed <= 0 ? 0 : static_cast<uint8_t>(std::min(255.0f, 255 * cubed)));
    if (m_pTopBanner) {
        m_pTopBanner->setVisible(true);
        m_pTopBanner->setOpacity(static_cast<uint8_t>(std::clamp(255 * k, 0.0f, 255.0f)));
    }
    m_pIconStrip->setPosition(m_pIconStrip->getPositionX(), m_fContentHeight - kTopBannerHeight);
}

// Handles the two commands set during layout: "@close()" and "@link(id,origin)". The origin names
// the place tapped, such as topbanner or apppanel, and goes on to the log and to runOrInstall.
void MoreAppsScene::onClickEvent(Node*, VelaCommand* command, Touch*) {
    VelaSoundManager::playEffect(kClickSound);
    const std::string& name = command->getName();
    if (name == "close") {
        closeMoreAppsScene("close_btn");
        return;
    }
    if (name != "link") return;
    const std::vector<std::string>& params = command->getParams();
    if (params.empty()) return;
    openLink(params[0], params.size() > 1 ? params[1] : "unknown");
}

void MoreAppsScene::openLink(const std::string& id, const std::string& by) {
    auto found = m_mapLinks.find(id);
    if (found == m_mapLinks.end()) return;
    m_currentLink = found->second;
    m_strBy = by;
    logLink("ccma_click_link", nullptr);
    const std::string policy = strutil::toLower(MoreAppsMgr::sharedInstance()->getConfigData("kidslock_type", "none"));
    if (GrownUpGate::asksNow()) {
        showGate();   // the app's own policy asks a grown-up here, whatever the catalogue says
    } else if (policy == "once_per_scene") {
        if (m_bLockPassed) m_currentLink.runOrInstall(m_strBy, "pass");
        else showGate();
    } else if (policy == "everytime") {
        showGate();
    } else if (policy == "install_only") {
        if (m_currentLink.isRunnableNow()) m_currentLink.runOrInstall(m_strBy, "none");
        else showGate();
    } else {
        m_currentLink.runOrInstall(m_strBy, "none");
    }
}

void MoreAppsScene::showGate() {
    logLink("ccma_show_lock", nullptr);
    // If the lock cannot be created, nothing opens; the link runs only through a successful
    // result.
    if (MoreAppsKidsLock* gate = MoreAppsKidsLock::create("", this)) gate->showPopup(nullptr, kGateZOrder);
}

void MoreAppsScene::onMoreAppsKidsLockResult(const std::string&, bool success, bool cancel) {
    logLink("ccma_lock_result", success ? "succ" : cancel ? "cancel" : "fail");
    if (!success) return;
    m_bLockPassed = true;
    GrownUpGate::notePassed();
    m_currentLink.runOrInstall(m_strBy, "from_lock");
}

void MoreAppsScene::logLink(const char* event, const char* result) const {
    const std::string myId = MoreAppsMgr::sharedInstance()->getEnvVarCopy().myId;
    const char* pairs[] = {"my_id",   myId.c_str(),
                           "to_id",   m_currentLink.id.c_str(),
                           "url",     m_currentLink.urlScheme.c_str(),
                           "storeid", m_currentLink.storeId.c_str(),
                           "by",      m_strBy.c_str()};
    ZoGameWebLog* webLog = ZoGameWebLog::sharedInstance();
    if (result)
        webLog->log(event, "result", result, pairs[0], pairs[1], pairs[2], pairs[3], pairs[4], pairs[5], pairs[6],
                    pairs[7], pairs[8], pairs[9], nullptr);
    else
        webLog->log(event, pairs[0], pairs[1], pairs[2], pairs[3], pairs[4], pairs[5], pairs[6], pairs[7], pairs[8],
                    pairs[9], nullptr);
}

void MoreAppsScene::keyBackClicked() {
    VelaSoundManager::playEffect(kClickSound);
    closeMoreAppsScene("back_key");
}

// Does not remove the scene itself; that is left to the delegate. The delegate is called last,
// since it may tear the scene down.
void MoreAppsScene::closeMoreAppsScene(const std::string& by) {
    const std::string myId = MoreAppsMgr::sharedInstance()->getEnvVarCopy().myId;
    ZoGameWebLog::sharedInstance()->log("ccma_scene_leave", "my_id", myId.c_str(), "by", by.c_str(), nullptr);
    if (m_pDelegate) m_pDelegate->onMoreAppsSceneClose("");
}

void MoreAppsScene::onEnter() {
    VelaScene::onEnter();
    quietenOthers();
    const std::string myId = MoreAppsMgr::sharedInstance()->getEnvVarCopy().myId;
    ZoGameWebLog::sharedInstance()->log("ccma_scene_enter", "my_id", myId.c_str(), nullptr);
}

void MoreAppsScene::onEnterTransitionDidFinish() {
    VelaScene::onEnterTransitionDidFinish();
    // Purging waits for the transition's end, because until then the outgoing scene is still drawn
    // and its textures count as used.
    TextureCache::shared().removeUnusedTextures();
}

void MoreAppsScene::onExit() {
    restoreOthers();
    VelaScene::onExit();
}

// The scene under the page keeps running, so its scroll view would still drag under the
// child's finger, its back key would arm the app's exit as the page closes, and the
// house-ad banner (z 9999, above the page and its gate) would reach a store past the gate.
void MoreAppsScene::quietenOthers() {
    restoreOthers();
    Node* parent = getParent();
    if (!parent) return;
    m_QuietTouchables.switchOff(VelaUtil::findAllTouchEnable(parent, true),
                                [this](Touchable* input) { return isOutside(input, this); });
    m_QuietKeypadables.switchOff(VelaUtil::findAllKeyPadEnable(parent, true),
                                 [this](Keypadable* input) { return isOutside(input, this); });
    for (Node* child : parent->getChildren()) {
        if (!child->hasStringTag(ADForCoppa::kStringTag) || !child->isVisible()) continue;
        child->setVisible(false);
        child->retain();
        m_vecHiddenBanners.push_back(child);
    }
}

void MoreAppsScene::restoreOthers() {
    m_QuietTouchables.switchBackOn();
    m_QuietKeypadables.switchBackOn();
    std::vector<Node*> hidden;
    hidden.swap(m_vecHiddenBanners);
    for (Node* banner : hidden) {
        banner->setVisible(true);
        banner->release();
    }
}

}   // namespace KansoMoreApps
