// GamaDrawToolTable: the colouring screen's strip of tools, a horizontal
// table view over the current draw menu's tools (GameDrawSettingManager).
//
// Each cell is the cell layout of its tool kind ("game/game_tool_*.ccbi";
// a kind without a layout of its own, such as "magic_brush", uses the crayon
// cell), centred in the cell, with the tool's picture in its "tool" sprite.
// The whole cell takes the tap: it carries the click command "@tool(i);" for
// the scene's touch routing, the tag "tool" and the tag "tool_i", by which
// play scripts name one tool. The selected tool's cell rises (y 0) and shows
// its selected shadow; right after `setTool` it also plays the burst effect
// ("main/touch_effect.ccbi"). Cells are 104 points wide (about 9 mm on a
// phone), sticker cells 152. Cells are built anew on every reload, never reused.
//
// `setMenu` reloads the strip for another draw menu (back to its start);
// `setTool` selects a tool and reloads, keeping the scroll position.
//
// Ownership: the palette holds its table view as a child; the burst is a
// node of the selected cell, kept as a plain pointer until the next
// `setTool`. Threading: engine thread only.
//
//   GamaDrawToolTable* strip = GamaDrawToolTable::create(768, 180, 106, 180);
//   toolTab->addChild(strip);
//   strip->setTool(2);
#pragma once

#include <string>
#include <vector>

#include "configuration/ToolKind.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Node.h"
#include "framework/VelaTableView.h"

class VelaCommand;

class GamaDrawToolTable : public engine::Node,
                          public VelaTableViewDataSource,
                          public VelaTableViewDelegate,
                          public engine::LayoutMemberVariableAssigner {
public:
    static constexpr const char* kToolTag = "tool";   // the string tag of every cell and its tool sprite

    static GamaDrawToolTable* create(int width, int height, int cellWidth, int cellHeight);
    // Appends the image files the cells of the selected tab load: each tool's picture and its cell layout's.
    static void addImagesToLoad(std::vector<std::string>& images);
    virtual bool init(int width, int height, int cellWidth, int cellHeight);

    engine::Size tableCellSizeForIndex(VelaTableView* table, unsigned index) override;
    VelaTableViewCell* tableCellAtIndex(VelaTableView* table, unsigned index) override;
    unsigned numberOfCellsInTableView(VelaTableView* table) override;
    void tableCellTouched(VelaTableView* table, VelaTableViewCell* cell) override {}
    void scrollViewDidScroll(VelaScrollView* view) override {}
    void scrollViewDidZoom(VelaScrollView* view) override {}
    // Makes the command's node touchable and gives it the command as its click.
    virtual void _velacmd_onclick(VelaCommand* command);
    virtual void registerTouchableNode(engine::Node* node);
    // The cell layouts' member variables: "@tag(...)" and "@onClick(...)" commands.
    bool onAssignLayoutMemberVariable(engine::Ref* target, const std::string& memberVariableName,
                                      engine::Node* node) override;

    void setMenu(int menu);
    void setTool(int tool);
    void setTouchable(bool touchable);
    void setContentOffset(const engine::Point& offset, bool animated = false);
    void setContentOffsetInDuration(const engine::Point& offset, float seconds);
    engine::Point getContentOffset() const;

    VelaTableView* getTableView() const { return m_pTableView; }
    engine::Node* getTouchEffect() const { return m_pTouchEffect; }

private:
    struct CellStyle;
    static const CellStyle& styleForKind(ToolKind kind);
    void placeTouchEffect(engine::Node* layout, const CellStyle& style);

    VelaTableView* m_pTableView = nullptr;    // the strip; a child (owned by the tree); null until init
    engine::Node* m_pTouchEffect = nullptr;   // the burst in the selected cell; not owned; null until a tool change
    int m_iCellWidth = 0;                     // points; the width given to create, for a draw menu of no known kind
    int m_iCellHeight = 0;                    // points; every cell's height
    bool m_bToolChanged = false;              // set by setTool, consumed by the next build of the selected cell
    engine::Point m_ptSavedOffset;            // the strip's offset kept across setTool's reload; (0, 0) at first
};
