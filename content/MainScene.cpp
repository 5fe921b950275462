#include "content/MainScene.h"

#include <algorithm>
#include <cstdlib>

#include "bridge/ZoGameAppLaunch.h"
#include "bridge/ZoGameProperty.h"
#include "bridge/ZoGameUtils.h"
#include "bridge/ZoGameWebLog.h"
#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutImages.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "framework/VelaCommand.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaOnlyInScreenDrawNode.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "promotion/ADForCoppa.h"
#include "promotion/GrownUpGate.h"
#include "scenebase/GameBase.h"
#include "scenebase/KeptWork.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/SceneChange.h"

using namespace engine;

// Shared by all menus of the process: each visit builds a new scene, which takes up the position
// stored by the last tap in the one before.
float MainScene::s_lastScrollPos = MainScene::kNoSavedScroll;

namespace {
constexpr float kSmallestBannerTextSize = 12;   // points: still read by a parent at arm's length
constexpr const char* kTag = "MainScene";
constexpr const char* kHeaderLayout = "main/main_top.ccbi";
constexpr const char* kTouchEffectLayout = "main/touch_effect.ccbi";
constexpr const char* kBackgroundTop = "main/img_ui/main_bg_top.png";
constexpr const char* kBackgroundPattern = "main/img_ui/main_bg_pattern.png";
constexpr const char* kBackgroundBottom = "main/img_ui/main_bg_bottom.png";
constexpr const char* kBounceBottom = "main/img_ui/main_bounce_bottom.png";
constexpr float kPatternStep = 151;
constexpr float kPatternStartBelowRows = 24;
constexpr float kPatternLowestY = -295;
constexpr float kBottomStripDesignHeight = 136;
constexpr float kCanvasFadeSeconds = 0.2f;
// The version label's baseline corner, in the 32 points between the last row's panels and the content's bottom.
constexpr float kVersionLabelRightInset = 48;
constexpr float kVersionLabelBottom = 6;

// The mark of a picture with kept work: the child's colouring in a frame at the panel's
// top-right corner. The frame's window is centred in its image, a border all round.
constexpr const char* kKeptWorkFrame = "main/img_ui/kept_work_frame.png";
constexpr float kKeptWindowWidth = 80;
constexpr float kKeptWindowHeight = 86;
constexpr float kKeptFrameBorder = 6;
constexpr float kKeptMarkInset = 14;   // from the panel's top and right edges to the frame's

constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
constexpr const char* kJumpSound = "sound/main/jump.mp3";
constexpr const char* kSelectSound = "sound/main/shararang.mp3";
constexpr const char* kGoSound = "sound/main/go.mp3";
// One list for both preloading and unloading, so an effect added here is also released when the
// menu leaves.
constexpr const char* kMenuEffects[] = {kButtonSound, kJumpSound, kSelectSound, kGoSound};
constexpr const char* kMusic = "sound/main/main_bgm.mp3";

bool g_bAppLeft = false;   // the back key popped the last scene; it happens once a process

// Only the word "true", in upper or lower case, counts; "1" or "yes" reads as false.
bool isTrue(const std::string& value) { return strutil::equalsIgnoreCase(value, "true"); }

std::string config(const char* key, const char* defaultValue) {
    return DataManager::shareInstance()->getConfigDataAsString(key, defaultValue);
}

// A missing text becomes "", because building a std::string from a null pointer is undefined.
std::string localized(const char* key) {
    const char* text = VelaLocalizedString::sharedInstance()->getString(key);
    return text ? text : "";
}

// Seconds as a double; keyBackClicked compares the difference of two such times with
// kExitPressSeconds.
double now() { return ZoGameUtils::sharedInstance()->timeFrom1970(); }

// The layout of an entry's panel by its menu type; null for a type the menu does not show.
const char* panelLayoutOf(const std::string& type) {
    if (strutil::equalsIgnoreCase(type, "banner_item_1")) return "main/panel_free.ccbi";
    if (strutil::equalsIgnoreCase(type, "banner_item_2")) return "main/panel_more.ccbi";
    if (strutil::equalsIgnoreCase(type, "game_item")) return "main/panel_base.ccbi";
    if (strutil::equalsIgnoreCase(type, "game_item_empty")) return "main/panel_paper.ccbi";
    return nullptr;
}

// Gives the sprite tagged `tag` in the panel the whole image; false when there is no such sprite or image.
bool setSpriteImage(Node* panel, const char* tag, const std::string& image) {
    auto* sprite = dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(panel, tag, true));
    // Every check comes before the first change, so on false the sprite still has its old image
    // and the caller can try another, as the banner panels do.
    if (!sprite || image.empty()) return false;
    Texture2D* texture = TextureCache::shared().addImage(image);
    if (!texture) return false;
    sprite->setTexture(texture);
    sprite->setTextureRect(Rect(Point(), texture->getContentSize()));
    return true;
}

