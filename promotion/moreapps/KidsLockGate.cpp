#include "promotion/moreapps/KidsLockGate.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"

using namespace engine;

namespace {
constexpr uint8_t kDimOpacity = 128;
constexpr float kDimSeconds = 0.1f;
constexpr float kPopInSeconds = 0.3f;
constexpr float kShakeOffset = 10;
constexpr float kShakeQuarter = 0.035f;   // the first and last half swing
constexpr unsigned kShakeSwings = 3;
const char* const kInputSlotTags[KidsLockGate::kDigits] = {"inp_1", "inp_2", "inp_3"};

std::string formatDigit(const char* format, int digit) {
    char name[256];
    std::snprintf(name, sizeof name, format, digit);
    return name;
}

// Of the app's languages, Arabic alone is written right to left.
bool readsRightToLeft(const std::string& language) { return language == "ar"; }
}   // namespace

KidsLockGate::KidsLockGate(const KidsLockAssets& assets) : m_assets(assets) {}

KidsLockGate::~KidsLockGate() = default;

bool KidsLockGate::initWithKey(const std::string& key) {
    m_strKey = key;
    for (int32_t& digit : m_aAnswer) digit = VelaUtil::random_int(10);
    return initWithConfig(true, true);
}

SEL_MenuHandler KidsLockGate::onResolveMenuItemSelector(Ref* target, const std::string& selectorName) {
    if (selectorName == "onClickClose") return menu_selector(KidsLockGate::onClickCloseBtn);
    if (selectorName == "onClickNum") return menu_selector(KidsLockGate::onClickNum);
    return nullptr;
}

void KidsLockGate::showLog(const std::string& text) { ENGINE_LOGW("KidsLockGate", "%s", text.c_str()); }

void KidsLockGate::closePopup() { VelaPopupScene::closePopup(); }

// The dim layer takes every touch outside the dialog; the dialog pops in over it.
void KidsLockGate::onEnter() {
    VelaPopupScene::onEnter();
    TextureCache::shared().removeUnusedTextures();

    const Size size = getContentSize();
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 0}, size.width, size.height);
    dim->addStringTag(kTouchableTag);
    addChild(dim);

    m_pRoot = loadLayoutFile(m_assets.layoutFile);
    if (!m_pRoot) {
        showLog(std::string(m_assets.layoutFile) + ": the gate's layout cannot be read; the gate shows no dialog");
        m_pRoot = Node::create();
    }
    refreshLayout();
    tagAnswerButtons();
    // The dialog is designed square for a screen 768 units high; on a portrait screen its
    // width is the shorter side, so it is scaled by that and keeps its close button on the screen.
    m_pRoot->setScale(std::min(size.width, size.height) / kDesignHeight);

    Node* holder = Node::create();
    holder->setPosition(size.width / 2, size.height / 2);
    m_pRoot->setPosition(0, 0);
    holder->addChild(m_pRoot);
    dim->addChild(holder);
    holder->setScale(0);
    dim->runAction(
        Sequence::create({FadeTo::create(kDimSeconds, kDimOpacity),
                          TargetedAction::create(holder, EaseBackOut::create(ScaleTo::create(kPopInSeconds, 1)))}));
}

void KidsLockGate::onExit() {
    VelaPopupScene::onExit();
    if (m_assets.stopsEffectsOnExit) VelaSoundManager::stopAllEffects();
}

void KidsLockGate::keyBackClicked() {
    if (m_assets.backKeyPlaysClick) playClick();
    onClickCloseBtn(nullptr);
}

void KidsLockGate::refreshLayout() {
    for (int i = 0; i < kDigits; ++i)
        m_apInputSlots[i] = VelaUtil::findFirstChildByTag(m_pRoot, kInputSlotTags[i], true);
    m_pWordPlaceholder = VelaUtil::findFirstChildByTag(m_pRoot, "wordnum_placeholder", true);
    m_nInputCount = 0;
    m_bAllCorrect = true;
    for (Node* slot : m_apInputSlots)
        if (slot) slot->removeAllChildren();
    if (m_pWordPlaceholder) m_pWordPlaceholder->removeAllChildren();
    buildWordRow();
}

// A play script cannot read the words on the screen, so the button of each answer digit
// also carries "kidslock_answer_1" .. "_3" (a repeated digit's button carries several):
// `tap tag:kidslock_answer_1` presses what a grown-up would. The buttons are found by
// the layouts' "num_0" .. "num_9" tags; a layout without them just has no answer tags.
void KidsLockGate::tagAnswerButtons() {
    for (int i = 0; i < kDigits; ++i) {
        Node* button = VelaUtil::findFirstChildByTag(m_pRoot, "num_" + std::to_string(m_aAnswer[i]), true);
        if (button) button->addStringTag("kidslock_answer_" + std::to_string(i + 1));
    }
}

