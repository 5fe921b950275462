// MainScene: the picture menu, the app's home screen.
//
// Under the header layout "main/main_top.ccbi" a vertical scroll view shows
// a two-column grid of panels, one per picture-menu entry of the drawing
// settings: pictures ("game_item", "main/panel_base.ccbi"), the blank sheet
// ("game_item_empty", "main/panel_paper.ccbi") and the two banner panels
// ("banner_item_1" with its configured text, "banner_item_2"). Rows are 377
// points apart below a 255-point header; the content is rows x 377 + 270
// high. The bottom tenth of the window is the advertising strip, where taps
// are ignored.
//
// Each panel carries the string tag "menu_" + its entry id ("menu_3"). The
// store name and app version sit small in the content's bottom-right corner,
// below the last row, so that they never cover a panel.
//
// Kept work: the panel of a picture (or the blank sheet) the child has work
// kept of (KeptWork) shows its thumbnail, cut to the frame's 80 x 86-point
// window, in "main/img_ui/kept_work_frame.png" at the panel's top-right
// corner: sprites tagged "kept_work" and "kept_work_frame", which take no
// touches. They are read as the menu is built, and the menu is built anew
// each time the child comes back from the canvas.
//
// Taps: a picture or the blank sheet prepares the canvas settings, plays its
// effect and opens the canvas (`GameBase::createGame(1)`, 0.2 s cross-fade);
// a banner plays the touch effect and starts the sibling-app jump. Every tap
// outside the strip saves the scroll offset (`s_lastScrollPos`), which the
// next menu of the process restores, clamped into its limits. A tap that
// starts something switches the scene's input off until the close button,
// the back key over a popup or the jump flow give it back.
//
// On entry: the patcher's events, the reminders (once a process), and the
// jump button's face, the review prompt (message box 4357) when "play_coloring_count" is exactly 2
// or 12 and the menu was not entered from the intro. The back key hides a
// popup, else toasts "exit_program"; a second press within 2.0 s leaves.
//
// Ownership: the scene's tree holds the layouts, panels and views; the
// fields only point into it. The scene is the message boxes' handler and
// unregisters itself when it goes. Threading: engine thread only.
//
// Made from SceneRegistry::kFromPreview (the host asked to start on it), it
// scrolls the asked entry's panel into view and shows the grown-up's gate
// when that was the screen asked for.
//
//   LocalUtil::replaceScene(MainScene::create("intro"));
#pragma once

#include <string>
#include <vector>

#include "bridge/ZoGameMsgBox.h"
#include "content/ScrollSceneBase.h"
#include "engine/base/Geometry.h"
#include "promotion/PoboJumpFlow.h"
#include "scenebase/AppContext.h"

namespace engine {
class Label;
class Layer;
class Node;
}   // namespace engine

