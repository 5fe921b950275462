#include "colouring/GameDrawPanel.h"

#include <algorithm>
#include <cstdlib>

#include "bridge/UIHelper.h"
#include "bridge/ZoGameWebLog.h"
#include "colouring/GamaDrawToolTable.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "framework/VelaCommand.h"
#include "framework/VelaScene.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"

using namespace engine;

namespace {
constexpr const char* kTag = "GameDrawPanel";
constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
constexpr float kSlideSeconds = 0.5f;
constexpr float kFirstHideSeconds = 5;   // after the panel was built
constexpr float kHideSeconds = 3;        // after it slid out or was last touched
constexpr float kStripSlideSeconds = 0.3f;
constexpr float kFirstToolDelay = 0.4f;   // after the scene finished entering
constexpr int kToolCellSpan = 106;        // points per tool in the strip's start offset
constexpr int kFirstTool = 1;

constexpr float kMinTouchPoints = 104;   // about 9 mm on a phone: what a small finger hits

struct Tab {
    const char* kind;   // in the log events
    const char* sound;
    const char* areaTag;   // the tab's touch area, holding its two pictures
    const char* normalTag;
    const char* selectedTag;
};
constexpr Tab kTabs[GameDrawPanel::kTabCount] = {
    {"crayon", "sound/game/sticker_01.mp3", "tabCrayon", "btnToolCrayonNormal", "btnToolCrayonSelected"},
    {"paint", "sound/game/paint_01.mp3", "tabPaint", "btnToolPaintNormal", "btnToolPaintSelected"},
    {"glitter", "sound/game/coloring_01.mp3", "tabGlitter", "btnToolGlitterNormal", "btnToolGlitterSelected"},
    {"sticker", "sound/game/coloring_01.mp3", "tabSticker", "btnToolStickerNormal", "btnToolStickerSelected"},
};

// The empty string for a number outside the table is what changeTool tests before it indexes
// kTabs.
const char* kindOfMenu(int menu) { return menu >= 0 && menu < GameDrawPanel::kTabCount ? kTabs[menu].kind : ""; }

void logToolSub(const std::string& type, const char* action) {
    ZoGameWebLog::sharedInstance()->log("select_tool_sub", "type", type.c_str(), "action", action, nullptr);
}

Node* findTagged(Node* root, const char* tag) {
    Node* node = VelaUtil::findFirstChildByTag(root, tag, true);
    if (!node) ENGINE_LOGD(kTag, "%s: no node tagged \"%s\"", GameDrawPanel::kPanelLayout, tag);
    return node;
}

void moveDown(Node* node, float points) {
    if (node) node->setPosition(Point(node->getPosition().x, node->getPosition().y - points));
}
}   // namespace

