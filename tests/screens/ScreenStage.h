// The stage the screen check lays its screens out on: the desktop host in a
// real JVM (the scenes call it), the content pack, a device shape set up as
// the launch sets it up, and each screen made as the app makes it and
// stepped until its entrance has settled. Everything is put back in TearDown.
#pragma once

#include <string>

#include "JvmTestSupport.h"
#include "ScreenCheck.h"
#include "promotion/moreapps/MoreAppsScene.h"

namespace engine {
class Node;
class Scene;
}   // namespace engine
class GameDrawScene;

namespace screencheck {

class ScreenStage : public bridgetest::HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shape and language every screen made from now on is laid out for.
    void useShape(const Shape& shape, const std::string& language = "en");
    // The screen's scene as the running one, `seconds` of frames later.
    engine::Scene* run(engine::Scene* scene, float seconds);
    // A screen of the running scene, its tap targets under `front` (the scene when null).
    Screen screen(const std::string& name, engine::Node* front = nullptr) const;

    // The screens, each running and settled.
    engine::Scene* showIntro();
    engine::Scene* showMenu();
    GameDrawScene* showCanvas();
    // The canvas's new-page question over the canvas: answers the popup's dim layer.
    engine::Node* showNewPagePopup(GameDrawScene* canvas);
    engine::Scene* showEnding();
    // The more-apps page over the picture menu, with the pack's catalogue.
    KansoMoreApps::MoreAppsScene* showMoreApps();
    // The parental gate over the more-apps page, as a tap on an app shows it.
    engine::Node* showGate(KansoMoreApps::MoreAppsScene* page);

    // Frames pass, the host's call-backs delivered before each.
    static void step(float seconds);

private:
    struct PageCloser : KansoMoreApps::MoreAppsScene::Delegate {
        void onMoreAppsSceneClose(const std::string&) override {}
    } m_closer;
    Shape m_shape{768, 1366, 160};
    std::string m_strLanguage = "en";
};

}   // namespace screencheck
