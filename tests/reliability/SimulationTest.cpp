#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/MathFuns.h"
#include "prob/RNGenerator.h"
#include "reliability/Simulation.h"
#include "support/RecordingHosts.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

// R - S with R ~ Normal(200, 20), S ~ Normal(150, 30): G is normal with mean
// 50 and standard deviation sqrt(400 + 900) = 36.06.
struct ResistanceLoad {
    IndependentJar v{{"Normal", {200, 20}}, {"Normal", {150, 30}}};
    LimitState G{[](const dVector& x) { return x[0] - x[1]; }};
};

struct McResult {
    int count, n;
    double cov, mean, stdv;
};

McResult RunMonteCarlo(Fnc& G, Vjar& V, RNGenerator& R, int n, double cov)
{
    McResult r{};
    r.n = n;
    r.cov = cov;
    r.count = MonteCarlo(G, V, R, r.n, r.cov, r.mean, r.stdv);
    return r;
}

}  // namespace

// 10^5 samples: the standard error of the mean is 36.06/sqrt(10^5) = 0.114,
// of the standard deviation 36.06/sqrt(2 * 10^5) = 0.081; five of them bound
// the estimates.
TEST(MonteCarlo, EstimatesTheMomentsOfALinearLimitState)
{
    ResistanceLoad c;
    RNGenerator R;
    R.init(12345);
    McResult r = RunMonteCarlo(c.G, c.v.jar, R, 100000, 0.0);
    EXPECT_EQ(r.count, 100000);
    EXPECT_EQ(r.n, 100000);
    EXPECT_NEAR(r.mean, 50.0, 5 * 0.114);
    EXPECT_NEAR(r.stdv, std::sqrt(1300.0), 5 * 0.081);
    // The coefficient reached is that of the mean estimate.
    EXPECT_NEAR(r.cov, r.stdv / std::sqrt(100000.0) / r.mean, 1e-12);
}

TEST(MonteCarlo, DrawsEachPointFromTheJarInTurn)
{
    ResistanceLoad c;
    RNGenerator R, replay;
    R.init(99);
    replay.init(99);
    McResult r = RunMonteCarlo(c.G, c.v.jar, R, 3, 0.0);
    ASSERT_EQ(c.G.points.size(), 3u);
    double sum = 0;
    for (const dVector& x : c.G.points) {
        dVector expected = c.v.jar.random(replay);
        EXPECT_EQ(x[0], expected[0]);
        EXPECT_EQ(x[1], expected[1]);
        sum += x[0] - x[1];
    }
    EXPECT_DOUBLE_EQ(r.mean, sum / 3);
}

// The early stop needs a coefficient below the target and more than 100
// simulations. With the target 0.05 it is met once 36.06/(50 sqrt(i)) < 0.05,
// near i = 208.
TEST(MonteCarlo, StopsEarlyOnlyAfterMoreThanAHundredSimulations)
{
    ResistanceLoad c;
    RNGenerator R;
    R.init(7);
    McResult loose = RunMonteCarlo(c.G, c.v.jar, R, 1000000, 10.0);
    EXPECT_EQ(loose.count, 101);
    EXPECT_EQ(loose.n, 101);
    EXPECT_LT(loose.cov, 10.0);

    McResult short_run = RunMonteCarlo(c.G, c.v.jar, R, 50, 10.0);
    EXPECT_EQ(short_run.count, 50);

    McResult target = RunMonteCarlo(c.G, c.v.jar, R, 1000000, 0.05);
    EXPECT_GT(target.count, 150);
    EXPECT_LT(target.count, 300);
    EXPECT_LT(target.cov, 0.05);
    EXPECT_NEAR(target.cov, target.stdv / std::sqrt(double(target.count)) / std::fabs(target.mean), 1e-12);
}

