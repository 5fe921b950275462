#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "support/GLTestEnvironment.h"
#include "support/Sounds.h"

using namespace engine;

namespace {

using testsupport::makeWav;

// The seed is fixed, so each run gets the same bytes and a failure can be repeated.
std::string randomBytes(size_t count) {
    std::mt19937 generator(7);
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(generator() & 0xFF));
    return bytes;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strBeep = m_dir.write("beep.wav", makeWav(2205));
        m_strBoop = m_dir.write("boop.wav", makeWav(4410));
        m_strTune = m_dir.write("tune.wav", makeWav(22050));
        testsupport::installSdlAudio("dummy");
        ASSERT_TRUE(audio.isAudioAvailable()) << "SDL's dummy audio driver could not be opened";
    }
    void TearDown() override {
        audio.setBackend(nullptr);
        audio.setEffectsVolume(1.0f);
        audio.setBackgroundMusicVolume(1.0f);
        FileUtils::shared().setSearchPaths({""});
    }
    // Runs the engine side of async loading until `path` is loaded (bounded).
    bool waitUntilLoaded(const std::string& path) {
        for (int i = 0; i < 400 && !audio.isEffectLoaded(path); ++i) {
            audio.processAsyncLoads();
            if (!audio.isEffectLoaded(path)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return audio.isEffectLoaded(path);
    }
    void finishAsyncLoads() {
        for (int i = 0; i < 400 && audio.hasPendingAsyncLoads(); ++i) {
            audio.processAsyncLoads();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    SimpleAudioEngine& audio = SimpleAudioEngine::shared();
    testsupport::TempDir m_dir;
    std::string m_strBeep;
    std::string m_strBoop;
    std::string m_strTune;
};

}   // namespace

TEST_F(AudioTest, EffectsPlayWithIncreasingIdsAndStopOneOrAll) {
    // Lets the bare name "beep.wav" find the file in the temporary directory. The bare name and
    // the full path must then lead to one cache entry, hence the count of 1.
    FileUtils::shared().setSearchPaths({m_dir.path()});
    ASSERT_TRUE(audio.preloadEffect("beep.wav"));
    EXPECT_TRUE(audio.isEffectLoaded(m_strBeep));   // cached by full path
    EXPECT_TRUE(audio.preloadEffect(m_strBeep));
    EXPECT_EQ(audio.loadedEffectCount(), 1u);

    // The files are short, so the plays are looped; otherwise a sound might end by itself before
    // its state is checked.
    unsigned beep = audio.playEffect("beep.wav", true);
    unsigned boop = audio.playEffect("boop.wav", true);   // not preloaded: loaded on the spot
    unsigned beepAgain = audio.playEffect(m_strBeep, true);
    ASSERT_NE(beep, 0u);
    EXPECT_GT(boop, beep);
    EXPECT_GT(beepAgain, boop);
    EXPECT_EQ(audio.loadedEffectCount(), 2u);
    EXPECT_TRUE(audio.isEffectPlaying(beep));
    EXPECT_TRUE(audio.isEffectPlaying(boop));

    audio.stopEffect(beep);
    EXPECT_FALSE(audio.isEffectPlaying(beep));
    EXPECT_TRUE(audio.isEffectPlaying(beepAgain));   // the other play of the same effect goes on

    audio.pauseEffect(boop);
    // A paused effect counts as not playing, but keeps its id, so it can be resumed by it.
    EXPECT_FALSE(audio.isEffectPlaying(boop));
    audio.resumeEffect(boop);
    EXPECT_TRUE(audio.isEffectPlaying(boop));

    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(boop));
    EXPECT_FALSE(audio.isEffectPlaying(beepAgain));
    EXPECT_EQ(audio.loadedEffectCount(), 2u);   // stopping keeps them loaded
}

TEST_F(AudioTest, AsyncPreloadIsTakenInOnlyByProcessAsyncLoads) {
    audio.preloadEffectAsync(m_strBeep);
    EXPECT_TRUE(audio.hasPendingAsyncLoads());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));   // time for the worker to finish
    EXPECT_FALSE(audio.isEffectLoaded(m_strBeep));
    // Even with the decoding done, the cache stays empty until processAsyncLoads runs, so the set
    // of loaded effects changes only at a moment the engine side chooses.
    EXPECT_EQ(audio.loadedEffectCount(), 0u);

    ASSERT_TRUE(waitUntilLoaded(m_strBeep));
    EXPECT_FALSE(audio.hasPendingAsyncLoads());
    EXPECT_NE(audio.playEffect(m_strBeep), 0u);
    EXPECT_EQ(audio.loadedEffectCount(), 1u);
}