GameDrawPanel* GameDrawPanel::create(VelaScene* scene, Node* container) {
    auto* panel = new GameDrawPanel();
    // Until autorelease is called the object belongs to this function alone, so a failed initMenu
    // is answered with a plain delete.
    if (!panel->initMenu(scene, container)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool GameDrawPanel::initMenu(VelaScene* scene, Node* container) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    settings->setMenuIndex(0);
    settings->setToolIndex(kFirstTool);
    m_iFirstTool = kFirstTool;
    float nav = UIHelper::sharedInstance()->getSystemNavHeight();

    Node* bottom = scene->loadLayoutFile(kBottomLayout);
    Node* panel = scene->loadLayoutFile(kPanelLayout);
    if (!panel) return false;   // the reader has named the file
    float bottomY = -2 - nav / 10;
    float bottomHeight = bottom ? bottom->getContentSize().height : 0;
    if (bottom) bottom->setPosition(Point(0, bottomY));
    panel->setPosition(Point(0, bottomY + bottomHeight - 2));
    container->addChild(panel);
    if (bottom) container->addChild(bottom);   // over the panel
    // The bar hides the strip's lower cells while the panel slides down: they must not take taps through it.
    if (bottom) scene->registerClickEvent(bottom, "@onClick(ignoreTouch);");

    m_pMenuLayer = findTagged(panel, "menu_layer");
    Node* menuTab = findTagged(panel, "menu_tab");
    m_pToolTab = findTagged(panel, "tool_tab");
    m_pBtnToolOpen = findTagged(panel, "btnToolOpen");
    m_pBtnToolClose = findTagged(panel, "btnToolClose");
    for (int tab = 0; tab < kTabCount; ++tab) {
        m_pTabArea[tab] = findTagged(panel, kTabs[tab].areaTag);
        m_pTabNormal[tab] = findTagged(panel, kTabs[tab].normalTag);
        m_pTabSelected[tab] = findTagged(panel, kTabs[tab].selectedTag);
    }
    if (!m_pMenuLayer || !menuTab || !m_pToolTab || !m_pBtnToolOpen || !m_pBtnToolClose) return false;
    moveDown(m_pBtnToolOpen, 2);
    moveDown(m_pBtnToolClose, 2);

    m_fMenuShownY = m_pMenuLayer->getPosition().y;
    const Point layerTop(0, m_pMenuLayer->getContentSize().height);
    m_fShownTop = container->convertToNodeSpace(m_pMenuLayer->convertToWorldSpace(layerTop)).y;
    m_fMenuHiddenY = m_fMenuShownY - menuTab->getContentSize().height;
    float width = scene->getContentSize().width;
    int firstMenuTools = static_cast<int>(settings->getSetting(0).toolFiles.size());
    m_fToolStripOverflow = static_cast<float>(kToolCellSpan * firstMenuTools) - width;

    const Size& stripSize = m_pToolTab->getContentSize();
    m_pToolTable = GamaDrawToolTable::create(static_cast<int>(stripSize.width), static_cast<int>(stripSize.height),
                                             kToolCellSpan, static_cast<int>(stripSize.height));
    if (!m_pToolTable) return false;
    m_pToolTable->ignoreAnchorPointForPosition(false);
    m_pToolTable->setContentOffset(Point(width - m_fToolStripOverflow, 0));
    m_pToolTab->addChild(m_pToolTable);

    // The open and close buttons' touch area: as high as the tab row, at least a finger wide.
    const Size& row = menuTab->getContentSize();
    m_pMenuTabButton = Node::create();
    m_pMenuTabButton->setAnchorPoint(Point(0.5f, 0.5f));
    m_pMenuTabButton->ignoreAnchorPointForPosition(false);
    m_pMenuTabButton->setPosition(Point(m_pBtnToolOpen->getPosition().x, menuTab->getPosition().y + row.height / 2));
    m_pMenuTabButton->setContentSize(
        Size(std::max(kMinTouchPoints, m_pBtnToolOpen->getContentSize().width), row.height));
    m_pMenuTabButton->addStringTag("menu_tab_button");
    panel->addChild(m_pMenuTabButton);
    // The scene's registerClickEvent takes whole command texts: the click arrives as onClick(showAndHideMenu).
    scene->registerClickEvent(m_pMenuTabButton, "@onClick(showAndHideMenu);");
    scene->registerClickEvent(menuTab, "@onClick(ignoreTouch);");   // the tab row only stops touches

    m_pMenuLayer->runAction(Sequence::create(
        {DelayTime::create(kFirstHideSeconds), CallFunc::create(this, callfunc_selector(GameDrawPanel::hideMenu))}));

    for (int tab = 0; tab < kTabCount; ++tab)
        if (m_pTabArea[tab])
            m_pToolTable->_velacmd_onclick(
                VelaCommand::createFromCommandText(strutil::format("@changeTool(%d);", tab), m_pTabArea[tab]));
    return true;
}

// The buttons are swapped when a slide starts, so this is already false while the menu is still
// sliding out.
bool GameDrawPanel::isMenuShown() const { return m_pBtnToolClose && m_pBtnToolClose->isVisible(); }

Node* GameDrawPanel::getTabButton(int tab, bool selected) const {
    if (tab < 0 || tab >= kTabCount) return nullptr;
    return selected ? m_pTabSelected[tab] : m_pTabNormal[tab];
}

void GameDrawPanel::slideMenuTo(float y) {
    m_bMenuBusy = true;
    m_pMenuLayer->stopAllActions();
    m_pMenuLayer->runAction(
        Sequence::create({MoveTo::create(kSlideSeconds, Point(0, y)),
                          CallFunc::create(this, callfunc_selector(GameDrawPanel::endShowAndHideMenu))}));
}

void GameDrawPanel::showMenu() {
    if (m_bMenuBusy) return;
    m_pBtnToolOpen->setVisible(false);
    m_pBtnToolClose->setVisible(true);
    m_pToolTab->setVisible(true);
    slideMenuTo(m_fMenuShownY);
    VelaSoundManager::playEffect(kButtonSound);
}

void GameDrawPanel::hideMenu() {
    if (m_bMenuBusy) return;
    m_pBtnToolOpen->setVisible(true);
    m_pBtnToolClose->setVisible(false);
    slideMenuTo(m_fMenuHiddenY);
    // The timer calls this method as well, and a hide that the user did not ask for stays silent.
    if (m_bUserHide) VelaSoundManager::playEffect(kButtonSound);
}

void GameDrawPanel::showAndHideMenu() {
    if (m_pBtnToolClose->isVisible()) {
        m_bUserHide = true;
        hideMenu();
    } else if (m_pBtnToolOpen->isVisible()) {
        showMenu();
    }
}

void GameDrawPanel::endShowAndHideMenu() {
    m_bMenuBusy = false;
    if (!isMenuShown()) {
        // Down, the strip lies half under the bar and the banner below it: no half-cut crayons that take taps.
        m_pToolTab->setVisible(false);
        return;
    }
    m_bUserHide = false;
    hideMenuLater();
}

void GameDrawPanel::hideMenuLater() {
    // Replaces the waiting timer instead of adding one: calls at 0 and 2 seconds hide the menu at
    // 5.
    m_pMenuLayer->stopAllActions();
    m_pMenuLayer->runAction(Sequence::create(
        {DelayTime::create(kHideSeconds), CallFunc::create(this, callfunc_selector(GameDrawPanel::hideMenu))}));
}

void GameDrawPanel::onTouchEvent(Node* node, int eventCode) {
    if (eventCode != VelaScene::kTouchBegan && eventCode != VelaScene::kTouchMoved) return;
    // The busy test keeps hideMenuLater from stopping a slide before its end step has run.
    if (!node || m_bMenuBusy || !isMenuShown()) return;
    if (node->hasStringTag("showAndHideMenu") || node->hasStringTag(GamaDrawToolTable::kToolTag) ||
        node->hasStringTag("menu_tab"))
        hideMenuLater();
}

void GameDrawPanel::onSceneEntered() {
    m_pToolTable->setContentOffsetInDuration(Point(0, 0), kStripSlideSeconds);
    m_pToolTable->runAction(
        Sequence::create({DelayTime::create(kFirstToolDelay),
                          CallFunc::create(this, callfunc_selector(GameDrawPanel::showFirstToolEffect))}));
}

void GameDrawPanel::startOn(int menu, int tool) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    if (menu >= 0) {
        m_pToolTable->setMenu(menu);
        showTab(menu);
    }
    m_iFirstTool = tool >= 0 ? tool : menu >= 0 ? settings->getDefaultToolIndex() : kFirstTool;
    m_pToolTable->setTool(m_iFirstTool);
}

