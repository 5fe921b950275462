#include "engine/nodes/Scene.h"

#include "engine/runtime/Director.h"

namespace engine {

Scene* Scene::create() { return createWith(&Scene::init); }

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::shared().getWinSize());
    return true;
}

}   // namespace engine