TEST_F(AudioTest, AsyncPreloadUnloadedBeforeArrivalStaysUnloadedAndFailuresAreNamed) {
    m_dir.write("noise.wav", randomBytes(512));
    testsupport::LogCapture log;
    audio.preloadEffectAsync(m_strBoop);
    audio.preloadEffectAsync(m_dir.file("noise.wav"));
    // Unloading also calls off a load still on its way. Without that, the effect would turn up in
    // the cache after its owner had given it up.
    audio.unloadEffect(m_strBoop);
    finishAsyncLoads();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));   // let a late decode arrive too
    audio.processAsyncLoads();

    EXPECT_FALSE(audio.isEffectLoaded(m_strBoop));
    EXPECT_EQ(audio.loadedEffectCount(), 0u);
    EXPECT_TRUE(log.contains("noise.wav: sound file could not be decoded")) << log.text();
}

TEST_F(AudioTest, MusicPlayingStateFollowsPlayPauseResumeAndStop) {
    ASSERT_TRUE(audio.preloadBackgroundMusic(m_strTune));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());   // preloading does not start it

    // Music is preloaded and played by the same path, and playing is reported at once, without an
    // update in between.
    audio.playBackgroundMusic(m_strTune, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.rewindBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // Stopped and then paused, as the app's sound manager does: the next play still sounds.
    audio.pauseBackgroundMusic();
    audio.playBackgroundMusic(m_strTune, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    // With true the music is unloaded as well as stopped, so the resume below has nothing to
    // start, and the play after it must load the file again.
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();   // nothing loaded any more
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic(m_strTune, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float asked;
        float kept;
    };
    // NaN compares false with every number, so a plain clamp by comparisons can let it through; it
    // has to end up as 0, which is silence.
    const Case cases[] = {{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        audio.setEffectsVolume(c.asked);
        audio.setBackgroundMusicVolume(c.asked);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.kept) << "asked " << c.asked;
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.kept) << "asked " << c.asked;
    }
}

TEST_F(AudioTest, BadSoundFilesAreNamedAndLeaveLoadedSoundsAlone) {
    ASSERT_TRUE(audio.preloadEffect(m_strBeep));
    audio.playBackgroundMusic(m_strTune, true);
    struct Case {
        std::string name;
        std::string bytes;   // not written when the case is a missing file
        bool write;
        std::string complaint;
    };
    // Each case fails at a different stage: no file, bytes that are no sound, a WAV cut off after
    // 20 bytes, within its header, and a file without any bytes. The message must name the file
    // and tell these apart.
    const Case cases[] = {
        {"missing.wav", "", false, "missing.wav: sound file not found"},
        {"noise.wav", randomBytes(512), true, "noise.wav: sound file could not be decoded"},
        {"cut.wav", makeWav(100).substr(0, 20), true, "cut.wav: sound file could not be decoded"},
        {"empty.wav", "", true, "empty.wav: sound file is empty"},
    };
    for (const Case& c : cases) {
        std::string path = c.write ? m_dir.write(c.name, c.bytes) : m_dir.file(c.name);
        // A new capture for each case, so that a message from an earlier one cannot satisfy the
        // check.
        testsupport::LogCapture log;
        EXPECT_FALSE(audio.preloadEffect(path)) << c.name;
        EXPECT_EQ(audio.playEffect(path), 0u) << c.name;
        EXPECT_TRUE(log.contains(c.complaint)) << log.text();
        // The one effect is the beep. The tune is playing but is music, and a file that failed
        // leaves no entry behind.
        EXPECT_EQ(audio.loadedEffectCount(), 1u) << c.name;
        EXPECT_TRUE(audio.isEffectLoaded(m_strBeep)) << c.name;
    }

    testsupport::LogCapture log;
    audio.playBackgroundMusic(m_dir.file("missing.ogg"), true);
    EXPECT_TRUE(log.contains("missing.ogg: sound file not found")) << log.text();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());   // the music that played goes on
    EXPECT_NE(audio.playEffect(m_strBeep), 0u);
}