// The entry's own image on the panel's sprite. One that does not load leaves the sprite empty,
// not showing the layout's sample picture (another picture's panel), and says which entry and key.
void showEntryImage(Node* panel, const char* tag, const GameDrawSettingManager::MainMenu& entry,
                    const std::string& image, const char* key) {
    if (setSpriteImage(panel, tag, image)) return;
    if (Node* sprite = VelaUtil::findFirstChildByTag(panel, tag, true)) sprite->setVisible(false);
    ENGINE_LOGE(kTag, "config/menu_setting.txt: menu entry %d: \"%s\" %s cannot be loaded; its panel shows without it",
                entry.menuId, key, image.empty() ? "is empty and" : ("\"" + image + "\"").c_str());
}

// The centred part of a picture of `size` with the frame window's shape.
Rect windowShapedCrop(const Size& size) {
    float aspect = kKeptWindowWidth / kKeptWindowHeight;
    Size crop = size.width / size.height > aspect ? Size(size.height * aspect, size.height)
                                                  : Size(size.width, size.width / aspect);
    return Rect(Point((size.width - crop.width) / 2, (size.height - crop.height) / 2), crop);
}

// The thumbnail of the picture's kept work as a sprite filling the frame's window; null without one.
Sprite* keptWorkSprite(int pictureId) {
    Image* thumbnail = KeptWork::shared().thumbnail(pictureId);
    // Straight into a texture, past the texture cache: the file keeps its name when the
    // child colours the picture again, and a cached texture would show the old colouring.
    Texture2D* texture = thumbnail ? Texture2D::createWithImage(thumbnail) : nullptr;
    if (!texture) return nullptr;
    Rect crop = windowShapedCrop(texture->getContentSize());
    Sprite* sprite = Sprite::createWithTexture(texture, crop);
    sprite->setScale(kKeptWindowWidth / crop.size.width);
    return sprite;
}

// Marks the panel of a picture the child has kept work of with its thumbnail, framed. Both
// sprites are plain children of the panel, never touchable, so a tap on them is the panel's.
void addKeptWorkMark(Node* panel, int pictureId) {
    if (!KeptWork::shared().hasWork(pictureId)) return;
    Sprite* work = keptWorkSprite(pictureId);
    if (!work) {
        ENGINE_LOGE(kTag, "picture %d has kept work but no thumbnail that reads: its panel shows no mark", pictureId);
        return;
    }
    const Size& panelSize = panel->getContentSize();
    float frameWidth = kKeptWindowWidth + 2 * kKeptFrameBorder, frameHeight = kKeptWindowHeight + 2 * kKeptFrameBorder;
    Point centre(panelSize.width - kKeptMarkInset - frameWidth / 2,
                 panelSize.height - kKeptMarkInset - frameHeight / 2);
    work->setPosition(centre);
    work->addStringTag("kept_work");
    panel->addChild(work);
    Sprite* frame = Sprite::create(kKeptWorkFrame);
    if (!frame) {
        ENGINE_LOGE(kTag, "the kept work's frame %s is missing: the thumbnail shows unframed", kKeptWorkFrame);
        return;
    }
    frame->setPosition(centre);
    frame->addStringTag("kept_work_frame");
    panel->addChild(frame);
}