// Where G does not vary the loop never stops early (the running coefficient
// is never below the target), and what is returned is the estimate's true
// coefficient, never the target: 0 around a non-zero mean, +inf around 0 (an
// indicator that saw no failure), NaN when G was NaN.
TEST(MonteCarlo, UnvaryingFunctionsRunToTheLimitWithTheTrueCoefficient)
{
    const struct {
        const char* name;
        double value;
        double cov;
    } cases[] = {
        {"constant 5", 5.0, 0.0},
        {"no failure seen", 0.0, HUGE_VAL},
        {"NaN", std::nan(""), std::nan("")},
    };
    for (const auto& c : cases) {
        IndependentJar v{{"Normal", {0, 1}}};
        double value = c.value;
        LimitState G([value](const dVector&) { return value; });
        RNGenerator R;
        R.init(3);
        McResult r = RunMonteCarlo(G, v.jar, R, 500, 0.05);
        EXPECT_EQ(r.count, 500) << c.name;
        if (std::isnan(c.cov)) {
            EXPECT_TRUE(std::isnan(r.cov)) << c.name;
            EXPECT_TRUE(std::isnan(r.mean)) << c.name;
            EXPECT_TRUE(std::isnan(r.stdv)) << c.name;
        } else {
            EXPECT_EQ(r.cov, c.cov) << c.name;
            EXPECT_EQ(r.mean, c.value) << c.name;
            EXPECT_EQ(r.stdv, 0.0) << c.name;
        }
    }
}

// A constant whose sums round can leave var a hair below 0; the standard
// deviation is still 0, not the square root of a negative number.
TEST(MonteCarlo, RoundingResidueGivesZeroDeviation)
{
    IndependentJar v{{"Normal", {0, 1}}};
    // 1000 sums of 0.3 end with var = -1.2e-15 (checked in Python's floats).
    LimitState G([](const dVector&) { return 0.3; });
    RNGenerator R;
    R.init(3);
    McResult r = RunMonteCarlo(G, v.jar, R, 1000, 0.0);
    EXPECT_EQ(r.stdv, 0.0);
    EXPECT_NEAR(r.mean, 0.3, 1e-13);  // 1000 roundings of the running sum
}

TEST(MonteCarlo, NoSimulationBelowOne)
{
    ResistanceLoad c;
    RNGenerator R;
    R.init(5);
    double before = R.currentState();
    for (int n : {0, -3}) {
        McResult r = RunMonteCarlo(c.G, c.v.jar, R, n, 0.05);
        EXPECT_EQ(r.count, 0) << n;
        EXPECT_EQ(r.n, 0) << n;
        EXPECT_EQ(r.mean, 0.0) << n;
        EXPECT_EQ(r.stdv, 0.0) << n;
        EXPECT_EQ(r.cov, 0.05 + 1e-06) << n;
    }
    EXPECT_TRUE(c.G.points.empty());
    EXPECT_EQ(R.currentState(), before);
}

// Every variable's standard normal coordinate falls once in each of the N
// equal-probability strata; G = Phi(y1) + 2 Phi(y2) over standard normals
// exposes both strata indices in each value, recovered from the points.
TEST(LatinHypercube, EachVariableFillsEveryStratumOnce)
{
    IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
    LimitState G([](const dVector& x) { return x[0] + x[1]; });
    RNGenerator R;
    R.init(2024);
    const int N = 200;
    double cov = -1, mean = -1, stdv = -1;
    EXPECT_EQ(LatinHypercube(G, v.jar, R, N, cov, mean, stdv), N);
    ASSERT_EQ(G.points.size(), size_t(N));
    for (int i = 0; i < 2; ++i) {
        std::vector<int> hits(N, 0);
        for (const dVector& x : G.points) {
            // The quantile is of single precision: a point is not taken within
            // 1e-5 of a stratum's edge, which a uniform draw reaches rarely.
            double u = NormalCDF(x[i]) * N;
            int stratum = static_cast<int>(u);
            ASSERT_GT(std::fabs(u - std::round(u)), 1e-5) << "too near an edge to tell";
            ++hits[static_cast<size_t>(stratum)];
        }
        for (int s = 0; s < N; ++s)
            EXPECT_EQ(hits[static_cast<size_t>(s)], 1) << "variable " << i << ", stratum " << s;
    }
    // The moments are the population moments of the values evaluated.
    long double sum = 0, sum2 = 0;
    for (const dVector& x : G.points) sum += x[0] + x[1];
    long double m = sum / N;
    for (const dVector& x : G.points) sum2 += (x[0] + x[1] - m) * (x[0] + x[1] - m);
    EXPECT_NEAR(mean, double(m), 1e-12);
    EXPECT_NEAR(stdv, std::sqrt(double(sum2 / N)), 1e-12);
    EXPECT_NEAR(cov, stdv / (std::fabs(mean) * std::sqrt(double(N))), 1e-12 * cov);
}

