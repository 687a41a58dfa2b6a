#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "prob/RNGenerator.h"
#include "prob/Var.h"
#include "tests/prob/ProbTestSupport.h"

namespace {

// A discrete variable whose masses on first, first + 1, ... come from a table;
// every other value has mass 0. Counts the mass evaluations.
struct MassTable {
    std::unique_ptr<DiscreteVar> var = std::make_unique<DiscreteVar>();
    LambdaFnc* fnc;
    MassTable(std::vector<double> masses, int first = 0)
    {
        fnc = new LambdaFnc([masses, first](double x, const dVector&) {
            double k = x - first;
            if (k < 0 || k >= static_cast<double>(masses.size())) return 0.0;
            return masses[static_cast<size_t>(k)];
        });
        var->define(first, first + static_cast<double>(masses.size()) - 1, dVector(), fnc, nullptr, nullptr);
    }
    double draw(RNGenerator& g, int a, int b, int N) { return var->ggdt(g, a, b, N); }
};

RNGenerator seeded(double seed)
{
    RNGenerator g;
    g.init(seed);
    return g;
}

}  // namespace

TEST(Ggdt, TwoPointLawSplitsTheDeviateAtTheFirstMass)
{
    MassTable law({0.7, 0.3});
    RNGenerator g = seeded(17.0), twin = seeded(17.0);
    for (int i = 0; i < 2000; ++i) {
        double u = twin.random();
        ASSERT_EQ(law.draw(g, 0, 1, 2), u <= 0.7 ? 0.0 : 1.0) << u;
    }
}

TEST(Ggdt, GuideTableFindsTheInverseOfTheCumulativeSums)
{
    // 1024 masses of 2^-10: the sums i / 1024 are exact, L = trunc(ln 1024 - 1)
    // = 5, and the value for U is ceil(1024 U) - 1.
    MassTable law(std::vector<double>(1024, 1.0 / 1024), 100);
    RNGenerator g = seeded(5.0), twin = seeded(5.0);
    for (int i = 0; i < 5000; ++i) {
        double u = twin.random();
        ASSERT_EQ(law.draw(g, 100, 1123, 1024), 100 + std::ceil(1024 * u) - 1) << u;
    }
}

// A table longer than the draw keeps in memory: the sums are walked again up
// to the deviate, and give the value the kept table would (2^21 masses of
// 2^-21, whose sums are exact), with each mass evaluated once per walk.
TEST(Ggdt, LongTableIsWalkedAgainInsteadOfKept)
{
    const int n = 1 << 21;
    MassTable law(std::vector<double>(n, std::ldexp(1.0, -21)), -7);
    RNGenerator g = seeded(41.0), twin = seeded(41.0);
    for (int i = 0; i < 20; ++i) {
        double u = twin.random(), value = -7 + std::ceil(n * u) - 1;
        law.fnc->calls = 0;
        ASSERT_EQ(law.draw(g, -7, n - 8, n), value) << u;
        EXPECT_EQ(law.fnc->calls, n + (value + 7) + 1) << u;
    }
}

TEST(Ggdt, UnequalMassesAreDrawnInProportion)
{
    const std::vector<double> masses = {0.05, 0.3, 0.1, 0.25, 0.2, 0.1};
    MassTable law(masses);
    RNGenerator g = seeded(123.0), twin = seeded(123.0);
    for (int i = 0; i < 5000; ++i) {
        double u = twin.random(), c = 0;
        int expected = 0;
        for (double m : masses) {
            c += m;
            if (u <= c) break;
            ++expected;
        }
        ASSERT_EQ(law.draw(g, 0, 5, 6), expected) << u;
    }
}

TEST(Ggdt, NegligibleHeadIsNeverDrawn)
{
    // The sum reaches 1e-9 at value 2; the values before it never come, and
    // the table holds 2 and 3 in the proportion 3 : 7.
    MassTable law({1e-10, 4e-10, 0.3, 0.7 - 5e-10});
    RNGenerator g = seeded(3.0), twin = seeded(3.0);
    for (int i = 0; i < 3000; ++i) {
        double u = twin.random();
        ASSERT_EQ(law.draw(g, 0, 3, 4), u <= 0.3 / (1 - 5e-10) ? 2.0 : 3.0) << u;
    }
}

TEST(Ggdt, ErrorCodes)
{
    ConsoleRecorder console;
    RNGenerator g = seeded(11.0);
    const struct {
        std::vector<double> masses;
        int b, N;
        const char* report;
        double result;
    } cases[] = {
        // The table of 2 cannot hold the values up to the total; the sums
        // beyond it do reach it.
        {{0.2, 0.2, 0.2, 0.2, 0.2}, 4, 2, "ggdt error: code = 129\n", 1},
        // ... and here they stop growing 10 values after the last mass.
        {{0.2, 0.2, 0.2}, 2, 2, "ggdt error: code = 130\n", 1},
        // The last two sums add to 2.1: the last entry is dropped, and the
        // first value takes everything.
        {{0.6, 1.5}, 1, 2, "ggdt error: code = 65\n", 0},
        // No mass reaches 1e-9 in the range (or in the table).
        {{0, 0, 0}, 2, 3, "ggdt error: code = 131\n", 1},
    };
    for (const auto& c : cases) {
        MassTable law(c.masses);
        EXPECT_EQ(law.draw(g, 0, c.b, c.N), c.result) << c.report;
        EXPECT_EQ(console.take(), c.report);
    }
}

