// layout_gallery: draws every layout of the content pack headless, as a phone of
// 9:16 would show it, and saves one PNG per layout for review.
//
//   build/assets/gallery/layout_gallery PACK OUT     (or: cmake --build --preset default --target gallery)
//
// Each layout is read without an owner (nothing it names is resolved), shown on
// a checkered card so that transparency shows, centred in the design window,
// and played for a moment: 1.5 s when its auto-play timeline loops or chains,
// half its length for a one-off effect, 0.5 s when it has none. The file
// names follow the layout's: main/main_top.ccbi becomes main_main_top.png.
// Exits 1 when there is no GL or when a layout does not load, naming it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessGLContext.h"
#include "assets/gallery/GalleryStage.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {

constexpr int kFrameWidth = 432;   // pixels of the headless surface (9:16)
constexpr int kFrameHeight = 768;
constexpr float kFrame = 1.0f / 60;
constexpr int kSettleFrames = 90;   // 1.5 s: chained timelines reach their loop
constexpr int kStillFrames = 30;    // 0.5 s: particle systems have filled in

std::vector<std::string> layoutsIn(const std::string& pack) {
    std::vector<std::string> layouts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack))
        if (entry.path().extension() == ".ccbi")
            layouts.push_back(std::filesystem::relative(entry.path(), pack).generic_string());
    std::sort(layouts.begin(), layouts.end());
    return layouts;
}

// A light checkerboard the size of the window, so that transparent parts show.
Node* checkerboard(const Size& window) {
    Node* board = Node::create();
    const float cell = 32;
    for (float y = 0; y < window.height; y += cell)
        for (float x = 0; x < window.width; x += cell) {
            bool light = (static_cast<int>(x / cell) + static_cast<int>(y / cell)) % 2 == 0;
            LayerColor* square =
                LayerColor::create(light ? Color4B{236, 236, 236, 255} : Color4B{214, 214, 214, 255}, cell, cell);
            square->setPosition(Point(x, y));
            board->addChild(square);
        }
    return board;
}

// The layout centred in the window: its content box when it has one, else its origin.
void centre(Node* root, const Size& window) {
    const Size& size = root->getContentSize();
    root->ignoreAnchorPointForPosition(false);
    root->setAnchorPoint(size.width > 0 && size.height > 0 ? Point(0.5f, 0.5f) : Point(0, 0));
    root->setPosition(Point(window.width / 2, window.height / 2));
}

// How long to play a layout before its picture is taken: a looping or chained timeline
// (and a still layout) settles in 1.5 s; a one-off effect is caught in its middle.
int settleFrames(Node* root) {
    auto* animations = dynamic_cast<LayoutAnimationManager*>(root->getUserObject());
    const LayoutAnimationManager::Timeline* autoPlay =
        animations ? animations->timelineById(animations->getAutoPlaySequenceId()) : nullptr;
    if (!autoPlay) return kStillFrames;
    if (autoPlay->chainedId != LayoutAnimationManager::kNoTimeline) return kSettleFrames;
    return static_cast<int>(autoPlay->duration / 2 / kFrame);
}

std::string pictureName(std::string layout) {
    for (char& c : layout)
        if (c == '/') c = '_';
    return layout.substr(0, layout.size() - std::string(".ccbi").size()) + ".png";
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PACK OUT\n", argv[0]);
        return 2;
    }
    const std::string pack = argv[1], out = argv[2];
    std::unique_ptr<desktop::HeadlessGLContext> context =
        gallery::openStage("layout_gallery", kFrameWidth, kFrameHeight, pack);
    if (!context) return 1;
    Director& director = Director::shared();
    std::filesystem::create_directories(out);

    int failed = 0;
    bool first = true;
    for (const std::string& layout : layoutsIn(pack)) {
        const Size& window = director.getWinSize();
        Node* root =
            LayoutReader::create(NodeLoaderLibrary::sharedLibrary())->readNodeGraphFromFile(layout, nullptr, window);
        if (!root) {
            std::fprintf(stderr, "layout_gallery: %s does not load\n", layout.c_str());
            ++failed;
            continue;
        }
        Scene* scene = Scene::create();
        scene->addChild(checkerboard(window));
        centre(root, window);
        scene->addChild(root);
        if (first) director.runWithScene(scene);
        else director.replaceScene(scene);
        first = false;
        for (int frame = settleFrames(root); frame > 0; --frame) director.mainLoop(kFrame);
        director.drawFrame(scene);
        Image* picture = director.readFramePixels();
        std::string file = out + "/" + pictureName(layout);
        if (!picture || !picture->saveToFile(file)) {
            std::fprintf(stderr, "layout_gallery: %s: could not save %s\n", layout.c_str(), file.c_str());
            ++failed;
            continue;
        }
        std::printf("%s\n", file.c_str());
    }
    director.end();
    director.mainLoop(kFrame);
    director.setGLContext(nullptr);
    return failed ? 1 : 0;
}
