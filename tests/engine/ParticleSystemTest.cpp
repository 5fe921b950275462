// The particle system: emission over stepped time, lives, motion, and the quads it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using namespace testsupport::colours;
using testsupport::makeSolidTexture;
using testsupport::makeTexture;
using testsupport::pixelAt;

namespace {
// One frame at 60 Hz. The float is not exactly 1/60, so summed frames drift slightly from whole
// fractions of a second; the expected counts demand that emission tolerates this.
constexpr float kFrame = 1.0f / 60;

// Emits at `rate` particles that live `life` seconds, all else at the defaults.
ParticleSystem* makeSystem(unsigned capacity, float rate, float life) {
    // The fixed seed makes every run draw the same random values. Tests that depend on the seed
    // set another one before the first update.
    ParticleSystem* system = ParticleSystem::create(capacity);
    system->setSeed(42);
    system->setEmissionRate(rate);
    system->setLife(life);
    return system;
}

void runFrames(ParticleSystem* system, int frames) {
    // Time advances only through these direct calls, so a test controls the age of its particles
    // to the frame.
    for (int i = 0; i < frames; ++i) system->update(kFrame);
}

Image* drawInto(int width, int height, Node* node) {
    RenderTexture* target = RenderTexture::create(width, height);
    // Starting from transparent black means that pixels the node does not touch read back as
    // clear, which lets tests check where nothing was drawn.
    target->beginWithClear(0, 0, 0, 0);
    node->visit();
    target->end();
    return target->createImage();
}

::testing::AssertionResult nearColour(Color4B actual, Color4B expected, int tolerance) {
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a))
        return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
    return ::testing::AssertionSuccess();
}
}   // namespace

// ---- emission ------------------------------------------------------------------

TEST(ParticleSystem, EmitsFloorOfRateTimesTimeAtEveryStepUpToItsCapacity) {
    struct Case {
        int rate;
        unsigned capacity;
        int frames;
    } cases[] = {{10, 100, 60}, {7, 100, 60}, {30, 100, 90}, {10, 4, 60}};
    for (const Case& c : cases) {
        ParticleSystem* system = makeSystem(c.capacity, static_cast<float>(c.rate), 100);
        for (int frame = 1; frame <= c.frames; ++frame) {
            system->update(kFrame);
            size_t expected = std::min<size_t>(c.capacity, static_cast<size_t>(c.rate * frame / 60));
            ASSERT_EQ(system->getParticleCount(), expected)
                << "rate " << c.rate << ", capacity " << c.capacity << ", after frame " << frame;
        }
    }

    // 0.7f is a hair short of 0.7 s: the seventh particle still counts.
    ParticleSystem* system = makeSystem(100, 10, 100);
    system->update(0.7f);
    EXPECT_EQ(system->getParticleCount(), 7u);
}

// Set from code, past what a layout may ask: the capacity is held and a huge rate fills it, no more.
TEST(ParticleSystem, AHugeCapacityIsHeldToTheLimitAndAHugeRateOnlyFillsTheCapacity) {
    testsupport::LogCapture log;
    ParticleSystem* system = makeSystem(2147483648u, 1e38f, 100);
    EXPECT_EQ(system->getTotalParticles(), ParticleSystem::kMaxParticles);
    EXPECT_TRUE(log.contains("2147483648 particles asked for; held to 10000")) << log.text();
    system->setTotalParticles(50);
    runFrames(system, 3);
    EXPECT_EQ(system->getParticleCount(), 50u);
}

TEST(ParticleSystem, SettingTheSameRateEveryFrameKeepsTheFractionAndANewRateAppliesFromTheNextStep) {
    // The finger sparkles set rate 7 on every touch move: that must not restart the count.
    ParticleSystem* system = makeSystem(100, 7, 100);
    for (int frame = 0; frame < 60; ++frame) {
        // Each frame adds only 7 / 60, about 0.12 of a particle. If setting the rate dropped the
        // fraction, no particle would ever be born.
        system->setEmissionRate(7);
        system->update(kFrame);
    }
    EXPECT_EQ(system->getParticleCount(), 7u);

    system->setEmissionRate(20);
    runFrames(system, 30);
    // Thirty frames at rate 20 add 10 to the 7 already there; the new rate must not be applied to
    // time already counted.
    EXPECT_EQ(system->getParticleCount(), 7u + 10u);
}

