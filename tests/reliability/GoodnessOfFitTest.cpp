// The goodness-of-fit tests: statistics on small fixtures, the null laws
// against independent references.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/MathFuns.h"
#include "reliability/GoodnessOfFit.h"
#include "reliability/Simulation.h"
#include "tests/prob/ProbTestSupport.h"

namespace {

// A sample whose distribution-function values are given: F is the identity
// on [0, 1], so the values are the uniform probabilities themselves.
LambdaFnc uniformF([](double x, const dVector&) { return x < 0 ? 0.0 : x > 1 ? 1.0 : x; });

}  // namespace

// Source: tests/reliability/reference/gof_reference.py, the same matrix
// power carried out in exact rational arithmetic (Python fractions), so the
// references are exact; the floating-point method keeps about 13 digits.
TEST(KSexact, ExactDistributionAgainstRationalArithmetic)
{
    const struct {
        int n;
        double d, p;
    } cases[] = {
        {1, 0.75, 0.5},
        {5, 0.2743, 0.7622201813267488},  // KStest's limit law says 0.846 here
        {5, 0.5, 0.112},
        {10, 0.1, 0.99963712},
        {10, 0.4, 0.0589892452},
        {20, 0.2, 0.35272017362341605},
        {50, 0.05, 0.99902380984618836},
        {50, 0.19, 0.04698932820206256},
        {100, 0.1, 0.25269275700639013},
    };
    for (auto c : cases) EXPECT_NEAR(1 - KSExactDistribution(c.n, c.d), c.p, 1e-12) << c.n << " " << c.d;
    // Beyond n d^2 = 9 (n over 99) the tail formula of the method stands in,
    // within 3e-9: at n = 100, d = 0.3 the exact value is 1.77198698927e-8.
    EXPECT_NEAR(1 - KSExactDistribution(100, 0.3), 1.77198698927e-8, 3e-9);
    // Outside the support of D_n: D_n >= 1/(2n) always, D_n <= 1.
    EXPECT_EQ(KSExactDistribution(4, 0.125), 0.0);
    EXPECT_EQ(KSExactDistribution(4, 1.0), 1.0);
}

TEST(KSexact, StatisticIsTheLargestDistanceEitherSide)
{
    // Sorted probabilities 0.1, 0.3, 0.9: D+ = max(1/3 - 0.1, 2/3 - 0.3, 1 - 0.9),
    // D- = max(0.1, 0.3 - 1/3, 0.9 - 2/3): 0.3667 from the second value.
    double d = 0;
    double p = KSexact(Vec({0.9, 0.1, 0.3}), 3, uniformF, d);
    EXPECT_NEAR(d, 2.0 / 3 - 0.3, 1e-15);
    EXPECT_NEAR(p, 1 - KSExactDistribution(3, d), 1e-15);
}

// Source: gof_reference.py, the series of Anderson and Darling (1954) with
// mpmath's quadrature at 30 digits. The trapezoidal sums reach 1e-12.
TEST(ADtest, LimitLawAgainstTheSeries)
{
    const struct {
        double z, p;
    } cases[] = {
        {0.1, 0.99997192189487364},    {0.5, 0.74681437353034448},    {1, 0.35726667321401909},
        {1.933, 0.099994623208223505}, {2.492, 0.050022186359607866}, {3.857, 0.010241153229861212},
        {6, 0.00096745194152092292},   {10, 1.3815035410685864e-5},
    };
    for (auto c : cases) EXPECT_NEAR(1 - ADLimitDistribution(c.z), c.p, 1e-11) << c.z;
}

// Source: tests/reliability/reference/gof_montecarlo.cc, 4e7 samples of
// each size (standard error below 8e-5). Marsaglia and Marsaglia's finite-n
// correction is then within 1e-4 plus three standard errors, except at
// n = 5 in the far lower tail, where their fit leaves 3.2e-4.
TEST(ADtest, FiniteSampleLawAgainstMonteCarlo)
{
    const struct {
        int n;
        double z, p;
    } cases[] = {
        {5, 0.3, 0.937149},    {5, 0.5, 0.738153},    {5, 1, 0.352707},      {5, 1.933, 0.102382},
        {5, 3.857, 0.011218},  {10, 0.2, 0.990992},   {10, 0.5, 0.742808},   {10, 1, 0.355229},
        {10, 2.492, 0.051182}, {20, 0.3, 0.937583},   {20, 1, 0.356249},     {20, 3.857, 0.010505},
        {50, 0.5, 0.745956},   {50, 1.933, 0.100277}, {50, 3.857, 0.010319},
    };
    for (auto c : cases) {
        double se = std::sqrt(c.p * (1 - c.p) / 4e7);
        EXPECT_NEAR(1 - ADDistribution(c.n, c.z), c.p, 1e-4 + 3 * se) << c.n << " " << c.z;
    }
}