// word, comma, word, comma, word, from x 0, the row centred on the placeholder. The words are read
// in the language's direction, so in a right-to-left language the first word stands at the right.
void KidsLockGate::buildWordRow() {
    if (!m_pWordPlaceholder) {
        showLog(std::string(m_assets.layoutFile) + ": no node tagged wordnum_placeholder; the numbers are not shown");
        return;
    }
    std::vector<std::pair<Sprite*, bool>> pieces;   // the sprite, and whether it is a comma
    for (int i = 0; i < kDigits; ++i) {
        pieces.push_back({imageSprite(formatDigit(m_assets.wordImageFormat, m_aAnswer[i])), false});
        if (i + 1 < kDigits) pieces.push_back({imageSprite(m_assets.commaImage), true});
    }
    if (readsRightToLeft(VelaUtil::getCurrentLanguageCode())) std::reverse(pieces.begin(), pieces.end());

    Node* row = Node::create();
    float x = 0;
    for (auto [sprite, isComma] : pieces) {
        const Size size = sprite->getContentSize();
        if (isComma && m_assets.commaDrop != 0) {
            sprite->setAnchorPoint(Point(0, 0));
            sprite->setPosition(x, -m_assets.commaDrop);
        } else {
            sprite->setAnchorPoint(Point(0, 0.5f));
            sprite->setPosition(x, 0);
        }
        x += size.width + m_assets.wordGap;
        row->addChild(sprite);
    }
    row->setContentSize(Size(x, 0));
    row->setAnchorPoint(Point(0.5f, 0.5f));
    row->setPosition(VelaUtil::getCenterOfContentSize(m_pWordPlaceholder));
    m_pWordPlaceholder->addChild(row);
}

// A missing image becomes an empty sprite, so the dialog keeps its shape and order.
Sprite* KidsLockGate::imageSprite(const std::string& file) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    showLog(file + ": image not found; the gate shows an empty place");
    return Sprite::create();
}

void KidsLockGate::onClickNum(Ref* sender) {
    if (m_nInputCount >= kDigits) return;   // being judged
    playClick();
    Node* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const int digit = button->getTag();
    m_bAllCorrect = m_bAllCorrect && digit == m_aAnswer[m_nInputCount];
    if (Node* slot = m_apInputSlots[m_nInputCount]) {
        // A child sits at its parent's origin, the slot's corner: the digit is centred in the slot instead.
        Sprite* shown = imageSprite(formatDigit(m_assets.digitImageFormat, digit));
        shown->setAnchorPoint(Point(0.5f, 0.5f));
        shown->setPosition(VelaUtil::getCenterOfContentSize(slot));
        slot->addChild(shown);
    }
    ++m_nInputCount;
    if (m_nInputCount < kDigits) return;

    if (m_bAllCorrect) {
        m_pRoot->runAction(
            Sequence::create({DelayTime::create(kSuccessDelay), CallFunc::create([this] { onSuccess(); })}));
        return;
    }
    FiniteTimeAction* followUp;
    if (m_nFailCount < kAllowedRetries) {
        ++m_nFailCount;
        followUp = CallFunc::create([this] { refreshLayout(); });
    } else {
        followUp = CallFunc::create([this] { onFailed(); });
    }
    m_pRoot->runAction(shakeThen(followUp));
}

// Left, three full swings, back to the start: 0.49 s, ending where it began.
Action* KidsLockGate::shakeThen(FiniteTimeAction* followUp) const {
    auto* swing = Sequence::create({MoveBy::create(2 * kShakeQuarter, Point(2 * kShakeOffset, 0)),
                                    MoveBy::create(2 * kShakeQuarter, Point(-2 * kShakeOffset, 0))});
    return Sequence::create({MoveBy::create(kShakeQuarter, Point(-kShakeOffset, 0)),
                             Repeat::create(swing, kShakeSwings), MoveBy::create(kShakeQuarter, Point(kShakeOffset, 0)),
                             followUp});
}

void KidsLockGate::onClickCloseBtn(Ref* sender) {
    if (sender) playClick();
    if (getParent()) onCancel();
}

void KidsLockGate::onSuccess() { finish(true, false); }
void KidsLockGate::onFailed() { finish(false, false); }
void KidsLockGate::onCancel() { finish(false, true); }

// The removal stops a pending delay or shake, so no second result can follow.
void KidsLockGate::finish(bool success, bool cancel) {
    const std::string key = m_strKey;
    retain();   // the parent's reference goes with the removal; the listener may still ask us things
    closePopup();
    deliverResult(key, success, cancel);
    autorelease();
}

void KidsLockGate::playClick() const { VelaSoundManager::playEffect(m_assets.clickSound); }
