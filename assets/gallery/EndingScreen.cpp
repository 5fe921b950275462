// The ending screen drawn headless, for review: the pack's colour image of a
// picture stands in for the saved picture, and the screen is taken 1 s after it
// entered, with the particle column risen (build/gallery/ending.png, by
// `cmake --build --preset default --target ending-gallery`).
#include <cstdio>
#include <memory>
#include <string>

#include "app/HeadlessGLContext.h"
#include "assets/gallery/GalleryStage.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "scenebase/GameBase.h"

using namespace engine;

namespace {
constexpr int kFrameWidth = 432;   // pixels of the headless surface (9:16)
constexpr int kFrameHeight = 768;
constexpr float kFrame = 1.0f / 60;
constexpr int kSettleFrames = 60;
}   // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PACK OUT.png\n", argv[0]);
        return 2;
    }
    const std::string pack = argv[1], out = argv[2];
    std::unique_ptr<desktop::HeadlessGLContext> context =
        gallery::openStage("ending_screen", kFrameWidth, kFrameHeight, pack);
    if (!context) return 1;
    Director& director = Director::shared();
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    settings->initSettings();
    settings->setSavePath(pack + "/game/img/color/3.png");

    GameBase* ending = GameBase::createGame(SceneKind::Ending);
    if (!ending) {
        std::fprintf(stderr, "ending_screen: the ending scene could not be made\n");
        return 1;
    }
    director.runWithScene(ending);
    for (int frame = 0; frame < kSettleFrames; ++frame) director.mainLoop(kFrame);
    director.drawFrame(ending);
    Image* picture = director.readFramePixels();
    int result = 0;
    if (!picture || !picture->saveToFile(out)) {
        std::fprintf(stderr, "ending_screen: could not save %s\n", out.c_str());
        result = 1;
    } else {
        std::printf("%s\n", out.c_str());
    }
    director.end();
    director.mainLoop(kFrame);
    director.setGLContext(nullptr);
    return result;
}