TEST(ParticleSystem, RateZeroStopsNewParticlesWhileTheLiveOnesLiveOutTheirLife) {
    ParticleSystem* system = makeSystem(100, 10, 0.5f);
    runFrames(system, 60);
    size_t alive = system->getParticleCount();
    // Guards the loop below, which would pass without testing anything if no particle were alive.
    ASSERT_GT(alive, 0u);

    system->setEmissionRate(0);
    // 32 frames are 0.53 s, just over the life of 0.5 s, so even a particle born on the last
    // emitting frame has died by the end.
    for (int frame = 0; frame < 32; ++frame) {
        system->update(kFrame);
        // With no births the count can only stay or fall, so each frame is checked against the one
        // before.
        ASSERT_LE(system->getParticleCount(), alive) << "frame " << frame << " after the rate went to 0";
        alive = system->getParticleCount();
    }
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());   // a forever system keeps running at rate 0

    system->setEmissionRate(10);
    runFrames(system, 6);
    // Six frames at rate 10 are worth one particle. A higher count would mean that the time spent
    // at rate 0 had been saved up and released as a burst.
    EXPECT_EQ(system->getParticleCount(), 1u);
}

TEST(ParticleSystem, TheDurationEndsEmissionAndAutoRemoveTakesTheFinishedSystemOffItsParent) {
    // Both settings run through the same timeline; they may differ only in whether the finished
    // system is still attached at the end.
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "no auto-remove");
        Node* parent = Node::create();
        ParticleSystem* system = makeSystem(100, 10, 1.0f);
        system->setDuration(0.5f);
        system->setAutoRemoveOnFinish(autoRemove);
        parent->addChild(system);

        // 29 frames are 0.483 s, just inside the duration. The next one reaches 0.5 s, which ends
        // emission but still yields the fifth particle due at that moment.
        runFrames(system, 29);
        EXPECT_TRUE(system->isActive());
        system->update(kFrame);
        EXPECT_FALSE(system->isActive());
        EXPECT_EQ(system->getParticleCount(), 5u);

        runFrames(system, 50);   // the last particle, born at 0.5 s, is still alive
        EXPECT_GT(system->getParticleCount(), 0u);
        EXPECT_LE(system->getParticleCount(), 5u);
        // The end of emission alone does not detach the system; removal waits for the last
        // particle, or the live ones would vanish from the screen.
        EXPECT_EQ(system->getParent(), parent);

        // In all 92 frames have passed, 1.53 s, and the last particle born at 0.5 s with a life of
        // 1 s is gone by 1.5 s.
        runFrames(system, 12);
        EXPECT_EQ(system->getParticleCount(), 0u);
        EXPECT_EQ(parent->getChildrenCount(), autoRemove ? 0u : 1u);
    }
}

TEST(ParticleSystem, StopEndsEmissionAtOnceAndResetReplaysTheBurstFromScratch) {
    // A life of 10 s keeps deaths out of this test, so a change in the count comes from emission
    // or from the reset.
    ParticleSystem* system = makeSystem(100, 10, 10);
    system->setDuration(0.5f);
    // Twelve frames are 0.2 s, so the system is stopped with 0.3 s of its duration left.
    runFrames(system, 12);
    ASSERT_EQ(system->getParticleCount(), 2u);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    runFrames(system, 30);
    EXPECT_EQ(system->getParticleCount(), 2u);   // no more born, none died yet

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // A reset discards the live particles as well as the elapsed time.
    EXPECT_EQ(system->getParticleCount(), 0u);
    system->update(0.3f);
    // 0.3 s at rate 10 give 3. Had the time before the stop still counted, the duration of 0.5 s
    // would already be used up and the system inactive here.
    EXPECT_EQ(system->getParticleCount(), 3u);
    EXPECT_TRUE(system->isActive());
    system->update(0.3f);                        // only its first 0.2 s lie within the duration
    EXPECT_EQ(system->getParticleCount(), 5u);   // the full burst of 0.5 s again
    EXPECT_FALSE(system->isActive());
}

// ---- lives and motion ----------------------------------------------------------