// The length in seconds of the layout's auto-play timeline; 0 without one.
float autoPlaySeconds(Node* layoutRoot) {
    // A layout without an animation manager or an auto-play timeline gives 0. Callers pass the
    // result on to after, so the next step then follows without a wait.
    auto* manager = layoutRoot ? dynamic_cast<LayoutAnimationManager*>(layoutRoot->getUserObject()) : nullptr;
    if (!manager) return 0;
    const LayoutAnimationManager::Timeline* timeline = manager->timelineById(manager->getAutoPlaySequenceId());
    return timeline ? manager->getSequenceDuration(timeline->name) : 0;
}

// "#rrggbb" read from characters 2-7; a missing or bad pair reads as 0.
Color3B hexColour(const std::string& text) {
    auto pair = [&](size_t at) -> uint8_t {
        return at + 2 <= text.size() ? static_cast<uint8_t>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) : 0;
    };
    return Color3B{pair(1), pair(3), pair(5)};
}
}   // namespace

namespace {
const bool g_bMenuRegistered = SceneRegistry::registerScene(
    SceneKind::Menu, [](const std::string& from) -> VelaScene* { return MainScene::create(from); },
    [](const std::string&) { return MainScene::imagesToLoad(); });
}   // namespace

// The returned scene is autoreleased, so a caller that wants to keep it must put it on stage or
// retain it. A scene whose init fails is deleted here and never handed out.
MainScene* MainScene::create(const std::string& source) {
    auto* scene = new MainScene();
    if (!scene->init(source)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

MainScene::~MainScene() {
    // showReviewDlg passes this scene to the message box as its handler; a result that comes after
    // destruction must not be sent to it.
    ZoGameMsgBox::sharedInstance()->unregisterHandler(this);
    releaseAndClear(m_pJump);
}

bool MainScene::init(const std::string& source) {
    m_strSource = source;
    if (!VelaScene::init()) return false;
    m_tWinSize = Director::shared().getWinSize();
    m_pHeader = loadLayoutFile(kHeaderLayout);

    m_iEntryCount = GameDrawSettingManager::shareInstance()->getMainMenuTotal();
    m_iRowCount = rowsFor(m_iEntryCount);
    float contentHeight = contentHeightFor(m_iRowCount);
    m_pContentLayer = Layer::create();
    m_pContentLayer->setContentSize(Size(kDesignWidth, contentHeight));
    addBackground(contentHeight);
    if (m_pHeader) {
        VelaOnlyInScreenDrawNode* holder = VelaOnlyInScreenDrawNode::create();
        holder->setContentSize(m_pHeader->getContentSize());
        holder->setAnchorPoint(Point(0, 1));
        holder->setPosition(0, contentHeight);
        holder->addChild(m_pHeader);
        m_pContentLayer->addChild(holder);
    }
    addPanels(contentHeight);

    float stripHeight = m_tWinSize.height / 10;
    VelaScrollView* view =
        VelaScrollView::create(Size(m_tWinSize.width, m_tWinSize.height - stripHeight), m_pContentLayer);
    view->setPosition(0, stripHeight);   // its top-left corner at the window's top-left
    addChild(view);
    setScrollView(view, {}, {kBounceBottom});
    restoreScrollPosition();

    assignRetained(m_pJump, PoboJumpFlow::create(PoboJumpFlow::Copy::PictureMenu, this, this, this));
    m_bMoreAppsMode = isTrue(config("pobojump_moreapps", "false"));
    // The more-apps button and its sign belong to more-apps mode only; elsewhere they would
    // open a popup with nothing to offer, so they are hidden whatever the layout says.
    for (const char* tag : {"spMoreapps", "btnMoreapps"})
        if (Node* node = VelaUtil::findFirstChildByTag(m_pHeader, tag, true)) node->setVisible(m_bMoreAppsMode);
    if (m_bMoreAppsMode) ZoGameProperty::sharedInstance()->setInt("pobojump_type", 1);
    else if (m_pHeader) m_pJump->chooseJumpIcons(m_pHeader);
    m_pJump->initAppLaunchInfo();

    addVersionLabel();
    if (ADForCoppa::isAdShown()) addBottomStrip();
    if (source == SceneRegistry::kFromPreview) openAsAsked();
    return true;
}

void MainScene::openAsAsked() {
    AppContext* app = AppContext::shared();
    if (!app) return;
    const AppContext::StartScreen& asked = app->startScreen();
    m_bGateOnEntry = asked.screen == "gate";
    if (asked.picture > 0) scrollToEntry(asked.picture);
}

// The entry's panel in the middle of the view, as far as the list's ends let it; the offset is
// kept as a tap keeps it, so the menu made again for a new shape shows the same place.
void MainScene::scrollToEntry(int id) {
    const std::string tag = strutil::format("menu_%d", id);
    auto panel =
        std::find_if(m_vecPanels.begin(), m_vecPanels.end(), [&tag](Node* node) { return node->hasStringTag(tag); });
    if (panel == m_vecPanels.end()) {
        ENGINE_LOGW("MainScene", "no panel of entry %d to scroll to (it is not shown now)", id);
        return;
    }
    VelaScrollView* view = getScrollView();
    const Node* holder = (*panel)->getParent();
    const float middle = holder->getPosition().y - holder->getContentSize().height / 2;
    const float offset = view->getViewSize().height / 2 - middle;
    s_lastScrollPos = std::min(std::max(offset, view->minContainerOffset().y), view->maxContainerOffset().y);
    view->setContentOffset(Point(view->getContentOffset().x, s_lastScrollPos), false);
}

void MainScene::addBackground(float contentHeight) {
    if (Sprite* top = Sprite::create(kBackgroundTop)) {
        top->setAnchorPoint(Point(0, 1));
        top->setPosition(0, contentHeight);
        m_pContentLayer->addChild(top);
    }
    // Lays pattern pieces from just below the top of the rows down past the layer's lower edge. If
    // rows times pitch is 600, they hang from 576, 425, 274, 123, -28 and -179; the next, -330, is
    // below the limit and ends the loop.
    for (float y = m_iRowCount * kRowPitch - kPatternStartBelowRows; y > kPatternLowestY; y -= kPatternStep) {
        Sprite* pattern = Sprite::create(kBackgroundPattern);
        // An image that is missing once would be missing for each further piece, so the loop ends
        // here.
        if (!pattern) break;
        pattern->setAnchorPoint(Point(0, 1));
        pattern->setPosition(0, y);
        m_pContentLayer->addChild(pattern);
    }
}

void MainScene::addPanels(float contentHeight) {
    m_vecPanels.clear();
    for (int i = 0; i < m_iEntryCount; ++i) {
        Node* panel = makeItemPanel(i);
        if (!panel) continue;
        m_vecPanels.push_back(panel);
        panel->setAnchorPoint(Point());
        panel->setPosition(0, 0);
        VelaOnlyInScreenDrawNode* holder = VelaOnlyInScreenDrawNode::create();
        holder->setContentSize(panel->getContentSize());
        holder->setAnchorPoint(Point(0, 1));
        holder->setPosition(i % 2 == 0 ? kLeftColumnX : kRightColumnX,
                            contentHeight - (i / 2) * kRowPitch - kHeaderHeight);
        holder->addChild(panel);
        m_pContentLayer->addChild(holder);
    }
}

void MainScene::restoreScrollPosition() {
    // A stored value above 0 is taken as no saved position, and the view keeps the offset it
    // started with.
    if (s_lastScrollPos > 0) return;
    VelaScrollView* view = getScrollView();
    float lowest = view->minContainerOffset().y, highest = view->maxContainerOffset().y;
    // The content may have become shorter since the value was stored, so it is brought within the
    // present limits. With limits of -500 and 0, a saved -700 becomes -500.
    s_lastScrollPos = std::min(std::max(s_lastScrollPos, lowest), highest);
    view->setContentOffset(Point(view->getContentOffset().x, s_lastScrollPos), false);
}

// In the content, below the last row and under the right column, where it is seen only
// at the list's end and never covers a panel, whatever the window's shape.
void MainScene::addVersionLabel() {
    std::string text = strutil::format("%s v%s", LocalUtil::getStoreName().c_str(),
                                       ZoGameUtils::sharedInstance()->getAppVersion().c_str());
    m_pVersionLabel = Label::create(text, "system", 15);
    m_pVersionLabel->setColor(Color3B{210, 158, 0});
    m_pVersionLabel->setAnchorPoint(Point(1, 0));
    m_pVersionLabel->setPosition(m_pContentLayer->getContentSize().width - kVersionLabelRightInset,
                                 kVersionLabelBottom);
    m_pContentLayer->addChild(m_pVersionLabel);
}

void MainScene::addBottomStrip() {
    if (Sprite* strip = Sprite::create(kBackgroundBottom)) {
        strip->setAnchorPoint(Point(0, 1));
        strip->setPosition(0, m_tWinSize.height / 10);
        // Scaled so that the picture (136 points high) fills the strip's height and the window's width.
        float stripHeight = m_tWinSize.height / 10;
        // The larger ratio wins, so the picture covers the strip both ways and may reach beyond
        // it. In a window 1280 high the strip is 128 and needs 128 / 136 = 0.94; if the width
        // needs 1.0, the picture hangs 8 points below the window.
        strip->setScale(std::max(m_tWinSize.width / kDesignWidth, stripHeight / kBottomStripDesignHeight));
        addChild(strip);
    }
    // The house-ad banner in the US region, the host's own advertising elsewhere.
    ADForCoppa::addToScene(this);
}

std::vector<std::string> MainScene::imagesToLoad() {
    std::vector<std::string> images = {kBackgroundTop, kBackgroundPattern, kBackgroundBottom, kBounceBottom};
    LayoutImages::addTo(images, kHeaderLayout);
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    for (int i = 0; i < settings->getMainMenuTotal(); ++i) {
        const GameDrawSettingManager::MainMenu entry = settings->getMainMenu(i);
        const char* layout = panelLayoutOf(entry.menuType);
        if (!layout) continue;
        LayoutImages::addTo(images, layout);
        for (const std::string* image : {&entry.menuFile1, &entry.menuFile2, &entry.menuBgFile})
            if (!image->empty()) images.push_back(*image);
    }
    return images;
}

Node* MainScene::makeItemPanel(int index) {
    GameDrawSettingManager::MainMenu entry = GameDrawSettingManager::shareInstance()->getMainMenu(index);
    const std::string& type = entry.menuType;
    const char* layout = panelLayoutOf(type);
    Node* panel = nullptr;
    std::string click;
    if (strutil::equalsIgnoreCase(type, "banner_item_1") || strutil::equalsIgnoreCase(type, "banner_item_2")) {
        bool first = strutil::equalsIgnoreCase(type, "banner_item_1");
        panel = loadLayoutFile(layout);
        if (!panel) return nullptr;
        if (first) fillBannerText(panel);
        std::string banner =
            DataManager::shareInstance()->getConfigDataAsFilePath(first ? "banner_item_1_img" : "banner_item_2_img");
        if (!setSpriteImage(panel, "banner", banner)) setSpriteImage(panel, "banner", entry.menuFile1);
        click = first ? "@banner_item_1();" : "@banner_item_2();";
    } else if (strutil::equalsIgnoreCase(type, "game_item")) {
        panel = loadLayoutFile(layout);
        if (!panel) return nullptr;
        showEntryImage(panel, "panel_bg", entry, entry.menuBgFile, "menu_bgfile");
        showEntryImage(panel, "panel_select", entry, entry.menuFile2, "menu_file2");
        showEntryImage(panel, "panel_normal", entry, entry.menuFile1, "menu_file1");
        addKeptWorkMark(panel, entry.menuId);
        click = strutil::format("@game_draw(%d);", entry.menuId);
    } else if (strutil::equalsIgnoreCase(type, "game_item_empty")) {
        panel = loadLayoutFile(layout);
        if (!panel) return nullptr;
        showEntryImage(panel, "panel_normal", entry, entry.menuFile1, "menu_file1");
        addKeptWorkMark(panel, entry.menuId);
        click = strutil::format("@game_draw(%d);", entry.menuId);
    } else {
        return nullptr;
    }
    if (VelaCommand* command = VelaCommand::createFromCommandText(click, panel)) _velacmd_onclick(command);
    // Named by its entry, so that play scripts and tests can touch a panel wherever the grid puts it.
    panel->addStringTag(strutil::format("menu_%d", entry.menuId));
    return panel;
}

void MainScene::fillBannerText(Node* panel) {
    std::string text = config("banner_item_1_text", "message");
    auto* label = dynamic_cast<Label*>(VelaUtil::findFirstChildByTag(panel, "banner_text", true));
    Node* bubble = VelaUtil::findFirstChildByTag(panel, "banner_bubble", true);
    if (text.empty()) {
        if (bubble) bubble->setVisible(false);
        if (label) label->setVisible(false);
        return;
    }
    if (!label) return;
    label->setString(text);
    label->setFontSize(static_cast<float>(strutil::parseString<int>(config("banner_item_1_textsize", "24"))));
    label->setColor(hexColour(config("banner_item_1_textcolor", "#fc59b1")));
    // Some languages' words need more room than the bubble's box has at the configured size: a smaller
    // font keeps the whole text inside the bubble rather than spilling over its edge.
    while (!label->fitsItsBox() && label->getFontSize() > kSmallestBannerTextSize)
        label->setFontSize(std::max(kSmallestBannerTextSize, label->getFontSize() - 2));
}

// ---- taps -----------------------------------------------------------------------------------

void MainScene::onClickEvent(Node* node, VelaCommand* command, Touch* touch) {
    // The lowest tenth belongs to the bottom strip, and panels scrolled beneath it must not react.
    // A call without a touch skips this test.
    if (touch && touch->getLocation().y < m_tWinSize.height / 10) return;
    // Stored here because any tap may lead away from the menu, and the scene that is built on
    // return can no longer ask this one.
    s_lastScrollPos = getScrollView()->getContentOffset().y;
    if (!m_bInputEnabled) return;
    const std::string& name = command->getName();
    if (name == "game_draw") {
        onClickGameDraw(node, command->getParams().empty() ? "" : command->getParams().front());
    } else if (name == "banner_item_1" || name == "banner_item_2") {
        onClickBanner(node, name);
    } else if (name == "pobojump") {
        m_bInputEnabled = false;
        m_pJump->onClickJumpButton();
    }
}

void MainScene::onClickGameDraw(Node* panel, const std::string& argument) {
    if (m_bMessageBoxShowing) return;
    ZoGameWebLog::sharedInstance()->log("select_menu", "item", argument.c_str(), nullptr);
    m_bInputEnabled = false;
    VelaSoundManager::playEffect(kSelectSound);
    int id = strutil::parseString<int>(argument);
    GameDrawSettingManager::setSelectedPictureId(id);
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    std::string type = settings->getMainMenuByItemId(id).menuType;
    if (strutil::equalsIgnoreCase(type, "game_item")) {
        settings->updateSetting(false);
        VelaUtil::runAnimationForSequenceName(panel, "go");
        after(autoPlaySeconds(panel), &MainScene::goDraw);
    } else if (strutil::equalsIgnoreCase(type, "game_item_empty")) {
        settings->updateSetting(true);
        after(playTouchEffect(panel), &MainScene::goDraw);
    }
}

void MainScene::onClickBanner(Node* panel, const std::string& name) {
    // Sent with its "item" key like a picture tap: the web log takes key-value pairs only.
    ZoGameWebLog::sharedInstance()->log("select_menu", "item", name.c_str(), nullptr);
    VelaSoundManager::playEffect(kButtonSound);
    m_bInputEnabled = false;
    // The target is set now and used only in startBannerJump once the effect has finished; input
    // stays off meanwhile, so another tap cannot replace it.
    m_pJump->setTarget(name);
    after(playTouchEffect(panel), &MainScene::startBannerJump);
}

// Shows the effect over the panel and returns how long it runs, or 0 if its layout is missing, in
// which case the tap still goes ahead without it. An earlier effect is removed first, so there is
// at most one.
float MainScene::playTouchEffect(Node* panel) {
    removeTouchEffect();
    Node* effect = VelaUtil::loadLayout(kTouchEffectLayout, this);
    if (!effect) return 0;
    effect->addStringTag("touch_effect");
    // The centre is converted to world coordinates because the effect is a child of the scene,
    // while the panel sits inside the scrolled layer.
    effect->setPosition(panel->convertToWorldSpace(VelaUtil::getCenterOfContentSize(panel)));
    addChild(effect);
    m_pTouchEffect = effect;
    return autoPlaySeconds(effect);
}

void MainScene::removeTouchEffect() {
    if (!m_pTouchEffect) return;
    m_pTouchEffect->removeFromParent();
    // Nulled at once, since the removed node may already be freed and both playTouchEffect and
    // goDraw call this method again.
    m_pTouchEffect = nullptr;
}

// Runs a method of this scene after a delay. The action belongs to the scene that its callback
// points to, so the captured pointer is used only by the scene's own actions.
void MainScene::after(float seconds, void (MainScene::*then)()) {
    runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create([this, then] { (this->*then)(); })}));
}

