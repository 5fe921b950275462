// Feeds arbitrary text to the layout reader, with the framework's loaders and
// sub-file properties in place: it must answer a tree or null, never crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/platform/HeadlessGLContext.h"
#include "engine/runtime/Director.h"
#include "framework/VelaNodeLoaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::HeadlessGLContext> context = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        std::string error;
        auto made = engine::HeadlessGLContext::create(16, 16, &error);
        if (made) engine::Director::shared().setGLContext(made.get());
        registerVelaNodeLoaders(engine::NodeLoaderLibrary::sharedLibrary());
        return made;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::LayoutReader* reader = engine::LayoutReader::create(engine::NodeLoaderLibrary::sharedLibrary());
    reader->readNodeGraphFromData(text, "fuzz.ccbi", nullptr, engine::Size(100, 100));
    engine::AutoreleasePool::shared().drain();
    return 0;
}
