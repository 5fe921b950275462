// StartScene: the first screen until the intro cover takes its place.
//
// It shows the app's title from the localized strings ("app_title") on the
// app's cover colour, so a person sees the app start. Like the cover, it
// starts the first patch cycle once it is on the stage.
#pragma once

#include <string>

#include "engine/nodes/Scene.h"

class StartScene : public engine::Scene {
public:
    static StartScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The title shown: the localized "app_title", or the fallback when the strings lack it.
    static std::string titleText();
};