void MainScene::goDraw() {
    removeTouchEffect();
    // When the canvas cannot be made, the registry and the canvas name the reason (a missing
    // image of the picture, say) and the menu takes taps again.
    auto takeTapsAgain = [this] { m_bInputEnabled = true; };
    if (!SceneChange::start(SceneKind::Canvas, "", kCanvasFadeSeconds, takeTapsAgain)) takeTapsAgain();
}

// Gives the jump the plain signature that after expects, with no arguments and no result.
void MainScene::startBannerJump() { m_pJump->runOrInstallPobo(); }

void MainScene::onClickMoreappsBtn(Ref*) {
    m_bInputEnabled = false;
    // Built from the stored number, so 1 gives "pobojump1"; with nothing stored the target is
    // "pobojump-1".
    m_pJump->setTarget(strutil::format("pobojump%d", ZoGameProperty::sharedInstance()->getInt("pobojump_type", -1)));
    m_pJump->scheduleRunOrInstall();
}

void MainScene::onClickFreeDownload(Ref* sender) { m_pJump->onClickFreeDownload(sender); }

void MainScene::onClickCloseBtn(Ref*) {
    // Comes before the popup test, so input returns even when the popup has already gone.
    m_bInputEnabled = true;
    if (!LocalUtil::isShowingPopup()) return;
    VelaSoundManager::playEffect(kButtonSound);
    LocalUtil::hidePopup();
}

