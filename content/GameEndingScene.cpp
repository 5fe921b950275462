#include "content/GameEndingScene.h"

#include <cmath>
#include <vector>

#include "bridge/HostClientProxy.h"
#include "bridge/UIHelper.h"
#include "bridge/ZoGameWebLog.h"
#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/base/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "promotion/GrownUpGate.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/SceneRegistry.h"

using namespace engine;

namespace {
constexpr const char* kTag = "GameEndingScene";
constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
constexpr const char* kEndingSound = "sound/game/game_ending.mp3";
constexpr float kEndingSoundDelay = 0.7f;   // seconds after entering
constexpr const char* kBackground = "game/img/share_bg.png";
constexpr const char* kTopLayout = "game/game_top_2.ccbi";
constexpr const char* kBottomLayout = "game/game_share_bottom.ccbi";
constexpr const char* kMenuLayout = "game/game_share_menu.ccbi";
constexpr const char* kCanvasLayout = "game/game_canvas.ccbi";
constexpr const char* kPictureTag = "sketch";   // inside the border sprite tagged "frame"
constexpr const char* kFrameTag = "frame";
constexpr const char* kShareButtonTags[] = {"btnShare1", "btnShare2", "btnShare3"};
constexpr const char* kParticleLayout = "game/game_ending_particle.ccbi";
constexpr int kParticleSystemTag = 1;
constexpr float kBurstEmissionRate = 30;
constexpr int kBurstStep = 20;   // points between bursts
constexpr float kHomeTransition = 0.3f;
constexpr float kNextPictureTransition = 0.2f;                        // as from the menu to a picture
constexpr const char* kColourImageFormat = "game/img/color/%d.png";   // the pack's colour image of a picture
constexpr float kCanvasFill = 0.95f;   // of the area's height or the screen's width, where the frame needs it

constexpr const char* kDefaultMessage = "Check out my kid's coloring work!";
// This app's own tag lines and links, used while the configuration has none.
constexpr const char* kDefaultHashTags = "#ColouringBook #KidsArt #Colouring #MyLittleArtist";
constexpr const char* kDefaultKakaoTags = "#색칠공부 #색칠놀이 #아이그림 #ColouringBook #KidsArt";
constexpr const char* kDefaultWeiboTags = "#涂色书# #儿童画# #ColouringBook#";

struct ShareTarget {
    int type;                 // share type and ShareHelper target id
    const char* code;         // in logs and message ids
    const char* icon;         // the share button's picture in the pack
    const char* messageKey;   // the message's key; `suffixedMessage` adds "-" + suffix
    bool suffixedMessage;
    const char* tagKey;   // null: no tag line
    const char* defaultTags;
    const char* linkKey;
    const char* defaultLink;
};

constexpr ShareTarget kTargets[] = {
    {GameEndingScene::kShareFacebook, "fb", "game/img/share/btn_share_fb.png", "shareMsg", true, nullptr, nullptr,
     "shareurl_facebook", "https://go.colouringbook.example/s/fb"},
    {GameEndingScene::kShareTwitter, "tw", "game/img/share/btn_share_tw.png", "shareMsg", true, "twitterTag",
     kDefaultHashTags, "shareurl_twitter", "https://go.colouringbook.example/s/tw"},
    {GameEndingScene::kShareInstagram, "ig", "game/img/share/btn_share_ig.png", "shareMsg", true, "instaTag",
     kDefaultHashTags, "shareurl_instagram", "https://go.colouringbook.example/s/ig"},
    {GameEndingScene::kShareKakaoStory, "ks", "game/img/share/btn_share_ks.png", "kakaostorymsg", false,
     "kakaostoryTag", kDefaultKakaoTags, "shareurl_kakaostory", "https://go.colouringbook.example/s/ks"},
    {GameEndingScene::kShareWeibo, "sw", "game/img/share/btn_share_sw.png", "shareMsg", true, "weiboTag",
     kDefaultWeiboTags, "shareurl_weibo", "https://go.colouringbook.example/s/sw"},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a type without a
// row, such as the -1 that stands before the first press.
const ShareTarget* findTarget(int shareType) {
    for (const ShareTarget& target : kTargets)
        if (target.type == shareType) return &target;
    return nullptr;
}

// The default must not be null, since it is converted to a std::string for the call.
std::string configText(const std::string& key, const char* defaultValue) {
    return DataManager::shareInstance()->getConfigDataAsString(key, defaultValue);
}

// Scales byte channels to the 0 to 1 range, so 51 becomes 0.2 and 255 becomes 1. Each call asks
// for a new random colour, which lets every burst of the column differ.
Color4F particleStartColour() {
    Color3B colour = GameDrawSettingManager::shareInstance()->getParticleColorRandom();
    return Color4F{colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f};
}

// The host asked to start on the ending: the selected picture's colour image stands in for the
// saved picture. False, naming the file, when the pack has none.
bool standInColourImage() {
    const int picture = GameDrawSettingManager::getSelectedPictureId();
    const std::string image = strutil::format(kColourImageFormat, picture);
    if (!FileUtils::shared().isFileExist(image)) {
        ENGINE_LOGE(kTag,
                    "the ending of picture %d cannot be shown: its colour image %s is not in the content pack (made "
                    "from drawings/%d.svg)",
                    picture, image.c_str(), picture);
        return false;
    }
    GameDrawSettingManager::shareInstance()->setSavePath(FileUtils::shared().fullPathForFilename(image));
    return true;
}

const bool g_bRegistered = SceneRegistry::registerScene(SceneKind::Ending, [](const std::string& from) -> VelaScene* {
    if (from == SceneRegistry::kFromPreview && !standInColourImage()) return nullptr;
    return GameEndingScene::create();
});
}   // namespace

GameEndingScene* GameEndingScene::create() { return createInitialised<GameEndingScene>(); }

// Repeats the clearing done in onExit, which covers a scene that is destroyed without having left
// the stage in the usual way.
GameEndingScene::~GameEndingScene() { ShareHelper::sharedInstance()->clearHandler(this); }

bool GameEndingScene::init() {
    if (!GameBase::init()) return false;
    // Kept for the life of the scene: the button choice uses this copy, while processShare asks
    // for the current language again when it picks the key suffix.
    m_strLanguage = VelaUtil::getCurrentLanguageCode();
    m_strPicturePath = GameDrawSettingManager::shareInstance()->getSavePath();

    if (Sprite* background = Sprite::create(kBackground)) {
        background->setAnchorPoint(Point(0, 0));
        const Size& size = background->getContentSize();
        // Guards the two divisions below. Width and height are scaled separately, so the
        // background fills the scene exactly even if its proportions change.
        if (size.width > 0 && size.height > 0) {
            background->setScaleX(getContentSize().width / size.width);
            background->setScaleY(getContentSize().height / size.height);
        }
        addChild(background);
    }
    layOutScreen();
    return true;
}

// Each layout missing from the pack stays out (with the loader's diagnostic); the rest still shows.
void GameEndingScene::layOutScreen() {
    const Size& win = getWinSize();
    float nav = UIHelper::sharedInstance()->getSystemNavHeight();
    m_pTopNode = loadLayoutFile(kTopLayout);
    m_pBottomNode = loadLayoutFile(kBottomLayout);
    m_pMenuNode = loadLayoutFile(kMenuLayout);
    m_pCanvasNode = loadLayoutFile(kCanvasLayout);
    auto heightOf = [](Node* node) { return node ? node->getContentSize().height : 0.0f; };

    if (m_pTopNode) {
        m_pTopNode->setAnchorPoint(Point(0.5f, 1));
        m_pTopNode->setPosition(Point(win.width / 2, win.height));
    }
    float bottomY = win.height / 10 - 2 - nav / 10;
    if (m_pBottomNode) m_pBottomNode->setPosition(Point(0, bottomY));
    float menuY = bottomY + heightOf(m_pBottomNode) - 2;
    if (m_pMenuNode) {
        m_pMenuNode->setPosition(Point(0, menuY));
        showShareIcons();
    }

    float areaHeight =
        win.height - (win.height / 10 + heightOf(m_pTopNode) + heightOf(m_pBottomNode) + heightOf(m_pMenuNode) - 2);
    m_pPictureArea = Node::create();
    m_pPictureArea->setContentSize(Size(win.width, areaHeight));
    m_pPictureArea->setPosition(Point(0, menuY + heightOf(m_pMenuNode)));

    if (m_pCanvasNode) {
        m_pCanvasNode->setAnchorPoint(Point(0.5f, 0.5f));
        m_pCanvasNode->setPosition(Point(win.width / 2, areaHeight / 2));
        showPicture();
        // The framed picture no larger than the area, nor than the screen's width on a tall phone,
        // where the area is high enough and the frame would reach the screen's sides.
        Rect framed(Point(0, 0), m_pCanvasNode->getContentSize());
        for (Node* child : m_pCanvasNode->getChildren()) framed = framed.unionWithRect(child->boundingBox());
        if (framed.size.height > 0 && framed.size.width > 0 && areaHeight > 0)
            m_pCanvasNode->setScale(std::min(
                {1.0f, kCanvasFill * areaHeight / framed.size.height, kCanvasFill * win.width / framed.size.width}));
        m_pPictureArea->addChild(m_pCanvasNode);
    }
    addChild(m_pPictureArea);
    if (m_pTopNode) addChild(m_pTopNode);
    if (m_pBottomNode) addChild(m_pBottomNode);
    if (m_pMenuNode) addChild(m_pMenuNode);
}

// The saved picture takes the place of the layout's line drawing, inside the frame's border:
// it already carries its own lines, and the placeholder shows one fixed page. Without a
// picture the placeholder stays.
void GameEndingScene::showPicture() {
    auto* slot = dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(m_pCanvasNode, kPictureTag, true));
    if (!slot) {
        ENGINE_LOGD(kTag, "%s: no sprite tagged \"%s\" for the picture", kCanvasLayout, kPictureTag);
        return;
    }
    if (m_strPicturePath.empty()) {
        ENGINE_LOGD(kTag, "no saved picture to frame (the save path is empty)");
        return;
    }
    Texture2D* picture = TextureCache::shared().addImage(m_strPicturePath);
    if (!picture) {
        ENGINE_LOGE(kTag, "%s: the saved picture cannot be loaded; the ending frames the layout's placeholder page",
                    m_strPicturePath.c_str());
        return;
    }
    slot->setTexture(picture);
    slot->setTextureRect(Rect(Point(0, 0), picture->getContentSize()));
    slot->setVisible(true);   // the layout keeps the slot hidden
    hideFrameUnderOwnBorder(picture);
}

