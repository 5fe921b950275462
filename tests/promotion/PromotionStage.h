// A stage for the promotion tests: the desktop host (recording), a window of
// a chosen size, a folder of pictures on the search path and a running scene
// stepped by hand. Everything is put back in TearDown.
#pragma once

#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Image;
class Scene;
}   // namespace engine

namespace promotiontest {

class PromotionStage : public bridgetest::HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a single-colour PNG of that size under the picture folder (name relative to it).
    void writePicture(const std::string& name, int width, int height, engine::Color4B colour);
    // The window in points (policy None: one point per pixel). The GL surface stays 64 x 64.
    static void setWindowSize(float width, float height);
    // Runs `scene` (the director's first scene) and steps one frame.
    void runScene(engine::Scene* scene);
    static void step(float seconds, int frames = 1);
    // The last frame drawn, autoreleased.
    static engine::Image* frame();
    // Touches in view pixels of the 64 x 64 window (y down).
    static void touchDown(float x, float y);
    static void touchMove(float x, float y);
    static void touchUp(float x, float y);

    // The configuration store filled from "config" entries {"k": key, "v": value, "vt": type}. Unless
    // the entries set "grownup_gate", ways out of the app need no grown-up here (the gate has its own tests).
    struct ConfigItem {
        std::string key;
        std::string value;
        std::string type = "";   // "file" for a downloadable file, whose value is a file object
    };
    static void configure(const std::vector<ConfigItem>& entries);

private:
    std::vector<std::string> m_vecOldSearchPaths;   // put back in TearDown
    bool m_bSceneRunning = false;
};

}   // namespace promotiontest