TEST(ADtest, StatisticOnAFixture)
{
    // z = 0.2, 0.5, 0.7: A^2 = -3 - (1/3)[1 (ln .2 + ln .3) + 3 (ln .5 + ln .5) + 5 (ln .7 + ln .8)].
    double a2 = 0;
    double p = ADtest(Vec({0.5, 0.7, 0.2}), 3, uniformF, a2);
    double expected = -3 - (std::log(0.2 * 0.3) + 3 * std::log(0.25) + 5 * std::log(0.7 * 0.8)) / 3;
    EXPECT_NEAR(a2, expected, 1e-14);
    EXPECT_NEAR(p, 1 - ADDistribution(3, expected), 1e-15);
    // A value where F is 0: the statistic is infinite, the p-value 0.
    EXPECT_EQ(ADtest(Vec({-1.0, 0.5}), 2, uniformF, a2), 0.0);
    EXPECT_TRUE(std::isinf(a2));
}

// Source: gof_reference.py, the Bessel-function series of Anderson and
// Darling (1952) with mpmath at 30 digits.
TEST(CvMtest, LimitLawAgainstTheSeries)
{
    const struct {
        double z, p;
    } cases[] = {
        {0.02, 0.99699938569839812},     {0.1, 0.58487343840679491},       {0.3473, 0.10000308279019988},
        {0.46136, 0.050000383132651276}, {0.74346, 0.0099999619154553671}, {1.5, 0.00017269621978801884},
    };
    for (auto c : cases) EXPECT_NEAR(1 - CvMLimitDistribution(c.z), c.p, 1e-11) << c.z;
}

// Source: gof_montecarlo.cc as above. The 1/n term leaves an error of about
// 0.035/n^2: within 1e-4 plus three standard errors from n = 20 on, and
// within 1.5e-3 at n = 5.
TEST(CvMtest, FiniteSampleLawAgainstMonteCarlo)
{
    const struct {
        int n;
        double z, p;
    } cases[] = {
        {5, 0.1, 0.604542},     {5, 0.3473, 0.096778},   {5, 0.74346, 0.006533},  {10, 0.1, 0.594379},
        {10, 0.2, 0.269984},    {10, 0.46136, 0.047758}, {20, 0.1, 0.589576},     {20, 0.2, 0.268698},
        {20, 0.3473, 0.099369}, {20, 0.46136, 0.049002}, {20, 0.74346, 0.009213}, {50, 0.1, 0.586714},
        {50, 0.2, 0.267965},    {50, 0.3473, 0.099795},  {50, 0.46136, 0.049625}, {50, 0.74346, 0.009682},
    };
    for (auto c : cases) {
        double se = std::sqrt(c.p * (1 - c.p) / 4e7);
        double tolerance = std::fmax(1e-4, 0.04 / (double(c.n) * c.n)) + 3 * se;
        EXPECT_NEAR(1 - CvMDistribution(c.n, c.z), c.p, tolerance) << c.n << " " << c.z;
    }
    // W^2 >= 1/(12 n) for every sample.
    EXPECT_EQ(CvMDistribution(5, 1.0 / 60 - 1e-9), 0.0);
}

TEST(CvMtest, StatisticOnAFixture)
{
    // z = 0.1, 0.5, 0.9 against the midpoints 1/6, 1/2, 5/6.
    double w2 = 0;
    CvMtest(Vec({0.9, 0.1, 0.5}), 3, uniformF, w2);
    EXPECT_NEAR(w2, 1.0 / 36 + 2 * (1.0 / 15) * (1.0 / 15), 1e-15);
}

// Source: gof_reference.py, mpmath's regularised incomplete gamma at 30
// digits; the series and the continued fraction keep 1e-13 relative.
TEST(ChiSquareTest, UpperTailAgainstTheIncompleteGamma)
{
    const struct {
        double x, df, p;
    } cases[] = {
        {0.5, 1, 0.47950012218695346},    {10, 4, 0.040427681994512803},     {3.7, 7, 0.81361010954264129},
        {100, 3, 1.5541594313896049e-21}, {250, 200, 0.0093791316688260961}, {30, 60, 0.99958155033167231},
    };
    for (auto c : cases) EXPECT_NEAR(ChiSquareUpperTail(c.x, c.df), c.p, 1e-13 * c.p) << c.x << " " << c.df;
}

