// VelaScene: the base of every screen, built from layout files whose nodes
// carry command texts, with its own touch routing and back key.
//
// Layouts: `setMainLayoutFile` reads the main layout and `addLayoutFile`
// further ones; each is fitted to the screen by a layout mode (0 none,
// 1 centred across a 1366 x 768 canvas, 2 a 1024 x 768 canvas scaled to the
// design width, 3 centred up a 768 x 1366 canvas, 4 a 768 x 1024 canvas
// scaled to the design height; other values act as 0) and wrapped in a
// VelaClipLayer of the scene's size, which cuts off what it draws off screen.
// The scene owns every layout it reads: member-variable names that are
// command texts run at once ("@onClick(play);tag(play)"), call-back keyframe
// names become VelaCommandActions, and the base resolves no selectors.
//
// Commands: onClick, onFling, onTouchDown (attach the command to the node,
// which becomes touchable), tag, play, motion and removeself are built in;
// others go to `showLog` as unknown unless a subclass's `runVelaCommand`
// takes them first. Every problem goes to `showLog`; none stops the scene.
//
// Touches: while the scene is on stage with touch on, it is a targeted
// delegate of priority 1 that swallows what it claims. A touch is claimed
// when it starts over a node tagged "#touchable#" (the top-most, deepest
// one, where visible and not clipped away); that node hears touch-down,
// the moves, and at the end a click (when the finger is lifted over the node
// itself, less than a sixth of an inch from where it went down) and a fling
// (always, when it has one). With multi-touch off one finger is followed at
// a time. Switching touch off mid-touch cancels the touch at once (the
// dispatcher would not deliver its end): the node hears a cancel, no click
// and no fling.
//
// Back key: with keypad on, the director pops the scene.
//
// Ownership: the scene's tree holds the layouts; the touch map retains the
// node of every claimed touch until it ends or is cancelled. Commands kept
// as user objects belong to their nodes.
//
// Threading: engine thread only.
//
//   class Home : public VelaScene {
//       void onClickEvent(engine::Node* node, VelaCommand* command, engine::Touch* touch) override {
//           if (command->getName() == "game_draw") startDrawing(command->getParams());
//       }
//   };
//   Home* home = new Home();  home->initWithLayoutFile("main/main.ccbi", 0);  home->autorelease();
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Touchable.h"
#include "framework/VelaCommandReceiver.h"

namespace engine {
class LayoutAnimationManager;
class Touch;
}   // namespace engine

class VelaCommand;
class VelaCommandSet;