// Only these two names are resolved here; for others, or for another target, null tells the loader
// that this scene has no such method.
SEL_MenuHandler MainScene::onResolveMenuItemSelector(Ref* target, const std::string& selectorName) {
    if (target != this) return nullptr;
    if (selectorName == "onClickMoreappsBtn") return menu_selector(MainScene::onClickMoreappsBtn);
    if (selectorName == "onClickCloseBtn") return menu_selector(MainScene::onClickCloseBtn);
    return nullptr;
}

// ---- back key, review prompt, message boxes ---------------------------------------------------

void MainScene::keyBackClicked() {
    // An open popup takes the key press for itself, and the press does not count towards leaving
    // the app.
    if (LocalUtil::isShowingPopup()) {
        LocalUtil::hidePopup();
        m_bInputEnabled = true;
        return;
    }
    double time = now();
    // The first press shows a toast for exactly as long as the second press counts. A press after
    // that time starts again with a new toast.
    if (time - m_dLastBackTime < kExitPressSeconds) {
        if (!g_bAppLeft) {
            g_bAppLeft = true;
            Director::shared().popScene();
        }
        return;
    }
    LocalUtil::showToast(localized("exit_program"), kExitPressSeconds);
    m_dLastBackTime = time;
}

// Asks for a review when the stored count is exactly 2 or 12, unless one was already given. The
// check for "intro" comes before the count is changed, so a menu reached from there leaves the
// prompt for a later visit.
void MainScene::showReviewDlg() {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    if (store->getBool("reviewed", false)) return;
    int count = store->getInt("play_coloring_count", 1);
    if (count != 2 && count != 12) return;
    if (strutil::equalsIgnoreCase(m_strSource, "intro")) return;
    ZoGameWebLog::sharedInstance()->log("review_popup_show", nullptr);
    // Moves the count past the trigger: 2 becomes 3 and 12 becomes 13, so coming back to the menu
    // does not show the same prompt again.
    store->setInt("play_coloring_count", count + 1);
    ZoGameMsgBox::sharedInstance()->show(this, kReviewMessageBoxId, localized("review_dlg_title").c_str(),
                                         localized("review_dlg_msg").c_str(), localized("review_dlg_rate").c_str(),
                                         localized("review_dlg_later").c_str(), nullptr);
    m_bMessageBoxShowing = true;
}