// With N = 1 no exchange is drawn, and each coordinate is the quantile of
// one draw over the whole of (0, 1), variables in order.
TEST(LatinHypercube, SingleSimulation)
{
    IndependentJar v{{"Normal", {10, 2}}, {"Lognormal", {1, 0.5}}};
    LimitState G([](const dVector& x) { return x[0] * x[1]; });
    RNGenerator R, replay;
    R.init(77);
    replay.init(77);
    double cov = -1, mean = -1, stdv = -1;
    EXPECT_EQ(LatinHypercube(G, v.jar, R, 1, cov, mean, stdv), 1);
    dVector y(2);
    y[0] = NormalQuantile(replay.random());
    y[1] = NormalQuantile(replay.random());
    dVector x = v.jar.x_from_y(y);
    EXPECT_DOUBLE_EQ(mean, x[0] * x[1]);
    EXPECT_EQ(stdv, 0.0);
    EXPECT_EQ(cov, 0.0);
}

TEST(LatinHypercube, NoSimulationBelowOne)
{
    IndependentJar v{{"Normal", {0, 1}}};
    LimitState G([](const dVector& x) { return x[0]; });
    RNGenerator R;
    R.init(1);
    double cov = -1, mean = -1, stdv = -1;
    EXPECT_EQ(LatinHypercube(G, v.jar, R, 0, cov, mean, stdv), 0);
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(stdv, 0.0);
    EXPECT_EQ(cov, 0.0);
    EXPECT_TRUE(G.points.empty());
}

TEST(LatinHypercube, PermutationsAreFisherYates)
{
    RNGenerator R, replay;
    R.init(31);
    replay.init(31);
    int row[6];
    randomPermutation(R, 6, row);
    // The same exchanges done by hand: position i swaps with floor(u (i + 1)).
    int expected[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 5; i >= 1; --i) std::swap(expected[i], expected[int(replay.random() * (i + 1))]);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(row[j], expected[j]) << j;
}

TEST(sortAscending, SortsThePrefixInPlace)
{
    const std::vector<std::vector<double>> cases = {
        {},
        {4},
        {2, 1},
        {1, 2, 3, 4, 5},
        {5, 4, 3, 2, 1},
        {3, 1, 3, 1, 2, 2, 3},
        {-0.5, 1e300, -1e300, 0, 7, 7.5, -2, 9, 1},
    };
    for (const auto& c : cases) {
        std::vector<double> a = c, expected = c;
        std::sort(expected.begin(), expected.end());
        sortAscending(static_cast<int>(a.size()), a.data());
        EXPECT_EQ(a, expected);
    }
    double a[] = {3, 2, 1, 0};
    sortAscending(3, a);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(a[3], 0);
}