TEST(ChiSquareTest, CountsInEquiprobableClasses)
{
    // Four classes of 0.25 under the uniform F: counts 3, 1, 0, 2 of six values
    // (0.25 itself falls in the first class), expected 1.5 each.
    double x2 = 0;
    double p = ChiSquareTest(Vec({0.05, 0.25, 0.2, 0.3, 0.8, 0.99}), 6, uniformF, 4, 1, x2);
    EXPECT_NEAR(x2, (2.25 + 0.25 + 2.25 + 0.25) / 1.5, 1e-14);
    EXPECT_NEAR(p, ChiSquareUpperTail(x2, 2), 1e-15);  // 4 - 1 - 1 degrees of freedom
    ConsoleRecorder console;
    EXPECT_TRUE(std::isnan(ChiSquareTest(Vec({0.5}), 1, uniformF, 3, 2, x2)));
    EXPECT_TRUE(std::isnan(x2));
    EXPECT_EQ(console.take(),
              "ChiSquareTest Error: 3 classes and 2 estimated parameters leave no degree of freedom.\n");
}

// Source: gof_montecarlo.cc, 4e7 normal samples of each size with the mean
// and deviation estimated. Dallal and Wilkinson's fit (p <= 0.1) stays
// within 10% of p or 0.006 for 0.001 <= p <= 0.1; the fit to Stephens'
// modified statistic above it within 0.02.
TEST(Lilliefors, ProbabilityAgainstMonteCarlo)
{
    const struct {
        int n;
        double d, p;
    } cases[] = {
        {5, 0.268328, 0.292586},   {5, 0.33541, 0.062779},   {5, 0.366715, 0.025346},
        {5, 0.402492, 0.007995},   {10, 0.189737, 0.386119}, {10, 0.259307, 0.054981},
        {10, 0.284605, 0.021746},  {10, 0.325715, 0.003639}, {20, 0.134164, 0.439772},
        {20, 0.167705, 0.14201},   {20, 0.183358, 0.073745}, {20, 0.230315, 0.006668},
        {50, 0.0848528, 0.482604}, {50, 0.106066, 0.166594}, {50, 0.127279, 0.040855},
        {50, 0.145664, 0.009472},
    };
    for (auto c : cases) {
        double tolerance = c.p > 0.1 ? 0.02 : std::fmax(0.1 * c.p, 0.006);
        EXPECT_NEAR(LillieforsProbability(c.n, c.d), c.p, tolerance) << c.n << " " << c.d;
    }
}

TEST(Lilliefors, StatisticUsesTheSampleMeanAndDeviation)
{
    // Location and scale do not change it; the sample is its own standard form.
    dVector x = Vec({1.1, -0.4, 2.3, 0.7, -1.5, 0.2, 0.9});
    dVector y(7);
    for (int i = 0; i < 7; ++i) y[i] = 3 * x[i] - 10;
    double dx = 0, dy = 0;
    Lilliefors(x, 7, dx);
    Lilliefors(y, 7, dy);
    EXPECT_NEAR(dx, dy, 1e-14);
    // Its value by hand: the sorted values against Phi((x - mean) / s), s with n - 1.
    double mean = 0, ss = 0;
    for (int i = 0; i < 7; ++i) mean += x[i] / 7;
    for (int i = 0; i < 7; ++i) ss += (x[i] - mean) * (x[i] - mean);
    const double sorted[] = {-1.5, -0.4, 0.2, 0.7, 0.9, 1.1, 2.3};
    double d = 0;
    for (int i = 0; i < 7; ++i) {
        double p = NormalCDF((sorted[i] - mean) / std::sqrt(ss / 6));
        d = std::fmax(d, std::fmax((i + 1) / 7.0 - p, p - i / 7.0));
    }
    EXPECT_NEAR(dx, d, 1e-14);
}

TEST(GoodnessOfFit, SmallSamplesAndNonProbabilitiesAreReported)
{
    LambdaFnc twice([](double x, const dVector&) { return 2 * x; });
    ConsoleRecorder console;
    double s = 0;
    EXPECT_TRUE(std::isnan(Lilliefors(Vec({1, 2, 3, 4, 5}), 4, s)));
    EXPECT_TRUE(std::isnan(s));
    EXPECT_EQ(console.take(), "Lilliefors Error: needs at least 5 values, the sample holds 4.\n");
    EXPECT_TRUE(std::isnan(Lilliefors(Vec({2, 2, 2, 2, 2}), 5, s)));
    EXPECT_EQ(console.take(),
              "Lilliefors Error: the sample needs values that are finite and not all equal.\n");
    EXPECT_TRUE(std::isnan(KSexact(Vec({0.5}), 0, uniformF, s)));
    EXPECT_EQ(console.take(), "KSexact Error: needs at least 1 value, the sample holds 0.\n");
    EXPECT_TRUE(std::isnan(CvMtest(Vec({0.2, 0.7}), 2, twice, s)));
    EXPECT_EQ(console.take(), "CvMtest Error: the distribution function is 1.4 at 0.7, not a probability.\n");
}
