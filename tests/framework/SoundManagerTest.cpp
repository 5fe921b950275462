#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "framework/VelaSoundManager.h"
#include "support/GLTestEnvironment.h"
#include "support/Sounds.h"

namespace {

using testsupport::makeWav;

// A tenth of a second of sound, and half a second of music: long enough to
// be still playing when a test asks for it again at once.
const std::string kShortSound = makeWav(2205);
const std::string kTune = makeWav(11025);

// The "Ogg" siblings hold WAV data: there is no Ogg encoder here, and the
// mixer tells an effect's format from its content, so the file plays under
// its Ogg name and shows which of the two files the manager chose.
class SoundManager : public ::testing::Test {
protected:
    void SetUp() override {
        resetManager();
        testsupport::installSdlAudio("dummy");
        ASSERT_TRUE(audio.isAudioAvailable()) << "SDL's dummy audio driver could not be opened";
        engine::FileUtils::shared().setSearchPaths({m_dir.path()});
    }
    void TearDown() override {
        audio.setBackend(nullptr);
        engine::FileUtils::shared().setSearchPaths({""});
        resetManager();
    }
    static void resetManager() {
        VelaSoundManager::g_mapPath2NewPath.clear();
        VelaSoundManager::g_SoundManagerLoadedEffectPaths.clear();
        VelaSoundManager::g_strCurrentBGMPath.clear();
    }
    // Waits (bounded) for the music to fall silent; false when it still plays.
    bool musicEndsWithin(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (audio.isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !audio.isBackgroundMusicPlaying();
    }

    engine::SimpleAudioEngine& audio = engine::SimpleAudioEngine::shared();
    testsupport::TempDir m_dir;
};

}   // namespace

TEST_F(SoundManager, ConvertsNamesToTheOggSiblingFoundThroughTheSearchPaths) {
    m_dir.write("sound/pop.wav", kShortSound);
    m_dir.write("sound/pop.ogg", kShortSound);
    m_dir.write("sound/beep.wav", kShortSound);
    m_dir.write("theme.ogg", kShortSound);
    m_dir.write("abc.ogg", kShortSound);
    struct Case {
        std::string name, converted;
        bool exists;
    };
    const Case cases[] = {
        {"sound/pop.wav", m_dir.file("sound/pop.ogg"), true},
        {"sound/pop.ogg", m_dir.file("sound/pop.ogg"), true},
        {m_dir.file("sound/pop.wav"), m_dir.file("sound/pop.ogg"), true},   // a full path works too
        {"sound/beep.wav", "sound/beep.wav", true},                         // no sibling: the name itself
        {"theme.mp3", m_dir.file("theme.ogg"), true},                       // any three-letter extension
        {"abc", m_dir.file("abc.ogg"), true},                               // too short for one: appended
        {"missing.wav", "missing.wav", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VelaSoundManager::convFilePath(c.name), c.converted) << c.name;
        EXPECT_EQ(VelaSoundManager::isSoundFileExist(c.name), c.exists) << c.name;
    }
    // A converted name converts to itself without a new lookup.
    EXPECT_EQ(VelaSoundManager::g_mapPath2NewPath.at(m_dir.file("sound/pop.ogg")), m_dir.file("sound/pop.ogg"));
}

TEST_F(SoundManager, EachNameIsLookedUpOnceAndTheAnswerKept) {
    m_dir.write("late.wav", kShortSound);
    m_dir.write("gone.wav", kShortSound);
    const std::string goneOgg = m_dir.write("gone.ogg", kShortSound);
    EXPECT_EQ(VelaSoundManager::convFilePath("late.wav"), "late.wav");
    EXPECT_EQ(VelaSoundManager::convFilePath("gone.wav"), goneOgg);

    m_dir.write("late.ogg", kShortSound);
    ASSERT_EQ(std::remove(goneOgg.c_str()), 0);
    EXPECT_EQ(VelaSoundManager::convFilePath("late.wav"), "late.wav");   // the new sibling is not seen
    EXPECT_EQ(VelaSoundManager::convFilePath("gone.wav"), goneOgg);      // nor the removal
    EXPECT_FALSE(VelaSoundManager::isSoundFileExist("gone.wav"));
}

TEST_F(SoundManager, EffectsPlayTheirOggSiblingWhenThereIsOne) {
    const std::string popWav = m_dir.write("pop.wav", kShortSound);
    const std::string popOgg = m_dir.write("pop.ogg", kShortSound);
    const std::string beepWav = m_dir.write("beep.wav", kShortSound);

    EXPECT_NE(VelaSoundManager::playEffect("pop.wav"), 0u);
    EXPECT_NE(VelaSoundManager::playEffect("beep.wav", true), 0u);
    EXPECT_TRUE(audio.isEffectLoaded(popOgg));
    EXPECT_FALSE(audio.isEffectLoaded(popWav));
    EXPECT_TRUE(audio.isEffectLoaded(beepWav));
    EXPECT_EQ(VelaSoundManager::g_SoundManagerLoadedEffectPaths, (std::set<std::string>{popOgg, "beep.wav"}));
}

TEST_F(SoundManager, UnloadAllEffectsFreesWhatTheManagerLoadedAndForgetsIt) {
    m_dir.write("a.wav", kShortSound);
    const std::string bOgg = m_dir.write("b.ogg", kShortSound);
    const std::string cWav = m_dir.write("c.wav", kShortSound);
    const std::string outside = m_dir.write("outside.wav", kShortSound);
    VelaSoundManager::preloadEffect("a.wav");
    VelaSoundManager::playEffect("b.wav", true);
    VelaSoundManager::playEffect("b.wav");
    VelaSoundManager::preloadEffectAsync("c.wav");
    for (int i = 0; i < 400 && audio.hasPendingAsyncLoads(); ++i) {
        audio.processAsyncLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(audio.isEffectLoaded(cWav));
    ASSERT_TRUE(audio.preloadEffect(outside));   // loaded past the manager
    ASSERT_EQ(audio.loadedEffectCount(), 4u);
    ASSERT_EQ(VelaSoundManager::g_SoundManagerLoadedEffectPaths.size(), 3u);

    VelaSoundManager::unloadAllEffects();
    EXPECT_TRUE(VelaSoundManager::g_SoundManagerLoadedEffectPaths.empty());
    EXPECT_FALSE(audio.isEffectLoaded(m_dir.file("a.wav")));
    EXPECT_FALSE(audio.isEffectLoaded(bOgg));
    EXPECT_FALSE(audio.isEffectLoaded(cWav));
    EXPECT_TRUE(audio.isEffectLoaded(outside));
    EXPECT_EQ(audio.loadedEffectCount(), 1u);
}

TEST_F(SoundManager, TheSameMusicGoesOnWhilePlayingAndStartsAgainAfterAStop) {
    m_dir.write("tune.wav", kTune);
    VelaSoundManager::playBackgroundMusic("tune.wav", false, true, false);
    ASSERT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(VelaSoundManager::g_strCurrentBGMPath, "tune.wav");

    // Asked again while it plays, now looping: a restart would loop for ever,
    // the untouched one-shot play ends.
    VelaSoundManager::playBackgroundMusic("tune.wav");
    EXPECT_TRUE(musicEndsWithin(std::chrono::seconds(5)));

    VelaSoundManager::playBackgroundMusic("tune.wav");   // silent now: it starts, looping
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    VelaSoundManager::stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    VelaSoundManager::playBackgroundMusic("tune.wav");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(musicEndsWithin(std::chrono::seconds(1)));   // looping
}

TEST_F(SoundManager, WithoutSkippingTheSameMusicRestartsWithTheNewLoopFlag) {
    m_dir.write("tune.wav", kTune);
    VelaSoundManager::playBackgroundMusic("tune.wav", true, true, false);
    VelaSoundManager::playBackgroundMusic("tune.wav", false, false, true);
    EXPECT_TRUE(musicEndsWithin(std::chrono::seconds(5)));   // the one-shot replay replaced the loop
}
