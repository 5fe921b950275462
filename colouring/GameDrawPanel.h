// GameDrawPanel: the colouring screen's sliding tool panel, the part of the
// draw scene that builds and runs it. The scene makes one in its set-up
// (`initMenu`), hands it the click commands and touches it gets, and tells it
// when the scene has finished entering; the panel does the rest.
//
// The panel ("game/game_menu_tools.ccbi") holds four tabs (crayon, paint,
// glitter, sticker: draw menus 0 to 3) over the tool strip
// (GamaDrawToolTable); the bottom bar ("game/game_menu_bottom.ccbi") is
// drawn over it and stops the touches on it. It slides down (by the tab
// row's height) 5 s after it was built and 3 s after it slid out or was last
// touched; the open and close buttons (exactly one visible) slide it by hand.
// While it slides, show and hide requests are ignored. Once down, the strip
// is hidden (neither drawn nor touchable); the tabs and the open button stay
// in view and take their taps: a tab brings the panel out again.
//
// Click commands it takes (`onClickCommand`): changeTool(m) from the tab
// buttons (ignored while the panel slides down), tool(i) from the strip's cells, and
// onClick(showAndHideMenu) from the touch area over the open button. Tab and
// tool changes play their sounds and send "select_tool" / "select_tool_sub".
//
//   m_pPanel = GameDrawPanel::create(this, m_pContainerLayer);   // retained by the scene
//   ... onClickEvent:  if (m_pPanel->onClickCommand(command)) return;
//   ... onTouchEvent:  m_pPanel->onTouchEvent(node, eventCode);
//   ... entered:       m_pPanel->onSceneEntered();
//
// Ownership: the panel's nodes belong to the scene's tree; the panel keeps
// plain pointers to them and must not outlive the scene. Actions that call
// the panel back hold it while they run. Threading: engine thread only.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}
class GamaDrawToolTable;
class VelaCommand;
class VelaScene;

class GameDrawPanel : public engine::Ref {
public:
    static constexpr int kTabCount = 4;
    static constexpr const char* kBottomLayout = "game/game_menu_bottom.ccbi";
    static constexpr const char* kPanelLayout = "game/game_menu_tools.ccbi";

    // The panel built into the scene's container; null when its layout is missing.
    static GameDrawPanel* create(VelaScene* scene, engine::Node* container);
    bool initMenu(VelaScene* scene, engine::Node* container);

    void showMenu();
    void hideMenu();
    void showAndHideMenu();
    void endShowAndHideMenu();
    // The scene has finished entering: the strip slides to its start, and 0.4 s later
    // the first tool is highlighted.
    void onSceneEntered();
    void showFirstToolEffect();
    // Opens on draw menu `menu` with `tool` highlighted instead of the first menu's first tool
    // (the host's start screen); -1 for either keeps the usual one (a menu's default tool).
    void startOn(int menu, int tool);
    void changeTool(int menu);
    void chooseTool(int tool);

    // Runs a click command meant for the panel; false for any other.
    bool onClickCommand(VelaCommand* command);
    // A touch that begins or moves on the panel's parts restarts the auto-hide.
    void onTouchEvent(engine::Node* node, int eventCode);

    bool isMenuShown() const;
    bool isMenuBusy() const { return m_bMenuBusy; }
    engine::Node* getMenuLayer() const { return m_pMenuLayer; }
    engine::Node* getMenuTabButton() const { return m_pMenuTabButton; }
    engine::Node* getTabButton(int tab, bool selected) const;
    // The tab's touch area, which takes its taps; null when the layout has none.
    engine::Node* getTabArea(int tab) const { return tab >= 0 && tab < kTabCount ? m_pTabArea[tab] : nullptr; }
    GamaDrawToolTable* getToolTable() const { return m_pToolTable; }
    float getMenuShownY() const { return m_fMenuShownY; }
    float getMenuHiddenY() const { return m_fMenuHiddenY; }
    float getToolStripOverflow() const { return m_fToolStripOverflow; }
    // Points above the container's bottom where the panel ends when out: nothing above it is covered.
    float getShownTop() const { return m_fShownTop; }

private:
    void slideMenuTo(float y);
    void hideMenuLater();
    void showTab(int menu);

    engine::Node* m_pMenuLayer = nullptr;           // the sliding panel ("menu_layer"); not owned; null until init
    engine::Node* m_pBtnToolOpen = nullptr;         // not owned; null until init
    engine::Node* m_pBtnToolClose = nullptr;        // not owned; visible while the panel is out; null until init
    engine::Node* m_pMenuTabButton = nullptr;       // the touch area over the open button; not owned; null until init
    engine::Node* m_pTabArea[kTabCount] = {};       // each tab's touch area; not owned; may be null
    engine::Node* m_pTabNormal[kTabCount] = {};     // each tab's normal picture; not owned; may be null
    engine::Node* m_pTabSelected[kTabCount] = {};   // each tab's selected button; not owned; may be null
    engine::Node* m_pToolTab = nullptr;             // "tool_tab"; hidden while down; not owned; null until init
    GamaDrawToolTable* m_pToolTable = nullptr;      // the strip, in "tool_tab"; not owned; null until init
    float m_fMenuShownY = 0;                        // points; the panel's y when out
    float m_fMenuHiddenY = 0;                       // points; the panel's y when hidden
    float m_fToolStripOverflow = 0;                 // points; 106 x the tools of draw menu 0, minus the scene width
    float m_fShownTop = 0;                          // points in the container; the panel's top edge when out
    bool m_bMenuBusy = false;                       // the panel is sliding; false at first
    bool m_bUserHide = false;                       // the running hide was asked for by a tap; false at first
    int m_iFirstTool = 0;                           // the tool highlighted as the scene has entered; set by initMenu
};
