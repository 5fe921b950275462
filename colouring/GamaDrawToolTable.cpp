#include "colouring/GamaDrawToolTable.h"

#include <vector>

#include "configuration/GameDrawSettingManager.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutImages.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/VelaCommand.h"
#include "framework/VelaScene.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"

using namespace engine;

namespace {
constexpr const char* kTag = "GamaDrawToolTable";
constexpr float kBounceWidth = 70;
constexpr const char* kTouchEffectLayout = "main/touch_effect.ccbi";
constexpr float kTouchEffectScale = 0.4f;
constexpr const char* kOnClickKey = "#onClick";

// Cell widths per draw menu (crayon, paint, glitter, sticker): every cell at least 104 points, about
// 9 mm on a phone, the size a small finger hits; the whole cell takes the tap.
constexpr float kMenuCellWidths[] = {104, 104, 104, 152};
}   // namespace

// How a tool kind's cell looks: its layout, its y when not selected and the burst's height
// term (0: the burst is not moved).
struct GamaDrawToolTable::CellStyle {
    const char* layout;
    float restingY;
    float effectTerm;
    bool sticker;
};

const GamaDrawToolTable::CellStyle& GamaDrawToolTable::styleForKind(ToolKind kind) {
    static const CellStyle eraser{"game/game_tool_eraser.ccbi", -48, 48, false};
    static const CellStyle crayon{"game/game_tool_crayon.ccbi", -37, 37, false};
    static const CellStyle paint{"game/game_tool_paint.ccbi", -46, 46, false};
    static const CellStyle glitter{"game/game_tool_glitter.ccbi", -46, 46, false};
    static const CellStyle sticker{"game/game_tool_sticker.ccbi", -41, 41, true};
    static const CellStyle other{"game/game_tool_crayon.ccbi", -37, 0, false};   // "magic_brush", unknown kinds
    switch (kind) {
        case ToolKind::Eraser:
        case ToolKind::EraserPaint: return eraser;
        case ToolKind::Crayon:
        case ToolKind::MagicCrayon: return crayon;
        case ToolKind::Paint:
        case ToolKind::MagicPaint: return paint;
        case ToolKind::Glitter: return glitter;
        case ToolKind::Sticker: return sticker;
        case ToolKind::MagicBrush:
        case ToolKind::Unknown: return other;
    }
    return other;
}

void GamaDrawToolTable::addImagesToLoad(std::vector<std::string>& images) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    const GameDrawSettingManager::Setting setting = settings->getSetting(settings->getMenuIndex());
    for (size_t index = 0; index < setting.toolKinds.size() && index < setting.toolFiles.size(); ++index) {
        LayoutImages::addTo(images, styleForKind(setting.toolKinds[index]).layout);
        if (!setting.toolFiles[index].empty()) images.push_back(setting.toolFiles[index]);
    }
}

GamaDrawToolTable* GamaDrawToolTable::create(int width, int height, int cellWidth, int cellHeight) {
    auto* palette = new GamaDrawToolTable();
    // The strip is handed to the autorelease pool only after a successful init; a failed one is
    // deleted directly and the caller gets null.
    if (!palette->init(width, height, cellWidth, cellHeight)) {
        delete palette;
        return nullptr;
    }
    palette->autorelease();
    return palette;
}

bool GamaDrawToolTable::init(int width, int height, int cellWidth, int cellHeight) {
    if (!Node::init()) return false;
    // Stored before the table exists, because the size answers given to the table read them.
    m_iCellWidth = cellWidth;
    m_iCellHeight = cellHeight;
    m_pTableView = VelaTableView::create(this, Size(static_cast<float>(width), static_cast<float>(height)));
    if (!m_pTableView) return false;
    m_pTableView->setHeadBounceWidth(kBounceWidth);
    m_pTableView->setTailBounceWidth(kBounceWidth);
    m_pTableView->setAnchorPoint(Point(0.5f, 0.5f));
    // Makes the position refer to the centre anchor. A strip of 768 by 180 puts the table's centre
    // at (384, 90); the integer halves drop a half point for odd sizes.
    m_pTableView->ignoreAnchorPointForPosition(false);
    m_pTableView->setPosition(Point(static_cast<float>(width / 2), static_cast<float>(height / 2)));
    m_pTableView->setDelegate(this);
    m_pTableView->setDirection(VelaScrollView::kHorizontal);
    m_pTableView->setVerticalFillOrder(VelaTableView::kFillTopDown);
    addChild(m_pTableView);
    return true;
}

unsigned GamaDrawToolTable::numberOfCellsInTableView(VelaTableView*) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    // The picture list alone sets the count. If the list of kinds is shorter, tableCellAtIndex
    // returns an empty cell for the surplus.
    return static_cast<unsigned>(settings->getSetting(settings->getMenuIndex()).toolFiles.size());
}

Size GamaDrawToolTable::tableCellSizeForIndex(VelaTableView*, unsigned) {
    int menu = GameDrawSettingManager::shareInstance()->getMenuIndex();
    bool known = menu >= 0 && menu < static_cast<int>(std::size(kMenuCellWidths));
    return Size(known ? kMenuCellWidths[menu] : static_cast<float>(m_iCellWidth), static_cast<float>(m_iCellHeight));
}