TEST(ParticleSystem, VariancesKeepEveryParticleWithinBasePlusOrMinusVariance) {
    ParticleSystem* system = makeSystem(100, 60 * 60, 1.0f);
    system->setLifeVar(0.5f);
    system->setPosVar({3, 1});
    system->setStartSize(4);
    system->setStartSizeVar(2);
    system->setStartColor({0.5f, 0.5f, 0.5f, 1});
    system->setStartColorVar({0.25f, 0, 0, 0});
    system->update(kFrame);   // all 60 born together
    system->setEmissionRate(0);
    ASSERT_EQ(system->getParticleCount(), 60u);

    float shortest = 10, longest = 0;
    for (const ParticleSystem::Particle& p : system->getParticles()) {
        EXPECT_GE(p.life, 0.5f);
        EXPECT_LE(p.life, 1.5f);
        EXPECT_LE(std::fabs(p.position.x), 3.0f);
        EXPECT_LE(std::fabs(p.position.y), 1.0f);
        EXPECT_GE(p.size, 2.0f);
        EXPECT_LE(p.size, 6.0f);
        EXPECT_NEAR(p.color.r, 0.5f, 0.25f);
        EXPECT_EQ(p.color.g, 0.5f);
        shortest = std::min(shortest, p.life);
        longest = std::max(longest, p.life);
    }
    EXPECT_LT(shortest, 0.6f);   // the variance is used, both ways
    EXPECT_GT(longest, 1.4f);

    runFrames(system, 29);   // 0.48 s: younger than the shortest possible life
    EXPECT_EQ(system->getParticleCount(), 60u);
    runFrames(system, 62);   // 1.52 s: older than the longest
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers) {
    auto lives = [](unsigned seed) {
        // Rate 600 fills the capacity of 10 in one frame, so the comparison covers ten random
        // lives.
        ParticleSystem* system = makeSystem(10, 600, 1.0f);
        system->setLifeVar(0.5f);
        // Replaces the helper's seed, and must come before the update, where the lives are drawn.
        system->setSeed(seed);
        system->update(kFrame);
        std::vector<float> result;
        for (const ParticleSystem::Particle& p : system->getParticles()) result.push_back(p.life);
        return result;
    };
    // The same seed on two separate systems must agree, so the random state cannot be shared
    // between systems.
    EXPECT_EQ(lives(7), lives(7));
    EXPECT_NE(lives(7), lives(8));
}

TEST(ParticleSystem, ParticlesMoveByAngleGravityAndAccelerationsAndChangeSizeOverLife) {
    // Born at the emitter's origin, then two steps of 0.5 s (the first one leaves the
    // radial direction undefined, the second has it pointing along +x).
    struct Case {
        const char* name;
        float angle, speed;
        Point gravity;
        float radial, tangential;
        float endSize;
        Point position;
        float size;
    } cases[] = {
        {"right", 0, 10, {}, 0, 0, 0, {10, 0}, 2},
        {"up", 90, 10, {}, 0, 0, ParticleSystem::kSizeSameAsStart, {0, 10}, 4},
        {"left, falling", 180, 10, {0, -4}, 0, 0, 8, {-10, -3}, 6},
        {"radial pushes away", 0, 10, {}, 4, 0, 0, {11, 0}, 2},
        {"tangential turns counter-clockwise", 0, 10, {}, 0, 4, 0, {10, 1}, 2},
    };
    // Velocity changes before position in each step. With gravity -4 the vertical speed is -2,
    // then -4, so half a second at each gives -1 - 2 = -3. Radial acceleration acts in the second
    // step only: the speed rises to 12 and x goes 5 + 6 = 11. Tangential likewise gives an upward
    // speed of 2 and y 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = makeSystem(1, 1, 2.0f);
        system->setPositionType(ParticlePositionType::Grouped);
        system->setAngle(c.angle);
        system->setSpeed(c.speed);
        system->setGravity(c.gravity);
        system->setRadialAccel(c.radial);
        system->setTangentialAccel(c.tangential);
        system->setStartSize(4);
        system->setEndSize(c.endSize);
        // At rate 1 this step brings the single particle to birth with age 0. The capacity of 1
        // prevents a second one when the next second is over.
        system->update(1.0f);
        system->update(0.5f);
        system->update(0.5f);
        ASSERT_EQ(system->getParticleCount(), 1u);
        const ParticleSystem::Particle& p = system->getParticles()[0];
        EXPECT_TRUE(p.position.fuzzyEquals(c.position, 1e-4f)) << p.position.x << ", " << p.position.y;
        // The particle is 1 s into a life of 2 s, so its size is half way: 4 to 0 gives 2, 4 to 8
        // gives 6, and "same as start" stays at 4.
        EXPECT_NEAR(p.size, c.size, 1e-5f);
    }
}

// ---- drawing -------------------------------------------------------------------

