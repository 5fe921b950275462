// The headless stage the gallery programs draw on: a GL surface of the given
// pixels, the director at the app's design resolution over it, and the content
// pack as the only asset root.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "app/HeadlessGLContext.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"

namespace gallery {

// The surface, or null after a line on stderr naming `program` and the reason.
inline std::unique_ptr<desktop::HeadlessGLContext> openStage(const char* program, int width, int height,
                                                             const std::string& pack) {
    std::string failure;
    std::unique_ptr<desktop::HeadlessGLContext> context = desktop::HeadlessGLContext::create(width, height, &failure);
    if (!context) {
        std::fprintf(stderr, "%s: no headless GL: %s\n", program, failure.c_str());
        return nullptr;
    }
    engine::Director& director = engine::Director::shared();
    director.setGLContext(context.get());
    director.setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    director.setDesignResolutionSize(768, 1366, engine::ResolutionPolicy::FixedWidth);
    director.setGLDefaultValues();
    director.setProjection2D();
    engine::FileUtils::shared().setSearchPaths({pack});
    return context;
}

}   // namespace gallery
