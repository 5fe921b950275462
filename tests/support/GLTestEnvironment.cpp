#include "support/GLTestEnvironment.h"

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "app/HeadlessGLContext.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/GLObjectRegistry.h"
#include "engine/runtime/Director.h"
#include "scenebase/SceneChange.h"

namespace testsupport {

namespace {
// Kept to the end of the process: closing it would unload the GL driver before
// the leak checker runs, and leave it unable to name what the driver holds.
desktop::HeadlessGLContext* g_context = nullptr;
// Contexts replaced by a simulated loss, kept alive (and reachable) to the end for the same reason.
std::vector<desktop::HeadlessGLContext*>* g_retiredContexts = new std::vector<desktop::HeadlessGLContext*>();
std::string g_failure;
}   // namespace

void GLTestEnvironment::SetUp() {
    g_context = desktop::HeadlessGLContext::create(kSurfaceWidth, kSurfaceHeight, &g_failure).release();
    if (!g_context) return;
    engine::Director& director = engine::Director::shared();
    director.setGLContext(g_context);
    director.setGLDefaultValues();
    director.setProjection2D();
}

void GLTestEnvironment::TearDown() {
    // Drained while the Director still has its context, since objects freed here may own GL names.
    engine::AutoreleasePool::shared().drain();
    engine::Director::shared().setGLContext(nullptr);
}

bool GLTestEnvironment::hasContext() { return g_context != nullptr; }

bool loseGLContext(bool warned, std::string* error) {
    if (warned) engine::GLObjectRegistry::shared().keepContents();
    desktop::HeadlessGLContext* next =
        desktop::HeadlessGLContext::create(kSurfaceWidth, kSurfaceHeight, error).release();
    if (!next) return false;
    g_retiredContexts->push_back(g_context);
    g_context = next;
    engine::Director& director = engine::Director::shared();
    director.setGLContext(g_context);
    engine::GLObjectRegistry::shared().contextRecreated();
    director.setGLDefaultValues();
    director.setProjection2D();
    return true;
}

const std::string& GLTestEnvironment::failure() { return g_failure; }

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to unhook it before m_text goes.
    engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& message) {
        m_text += tag + ": " + message + "\n";
    });
}

LogCapture::~LogCapture() { engine::setLogSink({}); }

TempDir::TempDir() {
    std::random_device seed;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("colouring-test-" + std::to_string(seed()));
        // False means the folder already exists, so another name is drawn; other errors throw.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate.string();
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string path = file(name);
    // Lets name include subfolders, such as "a/b.txt".
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

long peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;   // kilobytes on Linux
}

void stepFrame() {
    constexpr float kFrame = 1.0f / 60;
    while (SceneChange::holdsTheClock()) engine::Director::shared().mainLoop(0);
    engine::Director::shared().mainLoop(kFrame);
}

void stepFrames(float seconds) {
    constexpr float kFrame = 1.0f / 60;
    for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) stepFrame();
}

void tapAt(float worldX, float worldY) {
    engine::Director& director = engine::Director::shared();
    const engine::Point view = director.convertToUI(engine::Point(worldX, worldY));
    engine::TouchDispatcher& touches = director.getTouchDispatcher();
    touches.handleTouchesBegin({{0, view}});
    stepFrames(1.0f / 60);
    touches.handleTouchesEnd({{0, view}});
    stepFrames(1.0f / 60);
}

}   // namespace testsupport