class VelaScene : public engine::Scene,
                  public engine::LayoutSelectorResolver,
                  public engine::LayoutMemberVariableAssigner,
                  public engine::TouchDelegate,
                  public engine::Touchable,
                  public engine::KeypadDelegate,
                  public engine::Keypadable,
                  public VelaCommandReceiver {
public:
    // Touch event codes handed to onTouchEvent.
    static constexpr int kTouchBegan = 0;
    static constexpr int kTouchMoved = 1;
    static constexpr int kTouchEnded = 2;
    static constexpr int kTouchCancelled = 3;
    static constexpr int kTouchPriority = 1;
    // The string tag of the nodes that take part in touch routing.
    static constexpr const char* kTouchableTag = "#touchable#";

    // A scene with its main layout, or null when the layout cannot be read.
    static VelaScene* create(const std::string& file, int mode);
    VelaScene();
    ~VelaScene() override;

    // ---- layouts -------------------------------------------------------------------------
    virtual bool initWithLayoutFile(const std::string& file, int mode);
    // Replaces the main layout (and every other child of the scene); false when it cannot be read.
    virtual bool setMainLayoutFile(const std::string& file, int mode);
    // Reads, fits and adds a layout in its own clip layer; answers its root, or null.
    virtual engine::Node* addLayoutFile(const std::string& file, int mode);
    // Reads a layout with this scene as owner, on the canvas of the current layout mode.
    virtual engine::Node* loadLayoutFile(const std::string& file);
    engine::Node* getMainRootLayoutNode() const { return m_pMainRootNode; }
    // The main layout's animation manager; null without a main layout.
    engine::LayoutAnimationManager* getRootLayoutAnimationManager() const;
    int getLayoutMode() const { return m_nLayoutMode; }

    // ---- input switches ------------------------------------------------------------------
    bool isTouchEnabled() const override { return m_bTouchEnabled; }
    void setTouchEnabled(bool enabled) override;
    bool isKeypadEnabled() const override { return m_bKeypadEnabled; }
    void setKeypadEnabled(bool enabled) override;
    virtual void setMultiTouchEnabled(bool enabled) { m_bMultiTouchEnabled = enabled; }
    virtual bool isMultiTouchEnabled() const { return m_bMultiTouchEnabled; }

    // ---- diagnostics -------------------------------------------------------------------------
    // Writes a problem of this scene (a bad command, a missing node or file) to the log as a
    // warning, tagged with the scene's class name; subclasses may add to it.
    void showLog(const std::string& text) override;
    // The scene's class name ("MainScene"), for diagnostics.
    std::string getSceneName() const;

    // ---- hooks for subclasses (all do nothing here) ----------------------------------------
    virtual void onTouchEvent(engine::Node* node, engine::Touch* touch, int eventCode) {}
    virtual void onTouchDownEvent(engine::Node* node, VelaCommand* command, engine::Touch* touch) {}
    virtual void onClickEvent(engine::Node* node, VelaCommand* command, engine::Touch* touch) {}
    virtual void onFlingEvent(engine::Node* node, VelaCommand* command, engine::Touch* touch) {}
    // The back key: pops the scene when keypad is on.
    void keyBackClicked() override;

    // ---- commands ----------------------------------------------------------------------------
    // Built-in names, compared without regard to case; others are reported as unknown.
    virtual void runVelaCommand(VelaCommand* command);
    // Runs a copy of the set's list in order; a null set is reported.
    virtual void runVelaCommandSet(VelaCommandSet* set);
    void onCallBackRunVelaCommand(engine::Ref* commandSet) override;
    // Runs the command text held by the sender's "#Selector2VelaCmd" user object (a menu call-back).
    virtual void onMenuItemSector2VelaCommandAction(engine::Ref* sender);
    // Tags the node "#touchable#".
    virtual void registerTouchableNode(engine::Node* node);
    // Parse `text` for the node and make its first command the node's click (touch-down,
    // fling) command, which makes the node touchable; pieces that are not commands go to showLog.
    virtual void registerClickEvent(engine::Node* node, const std::string& text);
    virtual void registerTouchDownEvent(engine::Node* node, const std::string& text);
    virtual void registerFlingEvent(engine::Node* node, const std::string& text);

    // ---- hit test --------------------------------------------------------------------------------
    // The top-most touchable node under the touch, or null.
    engine::Node* findTouchableTopObject(engine::Touch* touch);
    // The deepest, top-most touchable node in node's subtree whose own rectangle (or a visible,
    // unclipped descendant's) holds the point (in node's space); `candidate` is the touchable
    // node found above it so far.
    static engine::Node* _findTouchableTopObject(engine::Node* node, const engine::Point& point,
                                                 engine::Node* candidate);

    // ---- layout reader call-backs -------------------------------------------------------------
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref* target, const std::string& selectorName) override;
    engine::SEL_MenuHandler onResolveControlSelector(engine::Ref* target, const std::string& selectorName) override;
    engine::Action* onResolveCallbackKeyframe(engine::Node* target, const std::string& callbackName) override;
    bool onAssignLayoutMemberVariable(engine::Ref* target, const std::string& memberVariableName,
                                      engine::Node* node) override;

    // ---- touch delegate ------------------------------------------------------------------------
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    virtual void _velacmd_tag(VelaCommand* command);
    virtual void _velacmd_motion(VelaCommand* command);
    virtual void _velacmd_onclick(VelaCommand* command);
    virtual void _velacmd_onfling(VelaCommand* command);
    virtual void _velacmd_ontouchdown(VelaCommand* command);
    virtual void _velacmd_play(VelaCommand* command);
    virtual void _velacmd_removeself(VelaCommand* command);

private:
    using TouchNodeMap = std::map<engine::Touch*, engine::Node*>;

    void attachEventCommand(VelaCommand* command, const char* key);
    void registerEventCommands(engine::Node* node, const std::string& text, const char* key);
    void fitLayoutRoot(engine::Node* root) const;
    void switchTouchDelegate(bool on);
    void cancelRecordedTouches();
    void switchKeypadDelegate(bool on);
    engine::Node* recordedNode(engine::Touch* touch) const;
    void forgetTouch(engine::Touch* touch);
    bool isClickDistance(engine::Touch* touch) const;

    engine::Node* m_pMainRootNode = nullptr;   // not retained (the scene's tree holds it); null without a main layout
    std::unique_ptr<TouchNodeMap> m_pTouchNodeMap;   // made at construction; each node retained until its touch ends
    int m_nLayoutMode = 0;                           // the mode given to setMainLayoutFile
    bool m_bTouchEnabled = true;                     // routing on
    bool m_bKeypadEnabled = true;                    // back key on
    bool m_bMultiTouchEnabled = false;               // false: one touch at a time
    int m_nCurrentTouchId = -1;                      // engine id of the touch followed; -1 for none
};
