// LocalUtil's popup stack and loading popup.
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/PopupLoading.h"

using namespace engine;

namespace {
std::vector<LocalUtil::PopupItem> g_vecPopups;   // the popup stack, last on top; empty at first
LocalUtil::PopupItem g_LoadingPopupItem;         // the loading popup and its scene; both null when none

// Over everything of the scene, the house-ad banner (9999) included: the dim layer covers it too.
constexpr int kPopupZOrder = 10000;
constexpr uint8_t kDimOpacity = 128;
constexpr float kDimSeconds = 0.1f;
constexpr float kEntrySeconds = 0.3f;
constexpr float kCentreHeight = 0.55f;   // of the dim layer's height

// The entry animation, run on the dim layer after it has darkened; sets the start state now.
FiniteTimeAction* entryAnimation(Node* holder, Node* popup, Node* parent, LocalUtil::PopupAnimation animation) {
    switch (animation) {
        case LocalUtil::PopupAnimation::Fade:
            if (!popup->isColorNode()) return nullptr;   // nothing to fade: it shows at once
            popup->setOpacity(0);
            return TargetedAction::create(popup, FadeTo::create(kEntrySeconds, 255));
        case LocalUtil::PopupAnimation::SlideUp: {
            Point place = holder->getPosition();
            holder->setPosition(place.x, place.y - parent->getContentSize().height);
            return TargetedAction::create(holder, EaseBackOut::create(MoveTo::create(kEntrySeconds, place)));
        }
        case LocalUtil::PopupAnimation::Scale: break;
    }
    holder->setScale(0);
    return TargetedAction::create(holder, EaseBackOut::create(ScaleTo::create(kEntrySeconds, 1)));
}

// The item's popup is on the running scene. Asked of the layer the item keeps: its parent
// is null once that scene is gone, so the scene itself is never looked at.
bool isOnRunningScene(const LocalUtil::PopupItem& item) {
    Node* running = Director::shared().getRunningScene();
    return running && item.m_pLayer && item.m_pLayer->getParent() == running;
}

void dropTop() {
    releaseAndClear(g_vecPopups.back().m_pLayer);
    g_vecPopups.pop_back();
}
}   // namespace

void LocalUtil::showPopup(Node* parent, Node* popup, bool centre, PopupAnimation animation) {
    PopupItem item;
    item.m_pParent = parent;
    item.m_SwitchedOff.switchOff(VelaUtil::findAllTouchEnable(parent, false));

    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 0});
    if (centre) popup->setPosition(dim->getContentSize().width / 2, dim->getContentSize().height * kCentreHeight);
    Node* holder = Node::create();
    holder->setPosition(popup->getPosition());
    popup->retain();   // it may be moving from another parent
    popup->removeFromParentAndCleanup(false);
    popup->setPosition(0, 0);
    holder->addChild(popup);
    popup->release();
    dim->addChild(holder);
    dim->addStringTag("#touchable#");
    parent->addChild(dim, kPopupZOrder);

    std::vector<FiniteTimeAction*> steps{FadeTo::create(kDimSeconds, kDimOpacity)};
    if (FiniteTimeAction* entry = entryAnimation(holder, popup, parent, animation)) steps.push_back(entry);
    dim->runAction(Sequence::create(steps));

    assignRetained(item.m_pLayer, static_cast<Node*>(dim));
    g_vecPopups.push_back(std::move(item));
}

bool LocalUtil::hidePopup() {
    while (!g_vecPopups.empty() && !isOnRunningScene(g_vecPopups.back()))
        dropTop();   // its scene is gone: nothing to undo
    if (g_vecPopups.empty()) return false;
    PopupItem& top = g_vecPopups.back();
    top.m_pLayer->removeFromParent();
    SpriteFrameCache::shared().removeUnusedSpriteFrames();
    TextureCache::shared().removeUnusedTextures();
    top.m_SwitchedOff.switchBackOn();
    dropTop();
    return true;
}

bool LocalUtil::isShowingPopup() { return !g_vecPopups.empty(); }

void LocalUtil::forgetPopups() {
    while (!g_vecPopups.empty()) dropTop();
    releaseAndClear(g_LoadingPopupItem.m_pLayer);
    g_LoadingPopupItem.m_pParent = nullptr;
}

void LocalUtil::showLoading() {
    if (isOnRunningScene(g_LoadingPopupItem)) return;
    releaseAndClear(g_LoadingPopupItem.m_pLayer);   // one whose scene is gone
    Scene* running = Director::shared().getRunningScene();
    PopupLoading* loading = PopupLoading::create();
    if (!running || !loading) return;
    g_LoadingPopupItem.m_pParent = running;
    assignRetained(g_LoadingPopupItem.m_pLayer, static_cast<Node*>(loading));
    loading->showPopup(running, kPopupZOrder);
}

void LocalUtil::hideLoading() {
    if (!isOnRunningScene(g_LoadingPopupItem)) return;
    static_cast<PopupLoading*>(g_LoadingPopupItem.m_pLayer)->closePopup();
    releaseAndClear(g_LoadingPopupItem.m_pLayer);
    g_LoadingPopupItem.m_pParent = nullptr;
}
