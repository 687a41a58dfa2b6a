#include <gtest/gtest.h>

#include <cmath>

#include "prob/RNGenerator.h"

namespace {

// The generator in its defining double-arithmetic form (fmod on every step),
// to hold the integer form against.
class FmodGenerator {
public:
    explicit FmodGenerator(double seed) : state(seed)
    {
        for (float& slot : table) {
            state = std::fmod(16807.0 * state, 2147483647.0);
            slot = static_cast<float>(state / 2147483711.0);
        }
    }
    double random()
    {
        state = std::fmod(16807.0 * state, 2147483647.0);
        int j = static_cast<int>(std::fmod(state, 128.0));
        double r = table[j];
        table[j] = static_cast<float>(state / 2147483711.0);
        return r;
    }

private:
    double state;
    float table[128];
};

}  // namespace

TEST(RNGenerator, SeedOneGivesThePublishedSequence)
{
    // The first two are the documented values (1269406752 / 2147483711 from
    // slot 94, then slot 50); the rest were computed with python3 from the
    // same definition. Deviates are single precision, so they compare exactly.
    const double expected[] = {0.5911135673522949,  0.7664947509765625,  0.7147099375724792,
                               0.27490684390068054, 0.26931726932525635, 0.9409798979759216};
    RNGenerator g;
    g.init(1.0);
    for (double e : expected) EXPECT_EQ(g.random(), e);
    EXPECT_EQ(static_cast<float>(0.5911135673522949), 0.59111357f);
    EXPECT_EQ(static_cast<float>(0.7664947509765625), 0.76649475f);
}

TEST(RNGenerator, DeviatesHaveSinglePrecision)
{
    RNGenerator g;
    g.init(777.0);
    for (int i = 0; i < 1000; ++i) {
        double u = g.random();
        EXPECT_EQ(u, static_cast<double>(static_cast<float>(u)));
        EXPECT_GT(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
}

TEST(RNGenerator, SeedsOutOfRangeGiveTheSequenceOfTwo)
{
    RNGenerator reference;
    reference.init(2.0);
    double first[5];
    for (double& x : first) x = reference.random();
    for (double seed : {0.0, -5.0, 0.5, 3e9, 2147483647.0, std::nan("")}) {
        RNGenerator g;
        g.init(seed);
        for (double x : first) EXPECT_EQ(g.random(), x) << "seed " << seed;
    }
    RNGenerator top;  // the largest valid seed is kept
    top.init(2147483646.0);
    EXPECT_NE(top.random(), first[0]);
}

constexpr double STATE128 = 515204530.0;

TEST(RNGenerator, InitRestartsAndReturnsTheState)
{
    RNGenerator g;
    // After the 128 table states of seed 1 the state is 16807^128 mod (2^31 - 1)
    // (python3 pow(16807, 128, 2147483647)).
    EXPECT_EQ(g.init(1.0), STATE128);
    double u1 = g.random(), u2 = g.random();
    EXPECT_EQ(g.init(1.0), STATE128);
    EXPECT_EQ(g.random(), u1);
    EXPECT_EQ(g.random(), u2);
}

TEST(RNGenerator, VectorDrawContinuesTheStream)
{
    RNGenerator a, b;
    a.init(4242.0);
    b.init(4242.0);
    EXPECT_EQ(a.random(0).size, 0);
    EXPECT_EQ(a.random(-3).size, 0);
    dVector v = a.random(3);
    ASSERT_EQ(v.size, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], b.random());
    EXPECT_EQ(a.random(), b.random());
}

TEST(RNGenerator, IntegerFormMatchesFmodFormBitForBit)
{
    // Three seeds, two million draws each: every state of the cycle passes the
    // shuffle, so a fault in the folding or the slot index shows at once.
    for (double seed : {1.0, 2147483646.0, 987654321.0}) {
        RNGenerator g;
        g.init(seed);
        FmodGenerator reference(seed);
        int mismatches = 0;
        for (int i = 0; i < 2000000; ++i)
            if (g.random() != reference.random()) ++mismatches;
        EXPECT_EQ(mismatches, 0) << "seed " << seed;
    }
}

TEST(RNGenerator, FractionalSeedFollowsFmodForm)
{
    RNGenerator g;
    g.init(1.5);
    FmodGenerator reference(1.5);
    // python3 over the same definition: 0.4114699065685272, 0.07525311410427094
    EXPECT_EQ(g.random(), 0.4114699065685272);
    EXPECT_EQ(g.random(), 0.07525311410427094);
    reference.random();
    reference.random();
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(g.random(), reference.random()) << i;
}

TEST(RNGenerator, ClockSeedIsReturnedBeforeCorrection)
{
    RNGenerator g;
    double seed = g.seedFromClock();
    EXPECT_EQ(seed, std::floor(seed));
    RNGenerator h;
    h.init(seed);  // corrected the same way when the clock gives 0
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.random(), h.random());
}
