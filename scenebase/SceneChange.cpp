#include "scenebase/SceneChange.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "framework/VelaScene.h"
#include "scenebase/LocalUtil.h"

using namespace engine;

namespace {
constexpr const char* kTag = "SceneChange";
constexpr const char* kCheckKey = "SceneChange.check";

SceneChange* g_pWaiting = nullptr;   // retained: the change waiting for its images, if any
uint64_t g_uLastId = 0;
}   // namespace

bool SceneChange::start(SceneKind kind, const std::string& from, float fadeSeconds, std::function<void()> onFailed) {
    const int number = static_cast<int>(kind);
    if (g_pWaiting) {
        ENGINE_LOGE(kTag, "the %s was asked for while the %s waits for its images; that change goes on",
                    SceneRegistry::kindName(number).c_str(),
                    SceneRegistry::kindName(static_cast<int>(g_pWaiting->m_kind)).c_str());
        return false;
    }
    auto* change = new SceneChange(kind, from, fadeSeconds, std::move(onFailed));
    change->loadImages(SceneRegistry::imagesOf(kind, from));
    if (change->m_nLoading == 0) {
        change->makeScene();   // everything is in already: the change is what it was without images
        change->release();
        return true;
    }
    g_pWaiting = change;
    change->switchOffRunningScene();
    Director::shared().getScheduler().scheduleUpdate([change](float dt) { change->check(dt); }, change, kCheckKey, 0,
                                                     false);
    return true;
}

bool SceneChange::isWaiting() { return g_pWaiting != nullptr; }

bool SceneChange::holdsTheClock() { return g_pWaiting && (g_pWaiting->m_bAskedInFrame || g_pWaiting->stillLoading()); }

SceneChange::SceneChange(SceneKind kind, const std::string& from, float fadeSeconds, std::function<void()> onFailed)
    : m_kind(kind),
      m_strFrom(from),
      m_fFadeSeconds(fadeSeconds),
      m_onFailed(std::move(onFailed)),
      m_uId(++g_uLastId),
      m_startedAt(Clock::now()),
      m_bAskedInFrame(Director::shared().getScheduler().isUpdating()) {}

SceneChange::~SceneChange() {
    for (Texture2D* texture : m_vecTextures) texture->release();
    releaseAndClear(m_pLeaving);
}

void SceneChange::loadImages(std::vector<std::string> images) {
    // Listers may name a file twice (two layouts share a button): each is asked for once.
    std::sort(images.begin(), images.end());
    images.erase(std::unique(images.begin(), images.end()), images.end());
    TextureCache& cache = TextureCache::shared();
    for (const std::string& image : images) {
        if (Texture2D* cached = cache.textureForKey(image)) {
            // Kept through the cache's clearing of unused textures until the scene holds it.
            cached->retain();
            m_vecTextures.push_back(cached);
            continue;
        }
        ++m_nLoading;
        const uint64_t id = m_uId;
        cache.addImageAsync(image, [id](Texture2D* texture) {
            if (g_pWaiting && g_pWaiting->m_uId == id) g_pWaiting->imageArrived(texture);
        });
    }
}

void SceneChange::imageArrived(Texture2D* texture) {
    --m_nLoading;
    m_uLastArrivalFrame = Director::shared().getTotalFrames();
    if (!texture) return;   // missing or broken: the cache named the file, and the scene will too
    texture->retain();
    m_vecTextures.push_back(texture);
}

bool SceneChange::stillLoading() const {
    return m_nLoading > 0 && std::chrono::duration<double>(Clock::now() - m_startedAt).count() < kLongestWaitSeconds;
}

void SceneChange::check(float dt) {
    if (Director::shared().getRunningScene() != m_pLeaving || Director::shared().isEnded()) {
        ENGINE_LOGW(kTag, "the scene the %s was to replace is no longer running; the change is dropped",
                    SceneRegistry::kindName(static_cast<int>(m_kind)).c_str());
        stopWaiting();
        return;
    }
    if (stillLoading()) return;
    // The last uploads had their frame; the scene is made in the next one.
    if (m_nLoading == 0 && m_uLastArrivalFrame == Director::shared().getTotalFrames()) return;
    // A change asked between frames (a touch, a key, a host's call-back) was made there and came in
    // with the next frame that let time pass: a frame the host holds (dt 0) does not make it.
    if (!m_bAskedInFrame && dt <= 0) return;
    if (m_nLoading > 0)
        ENGINE_LOGW(
            kTag,
            "the %s's images were not all in after %.1f s (%d still loading); it is made now and loads them itself",
            SceneRegistry::kindName(static_cast<int>(m_kind)).c_str(), kLongestWaitSeconds, m_nLoading);
    retain();   // through the making: stopWaiting drops the reference g_pWaiting held
    stopWaiting();
    makeScene();
    release();
}

void SceneChange::stopWaiting() {
    Director::shared().getScheduler().unscheduleUpdate(this, kCheckKey);
    g_pWaiting = nullptr;
    release();   // the reference g_pWaiting held
}

void SceneChange::switchOffRunningScene() {
    assignRetained(m_pLeaving, Director::shared().getRunningScene());
    auto* running = dynamic_cast<VelaScene*>(m_pLeaving);
    if (!running) return;
    m_bTouchWasOn = running->isTouchEnabled();
    m_bKeysWereOn = running->isKeypadEnabled();
    running->setTouchEnabled(false);
    running->setKeypadEnabled(false);
}

void SceneChange::switchOnRunningScene() {
    auto* running = dynamic_cast<VelaScene*>(m_pLeaving);
    if (!running || Director::shared().getRunningScene() != running) return;
    if (m_bTouchWasOn) running->setTouchEnabled(true);
    if (m_bKeysWereOn) running->setKeypadEnabled(true);
}

void SceneChange::makeScene() {
    // The registry names the reason when the scene cannot be made; the running scene stays.
    VelaScene* scene = SceneRegistry::createScene(m_kind, m_strFrom);
    if (!scene) {
        switchOnRunningScene();
        if (m_onFailed) m_onFailed();
        return;
    }
    if (m_fFadeSeconds > 0) LocalUtil::replaceSceneByDefaultTransition(m_fFadeSeconds, scene);
    else LocalUtil::replaceScene(scene);
}
