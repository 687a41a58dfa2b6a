#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "numeric/MathFuns.h"
#include "prob/RNGenerator.h"
#include "reliability/ImportanceSampling.h"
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
        std::vector<double> estimates, covs;
        RNGenerator R;
        for (int seed = 1; seed <= runs; ++seed) {
            R.init(seed * 7919.0);
            SimulationEstimate e = ImportanceSampling(G, v.jar, R, y0, 0.0, draws);
            ASSERT_EQ(e.simulations, draws);
            estimates.push_back(e.mean);
            covs.push_back(e.cov);
        }
        Spread s;
        s.of(estimates, covs);
        EXPECT_NEAR(s.mean, c.pf, 3 * s.standardError(runs)) << c.name;
        EXPECT_GT(s.meanReportedCov / s.observedCov(), 1 / 1.5) << c.name;
        EXPECT_LT(s.meanReportedCov / s.observedCov(), 1.5) << c.name;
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