// The canvas saves its picture framed, border and all (the frame's own size in points, a
// pixel a point): over it the layout's frame would draw a second border a few points off the
// first. A bare picture keeps the layout's frame around it. Sizes are compared in points, so
// a frame drawn from the high-resolution folders (two pixels a point) is recognised too.
void GameEndingScene::hideFrameUnderOwnBorder(Texture2D* picture) {
    auto* frame = dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(m_pCanvasNode, kFrameTag, true));
    if (!frame || !frame->getTexture()) return;
    const Size& border = frame->getTexture()->getContentSize();
    const Size& saved = picture->getContentSize();
    if (std::fabs(saved.width - border.width) < 0.5f && std::fabs(saved.height - border.height) < 0.5f)
        frame->setVisible(false);
}

// The layout draws one network on each button; the button opens the network of the store and
// language, so it shows that network's picture.
void GameEndingScene::showShareIcons() {
    for (int button = 1; button <= 3; ++button) {
        const char* tag = kShareButtonTags[button - 1];
        auto* item = dynamic_cast<MenuItemSprite*>(VelaUtil::findFirstChildByTag(m_pMenuNode, tag, true));
        if (!item) {
            ENGINE_LOGD(kTag, "%s: no share button tagged \"%s\"", kMenuLayout, tag);
            continue;
        }
        // Buttons 1 to 3 each have a network.
        const ShareTarget* target = findTarget(shareTypeForButton(button, isChineseStore(), m_strLanguage));
        Sprite* normal = Sprite::create(target->icon);
        Sprite* selected = Sprite::create(target->icon);
        if (!normal || !selected) continue;   // the image loader named the file
        item->setNormalImage(normal);
        item->setSelectedImage(selected);
    }
}

