#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "numeric/MathFuns.h"
#include "prob/RNGenerator.h"
#include "reliability/ImportanceSampling.h"
#include "reliability/SubsetSimulation.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

// A limit state that only counts its calls (the sampling runs are long).
class CountingLimitState : public Fnc {
public:
    explicit CountingLimitState(std::function<double(const dVector&)> g) : value(std::move(g)) {}
    long long calls = 0;
    double fnc(double x) override { return x; }
    double argfnc(double x) override { return x; }
    double fnc(const dVector& x) override
    {
        ++calls;
        return value(x);
    }

private:
    std::function<double(const dVector&)> value;
};

// Statistics of the estimates of many independent runs.
struct Spread {
    double mean = 0, sd = 0, meanReportedCov = 0;
    void of(const std::vector<double>& values, const std::vector<double>& covs)
    {
        double n = static_cast<double>(values.size()), s = 0, s2 = 0, c = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            s += values[i];
            s2 += values[i] * values[i];
            c += covs[i];
        }
        mean = s / n;
        sd = std::sqrt((s2 - s * s / n) / (n - 1));
        meanReportedCov = c / n;
    }
    double standardError(size_t runs) const { return sd / std::sqrt(static_cast<double>(runs)); }
    double observedCov() const { return sd / mean; }
};

// The estimates of runs independent calls, the generator seeded apart by
// seedStep for each.
Spread OverSeeds(int runs, double seedStep, const std::function<SimulationEstimate(RNGenerator&)>& method)
{
    std::vector<double> estimates, covs;
    RNGenerator R;
    for (int seed = 1; seed <= runs; ++seed) {
        R.init(seed * seedStep);
        SimulationEstimate e = method(R);
        estimates.push_back(e.mean);
        covs.push_back(e.cov);
    }
    Spread s;
    s.of(estimates, covs);
    return s;
}

// The mean within three standard errors of pf; the mean reported c.o.v.
// within factor of the observed one, when factor is given.
void ExpectAgreement(const Spread& s, int runs, double pf, double factor, const char* name)
{
    EXPECT_NEAR(s.mean, pf, 3 * s.standardError(static_cast<size_t>(runs))) << name;
    if (factor <= 0) return;
    EXPECT_GT(s.meanReportedCov / s.observedCov(), 1 / factor) << name;
    EXPECT_LT(s.meanReportedCov / s.observedCov(), factor) << name;
}

}  // namespace

// G = beta - y1 over two standard normals has pf = Phi(-beta) exactly; the
// parabolic bowl G = 3 - y3 + 0.1 (y1^2 + y2^2) has pf = 8.0419584e-4
// (mpmath quadrature of E[Phi(-3 - 0.1 S)], S ~ chi-square(2)). Centred at
// the design point, 200 runs of 500 draws each: the mean of the estimates is
// within three standard errors of the exact pf, and the c.o.v. each run
// reports matches the spread of the estimates to a factor of 1.5.
TEST(ImportanceSampling, UnbiasedWithHonestCov)
{
    struct Case {
        const char* name;
        int n;
        std::function<double(const dVector&)> g;
        std::vector<double> centre;
        double pf;
    } cases[] = {
        {"plane 1e-3",
         2,
         [](const dVector& x) { return 3.090232 - x[0]; },
         {3.090232, 0},
         NormalCDF(-3.090232)},
        {"plane 1e-5",
         2,
         [](const dVector& x) { return 4.264891 - x[0]; },
         {4.264891, 0},
         NormalCDF(-4.264891)},
        {"plane 1e-7",
         2,
         [](const dVector& x) { return 5.199338 - x[0]; },
         {5.199338, 0},
         NormalCDF(-5.199338)},
        {"bowl",
         3,
         [](const dVector& x) { return 3 - x[2] + 0.1 * (x[0] * x[0] + x[1] * x[1]); },
         {0, 0, 3},
         8.04195835806618e-4},
    };
    const int runs = 200, draws = 500;
    for (const Case& c : cases) {
        IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
        if (c.n == 3) v = IndependentJar{{"Normal", {0, 1}}, {"Normal", {0, 1}}, {"Normal", {0, 1}}};
        CountingLimitState G(c.g);
        dVector y0(c.n);
        for (int i = 0; i < c.n; ++i) y0[i] = c.centre[i];
        Spread s = OverSeeds(runs, 7919.0, [&](RNGenerator& R) {
            SimulationEstimate e = ImportanceSampling(G, v.jar, R, y0, 0.0, draws);
            EXPECT_EQ(e.simulations, draws);
            return e;
        });
        ExpectAgreement(s, runs, c.pf, 1.5, c.name);
    }
}