TEST(ParticleSystem, AParticleShowsItsStartColourAtBirthAndMovesTowardItsEndColourOverLife) {
    REQUIRE_GL();
    // Half of 255 is 127.5, hence 128. In the fading cases the colour (1, 0.75, 0.5) times alpha
    // 0.5 gives 127.5, 95.6 and 63.75, hence 128, 96 and 64.
    struct Case {
        const char* name;
        Color4F start, end;
        float age;
        BlendFunc blend;
        Color4B expected;
    } cases[] = {
        {"at birth", {1, 0, 0, 1}, {0, 0, 1, 1}, 0, BlendFunc::premultiplied(), kRed},
        {"half way", {1, 0, 0, 1}, {0, 0, 1, 1}, 0.5f, BlendFunc::premultiplied(), {128, 0, 128, 255}},
        // A burst fading to transparent white: colour (1, 0.75, 0.5) at alpha 0.5, premultiplied.
        {"fading, premultiplied", {1, 0.5f, 0, 1}, {1, 1, 1, 0}, 0.5f, BlendFunc::premultiplied(), {128, 96, 64, 128}},
        // The same with straight alpha: the colour stays straight, the blend scales it once and
        // alpha arrives unsquared, so the target holds what the premultiplied case wrote.
        {"fading, straight", {1, 0.5f, 0, 1}, {1, 1, 1, 0}, 0.5f, BlendFunc::straightAlpha(), {128, 96, 64, 128}},
    };
    Texture2D* white = makeSolidTexture(4, 4, kWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = makeSystem(1, 1, 1);
        system->setStartColor(c.start);
        system->setEndColor(c.end);
        // This choice must survive setTexture() on the next line, which picks a blend only while
        // none has been set.
        system->setBlendFunc(c.blend);
        system->setTexture(white);
        system->setStartSize(4);
        system->setPosition(4, 4);
        // One second at rate 1 gives a newborn particle; a second update of zero length is left
        // out for the cases at birth.
        system->update(1.0f);
        if (c.age > 0) system->update(c.age);

        // The quad covers (2, 2)-(6, 6): columns and rows 2 to 5.
        Image* image = drawInto(8, 8, system);
        // All 64 pixels are checked, so a quad of the wrong size or place fails as surely as one
        // of the wrong colour. The tolerance of 2 absorbs rounding in shader and blend.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
                ASSERT_TRUE(nearColour(pixelAt(image, x, y), inside ? c.expected : kClear, 2))
                    << "pixel " << x << ", " << y;
            }
    }
}

TEST(ParticleSystem, SpinTurnsTheQuadClockwiseAroundTheParticleAndGoesFromStartToEndSpin) {
    REQUIRE_GL();
    // Pixels are listed row by row. A clockwise quarter turn carries the lower left blue to the
    // upper left and the upper left red to the upper right, which gives blue, red, white, green.
    const std::vector<Color4B> upright = {kRed, kGreen, kBlue, kWhite};
    const std::vector<Color4B> quarterTurn = {kBlue, kRed, kWhite, kGreen};
    struct Case {
        // The last case starts upright and ends at 180 degrees; at half its life it must stand at
        // 90, the same picture as the constant quarter turn.
        float startSpin, endSpin, age;
        const std::vector<Color4B>& expected;
    } cases[] = {{0, 0, 0, upright}, {90, 90, 0, quarterTurn}, {0, 180, 0.5f, quarterTurn}};
    Texture2D* texture = makeTexture(2, 2, upright);
    for (const Case& c : cases) {
        SCOPED_TRACE("spin " + std::to_string(c.startSpin) + " to " + std::to_string(c.endSpin));
        ParticleSystem* system = makeSystem(1, 1, 1);
        system->setTexture(texture);
        // A quad of side 2 centred on (1, 1) fills the target exactly, one texel to a pixel, so
        // the colours can be compared without a tolerance.
        system->setStartSize(2);
        system->setStartSpin(c.startSpin);
        system->setEndSpin(c.endSpin);
        system->setPosition(1, 1);
        system->update(1.0f);
        if (c.age > 0) system->update(c.age);
        Image* image = drawInto(2, 2, system);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(image, i % 2, i / 2), c.expected[i]) << "pixel " << i;
    }
}

