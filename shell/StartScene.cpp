/*
 * Puts a colour layer behind one title label, then lets the app shell start patching when the
 * enter transition is over. The title is read once in init, so strings changed later do not reach
 * a scene already built.
 */
#include "shell/StartScene.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/runtime/Director.h"
#include "framework/VelaLocalizedString.h"
#include "shell/AppShell.h"

using namespace engine;

namespace {
constexpr const char* kFallbackTitle = "Colouring Book";
}

StartScene* StartScene::create() { return createInitialised<StartScene>(); }

std::string StartScene::titleText() {
    const char* title = VelaLocalizedString::sharedInstance()->getString("app_title");
    // The pointer is tested before its first character, so a null and an empty text both give the
    // fallback.
    return title && *title ? title : kFallbackTitle;
}

bool StartScene::init() {
    if (!Scene::init()) return false;
    Size win = Director::shared().getWinSize();
    addChild(LayerColor::create(Color4B{255, 236, 179, 255}), -1);

    Label* title = Label::create(titleText(), "system", 72, Size(win.width * 0.8f, 0), TextHAlignment::Centre,
                                 TextVAlignment::Centre);
    if (!title) return false;
    title->setColor({210, 120, 0});
    title->setPosition(win.width / 2, win.height * 0.6f);
    addChild(title);
    return true;
}

void StartScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    // Without a shell the scene still shows; only the patch is left out.
    if (AppShell* shell = AppShell::sharedAppShell()) shell->startPatch();
}