// The stop of MonteCarlo: after more than 100 draws once the target is met;
// a centre of the wrong size draws nothing.
TEST(ImportanceSampling, StopsAtTheTargetAndRefusesAWrongCentre)
{
    ConsoleRecorder console;
    IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
    CountingLimitState G([](const dVector& x) { return 3 - x[0]; });
    RNGenerator R;
    R.init(11);
    SimulationEstimate e = ImportanceSampling(G, v.jar, R, Vec({3, 0}), 0.05, 100000);
    EXPECT_GT(e.simulations, 100);
    EXPECT_LT(e.simulations, 2000);
    EXPECT_LT(e.cov, 0.05);
    EXPECT_EQ(G.calls, e.simulations);
    EXPECT_NEAR(e.mean, NormalCDF(-3.0), 4 * e.cov * e.mean);
    EXPECT_NEAR(e.stdv, e.cov * e.mean * std::sqrt(e.simulations), 1e-12);

    // The same seed repeats the run exactly.
    R.init(11);
    SimulationEstimate again = ImportanceSampling(G, v.jar, R, Vec({3, 0}), 0.05, 100000);
    EXPECT_EQ(again.mean, e.mean);
    EXPECT_EQ(again.simulations, e.simulations);
    EXPECT_EQ(console.take(), "");

    e = ImportanceSampling(G, v.jar, R, Vec({3}), 0.05, 1000);
    EXPECT_EQ(e.simulations, 0);
    EXPECT_TRUE(std::isnan(e.mean));
    EXPECT_EQ(console.take(),
              "ImportanceSampling Error: the centre has 1 coordinates, the jar 2 variables.\n");
}

// Subset simulation of the planes and of G = 23.3 - (X1 + ... + X5) over unit
// exponentials (pf = Q(5, 23.3) = 1.1163e-6 of the Gamma law, mpmath), 100
// runs of N = 500 and p0 = 0.1: the mean of the estimates within three
// standard errors of the exact pf, and Au and Beck's c.o.v. within a factor
// 2 of the spread (it leaves out the correlation between levels). At 1e-7 on
// a plane the chains cross a shell of width 1/beta and the estimates are
// heavy-tailed: their spread is about 2.5 times the estimate (measured over
// 200 runs in 1, 2 and 10 dimensions), so only the mean is asked there.
TEST(SubsetSimulation, UnbiasedWithinTheAuBeckCov)
{
    struct Case {
        const char* name;
        int n;
        std::function<double(const dVector&)> g;
        double pf;
        bool covAsked;
    } cases[] = {
        {"plane 1e-3", 2, [](const dVector& x) { return 3.090232 - x[0]; }, NormalCDF(-3.090232), true},
        {"plane 1e-7", 2, [](const dVector& x) { return 5.199338 - x[0]; }, NormalCDF(-5.199338), false},
        {"exponentials 1e-6", 5,
         [](const dVector& x) {
             double s = 0;
             for (int i = 0; i < x.size; ++i) s += x[i];
             return 23.3 - s;
         },
         1.11633301087911e-6, true},
    };
    const int runs = 100;
    for (const Case& c : cases) {
        IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
        if (c.n == 5)
            v = IndependentJar{{"Exponential", {1}},
                               {"Exponential", {1}},
                               {"Exponential", {1}},
                               {"Exponential", {1}},
                               {"Exponential", {1}}};
        CountingLimitState G(c.g);
        Spread s = OverSeeds(runs, 104729.0, [&](RNGenerator& R) {
            long long before = G.calls;
            SimulationEstimate e = SubsetSimulation(G, v.jar, R, 500, 0.1);
            EXPECT_EQ(G.calls - before, e.simulations);
            EXPECT_DOUBLE_EQ(e.stdv, e.mean * e.cov);
            return e;
        });
        ExpectAgreement(s, runs, c.pf, c.covAsked ? 2.0 : 0.0, c.name);
    }
}

// The levels' bookkeeping on a case with a known course: G = 2.575829 - y1
// (pf 0.005) has its thresholds near the 10% and 1% quantiles, 1.28 and 2.33,
// before the third level reaches 0: at most 1000 + 2 x 100 chains x 9 steps
// calls, fewer by the steps whose every component was refused (in two
// dimensions about one in ten), which need no call. The same seed repeats
// the run; p0 outside (0, 0.5) is 0.1.
TEST(SubsetSimulation, CallsSeedsAndDefaults)
{
    ConsoleRecorder console;
    IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
    CountingLimitState G([](const dVector& x) { return 2.575829 - x[0]; });
    RNGenerator R;
    R.init(3);
    SimulationEstimate a = SubsetSimulation(G, v.jar, R, 1000, 0.1);
    EXPECT_LE(a.simulations, 2800);
    EXPECT_GT(a.simulations, 2400);
    EXPECT_EQ(G.calls, a.simulations);
    EXPECT_NEAR(a.mean, 0.005, 4 * a.cov * 0.005);
    R.init(3);
    SimulationEstimate b = SubsetSimulation(G, v.jar, R, 1000, 0.7);
    EXPECT_EQ(b.mean, a.mean);
    EXPECT_EQ(b.cov, a.cov);
    EXPECT_TRUE(std::isnan(SubsetSimulation(G, v.jar, R, 1, 0.1).mean));
    EXPECT_EQ(console.take(), "");
}

// Au and Beck's factor: chains that never move have rho(k) = 1 for every
// lag, so gamma = 2 sum (1 - k/Ns) = Ns - 1; independent alternation gives 0
// on average and a strictly alternating chain a negative factor.
TEST(SubsetSimulation, ChainCorrelationFactor)
{
    std::vector<char> stuck = {1, 1, 1, 1, 0, 0, 0, 0};  // two chains of 4
    EXPECT_NEAR(chainCorrelationFactor(stuck, 2, 4, 0.5), 3.0, 1e-12);
    std::vector<char> alternating = {1, 0, 1, 0, 0, 1, 0, 1};
    EXPECT_LT(chainCorrelationFactor(alternating, 2, 4, 0.5), 0.0);
}
