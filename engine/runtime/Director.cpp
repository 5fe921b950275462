#include "engine/runtime/Director.h"

#include <GLES2/gl2.h>

#include "engine/actions/ActionManager.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/PermissionService.h"
#include "engine/render/BackgroundPngWriter.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLState.h"
#include "engine/render/Matrix.h"
#include "engine/render/PixelReadback.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/FrameDamage.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

Director& Director::shared() {
    // Never destroyed: nodes released at process exit still reach their scheduler.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : m_pScheduler(std::make_unique<Scheduler>()),
      m_pActionManager(std::make_unique<ActionManager>()),
      m_pTouchDispatcher(std::make_unique<TouchDispatcher>()),
      m_pKeypadDispatcher(std::make_unique<KeypadDispatcher>()) {
    // Actions advance as a scheduler entry, so `mainLoop` needs no call of its own for them. The
    // raw pointer stays valid because the director is never destroyed.
    ActionManager* actions = m_pActionManager.get();
    m_pScheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, nullptr, Scheduler::kActionManagerKey,
                                 Scheduler::kPrioritySystem, false);
}

// ---- screen ----------------------------------------------------------------------

void Director::setGLContext(GLContext* context) {
    m_pContext = context;
    if (context)
        setFrameSize(Size(static_cast<float>(context->getPixelWidth()), static_cast<float>(context->getPixelHeight())));
}

void Director::setFrameSize(const Size& pixels) {
    m_frameSize = pixels;
    m_bRedrawNeeded = true;
    updateWinSize();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    m_designSize = Size(width, height);
    m_ePolicy = policy;
    updateWinSize();
}

void Director::updateWinSize() {
    if (m_ePolicy == ResolutionPolicy::FixedWidth && m_designSize.width > 0 && m_frameSize.width > 0)
        m_winSize = Size(m_designSize.width, m_designSize.width * m_frameSize.height / m_frameSize.width);
    else m_winSize = m_frameSize;
}

float Director::getViewScale() const { return m_winSize.width > 0 ? m_frameSize.width / m_winSize.width : 1.0f; }

Point Director::convertToGL(const Point& viewPoint) const {
    float scale = getViewScale();
    // With a scale of 2 and a window height of 800, view point (100, 200) becomes (50, 700);
    // `convertToUI` turns that back into (100, 200).
    return {viewPoint.x / scale, m_winSize.height - viewPoint.y / scale};
}

Point Director::convertToUI(const Point& glPoint) const {
    float scale = getViewScale();
    return {glPoint.x * scale, (m_winSize.height - glPoint.y) * scale};
}

// Reads the sizes at the time of the call, so it has to run again after the frame or design size
// changes. The viewport is in pixels, the projection in design points.
void Director::setProjection2D() {
    glstate::setViewport({0, 0, static_cast<int>(m_frameSize.width), static_cast<int>(m_frameSize.height)});
    projectionStack().load(Mat4::orthographic(0, m_winSize.width, 0, m_winSize.height, -1024, 1024));
    modelViewStack().loadIdentity();
}

void Director::setGLDefaultValues() {
    glstate::restoreDefaults();
    glClearColor(0, 0, 0, 1);
    m_bRedrawNeeded = true;   // a new or re-made GL context holds no frame
}

// ---- scenes -------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE("Director", "runWithScene: the scene is null");
        return;
    }
    // A non-empty stack without a running scene means the first scene is pushed but its switch is
    // still to come.
    if (m_pRunningScene || !m_vecSceneStack.empty()) {
        ENGINE_LOGE("Director", "runWithScene: a scene is already running; use replaceScene");
        return;
    }
    // Clearing both flags cancels a pending `end` and lets the loop start again after a purge,
    // which also stopped the animation.
    m_bEnded = false;
    m_bPurgeNextLoop = false;
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE("Director", "replaceScene: the scene is null");
        return;
    }
    if (m_vecSceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself cannot free it.
    scene->retain();
    m_vecSceneStack.back()->release();
    m_vecSceneStack.back() = scene;
    m_bSendCleanupToScene = true;
    m_pNextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE("Director", "pushScene: the scene is null");
        return;
    }
    scene->retain();
    m_vecSceneStack.push_back(scene);
    m_bSendCleanupToScene = false;
    m_pNextScene = scene;
}