// Q(lambda) = 2 sum_{j>=1} (-1)^(j-1) exp(-2 j^2 lambda^2), the Kolmogorov
// survival function, to 30 digits with mpmath 1.3.0 (nsum of the series, and
// cross-checked with the dual series 1 - sqrt(2 pi)/lambda sum_k
// exp(-(2k-1)^2 pi^2/(8 lambda^2))). The sum stops when a term falls below a
// thousandth of the one before, so the tail left out is below 1e-13 here.
TEST(KSProbability, KolmogorovSeries)
{
    const struct {
        double lambda, q;
    } cases[] = {
        {0.5, 0.963945243664875094385913896282},    {0.8, 0.544142411574198148996123814752},
        {1.0, 0.269999671677354521204900645585},    {1.36, 0.0494858767553779099394908913309},
        {2.0, 0.000670925255779695346544589900223}, {3.0, 3.04599594894252568722731508633e-08},
    };
    for (auto [lambda, q] : cases) EXPECT_NEAR(KSProbability(lambda), q, 1e-12 * q) << "lambda = " << lambda;
}

// At 0 the partial sums are 2, 0, 2, 0, ...: every second one is reported
// and the series never settles. Far out the first term underflows to 0.
TEST(KSProbability, DegenerateArguments)
{
    std::string errors50;
    for (int i = 0; i < 50; ++i) errors50 += "Error!\n";
    const struct {
        double lambda, q;
        std::string out;
    } cases[] = {
        {0.0, 1.0, errors50},
        {20.0, 0.0, "Error!\n"},
    };
    for (const auto& c : cases) {
        ConsoleCapture console;
        double q = KSProbability(c.lambda);
        EXPECT_EQ(console.take(), c.out) << c.lambda;
        EXPECT_EQ(q, c.q) << c.lambda;
    }
}

TEST(KStest, DistanceAgainstADistributionFunction)
{
    LimitState uniform([](const dVector& x) { return x[0]; });
    // Sorted 0.1, 0.2, 0.9: the steps at 1/3 and 2/3 meet F at 0.2 and 0.9;
    // the largest gap is 2/3 - 0.2 just after the second value.
    const struct {
        std::vector<double> data;
        int n;
        double d;
    } cases[] = {
        {{0.9, 0.1, 0.2}, 3, 2.0 / 3 - 0.2},
        {{0.9, 0.1, 0.2}, 2, 0.4},            // the first two values only
        {{0.9, 0.1, 0.2}, 7, 2.0 / 3 - 0.2},  // cut to the data's size
    };
    for (const auto& c : cases) {
        dVector data(static_cast<int>(c.data.size()));
        for (int i = 0; i < data.size; ++i) data[i] = c.data[size_t(i)];
        double d = -1, prob = -1;
        KStest(data, c.n, uniform, d, prob);
        EXPECT_NEAR(d, c.d, 1e-15) << c.n;
        int used = std::min(c.n, data.size);
        EXPECT_DOUBLE_EQ(prob, KSProbability(std::sqrt(double(used)) * c.d)) << c.n;
        EXPECT_EQ(data[0], 0.9) << "the caller's data stay as they were";
    }
}

// A sample at the quantiles (j - 0.5)/n, shuffled, lies half a step from the
// distribution function everywhere: d = 0.5/n.
TEST(KStest, SampleAtMidQuantiles)
{
    const int n = 40;
    LimitState normal([](const dVector& x) { return NormalCDF(x[0]); });
    dVector data(n);
    for (int j = 1; j <= n; ++j) data[(j * 17) % n] = NormalQuantile((j - 0.5) / n);
    double d = 0, prob = 0;
    KStest(data, n, normal, d, prob);
    // The single-precision quantile moves each point's F by about 1e-7.
    EXPECT_NEAR(d, 0.5 / n, 1e-6);
    // So near 0 the series stops on a term below 1e-8 of the sum, which
    // bounds its error.
    EXPECT_NEAR(prob, 1.0, 1e-8);
}

TEST(plot2D, WarnsThroughTheSink)
{
    double xs[] = {1, 2}, ys[] = {3, 4};
    ConsoleCapture console;
    plot2D(2, xs, ys);
    plot2D(0, nullptr, nullptr);
    EXPECT_EQ(console.take(),
              "Warning: not graphic environment for Plot2D.\nWarning: not graphic environment for Plot2D.\n");
    EXPECT_EQ(console.diagnostics.errors(), 0);
}