class MainScene : public ScrollSceneBase,
                  public ZoGameMsgBoxHandler,
                  public PatchCompleteListener,
                  public PoboJumpListener {
public:
    static constexpr float kRowPitch = 377;
    static constexpr float kHeaderHeight = 255;
    static constexpr float kContentExtra = 270;   // content height = rows x pitch + this
    static constexpr float kLeftColumnX = 45;
    static constexpr float kRightColumnX = 397;
    static constexpr float kDesignWidth = 768;
    static constexpr float kNoSavedScroll = 10.0f;   // s_lastScrollPos when nothing is saved
    static constexpr double kExitPressSeconds = 2.0;
    static constexpr int kReviewMessageBoxId = 4357;

    // The saved vertical content offset (at or below 0), or kNoSavedScroll.
    static float s_lastScrollPos;

    // `source`: "intro", "draw" or "ending". Null when init fails.
    static MainScene* create(const std::string& source);
    // The image files a menu made now loads: its layouts', its background's and its entries'
    // panels' (a change of scene has them decoded ahead).
    static std::vector<std::string> imagesToLoad();
    ~MainScene() override;

    virtual bool init(const std::string& source);
    virtual void onComeToForeground(engine::Ref* object);
    virtual void onComeToBackground(engine::Ref* object);
    virtual void onClickMoreappsBtn(engine::Ref* sender);
    virtual void onClickCloseBtn(engine::Ref* sender);
    // The jump's download button (sender) or the install box's yes (null): the store page.
    virtual void onClickFreeDownload(engine::Ref* sender);
    void onZoGameMsgBoxResult(int msgBoxId, int buttonIndex) override;
    // The panel of the entry at `index`, or null for a kind the menu does not show.
    virtual engine::Node* makeItemPanel(int index);

    void onClickEvent(engine::Node* node, VelaCommand* command, engine::Touch* touch) override;
    void keyBackClicked() override;
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref* target, const std::string& selectorName) override;
    void onZoPatcherPatchComplete() override;
    void onPoboJumpInputEnabled() override { m_bInputEnabled = true; }
    void onPoboJumpRunStarts() override { removeTouchEffect(); }
    void onPoboJumpMessageBoxShown() override { m_bMessageBoxShowing = true; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Opens the canvas; the menu stays (input back on) when no canvas scene is registered.
    void goDraw();
    // The review prompt, when its conditions hold.
    void showReviewDlg();

    const std::string& getSource() const { return m_strSource; }
    int getRowCount() const { return m_iRowCount; }
    engine::Layer* getContentLayer() const { return m_pContentLayer; }
    const std::vector<engine::Node*>& getPanels() const { return m_vecPanels; }
    engine::Label* getVersionLabel() const { return m_pVersionLabel; }
    bool isInputEnabled() const { return m_bInputEnabled; }
    bool isMessageBoxShowing() const { return m_bMessageBoxShowing; }
    PoboJumpFlow* getJumpFlow() const { return m_pJump; }

    // Rows for that many entries, two to a row.
    static int rowsFor(int entryCount) { return (entryCount + 1) / 2; }
    static float contentHeightFor(int rows) { return rows * kRowPitch + kContentExtra; }

private:
    void addBackground(float contentHeight);
    void addPanels(float contentHeight);
    void restoreScrollPosition();
    // What the host asked the first screen to show (AppContext::startScreen): the entry's panel
    // scrolled into view, the grown-up's gate over the menu.
    void openAsAsked();
    void scrollToEntry(int id);
    void addVersionLabel();
    void addBottomStrip();
    void fillBannerText(engine::Node* panel);
    void onClickGameDraw(engine::Node* panel, const std::string& argument);
    void onClickBanner(engine::Node* panel, const std::string& name);
    // Plays "main/touch_effect.ccbi" at the panel's centre; answers its auto-play length in seconds.
    float playTouchEffect(engine::Node* panel);
    void removeTouchEffect();
    // Runs `then` on the scene after `seconds`.
    void after(float seconds, void (MainScene::*then)());
    // The jump flow's run or install popup for the target a banner tap set.
    void startBannerJump();
    void openStorePage();

    std::string m_strSource;                    // "intro", "draw" or "ending"
    engine::Size m_tWinSize;                    // the director's window size at init, points
    int m_iEntryCount = 0;                      // picture-menu entries at init
    int m_iRowCount = 0;                        // rowsFor(m_iEntryCount)
    std::vector<engine::Node*> m_vecPanels;     // not owned (in the content layer); entry order, made panels only
    engine::Layer* m_pContentLayer = nullptr;   // not owned (the scroll view's container); null before init
    engine::Node* m_pHeader = nullptr;          // not owned (in the content layer); the header layout's root
    engine::Label* m_pVersionLabel = nullptr;   // not owned (in the content layer); null before init
    bool m_bInputEnabled = true;                // taps may start something
    bool m_bMessageBoxShowing = false;          // a host message box of this scene is open
    bool m_bMoreAppsMode = false;               // "pobojump_moreapps" is "true"
    bool m_bGateOnEntry = false;                // the host asked to start on the grown-up's gate
    engine::Node* m_pTouchEffect = nullptr;     // not owned (a child of the scene); null when none plays
    double m_dLastBackTime = 0;                 // seconds since 1970 of the last exit toast; 0 at first
    PoboJumpFlow* m_pJump = nullptr;            // retained; the jump button's and the banners' flow; null before init
};
