#include "encoding/runtime_random.h"

#include <gtest/gtest.h>

namespace relicsmith {
namespace {

/// Whether two generators stand at the same point of their sequence: their
/// next draws agree (copies are drawn from, the generators stay as they are).
bool SameNextDraws(RuntimeRandom a, RuntimeRandom b) {
    for (int i = 0; i < 4; ++i) {
        if (a.Next() != b.Next()) return false;
    }
    return true;
}

// The first results the C runtime gives after srand(1) (and without any
// srand); any other sequence would give different item bytes for a seed.
TEST(RuntimeRandom, StartsAsSeedOneAndMatchesTheRuntimeSequence) {
    RuntimeRandom fresh;
    RuntimeRandom seeded;
    seeded.Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (const int nValue : expected) {
        EXPECT_EQ(fresh.Next(), nValue);
        EXPECT_EQ(seeded.Next(), nValue);
    }
}

TEST(RuntimeRandom, ResultsStayWithinFifteenBits) {
    RuntimeRandom rng;
    rng.Seed(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        const int nValue = rng.Next();
        ASSERT_GE(nValue, 0);
        ASSERT_LE(nValue, 32767);
    }
}

TEST(RuntimeRandom, IdentifierPutsTheFirstDrawOnTop) {
    RuntimeRandom draws;
    draws.Seed(1234);
    uint32_t nExpected = 0;
    for (int i = 0; i < 32; ++i) {
        nExpected = (nExpected << 1) | (static_cast<uint32_t>(draws.Next()) & 1u);
    }
    RuntimeRandom rng;
    rng.Seed(1234);
    EXPECT_EQ(rng.DrawIdentifier(), nExpected);
    EXPECT_TRUE(SameNextDraws(rng, draws));
}

TEST(RuntimeRandom, ProcessGeneratorIsOneInstance) { EXPECT_EQ(&ProcessRandom(), &ProcessRandom()); }

}  // namespace
}  // namespace relicsmith