TEST_F(AudioTest, UnloadRemovesTheEffectAndStopsItsSounds) {
    ASSERT_TRUE(audio.preloadEffect(m_strBeep));
    ASSERT_TRUE(audio.preloadEffect(m_strBoop));
    unsigned beep = audio.playEffect(m_strBeep, true);
    unsigned boop = audio.playEffect(m_strBoop, true);

    audio.unloadEffect(m_strBeep);
    // Unloading a path that was never loaded changes nothing.
    audio.unloadEffect(m_dir.file("never-loaded.wav"));
    EXPECT_EQ(audio.loadedEffectCount(), 1u);
    EXPECT_FALSE(audio.isEffectLoaded(m_strBeep));
    // The looped beep would go on for ever by itself, so its end comes from the unloading, while
    // the boop is not touched.
    EXPECT_FALSE(audio.isEffectPlaying(beep));
    EXPECT_TRUE(audio.isEffectPlaying(boop));
}

TEST_F(AudioTest, EndFreesEverythingIsSafeTwiceAndTheEngineReopens) {
    ASSERT_TRUE(audio.preloadEffect(m_strBeep));
    unsigned before = audio.playEffect(m_strBeep, true);
    audio.playBackgroundMusic(m_strTune, true);

    // The second call finds nothing left to free and must do no harm, since SetUp and TearDown
    // also call end whatever the state.
    audio.end();
    audio.end();
    EXPECT_EQ(audio.loadedEffectCount(), 0u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.isEffectPlaying(before));

    // No call opens the device again; the play itself does, and loads the effect anew. Its id goes
    // on from the old count, so an id kept from before end cannot stop or pause a newer sound.
    unsigned after = audio.playEffect(m_strBeep, true);
    EXPECT_GT(after, before);   // ids are never reused
    EXPECT_TRUE(audio.isEffectPlaying(after));
}

// A device that cannot be opened and a platform with no backend at all answer alike.
TEST_F(AudioTest, WithoutSoundEveryCallAnswersQuietlyAfterOneDiagnostic) {
    struct Case {
        const char* what;
        std::function<void()> leaveWithoutSound;
        const char* diagnostic;
    };
    const Case cases[] = {
        {"a driver SDL lacks", [] { testsupport::installSdlAudio("no-such-driver"); }, "no audio device"},
        {"no backend", [this] { audio.setBackend(nullptr); }, "this platform has no audio backend; sound is off"},
    };
    for (const Case& c : cases) {
        c.leaveWithoutSound();
        testsupport::LogCapture log;
        EXPECT_FALSE(audio.isAudioAvailable()) << c.what;
        EXPECT_FALSE(audio.preloadEffect(m_strBeep)) << c.what;
        EXPECT_EQ(audio.playEffect(m_strBeep), 0u) << c.what;
        EXPECT_EQ(audio.playEffect(m_dir.file("missing.wav")), 0u) << c.what;
        audio.preloadEffectAsync(m_strBoop);
        audio.processAsyncLoads();
        EXPECT_FALSE(audio.hasPendingAsyncLoads()) << c.what;
        EXPECT_FALSE(audio.preloadBackgroundMusic(m_strTune)) << c.what;
        audio.playBackgroundMusic(m_strTune, true);
        audio.rewindBackgroundMusic();
        audio.resumeBackgroundMusic();
        EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << c.what;
        audio.stopEffect(1);
        audio.pauseEffect(1);
        EXPECT_FALSE(audio.isEffectPlaying(1)) << c.what;
        audio.stopAllEffects();
        audio.unloadEffect(m_strBeep);
        EXPECT_EQ(audio.loadedEffectCount(), 0u) << c.what;
        audio.setEffectsVolume(0.5f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f) << c.what;   // kept for when a device opens

        EXPECT_TRUE(log.contains(c.diagnostic)) << c.what << ": " << log.text();
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << c.what << ": " << log.text();
    }
}

// The missing backend is told once, not at every reopening after `end`; a backend installed later plays.
TEST_F(AudioTest, NoBackendIsToldOnceAndABackendInstalledLaterPlays) {
    audio.setBackend(nullptr);
    testsupport::LogCapture log;
    EXPECT_EQ(audio.playEffect(m_strBeep), 0u);
    audio.end();
    EXPECT_EQ(audio.playEffect(m_strBeep), 0u);
    audio.playBackgroundMusic(m_strTune, true);
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();

    testsupport::installSdlAudio("dummy");
    unsigned beep = audio.playEffect(m_strBeep, true);
    EXPECT_NE(beep, 0u);
    EXPECT_TRUE(audio.isEffectPlaying(beep));
}
