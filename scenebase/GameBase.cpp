#include "scenebase/GameBase.h"

#include <vector>

#include "bridge/ZoGameUtils.h"
#include "bridge/ZoGameWebLog.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaCommand.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "scenebase/SceneRegistry.h"

using namespace engine;

namespace {
constexpr int kBackgroundLayoutMode = 4;   // the 768 x 1024 frame, scaled to the design height
constexpr const char* kPopTag = "pop";
constexpr const char* kPopCommand = "@pop()";
constexpr const char* kMusic = "sound/game/main_bgm.mp3";

}   // namespace

GameBase* GameBase::createGame(int kind) { return dynamic_cast<GameBase*>(SceneRegistry::createScene(kind)); }

bool GameBase::registerGame(int kind, GameMaker maker) {
    return SceneRegistry::registerScene(
        kind, [maker](const std::string&) -> VelaScene* { return maker ? maker() : nullptr; });
}

bool GameBase::init() {
    if (!VelaScene::init()) return false;
    m_tWinSize = Director::shared().getWinSize();
    setMainLayoutFile(m_strMainLayout, kBackgroundLayoutMode);
    return true;
}

Node* GameBase::loadLayoutFile(const std::string& file) {
    Node* root = VelaScene::loadLayoutFile(file);
    if (!root) return nullptr;
    std::vector<Node*> popNodes;
    VelaUtil::findAllChildsByTag(root, kPopTag, popNodes);
    for (Node* node : popNodes)
        if (VelaCommand* pop = VelaCommand::createFromCommandText(kPopCommand, node)) _velacmd_ontouchdown(pop);
    return root;
}

void GameBase::sendLog(std::string lastAction) {
    if (m_bLogSent) return;
    m_bLogSent = true;
    std::string seconds = strutil::format("%.1f", ZoGameUtils::sharedInstance()->timeFrom1970() - m_dEnterTime);
    ZoGameWebLog* webLog = ZoGameWebLog::sharedInstance();
    if (m_strSceneLogName == "game_draw")
        webLog->log("game_draw", "play_time", seconds.c_str(), "last_act", lastAction.c_str(), nullptr);
    else if (m_strSceneLogName == "game_ending") webLog->log("game_ending", "last_act", lastAction.c_str(), nullptr);
}

void GameBase::keyBackClicked() { sendLog("backbtn"); }

void GameBase::onEnterTransitionDidFinish() {
    VelaScene::onEnterTransitionDidFinish();
    TextureCache::shared().removeUnusedTextures();
    m_bLogSent = false;
    m_dEnterTime = ZoGameUtils::sharedInstance()->timeFrom1970();
    VelaSoundManager::playBackgroundMusic(kMusic, true, false, false);
}

void GameBase::onExit() {
    VelaScene::onExit();
    VelaSoundManager::stopBackgroundMusic();
    removeAllChildren();
    SpriteFrameCache::shared().removeSpriteFrames();
    TextureCache::shared().removeAllTextures();
}
