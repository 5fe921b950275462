#include "framework/VelaTransitions.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {
// Above anything a subclass or the scenes might add to the transition.
constexpr int kFadeLayerZOrder = 2;

// The engine transition's initialisation, on an object of the derived class.
template <typename T>
T* createTransition(float duration, Scene* scene) {
    bool (T::*init)(float, Scene*) = &T::initWithDuration;
    return createWith(init, duration, scene);
}
}   // namespace

VelaTransitionCrossFade* VelaTransitionCrossFade::create(float duration, Scene* scene) {
    return createTransition<VelaTransitionCrossFade>(duration, scene);
}

void VelaTransitionCrossFade::onEnter() {
    TransitionScene::onEnter();
    RenderTexture* outSnapshot = makeSnapshot(m_pOutScene);
    releaseOutScene();
    didReleaseOutScene();
    RenderTexture* inSnapshot = makeSnapshot(m_pInScene);
    if (!outSnapshot || !inSnapshot) {
        const Size& window = Director::shared().getWinSize();
        ENGINE_LOGE("VelaTransitionCrossFade",
                    "cannot snapshot the scenes at %d x %d; the incoming scene comes in without a fade",
                    static_cast<int>(window.width), static_cast<int>(window.height));
        hideOutShowIn();
        finish();
        return;
    }
    startFade(outSnapshot, inSnapshot);
}

void VelaTransitionCrossFade::onExit() {
    if (Node* layer = getChildByTag(kFadeLayerTag)) removeChild(layer, false);
    TransitionScene::onExit();
}

RenderTexture* VelaTransitionCrossFade::makeSnapshot(Scene* scene) {
    const Size& window = Director::shared().getWinSize();
    RenderTexture* snapshot = RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height),
                                                    PixelFormat::RGBA8888, true);
    if (!snapshot) return nullptr;
    snapshot->getSprite()->setAnchorPoint(Point(0.5f, 0.5f));
    snapshot->setPosition(window.width / 2, window.height / 2);
    snapshot->setAnchorPoint(Point(0.5f, 0.5f));
    snapshot->begin();
    if (scene) scene->visit();
    snapshot->end();
    didDrawSnapshot(snapshot);
    return snapshot;
}

void VelaTransitionCrossFade::releaseOutScene() {
    if (!m_pOutScene) return;
    m_pOutScene->onExit();
    if (!Director::shared().isSendCleanupToScene()) return;
    m_pOutScene->cleanup();
    releaseAndClear(m_pOutScene);
}

void VelaTransitionCrossFade::startFade(RenderTexture* outSnapshot, RenderTexture* inSnapshot) {
    // The incoming picture goes down as it is; the outgoing one, on top, covers it by its
    // opacity. Both are premultiplied: the sprite's opacity scales colour and alpha
    // together, and the blend must not multiply by alpha a second time.
    inSnapshot->getSprite()->setBlendFunc(BlendFunc::premultiplied());
    outSnapshot->getSprite()->setBlendFunc(BlendFunc::premultiplied());
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 0, 0});
    layer->addChild(inSnapshot);
    layer->addChild(outSnapshot);
    inSnapshot->getSprite()->setOpacity(255);
    outSnapshot->getSprite()->setOpacity(255);

    outSnapshot->getSprite()->runAction(
        Sequence::create({FadeTo::create(m_fDuration, 0), CallFunc::create([this] { hideOutShowIn(); }),
                          CallFunc::create([this] { finish(); })}));
    addChild(layer, kFadeLayerZOrder, kFadeLayerTag);
}

VelaTransition_CrossFade* VelaTransition_CrossFade::create(float duration, Scene* scene) {
    return createTransition<VelaTransition_CrossFade>(duration, scene);
}

void VelaTransition_CrossFade::didDrawSnapshot(RenderTexture* snapshot) {
    snapshot->getTexture()->setAntiAliasTexParameters();
}

void VelaTransition_CrossFade::didReleaseOutScene() {
    // Frames first: a frame nobody uses may be all that holds its texture.
    SpriteFrameCache::shared().removeUnusedSpriteFrames();
    TextureCache::shared().removeUnusedTextures();
}
