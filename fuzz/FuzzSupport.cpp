#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/HeadlessGLContext.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"

namespace fuzzsupport {

void quietLogs() {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
}

bool ensureGL() {
    static std::unique_ptr<desktop::HeadlessGLContext> context = [] {
        std::string error;
        auto made = desktop::HeadlessGLContext::create(16, 16, &error);
        if (made) {
            engine::Director::shared().setGLContext(made.get());
            engine::Director::shared().setGLDefaultValues();
        }
        return made;
    }();
    return context != nullptr;
}

const std::string& scratchFolder() {
    static const std::string folder = [] {
        // The process id keeps fuzzers running in parallel out of each other's files.
        std::string path = "/tmp/colouring-fuzz-" + std::to_string(::getpid());
        std::error_code error;
        std::filesystem::create_directories(path, error);
        engine::FileUtils::shared().setSearchPaths({path});
        return path;
    }();
    return folder;
}

std::string writeScratchFile(const std::string& name, const std::string& bytes) {
    std::string path = scratchFolder() + "/" + name;
    // The temporary stream closes at the end of this statement, flushing the bytes before the
    // caller gets the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

}   // namespace fuzzsupport