TEST(ParticleSystem, ThePositionTypeDecidesWhetherMovingTheEmitterOrItsParentCarriesTheParticles) {
    REQUIRE_GL();
    // The types differ in what a live particle stays fixed to. Free ones ignore both moves,
    // relative ones follow the parent but not the emitter, and grouped ones follow either.
    struct Case {
        ParticlePositionType type;
        const char* name;
        bool moveParent;   // otherwise the emitter moves
        bool carried;
    } cases[] = {
        {ParticlePositionType::Free, "free, emitter moves", false, false},
        {ParticlePositionType::Free, "free, parent moves", true, false},
        {ParticlePositionType::Relative, "relative, emitter moves", false, false},
        {ParticlePositionType::Relative, "relative, parent moves", true, true},
        {ParticlePositionType::Grouped, "grouped, emitter moves", false, true},
        {ParticlePositionType::Grouped, "grouped, parent moves", true, true},
    };
    Texture2D* white = makeSolidTexture(2, 2, kWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        ParticleSystem* system = makeSystem(1, 1, 10);
        system->setPositionType(c.type);
        system->setTexture(white);
        system->setStartSize(2);
        system->setPosition(2, 2);
        parent->addChild(system);
        system->update(1.0f);   // born at (2, 2): columns 1 and 2

        Node* moved = c.moveParent ? parent : static_cast<Node*>(system);
        // No update runs between the move and the drawing, so the carrying must come from where
        // the particles are placed when drawn.
        moved->setPosition(moved->getPosition() + Point(6, 0));
        Image* image = drawInto(12, 4, parent);
        // The particle is looked for at its old column 1 and at its new column 1 + 6 = 7. Checking
        // both catches one that has vanished or is drawn twice.
        EXPECT_EQ(pixelAt(image, 1, 1), c.carried ? kClear : kWhite);
        EXPECT_EQ(pixelAt(image, 7, 1), c.carried ? kWhite : kClear);
    }
}

// ---- properties ----------------------------------------------------------------

TEST(ParticleSystem, TheBlendFollowsTheTexturesAlphaUntilItIsSet) {
    REQUIRE_GL();
    Image* straightImage = Image::createWithRawData(std::vector<uint8_t>(4, 255).data(), 1, 1, false);
    Texture2D* straight = Texture2D::createWithImage(straightImage);
    Texture2D* premultiplied =
        Texture2D::createWithImage(Image::createWithRawData(straightImage->getData(), 1, 1, true));

    ParticleSystem* system = ParticleSystem::create(1);
    system->setTexture(straight);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::straightAlpha());
    system->setTexture(premultiplied);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::premultiplied());

    system->setBlendFunc(GL_ONE, GL_ONE);
    system->setTexture(straight);
    EXPECT_EQ(system->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE}));
}

TEST(ParticleSystem, NegativeRatesLivesAndSizesAreRefusedWithADiagnosticAndTheOldValueStays) {
    // Setters and getters are held as callables taking the system first, so one loop serves every
    // property. NaN needs its own case: it compares false with everything, so a plain test for
    // "less than 0" would let it through.
    struct Case {
        const char* property;
        std::function<void(ParticleSystem*, float)> set;
        std::function<float(ParticleSystem*)> get;
        float bad;
    } cases[] = {
        {"emission rate", &ParticleSystem::setEmissionRate, &ParticleSystem::getEmissionRate, -3},
        {"emission rate", &ParticleSystem::setEmissionRate, &ParticleSystem::getEmissionRate,
         std::numeric_limits<float>::quiet_NaN()},
        {"life", &ParticleSystem::setLife, &ParticleSystem::getLife, -1},
        {"start size", &ParticleSystem::setStartSize, &ParticleSystem::getStartSize, -2},
        {"end size", &ParticleSystem::setEndSize, &ParticleSystem::getEndSize, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.bad));
        ParticleSystem* system = makeSystem(100, 10, 1);
        system->setTag(7);
        // A valid 3 goes in first, as the value that must survive. The capture starts after it, so
        // the log holds only what the refused call wrote.
        c.set(system, 3);
        testsupport::LogCapture log;
        c.set(system, c.bad);
        // The message has to name the node by its tag and the property, so that the report can be
        // traced to one system among many.
        EXPECT_TRUE(log.contains("node with tag 7: " + std::string(c.property))) << log.text();
        EXPECT_TRUE(log.contains("it stays 3")) << log.text();
        EXPECT_EQ(c.get(system), 3);
    }

    // The refused rate leaves emission running at the old one.
    ParticleSystem* system = makeSystem(100, 10, 1);
    testsupport::LogCapture log;
    system->setEmissionRate(-1);
    runFrames(system, 60);
    // Ten births in one second, and none has died yet: the oldest was born at 0.1 s and lives
    // until 1.1 s.
    EXPECT_EQ(system->getParticleCount(), 10u);

    // The end size's "same as start" value is no error.
    testsupport::LogCapture quiet;
    system->setEndSize(ParticleSystem::kSizeSameAsStart);
    EXPECT_EQ(system->getEndSize(), ParticleSystem::kSizeSameAsStart);
    // This capture began after the refused rate above, so an empty text means that the special
    // value itself raised no message.
    EXPECT_EQ(quiet.text(), "");
}
