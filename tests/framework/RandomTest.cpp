// The WELL1024a generator behind VelaUtil's random numbers: its recurrence,
// its first-use seeding, and the ranges of the functions built on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "framework/VelaUtil.h"

namespace {

// WELL1024a as published, one step written out word by word: the state is
// 32 words, M1 = 3, M2 = 24, M3 = 10; MAT0POS(t, v) = v ^ (v >> t) and
// MAT0NEG(-t, v) = v ^ (v << t).
struct ReferenceWell {
    uint32_t state[32];
    unsigned i = 0;

    uint32_t next() {
        uint32_t vrm1 = state[(i + 31) % 32];
        uint32_t v0 = state[i];
        uint32_t vm1 = state[(i + 3) % 32];
        uint32_t vm2 = state[(i + 24) % 32];
        uint32_t vm3 = state[(i + 10) % 32];
        uint32_t z0 = vrm1;
        uint32_t z1 = v0 ^ (vm1 ^ (vm1 >> 8));
        uint32_t z2 = (vm2 ^ (vm2 << 19)) ^ (vm3 ^ (vm3 << 14));
        state[i] = z1 ^ z2;                                                                // newV1
        state[(i + 31) % 32] = (z0 ^ (z0 << 11)) ^ (z1 ^ (z1 << 7)) ^ (z2 ^ (z2 << 13));   // newV0
        i = (i + 31) % 32;
        return state[i];
    }
    // What random_raw(1) answers for the next word.
    float nextFraction() { return static_cast<float>(next() / 4294967296.0); }
};

ReferenceWell countingState(unsigned index) {
    ReferenceWell well;
    for (unsigned k = 0; k < 32; ++k) well.state[k] = k + 1;
    well.i = index;
    return well;
}

// The first-use fill from a C library seed.
ReferenceWell seededFromCLibrary(unsigned seed) {
    ReferenceWell well;
    std::srand(seed);
    for (uint32_t& word : well.state) {
        uint32_t first = static_cast<uint32_t>(std::rand());
        uint32_t second = static_cast<uint32_t>(std::rand());
        word = (first << 16) ^ second;
    }
    return well;
}

void useState(const ReferenceWell& well) { VelaUtil::setRandomState(well.state, well.i); }

}   // namespace

TEST(Random, StepsFollowTheWell1024aRecurrenceFromAnyIndex) {
    // The first words from the counting state, worked out by hand from the recurrence.
    ReferenceWell pinned = countingState(0);
    EXPECT_EQ(pinned.next(), 0x58C982B7u);
    EXPECT_EQ(pinned.next(), 0x6CC8E0B9u);
    EXPECT_EQ(pinned.next(), 0x4001CD3Bu);

    for (unsigned index : {0u, 5u, 31u}) {
        ReferenceWell reference = countingState(index);
        useState(reference);
        // Enough steps to wrap the index around the state several times.
        for (int step = 0; step < 200; ++step)
            ASSERT_EQ(VelaUtil::random_raw(1), reference.nextFraction()) << "index " << index << ", step " << step;
    }
}

TEST(Random, SeedingFillsEachWordFromTwoCLibraryDraws) {
    VelaUtil::seedRandomWithCLibrary(20240607);
    ReferenceWell reference = seededFromCLibrary(20240607);
    for (int step = 0; step < 64; ++step) ASSERT_EQ(VelaUtil::random_raw(1), reference.nextFraction()) << step;
}

TEST(Random, FirstUseSeedsFromTheTimeInSeconds) {
    VelaUtil::forgetRandomSeed();
    std::time_t before = std::time(nullptr);
    std::vector<float> drawn = {VelaUtil::random_raw(1), VelaUtil::random_raw(1), VelaUtil::random_raw(1)};
    std::time_t after = std::time(nullptr);

    bool matched = false;
    for (std::time_t t = before; t <= after && !matched; ++t) {
        ReferenceWell reference = seededFromCLibrary(static_cast<unsigned>(t));
        matched =
            std::vector<float>{reference.nextFraction(), reference.nextFraction(), reference.nextFraction()} == drawn;
    }
    EXPECT_TRUE(matched);
}

TEST(Random, ScaledValuesStayBelowTheirBoundEvenForTheLargestWord) {
    // All zero but the last word, chosen so that the next word is 0xFFFFFFFF:
    // the fraction closest to 1 the generator can give.
    uint32_t state[32] = {};
    state[31] = 0xFFC007FFu;
    auto fromLargestWord = [&state](auto draw) {
        VelaUtil::setRandomState(state, 0);
        return draw();
    };
    EXPECT_LT(fromLargestWord([] { return VelaUtil::random_raw(1); }), 1.0f);
    EXPECT_GT(fromLargestWord([] { return VelaUtil::random_raw(1); }), 0.99f);
    EXPECT_EQ(fromLargestWord([] { return VelaUtil::random_int(1); }), 0);
    EXPECT_EQ(fromLargestWord([] { return VelaUtil::random_int(1000); }), 999);
    EXPECT_EQ(fromLargestWord([] { return VelaUtil::random_int(2147483647); }), 2147483646);
}

TEST(Random, EveryFunctionKeepsToItsRange) {
    VelaUtil::seedRandomWithCLibrary(7);
    std::vector<int> seen(6, 0);
    for (int draw = 0; draw < 2000; ++draw) {
        ASSERT_EQ(VelaUtil::random_int(1), 0);
        ASSERT_EQ(VelaUtil::random(2, 2), 2.0f);
        int slot = VelaUtil::random_int(6);
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, 6);
        ++seen[slot];
        float x = VelaUtil::random(10, 20);
        ASSERT_GE(x, 10.0f);
        ASSERT_LT(x, 20.0f);
        float y = VelaUtil::random(-4);
        ASSERT_LE(y, 0.0f);
        ASSERT_GT(y, -4.0f);
    }
    for (int count : seen) EXPECT_GT(count, 200);   // about 333 each: every value comes up
}

TEST(Random, FromTimeIsTheMicrosecondClockModuloN) {
    for (int draw = 0; draw < 100; ++draw) {
        int value = VelaUtil::random_int_from_time(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
    }
    // Microseconds: two readings a few milliseconds apart differ by thousands.
    int64_t first = VelaUtil::random_int_from_time(1 << 30);
    int64_t start = VelaUtil::getMillisecondNow();
    while (VelaUtil::getMillisecondNow() < start + 3) {}
    int64_t second = VelaUtil::random_int_from_time(1 << 30);
    int64_t elapsed = (second - first + (1 << 30)) % (1 << 30);
    EXPECT_GE(elapsed, 2000);
    EXPECT_LT(elapsed, 1000000);
}
