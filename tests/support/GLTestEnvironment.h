// The headless GL context every rendering test draws into.
//
// One context per test program, made before the first test and kept to the
// end: `main` registers the environment. Tests that draw call
// `requireGL()` first; without a context they fail with the reason.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

constexpr int kSurfaceWidth = 64;
constexpr int kSurfaceHeight = 64;

class GLTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static bool hasContext();
    static const std::string& failure();
};

// Loses the GL context the way a phone does and carries on in a new one: when
// `warned`, the engine first keeps what only GL holds (the app going to the
// background); then a new headless context is made current and the engine is
// told, as the shell's second native init tells it. The old context is kept
// alive, unused, so the new one hands out the same names again. False with
// the reason in `error` when no new context could be made.
bool loseGLContext(bool warned, std::string* error);

// Fails the current test (and returns false) when there is no GL context.
#define REQUIRE_GL()                                                                             \
    do {                                                                                         \
        if (!::testsupport::GLTestEnvironment::hasContext())                                     \
            FAIL() << "no headless GL context: " << ::testsupport::GLTestEnvironment::failure(); \
    } while (0)

// Collects the engine's diagnostic lines for as long as it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::string& text() const { return m_text; }
    bool contains(const std::string& piece) const { return m_text.find(piece) != std::string::npos; }

private:
    std::string m_text;
};

// The most memory this process has held resident so far, in megabytes.
long peakResidentMegabytes();

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Writes bytes to a file in the folder and answers its full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

// One 1/60-s frame of the director's main loop, drawn as a play script's host draws it: first
// the frames of no time (dt 0) a change of scene holds the clock for while its images decode
// (scenebase/SceneChange.h), so a scene asked for comes in at the frame it did when it was
// made at the call.
void stepFrame();
// `stepFrame` for `seconds` of frames (rounded to whole frames).
void stepFrames(float seconds);
// A finger down at a point of the window (world space) and up a frame later, through the
// touch dispatcher, a frame run after each.
void tapAt(float worldX, float worldY);

}   // namespace testsupport