void GameDrawPanel::showFirstToolEffect() {
    m_pToolTable->setTool(m_iFirstTool);
    const int menu = GameDrawSettingManager::shareInstance()->getMenuIndex();
    logToolSub(strutil::format("%s_%d", kindOfMenu(menu), m_iFirstTool), "default_first");
}

void GameDrawPanel::showTab(int menu) {
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (m_pTabSelected[tab]) m_pTabSelected[tab]->setVisible(tab == menu);
        if (m_pTabNormal[tab]) m_pTabNormal[tab]->setVisible(tab != menu);
    }
}

void GameDrawPanel::changeTool(int menu) {
    // The tabs stay in view while the panel is down: a tap on one brings the panel out with its tools.
    if (!isMenuShown()) showMenu();
    if (!isMenuShown()) return;   // still sliding down
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    if (menu == settings->getMenuIndex()) return;   // the chosen tab: out, with the child's tool as it was
    m_pToolTable->setMenu(menu);
    m_pToolTable->setContentOffset(Point(0, 0));
    int tool = settings->getDefaultToolIndex();
    std::string kind = kindOfMenu(menu);
    if (!kind.empty()) {
        ZoGameWebLog::sharedInstance()->log("select_tool", "type", kind.c_str(), nullptr);
        VelaSoundManager::playEffect(kTabs[menu].sound);
        showTab(menu);
    }
    m_pToolTable->setTool(tool);
    logToolSub(kind.empty() ? "" : strutil::format("%s_%d", kind.c_str(), tool + 1), "default");
}

void GameDrawPanel::chooseTool(int tool) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    // Tapping the current tool again makes no sound and no log entry.
    if (tool == settings->getToolIndex()) return;
    VelaSoundManager::playEffect(kButtonSound);
    m_pToolTable->setTool(tool);
    logToolSub(strutil::format("%s_%d", kindOfMenu(settings->getMenuIndex()), tool + 1), "selected");
}

// True means the command was handled here. The tab row's onClick(ignoreTouch) matches none of the
// branches and gives false.
bool GameDrawPanel::onClickCommand(VelaCommand* command) {
    if (!command) return false;
    const std::string& name = command->getName();
    const std::vector<std::string>& params = command->getParams();
    if (name == "changeTool" && !params.empty()) {
        // atoi gives 0 for text that is not a number, which selects the first tab.
        changeTool(std::atoi(params[0].c_str()));
        return true;
    }
    if (name == "tool" && !params.empty()) {
        chooseTool(std::atoi(params[0].c_str()));
        return true;
    }
    if (name == "onClick" && !params.empty() && params[0] == "showAndHideMenu") {
        showAndHideMenu();
        return true;
    }
    return false;
}