void Director::popScene() {
    // The last scene is not popped here: `end` leaves it in place, and `purge` takes it through
    // its exit calls at the next frame.
    if (m_vecSceneStack.size() <= 1) {
        end();
        return;
    }
    m_vecSceneStack.back()->release();
    m_vecSceneStack.pop_back();
    m_bSendCleanupToScene = true;
    m_pNextScene = m_vecSceneStack.back();
}

void Director::setNextScene() {
    Scene* next = m_pNextScene;
    m_pNextScene = nullptr;
    m_bRedrawNeeded = true;
    bool runningIsTransition = dynamic_cast<TransitionScene*>(m_pRunningScene) != nullptr;
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;

    // A transition coming in takes over the exit calls of the scene it replaces.
    Scene* old = m_pRunningScene;
    m_pRunningScene = nullptr;
    if (old && !nextIsTransition) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (m_bSendCleanupToScene) old->cleanup();
    }
    next->retain();
    m_pRunningScene = next;
    if (old) old->release();
    // A transition going out has already entered the scene it leaves behind.
    if (!runningIsTransition) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void Director::purge() {
    m_bPurgeNextLoop = false;
    m_pNextScene = nullptr;
    // A finger still down as the loop ends: its delegates let it go before their scenes exit,
    // and the dispatcher holds no touch past the end.
    m_pTouchDispatcher->cancelAllTouches();
    if (Scene* running = m_pRunningScene) {
        m_pRunningScene = nullptr;
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
        running->release();
    }
    std::vector<Scene*> stack;
    stack.swap(m_vecSceneStack);
    for (Scene* scene : stack) scene->release();
    m_bEnded = true;
    stopAnimation();
}

// ---- main loop --------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (m_bPurgeNextLoop) {
        purge();
    } else if (m_bAnimating && !m_bEnded) {
        TextureCache::shared().processAsyncLoads();
        PermissionService::shared().deliverAnswers();
        BackgroundPngWriter::shared().deliverFinished();
        SimpleAudioEngine::shared().processAsyncLoads();
        m_pScheduler->update(dt);
        if (m_pNextScene) setNextScene();
        m_bLastFrameDrawn = frameWouldChange();
        if (m_bLastFrameDrawn) {
            drawFrame(m_pRunningScene, &m_lastFrameArea);
            present();
        }
        stats::endFrame();
        ++m_uTotalFrames;
    }
    AutoreleasePool::shared().drain();
}

bool Director::frameWouldChange() {
    const PixelRect surface = surfaceRect();
    const PixelRect changed = FrameDamage::shared().collect(m_pRunningScene, surface, getViewScale());
    const bool forced =
        m_bRedrawNeeded || m_bRedrawEveryFrame || dynamic_cast<TransitionScene*>(m_pRunningScene) != nullptr;
    m_bRedrawNeeded = false;
    if (!forced && changed.isEmpty()) return false;
    const bool keepsPixels = m_pContext && m_pContext->keepsPixelsBetweenPresents();
    m_lastFrameArea = forced || !keepsPixels ? surface : changed;
    return true;
}

PixelRect Director::surfaceRect() const {
    return PixelRect{0, 0, static_cast<int>(m_frameSize.width), static_cast<int>(m_frameSize.height)};
}

void Director::drawFrame(Node* root, const PixelRect* area) {
    flushDraws();
    const bool part = area && *area != surfaceRect();
    if (part) glstate::pushScissor(*area);   // the clear too: the rest keeps the last frame
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (root) {
        modelViewStack().push();
        root->visit();
        modelViewStack().pop();
    }
    flushDraws();
    if (part) glstate::popScissor();
}

void Director::present() {
    // Draws issued after `drawFrame` are still batched and must reach the buffer before it is
    // swapped.
    flushDraws();
    if (m_pContext) m_pContext->swapBuffers();
}

Image* Director::readFramePixels() const {
    if (!m_pContext) return nullptr;
    return readFramebufferPixels(static_cast<int>(m_frameSize.width), static_cast<int>(m_frameSize.height));
}

}   // namespace engine
