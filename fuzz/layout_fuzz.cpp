// Feeds arbitrary text to the layout reader: it must answer a tree or null, never crash.
// A tree that is read goes on stage, plays its first timeline and steps and draws a few
// frames, so faults in updates (particles, keyframes, call-backs) are reached too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Node.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

namespace {
constexpr int kFrames = 4;
constexpr float kFrameSeconds = 0.25f;   // long steps reach the ends of timelines sooner

void stepOnStage(engine::Node* root) {
    root->onEnter();
    root->onEnterTransitionDidFinish();
    if (auto* manager = dynamic_cast<engine::LayoutAnimationManager*>(root->getUserObject())) {
        int first = manager->getFirstSequenceId();
        if (first != engine::LayoutAnimationManager::kNoTimeline)
            manager->runAnimationsForSequenceIdTweenDuration(first, 0);
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        engine::Director::shared().getScheduler().update(kFrameSeconds);
        root->visit();
    }
    root->onExitTransitionDidStart();
    root->onExit();
    root->cleanup();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (!fuzzsupport::ensureGL()) return 0;
    fuzzsupport::scratchFolder();   // embedded files and images are looked up there
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::LayoutReader* reader = engine::LayoutReader::create(engine::NodeLoaderLibrary::sharedLibrary());
    if (engine::Node* root = reader->readNodeGraphFromData(text, "fuzz.ccbi", nullptr, engine::Size(100, 100))) {
        root->retain();
        stepOnStage(root);
        root->release();
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