void MainScene::onZoGameMsgBoxResult(int msgBoxId, int buttonIndex) {
    if (msgBoxId == kReviewMessageBoxId && buttonIndex == 0)
        GrownUpGate::thenLeave("review", [this] { openStorePage(); });
    else m_pJump->onMessageBoxResult(msgBoxId, buttonIndex);
    m_bMessageBoxShowing = false;
}

void MainScene::openStorePage() {
    AppContext* app = AppContext::shared();
    auto env = [app](const char* key) -> std::string {
        const char* value = app ? app->getKey2Str(key, "") : "";
        return value ? value : "";
    };
    ZoGameAppLaunch::AppLaunchInfo info;
    info.market = env("publishstore");
    info.appId = env("marketid");
    ZoGameAppLaunch::sharedInstance()->installApp(info);
    ZoGameWebLog::sharedInstance()->log("review_go", nullptr);
    ZoGameProperty::sharedInstance()->setBool("reviewed", true);
}

// ---- stage ------------------------------------------------------------------------------------

void MainScene::onZoPatcherPatchComplete() {
    if (AppContext* app = AppContext::shared()) app->showPatcherEvent();
}

void MainScene::onComeToForeground(Ref*) {
    // In more-apps mode the header shows its fixed button, so there is no jump icon to refresh.
    if (!m_bMoreAppsMode) m_pJump->updateJumpBtn();
}

