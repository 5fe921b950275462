// GameEndingScene: the screen after the colouring canvas. It frames the
// picture the canvas has just saved, celebrates it with bursts of stars rising
// up the picture area and falling across its whole width, and a sound, and
// offers three share buttons and home.
//
// Layouts, from the bottom of the window up: the share bottom bar
// ("game/game_share_bottom.ccbi", lifted by a tenth of the window height
// and the system navigation bar), the share buttons
// ("game/game_share_menu.ccbi"), the picture area with the framed picture
// ("game/game_canvas.ccbi": the saved file in place of its "sketch"; the
// layout's "frame" border stays only around a picture that has none of its
// own) and the top bar ("game/game_top_2.ccbi", with home). The buttons' menu
// selectors name this scene's click operations.
//
// Sharing: which network a button means depends on the store the build was
// made for (Chinese stores: xiaomi, baidu, qihoo360) and on the language
// (`shareTypeForButton`); each button shows the icon of the network it
// opens. The text is made of configuration values with this
// app's own defaults (`composeShareText`); a network whose app is missing
// gets a "toast" instead of a share. The scene is the share's result handler
// only while it is on stage: leaving clears it, so a result that arrives
// late never reaches a scene that is gone.
//
// Made by `GameBase::createGame(2)` (registered here). Home and the back key
// return to the picture menu through a 0.3 s cross-fade.
//
// Threading: engine thread only.
#pragma once

#include <string>

#include "bridge/ShareHelper.h"
#include "scenebase/GameBase.h"

namespace engine {
class Texture2D;
}

class GameEndingScene : public GameBase, public ShareHelperHandler {
public:
    // Share types: the network's code in logs and strings, and its target id for ShareHelper.
    static constexpr int kShareFacebook = 0;
    static constexpr int kShareTwitter = 1;
    static constexpr int kShareInstagram = 2;
    static constexpr int kShareKakaoStory = 3;
    static constexpr int kShareWeibo = 5;

    static GameEndingScene* create();
    bool init() override;
    ~GameEndingScene() override;

    // Click operations; the sender is null when code calls them (the back key).
    virtual void onClickHomeBtn(engine::Ref* sender);
    // Straight on to the next picture of the menu, on a canvas.
    virtual void onClickNextPictureBtn(engine::Ref* sender);
    virtual void onClickShareMore1Btn(engine::Ref* sender);
    virtual void onClickShareMore2Btn(engine::Ref* sender);
    virtual void onClickShareMore3Btn(engine::Ref* sender);
    // The sharing service's result: failures after the hand-over are the host's to report.
    void onShareImageResult(int result) override {}

    void sendLog(std::string lastAction) override;
    void keyBackClicked() override;
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref* target, const std::string& selectorName) override;

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The share type of button 1, 2 or 3 for the store and language (compared without
    // regard to case); -1 for another button.
    static int shareTypeForButton(int button, bool chineseStore, const std::string& language);
    // "fb", "tw", "ig", "ks", "sw"; "" for another type.
    static std::string shareCode(int shareType);
    // The share text of a type from the configuration store, keys ending in `suffix`
    // ("KO", "EN" ...), each falling back to this app's default; "" for another type.
    static std::string composeShareText(int shareType, const std::string& suffix);
    // Whether the build's store is one of the Chinese ones.
    static bool isChineseStore();

    engine::Node* getPictureArea() const { return m_pPictureArea; }
    engine::Node* getCanvasNode() const { return m_pCanvasNode; }
    int getShareType() const { return m_iShareType; }

private:
    void layOutScreen();
    void showPicture();
    void hideFrameUnderOwnBorder(engine::Texture2D* picture);
    void showShareIcons();
    void shareFromButton(int button, engine::Ref* sender);
    void processShare();
    void stepParticles(float dt);
    void playEndingSound(float dt);

    engine::Node* m_pTopNode =
        nullptr;   // the top bar; not owned (the scene's tree holds it); null until init and after leaving
    engine::Node* m_pPictureArea =
        nullptr;   // the area for picture and particles; not owned; null until init and after leaving
    engine::Node* m_pCanvasNode =
        nullptr;                           // the framed picture's layout; not owned; null until init and after leaving
    engine::Node* m_pMenuNode = nullptr;   // the share buttons; not owned; null until init and after leaving
    engine::Node* m_pBottomNode = nullptr;   // the bottom bar; not owned; null until init and after leaving
    int m_iEffectHeight = 0;                 // y of the next particle burst in the area, points; 0 at first
    int m_iShareType = -1;                   // the last chosen share type; -1 before the first press
    std::string m_strLanguage;               // the language code when the scene was built
    std::string m_strPicturePath;            // the saved picture shown and shared; may be empty
};