VelaTableViewCell* GamaDrawToolTable::tableCellAtIndex(VelaTableView* table, unsigned index) {
    VelaTableViewCell* cell = VelaTableViewCell::create();
    Node* holder = Node::create();
    holder->setContentSize(tableCellSizeForIndex(table, index));
    cell->addChild(holder);

    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    GameDrawSettingManager::Setting setting = settings->getSetting(settings->getMenuIndex());
    if (index >= setting.toolKinds.size() || index >= setting.toolFiles.size()) return cell;
    const CellStyle& style = styleForKind(setting.toolKinds[index]);
    Node* layout = VelaUtil::loadLayout(style.layout, this);
    if (!layout) return cell;   // the reader has named the file
    auto* tool = dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(layout, kToolTag, false));
    Node* shadowNormal = VelaUtil::findFirstChildByTag(layout, "shadow_normal", false);
    Node* shadowSelected = VelaUtil::findFirstChildByTag(layout, "shadow_selected", false);

    bool selected = static_cast<int>(index) == settings->getToolIndex();
    if (selected && m_bToolChanged) {
        m_bToolChanged = false;
        placeTouchEffect(layout, style);
    }
    if (!style.sticker) {
        if (shadowNormal) shadowNormal->setVisible(!selected);
        if (shadowSelected) shadowSelected->setVisible(selected);
    }
    // The picture in the middle of its cell, which takes the tap wherever the finger lands in it.
    float x = (holder->getContentSize().width - layout->getContentSize().width) / 2;
    layout->setPosition(Point(x, selected ? 0 : style.restingY));
    holder->addStringTag(kToolTag);
    holder->addStringTag(strutil::format("tool_%u", index));   // one tool by its place, for play scripts
    _velacmd_onclick(VelaCommand::createFromCommandText(strutil::format("@tool(%u);", index), holder));

    if (tool) {
        const std::string& image = setting.toolFiles[index];
        if (Texture2D* picture = TextureCache::shared().addImage(image)) {
            tool->setTexture(picture);
            tool->setTextureRect(Rect(Point(0, 0), picture->getContentSize()));
        }
    } else {
        ENGINE_LOGD(kTag, "%s: no sprite tagged \"%s\" for the tool's picture", style.layout, kToolTag);
    }
    holder->addChild(layout);
    return cell;
}

// The burst sits over the cell's middle, lifted by the kind's height term; a kind without
// one keeps it where the effect's layout puts it.
void GamaDrawToolTable::placeTouchEffect(Node* layout, const CellStyle& style) {
    // setTool clears the pointer before it reloads, so a tool change loads a new burst into the
    // newly built cell.
    if (!m_pTouchEffect) {
        Node* effect = VelaUtil::loadLayout(kTouchEffectLayout, this);
        if (!effect) return;
        effect->setAnchorPoint(Point(0, 0));
        effect->setScale(kTouchEffectScale);
        layout->addChild(effect);
        m_pTouchEffect = effect;
    }
    if (style.effectTerm <= 0) return;
    const Size& size = layout->getContentSize();
    // For a layout of 100 by 180 and a crayon's term of 37, x is 50 - 10 = 40 and y is 143 / 2 +
    // 35 = 106.5.
    m_pTouchEffect->setPosition(Point(size.width * 0.5f - 10, (size.height - style.effectTerm) * 0.5f + 35));
}

void GamaDrawToolTable::registerTouchableNode(Node* node) {
    if (node) node->addStringTag(VelaScene::kTouchableTag);
}

void GamaDrawToolTable::_velacmd_onclick(VelaCommand* command) {
    // A command without a node has nothing to receive the click and is ignored.
    if (!command || !command->getNode()) return;
    registerTouchableNode(command->getNode());
    command->getNode()->setUserObject(kOnClickKey, command);
}

bool GamaDrawToolTable::onAssignLayoutMemberVariable(Ref*, const std::string& memberVariableName, Node* node) {
    std::vector<std::string> errors;
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText(memberVariableName, &errors, node);
    // Errors are logged before the null check, so a text that yields no command set still reports
    // why.
    for (const std::string& error : errors) ENGINE_LOGD(kTag, "cell layout: %s", error.c_str());
    if (!set) return false;
    for (VelaCommand* command : set->getCommands()) {
        if (command->getName() == "tag") {
            for (const std::string& tag : command->getParams()) node->addStringTag(tag);
        } else if (command->getName() == "onClick") {
            _velacmd_onclick(command);
        } else {
            ENGINE_LOGD(kTag, "cell layout: the command \"%s\" is not one a cell runs", command->getName().c_str());
        }
    }
    // True even when a command was unknown and merely logged; false is kept for text that gives no
    // command set.
    return true;
}

void GamaDrawToolTable::setMenu(int menu) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    // Choosing the current menu again does nothing, so the strip keeps its scroll position.
    if (menu == settings->getMenuIndex()) return;
    settings->setMenuIndex(menu);
    m_pTableView->reloadData();
}

void GamaDrawToolTable::setTool(int tool) {
    // Flag, pointer and offset must be dealt with before the reload, which builds new cells and
    // may move the strip. The tool index is set before it too, because the cells compare
    // themselves with it. Picking the current tool again still reloads and plays the burst.
    m_bToolChanged = true;
    m_pTouchEffect = nullptr;   // it went with the old cells
    m_ptSavedOffset = m_pTableView->getContentOffset();
    GameDrawSettingManager::shareInstance()->setToolIndex(tool);
    m_pTableView->reloadData();
    m_pTableView->setContentOffset(m_ptSavedOffset, false);
}

// This and the forwards below use the table without a null check; create only hands out strips
// whose init made one.
void GamaDrawToolTable::setTouchable(bool touchable) { m_pTableView->setTouchEnabled(touchable); }

void GamaDrawToolTable::setContentOffset(const Point& offset, bool animated) {
    m_pTableView->setContentOffset(offset, animated);
}

void GamaDrawToolTable::setContentOffsetInDuration(const Point& offset, float seconds) {
    m_pTableView->setContentOffsetInDuration(offset, seconds);
}

Point GamaDrawToolTable::getContentOffset() const { return m_pTableView->getContentOffset(); }
