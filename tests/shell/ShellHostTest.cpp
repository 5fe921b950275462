// What the shell asks of the host: toasts, and the game scenes' leave event
// once a visit (against the host's told clock).
#include <gtest/gtest.h>

#include <string>

#include "JvmTestSupport.h"
#include "scenebase/GameBase.h"
#include "scenebase/LocalUtil.h"
#include "support/Sounds.h"

using bridgetest::Lines;
using bridgetest::recordedCalls;

using ShellHost = bridgetest::HostFixture;

TEST_F(ShellHost, AToastGoesToTheHostAsAToastMessageWithoutItsDuration) {
    LocalUtil::showToast("Saved to the album", 3.5f);
    LocalUtil::showToast("", 1);
    EXPECT_EQ(recordedCalls("HostClientProxy."),
              (Lines{R"(HostClientProxy.onMessageFromClient("toast", "Saved to the album"))",
                     R"(HostClientProxy.onMessageFromClient("toast", ""))"}));
}

namespace {
// A game scene that names its leave event, as the canvas and the ending do.
class NamedGame : public GameBase {
public:
    explicit NamedGame(std::string logName) : m_strLogName(std::move(logName)) {}
    void sendLog(std::string lastAction) override {
        m_strSceneLogName = m_strLogName;
        GameBase::sendLog(std::move(lastAction));
    }

private:
    std::string m_strLogName;
};

// One visit: on the stage at `entered`, the leave events asked for at `left`.
void visit(GameBase* game, const char* entered, const char* left, const std::vector<std::string>& lastActions) {
    bridgetest::tell("ZoGameUtils.timeFrom1970", entered);
    game->onEnter();
    game->onEnterTransitionDidFinish();
    bridgetest::tell("ZoGameUtils.timeFrom1970", left);
    for (const std::string& action : lastActions) game->sendLog(action);
    game->onExitTransitionDidStart();
    game->onExit();
}
}   // namespace

TEST_F(ShellHost, AGameSceneSendsItsLeaveEventOnceAVisit) {
    struct Case {
        const char* logName;
        Lines events;
    } cases[] = {
        {"game_draw",
         {R"(ZoGameWebLog.addLogArgs("play_time", "12.3"))", R"(ZoGameWebLog.addLogArgs("last_act", "home"))",
          R"(ZoGameWebLog.sendLog("game_draw"))", R"(ZoGameWebLog.addLogArgs("play_time", "0.5"))",
          R"(ZoGameWebLog.addLogArgs("last_act", "backbtn"))", R"(ZoGameWebLog.sendLog("game_draw"))"}},
        {"game_ending",
         {R"(ZoGameWebLog.addLogArgs("last_act", "home"))", R"(ZoGameWebLog.sendLog("game_ending"))",
          R"(ZoGameWebLog.addLogArgs("last_act", "backbtn"))", R"(ZoGameWebLog.sendLog("game_ending"))"}},
        {"", {}},   // a plain game scene sends nothing
    };
    testsupport::installSdlAudio("dummy");   // the scene's music plays nowhere
    for (const Case& c : cases) {
        start();   // a fresh recording
        auto* game = new NamedGame(c.logName);
        ASSERT_TRUE(game->init());
        visit(game, "1000.0", "1012.34", {"home", "save"});
        bridgetest::tell("ZoGameUtils.timeFrom1970", "2000.0");
        game->onEnter();
        game->onEnterTransitionDidFinish();
        bridgetest::tell("ZoGameUtils.timeFrom1970", "2000.5");
        game->keyBackClicked();
        game->keyBackClicked();
        game->onExitTransitionDidStart();
        game->onExit();
        EXPECT_EQ(recordedCalls("ZoGameWebLog."), c.events) << c.logName;
        game->release();
    }
}
