// GameBase: the common base of the two game scenes, the colouring canvas
// (kind 1) and the ending screen (kind 2).
//
// On top of VelaScene it loads the background layout "game/game_main_bg.ccbi"
// as the main layout (the 768 x 1024 frame, layout mode 4), gives every node
// tagged "pop" of every layout it loads (the main one included) the
// touch-down command "@pop()", so that a tap there stops and reaches nothing
// beneath, plays "sound/game/main_bgm.mp3" while on stage, empties the
// texture and sprite-frame caches when it leaves, and sends one "leave" web-
// log event per visit: `sendLog(lastAction)` sends it the first time in a
// visit and never again until the scene enters anew. The event is the
// subclass's: it writes its scene log name ("game_draw": play time and last
// action; "game_ending": last action) before it calls this class's sendLog.
// The back key sends the leave event with "backbtn"; the game scenes
// override it to move on themselves.
//
// `createGame(kind)` makes the game scene of that kind; the game scenes register
// their makers (`registerGame`), so this base does not depend on them. Both are
// the game scenes' view of the app's one scene table (scenebase/SceneRegistry.h),
// where the picture menu and the intro cover are registered too.
//
//   LocalUtil::replaceSceneByDefaultTransition(0.2f, GameBase::createGame(1));
//
// Threading: engine thread only.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "framework/VelaScene.h"
#include "scenebase/SceneRegistry.h"

class GameBase : public VelaScene {
public:
    using GameMaker = GameBase* (*)();   // answers an autoreleased scene, or null

    // The game scene of that kind (SceneKind::Canvas 1, SceneKind::Ending 2), or null (with a
    // diagnostic) when none is registered for it or it could not be made.
    static GameBase* createGame(int kind);
    static GameBase* createGame(SceneKind kind) { return createGame(static_cast<int>(kind)); }
    // Registers the maker of a kind, replacing an earlier one; answers true (for static registration).
    static bool registerGame(int kind, GameMaker maker);
    static bool registerGame(SceneKind kind, GameMaker maker) { return registerGame(static_cast<int>(kind), maker); }

    bool init() override;
    engine::Node* loadLayoutFile(const std::string& file) override;
    // Sends the visit's leave event, once a visit.
    virtual void sendLog(std::string lastAction);
    void keyBackClicked() override;

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    const engine::Size& getWinSize() const { return m_tWinSize; }

protected:
    std::string m_strSceneLogName;   // "game_draw" or "game_ending", set by the subclass's sendLog; "" here

private:
    std::string m_strMainLayout = "game/game_main_bg.ccbi";   // loaded by init as the main layout
    engine::Size m_tWinSize;                                  // the director's window size at init, points
    double m_dEnterTime = 0;                                  // seconds since 1970 when the visit began; 0 at first
    bool m_bLogSent = false;                                  // the visit's leave event went out
};
