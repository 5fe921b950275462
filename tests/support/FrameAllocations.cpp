#include "support/FrameAllocations.h"

#include <cstdlib>
#include <new>

#include "engine/actions/IntervalActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"

// ---- counting operator new ----------------------------------------------------------

namespace {
thread_local bool t_bCounting = false;   // only the thread inside allocationsDuring counts
// Not set back to zero between measurements; allocationsDuring works with the difference.
thread_local size_t t_uAllocations = 0;

void* allocate(std::size_t size, std::size_t alignment) {
    if (t_bCounting) ++t_uAllocations;
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    return p;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = allocate(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}
}   // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t al) {
    return allocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return allocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace testsupport {

size_t allocationsDuring(const std::function<void()>& work) {
    size_t before = t_uAllocations;
    t_bCounting = true;
    work();
    t_bCounting = false;
    return t_uAllocations - before;
}

// ---- the steady scene ---------------------------------------------------------------------

namespace {
constexpr float kFrame = 1.0f / 60;

class SteadyStage : public engine::Scene {
public:
    bool init() override {
        if (!Scene::init()) return false;
        addChild(engine::LayerColor::create({40, 60, 200, 255}, 64, 64));
        engine::DrawNode* outline = engine::DrawNode::create();
        outline->drawSolidRect({2, 2}, {20, 12}, {1, 0.5f, 0, 1});
        outline->drawDot({40, 40}, 6, {0, 1, 0, 0.5f});
        addChild(outline);
        engine::Image* pixels = engine::Image::createWithRawData(nullptr, 8, 8, true);
        for (size_t i = 0; i < pixels->getDataLen(); ++i) pixels->getData()[i] = 200;
        engine::Texture2D* texture = engine::Texture2D::createWithImage(pixels);
        for (int i = 0; i < 12; ++i) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
            sprite->setPosition(4.0f + 5 * i, 4.0f + 3 * i);
            addChild(sprite);
        }
        engine::Sprite* mover = engine::Sprite::createWithTexture(texture);
        addChild(mover);
        mover->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveBy::create(0.5f, {20, 0}), engine::MoveBy::create(0.5f, {-20, 0})})));
        mover->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::FadeTo::create(0.25f, 100), engine::FadeTo::create(0.25f, 255)})));
        engine::MenuItem* button = engine::MenuItemSprite::create(engine::Sprite::createWithTexture(texture), nullptr,
                                                                  nullptr, this, menu_selector(SteadyStage::tapped));
        button->setPosition(30, 30);
        addChild(engine::Menu::create({button}));
        schedule(schedule_selector(SteadyStage::tick), 0.1f);
        scheduleUpdate();
        return true;
    }
    void tick(float) { ++m_uTicks; }
    void update(float) override { ++m_uUpdates; }
    void tapped(engine::Ref*) {}

private:
    unsigned m_uTicks = 0;     // timer firings
    unsigned m_uUpdates = 0;   // per-frame updates
};
}   // namespace

void SteadyScene::start() {
    auto* stage = new SteadyStage();
    stage->init();
    stage->autorelease();
    engine::Director& director = engine::Director::shared();
    if (director.getRunningScene()) director.replaceScene(stage);
    else director.runWithScene(stage);
}

void SteadyScene::frames(int count) {
    for (int i = 0; i < count; ++i) engine::Director::shared().mainLoop(kFrame);
}

void SteadyScene::stop() {
    engine::Director::shared().end();
    // end() needs one more pass of the main loop for the scene to exit and be let go.
    engine::Director::shared().mainLoop(kFrame);
}

}   // namespace testsupport