// The scene name is written on every call before the base class sends the action, so no earlier
// setup step is needed for it.
void GameEndingScene::sendLog(std::string lastAction) {
    m_strSceneLogName = "game_ending";
    GameBase::sendLog(std::move(lastAction));
}

// The null sender tells onClickHomeBtn that the key was used: it logs a different action and plays
// no click sound.
void GameEndingScene::keyBackClicked() { onClickHomeBtn(nullptr); }

SEL_MenuHandler GameEndingScene::onResolveMenuItemSelector(Ref* target, const std::string& selectorName) {
    if (target != this) return GameBase::onResolveMenuItemSelector(target, selectorName);
    if (selectorName == "onClickHomeBtn") return menu_selector(GameEndingScene::onClickHomeBtn);
    if (selectorName == "onClickNextPictureBtn") return menu_selector(GameEndingScene::onClickNextPictureBtn);
    if (selectorName == "onClickShareMore1Btn") return menu_selector(GameEndingScene::onClickShareMore1Btn);
    if (selectorName == "onClickShareMore2Btn") return menu_selector(GameEndingScene::onClickShareMore2Btn);
    if (selectorName == "onClickShareMore3Btn") return menu_selector(GameEndingScene::onClickShareMore3Btn);
    return GameBase::onResolveMenuItemSelector(target, selectorName);
}