void MainScene::onComeToBackground(Ref*) {}

void MainScene::onEnter() {
    ScrollSceneBase::onEnter();
    NotificationCenter& centre = NotificationCenter::shared();
    centre.addObserver(this, callfuncO_selector(MainScene::onComeToForeground), "come_to_foreground", nullptr);
    centre.addObserver(this, callfuncO_selector(MainScene::onComeToBackground), "come_to_background", nullptr);
    LocalUtil::tellScreenLayout(kHeaderLayout);
}

void MainScene::onEnterTransitionDidFinish() {
    ScrollSceneBase::onEnterTransitionDidFinish();
    TextureCache::shared().removeUnusedTextures();
    VelaSoundManager::unloadAllEffects();
    for (const char* effect : kMenuEffects) VelaSoundManager::preloadEffect(effect);
    VelaSoundManager::playBackgroundMusic(kMusic, true, false, false);
    if (AppContext* app = AppContext::shared()) app->showPatcherEvent();
    DataManager::shareInstance()->registerLocalPush();
    if (!m_bMoreAppsMode) m_pJump->updateJumpBtn();
    showReviewDlg();
    if (m_bGateOnEntry) GrownUpGate::show("preview", [] {});
}

// Releases what the menu had loaded once the base class has left the stage. With the texture cache
// emptied, the next menu reads its images from their files again.
void MainScene::onExit() {
    ScrollSceneBase::onExit();
    SpriteFrameCache::shared().removeSpriteFrames();
    TextureCache::shared().removeAllTextures();
    for (const char* effect : kMenuEffects) VelaSoundManager::unloadEffect(effect);
    NotificationCenter& centre = NotificationCenter::shared();
    centre.removeObserver(this, "come_to_foreground");
    centre.removeObserver(this, "come_to_background");
}
