#include "scenebase/SceneRegistry.h"

#include <map>

#include "engine/base/Log.h"
#include "framework/VelaScene.h"

namespace {
constexpr const char* kTag = "SceneRegistry";

std::map<int, SceneRegistry::SceneMaker>& sceneMakers() {
    static std::map<int, SceneRegistry::SceneMaker> makers;   // by kind; filled by the scenes
    return makers;
}

std::map<int, SceneRegistry::ImageLister>& imageListers() {
    static std::map<int, SceneRegistry::ImageLister> listers;   // by kind; filled by the scenes
    return listers;
}

std::map<int, std::string>& lastFrom() {
    static std::map<int, std::string> from;   // by kind: where the last scene made of it came from
    return from;
}
}   // namespace

VelaScene* SceneRegistry::createScene(int kind, const std::string& from) {
    auto found = sceneMakers().find(kind);
    if (found == sceneMakers().end() || !found->second) {
        ENGINE_LOGE(kTag, "no scene is registered for the %s", kindName(kind).c_str());
        return nullptr;
    }
    VelaScene* scene = found->second(from);
    if (!scene) {
        ENGINE_LOGE(kTag, "the %s could not be made", kindName(kind).c_str());
        return nullptr;
    }
    scene->setTag(kind);
    lastFrom()[kind] = from;
    return scene;
}

VelaScene* SceneRegistry::remakeScene(const engine::Node* scene) {
    if (!scene || !isRegistered(scene->getTag())) return nullptr;
    return createScene(scene->getTag(), lastFrom()[scene->getTag()]);
}

bool SceneRegistry::registerScene(int kind, SceneMaker maker) {
    sceneMakers()[kind] = std::move(maker);
    return true;
}

bool SceneRegistry::registerScene(SceneKind kind, SceneMaker maker, ImageLister images) {
    imageListers()[static_cast<int>(kind)] = std::move(images);
    return registerScene(kind, std::move(maker));
}

std::vector<std::string> SceneRegistry::imagesOf(int kind, const std::string& from) {
    auto found = imageListers().find(kind);
    if (found == imageListers().end() || !found->second) return {};
    return found->second(from);
}

bool SceneRegistry::isRegistered(int kind) { return sceneMakers().count(kind) != 0; }

std::string SceneRegistry::kindName(int kind) {
    switch (static_cast<SceneKind>(kind)) {
        case SceneKind::Canvas: return "canvas";
        case SceneKind::Ending: return "ending";
        case SceneKind::Menu: return "picture menu";
        case SceneKind::Intro: return "intro cover";
    }
    return "scene kind " + std::to_string(kind);
}