TEST(Ggdt, AllZeroMassesEndAtTheRangeOrTheTable)
{
    ConsoleRecorder console;
    RNGenerator g = seeded(1.0);
    MassTable law({0.0});
    EXPECT_EQ(law.draw(g, 0, 9, 3), 1.0);  // the range is the longer bound
    EXPECT_EQ(law.fnc->calls, 10);
    law.fnc->calls = 0;
    EXPECT_EQ(law.draw(g, 0, 2, 40), 1.0);  // the table is
    EXPECT_EQ(law.fnc->calls, 40);
    EXPECT_EQ(console.take(), "ggdt error: code = 131\nggdt error: code = 131\n");
}

TEST(Ggdt, OnePointLawYieldsItsValueWithoutReport)
{
    ConsoleRecorder console;
    MassTable law({0, 0, 1}, 3);  // all mass on 5
    for (int N : {-2, 0, 1, 2, 3, 50}) {
        RNGenerator g = seeded(8.0), twin = seeded(8.0);
        EXPECT_EQ(law.draw(g, 3, 5, N), 5.0) << N;
        twin.random();  // one deviate per draw, as for every other law
        EXPECT_EQ(g.random(), twin.random()) << N;
    }
    EXPECT_EQ(console.take(), "");
}

TEST(Ggdt, SmallCapacityFollowsTheSumsBeyondTheRange)
{
    // A capacity of 1 holds only the first value; its mass 0.5 falls short of
    // the total, so the sums continue from b + 1 (code 129 or 130, result 1).
    ConsoleRecorder console;
    MassTable law({0.5, 0.5});
    RNGenerator g = seeded(2.0);
    EXPECT_EQ(law.draw(g, 0, 0, 1), 1.0);
    EXPECT_EQ(console.take(), "ggdt error: code = 129\n");
    EXPECT_EQ(law.draw(g, 0, 1, 1), 1.0);
    EXPECT_EQ(console.take(), "ggdt error: code = 130\n");
}

TEST(Ggdt, OpenEndGrowsTheTableAsNeeded)
{
    ConsoleRecorder console;
    // Geometric masses 2^-k on 1, 2, ...: the table needs about 30 entries.
    auto v = std::make_unique<DiscreteVar>();
    v->define(1, 1e30, dVector(), new LambdaFnc([](double x, const dVector&) {
                  return x < 1 ? 0 : std::ldexp(1.0, -static_cast<int>(x));
              }),
              nullptr, nullptr);
    RNGenerator g = seeded(77.0);
    double total = 0;
    for (int i = 0; i < 4000; ++i) total += v->random(g);
    EXPECT_NEAR(total / 4000, 2.0, 0.15);  // mean 2, sd sqrt(2)/sqrt(4000) = 0.022
    // Masses that stop at 0.5 in total: the sums stop growing (code 130).
    auto half = std::make_unique<DiscreteVar>();
    half->define(0, 1e30, dVector(),
                 new LambdaFnc([](double x, const dVector&) { return x == 3 ? 0.5 : 0.0; }), nullptr,
                 nullptr);
    EXPECT_EQ(half->random(g), 1.0);
    EXPECT_EQ(console.take(), "ggdt error: code = 130\n");
}

TEST(Ggdt, OpenEndsAreWalkedWithinBoundsWhateverTheMasses)
{
    // Masses that cannot be a law's, on an open end: all 0, a tiny constant
    // that would need 10^10 values to reach 1, and a constant above 1. Each
    // draw and each walk ends within its bound of calls, with a report,
    // instead of calling the function for every integer.
    struct Case {
        const char* name;
        double mass;
        double lo, hi;
    };
    const Case cases[] = {
        {"zero masses above 1", 0.0, 1, 1e30},
        {"tiny masses above 1", 1e-10, 1, 1e30},
        {"masses over 1 above 1", 0.5, 1, 1e30},
        {"zero masses below 1", 0.0, -1e30, 1},
        {"tiny masses below 1", 1e-10, -1e30, 1},
        {"masses over 1 below 1", 0.5, -1e30, 1},
    };
    // The open walk's and the empty head's limits, twice where an open lower
    // end is first walked down to its lowest mass.
    const int bound = 2 * ((1 << 24) + 4000000 + 100);
    for (const Case& c : cases) {
        ConsoleRecorder console;
        auto* fnc = new LambdaFnc([mass = c.mass](double, const dVector&) { return mass; });
        auto v = std::make_unique<DiscreteVar>();
        v->define(c.lo, c.hi, dVector(), fnc, nullptr, nullptr);
        RNGenerator g = seeded(3.0);
        v->random(g);
        EXPECT_LE(fnc->calls, bound) << c.name << ": draw";
        for (int op = 0; op < 3; ++op) {
            fnc->calls = 0;
            if (op == 0) v->cdf(5.0);
            if (op == 1) v->quantile(0.5);
            if (op == 2) v->mean();
            EXPECT_LE(fnc->calls, bound) << c.name << ": walk " << op;
        }
        EXPECT_NE(console.take(), "") << c.name;
    }
}