void GameEndingScene::onEnterTransitionDidFinish() {
    GameBase::onEnterTransitionDidFinish();
    LocalUtil::tellScreenLayout(kMenuLayout);
    VelaSoundManager::unloadAllEffects();
    VelaSoundManager::preloadEffect(kButtonSound);
    VelaSoundManager::preloadEffect(kEndingSound);
    schedule(schedule_selector(GameEndingScene::stepParticles));
    scheduleOnce(schedule_selector(GameEndingScene::playEndingSound), kEndingSoundDelay);
}

void GameEndingScene::onExit() {
    ShareHelper::sharedInstance()->clearHandler(this);
    // The handler is cleared before the base call and the fields are nulled after it, so nothing
    // later in this scene can reach a removed node through them.
    GameBase::onExit();   // takes every child away: the node fields would dangle
    m_pTopNode = m_pPictureArea = m_pCanvasNode = m_pMenuNode = m_pBottomNode = nullptr;
    VelaSoundManager::unloadEffect(kButtonSound);
    VelaSoundManager::unloadEffect(kEndingSound);
}

void GameEndingScene::playEndingSound(float) { VelaSoundManager::playEffect(kEndingSound); }

// One burst a frame, 20 points above the last, until the bursts reach the area's top. A
// burst is the layout's particle system alone, taken out of the layout's root: it leaves the
// area by itself in the step its last star fades out, so the screen comes to rest with the
// stars and no frame is drawn for a burst that shows nothing any more.
void GameEndingScene::stepParticles(float) {
    if (!m_pPictureArea || m_iEffectHeight > m_pPictureArea->getContentSize().height) {
        unschedule(schedule_selector(GameEndingScene::stepParticles));
        return;
    }
    Node* layout = VelaUtil::loadLayout(kParticleLayout, nullptr);
    auto* particles = layout ? dynamic_cast<ParticleSystem*>(layout->getChildByTag(kParticleSystemTag)) : nullptr;
    if (!particles) {
        if (layout) ENGINE_LOGD(kTag, "%s: no particle system with tag %d", kParticleLayout, kParticleSystemTag);
        unschedule(schedule_selector(GameEndingScene::stepParticles));
        return;
    }
    // Centred, and born anywhere across the area's width: the stars fall over the whole
    // ending, not in one column down the middle of the picture.
    float halfWidth = m_pPictureArea->getContentSize().width * 0.5f;
    layout->setPosition(Point(layout->getPosition().x, static_cast<float>(m_iEffectHeight)));
    Point place = layout->nodeToParentTransform().apply(Point(halfWidth, 0));
    particles->retain();
    particles->removeFromParentAndCleanup(true);
    particles->setPosition(place);
    particles->setPosVar(Point(halfWidth, particles->getPosVar().y));
    particles->setEmissionRate(kBurstEmissionRate);
    particles->setBlendFunc(BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    particles->setStartColor(particleStartColour());
    particles->setEndColor(Color4F{1, 1, 1, 0});
    particles->setAutoRemoveOnFinish(true);
    m_pPictureArea->addChild(particles);
    particles->release();
    m_iEffectHeight += kBurstStep;
}

void GameEndingScene::onClickHomeBtn(Ref* sender) {
    if (sender) {
        sendLog("btnhome");
        VelaSoundManager::playEffect(kButtonSound);
    } else {
        sendLog("btnhome_backkey");
    }
    if (VelaScene* menu = SceneRegistry::createScene(SceneKind::Menu, "ending"))
        LocalUtil::replaceSceneByDefaultTransition(kHomeTransition, menu);
}

void GameEndingScene::onClickNextPictureBtn(Ref*) {
    sendLog("btnnext");
    VelaSoundManager::playEffect(kButtonSound);
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    const int next = settings->getNextPictureId(GameDrawSettingManager::getSelectedPictureId());
    if (next <= 0) return;   // a menu without pictures: the home button stays the way on
    GameDrawSettingManager::setSelectedPictureId(next);
    if (VelaScene* canvas = SceneRegistry::createScene(SceneKind::Canvas, "ending"))
        LocalUtil::replaceSceneByDefaultTransition(kNextPictureTransition, canvas);
}

void GameEndingScene::onClickShareMore1Btn(Ref* sender) { shareFromButton(1, sender); }
void GameEndingScene::onClickShareMore2Btn(Ref* sender) { shareFromButton(2, sender); }
void GameEndingScene::onClickShareMore3Btn(Ref* sender) { shareFromButton(3, sender); }

void GameEndingScene::shareFromButton(int button, Ref*) {
    VelaSoundManager::playEffect(kButtonSound);
    m_iShareType = shareTypeForButton(button, isChineseStore(), m_strLanguage);
    GrownUpGate::thenLeave("share", [this] { processShare(); });
}

bool GameEndingScene::isChineseStore() {
    int store = LocalUtil::getStoreType();
    return store == 4 || store == 5 || store == 6;   // xiaomi, baidu, qihoo360
}

// The store matters for button 1 only: Korean gives KakaoStory, but Instagram in a Chinese store.
// For "zh" buttons 2 and 3 mean Twitter and Weibo, for other languages Facebook and Twitter, so
// the buttons never offer the same network twice.
int GameEndingScene::shareTypeForButton(int button, bool chineseStore, const std::string& language) {
    bool korean = strutil::equalsIgnoreCase(language, "ko");
    bool chinese = strutil::equalsIgnoreCase(language, "zh");
    switch (button) {
        case 1: return !chineseStore && korean ? kShareKakaoStory : kShareInstagram;
        case 2: return chinese ? kShareTwitter : kShareFacebook;
        case 3: return chinese ? kShareWeibo : kShareTwitter;
        default: return -1;
    }
}

std::string GameEndingScene::shareCode(int shareType) {
    const ShareTarget* target = findTarget(shareType);
    return target ? target->code : "";
}

// Joins message, tag line and link with single spaces. Type 1 with suffix "KO" reads
// "shareMsg-KO", "twitterTag-KO" and "shareurl_twitter-KO"; Facebook has no tag line, and
// KakaoStory's message key takes no suffix.
std::string GameEndingScene::composeShareText(int shareType, const std::string& suffix) {
    const ShareTarget* target = findTarget(shareType);
    if (!target) return "";
    std::string messageKey = target->messageKey;
    if (target->suffixedMessage) messageKey += "-" + suffix;
    std::string text = configText(messageKey, kDefaultMessage);
    if (target->tagKey) text += " " + configText(std::string(target->tagKey) + "-" + suffix, target->defaultTags);
    text += " " + configText(std::string(target->linkKey) + "-" + suffix, target->defaultLink);
    return text;
}

void GameEndingScene::processShare() {
    const ShareTarget* target = findTarget(m_iShareType);
    if (!target) return;
    std::string suffix = strutil::toUpper(VelaUtil::getCurrentLanguageCode());
    // In a Chinese store each language but Chinese shares the English texts. The lower-case "en"
    // works like "EN", because the configuration store ignores case in keys.
    if (isChineseStore() && !strutil::equalsIgnoreCase(m_strLanguage, "zh")) suffix = "en";

    // Logged before the check for the network's app, so the count covers attempts that end in the
    // toast too.
    ZoGameWebLog::sharedInstance()->log("shareTryCount", "ShareType", target->code, nullptr);
    ShareHelper* share = ShareHelper::sharedInstance();
    if (!share->checkShareTarget(target->type)) {
        std::string key = std::string(target->code) + "_notinstalled_for_aos";
        const char* notice = VelaLocalizedString::sharedInstance()->getString(key);
        if (!notice) ENGINE_LOGD(kTag, "strings: no text for \"%s\"; the toast shows the key", key.c_str());
        // Without a translated notice the toast shows the key itself, for example
        // "fb_notinstalled_for_aos", so the press still has a visible answer.
        HostClientProxy::sharedInstance()->sendMessageToHost("toast", notice ? notice : key.c_str());
        return;
    }
    share->shareImage(target->type, m_strPicturePath, composeShareText(target->type, suffix), this);
}
