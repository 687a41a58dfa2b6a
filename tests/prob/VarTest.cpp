/*
 * Checks the one-dimensional random variable classes: how they are created, how they take
 * parameters and links, and how their generic algorithms integrate, sum and invert. Small builders
 * wrap a lambda density or mass function in a LambdaFnc and pass null for the cdf and quantile,
 * which leaves those to the numerical algorithms. Expected values come from closed forms, the C
 * library or a second variable with known behaviour. Reports are read through ConsoleRecorder,
 * where take() hands over the text gathered so far, so each expectation sees only what was printed
 * since the previous take().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "prob/ContinuousDistributions.h"
#include "prob/DiscreteDistributions.h"
#include "prob/RNGenerator.h"
#include "prob/Var.h"
#include "tests/prob/ProbTestSupport.h"

namespace {

// The two null pointers are the cdf and the quantile; without them the variable has to integrate
// and invert the density itself. The LambdaFnc is handed over as a raw pointer, and no test
// deletes it.
std::unique_ptr<ContinuousVar> continuousVar(double lo, double hi, LambdaFnc::Scalar density)
{
    auto v = std::make_unique<ContinuousVar>();
    v->define(lo, hi, dVector(), new LambdaFnc(std::move(density)), nullptr, nullptr);
    return v;
}

// Puts masses[k] on the integer first + k, so {0.5, 0.5} with first = -3 gives the values -3 and
// -2. The range lo..hi may be much wider than the masses.
std::unique_ptr<DiscreteVar> discreteVar(double lo, double hi, std::vector<double> masses, int first = 0)
{
    auto v = std::make_unique<DiscreteVar>();
    // Captured by value, because the lambda lives on in the variable after this function has
    // returned.
    auto mass = [masses, first](double x, const dVector&) {
        double k = x - first;
        // Non-integers and values outside the list have mass 0. The test has to come before the
        // cast below, as converting a negative double to size_t is undefined.
        if (k != std::floor(k) || k < 0 || k >= static_cast<double>(masses.size())) return 0.0;
        return masses[static_cast<size_t>(k)];
    };
    v->define(lo, hi, dVector(), new LambdaFnc(mass), nullptr, nullptr);
    return v;
}

// Poisson masses from the C library's lgamma, independent of MathFuns.
double poissonMass(double x, double lambda)
{
    if (x < 0 || x != std::floor(x)) return 0.0;
    // Summed as logarithms, so that large x works: 171! no longer fits a double, while here the
    // exponent just falls until exp gives 0. The open-ended ranges further down rely on this.
    return std::exp(-lambda + x * std::log(lambda) - std::lgamma(x + 1));
}

std::unique_ptr<DiscreteVar> poissonVar(double lo, double hi, double lambda)
{
    auto v = std::make_unique<DiscreteVar>();
    v->define(lo, hi, Vec({lambda}),
              new LambdaFnc([](double x, const dVector& p) { return poissonMass(x, p[0]); }), nullptr,
              nullptr);
    return v;
}

}  // namespace

// ---------------------------------------------------------------- creation

TEST(VarCreation, NamesGiveClassesDefaultRangesAndParameters)
{
    // Ends of this size stand for an unbounded range; a test below shows that the continuous
    // integration refuses them.
    const double LO = -1e30, HI = 1e30;
    const struct {
        const char* name;
        int type;
        double lo, hi;
        std::vector<double> par;
    } cases[] = {
        {"Continuous", 1, LO, HI, {}},
        {"Beta", 2, 0, 1, {1, 1}},
        {"ChiSquare", 3, 0, HI, {1}},
        {"Exponential", 4, 0, HI, {1}},
        {"F_dist", 5, 0, HI, {1, 5}},
        {"Gamma", 6, 0, HI, {1, 1}},
        {"LargestValue", 7, LO, HI, {1, 0}},
        {"Lognormal", 8, 0, HI, {0, 1}},
        {"Normal", 9, LO, HI, {0, 1}},
        {"Rayleigh", 10, 0, HI, {1}},
        {"SmallestValue", 11, LO, HI, {1, 0}},
        {"t_dist", 12, LO, HI, {3}},
        {"Uniform", 13, LO, HI, {0, 1}},
        {"Weibull", 14, 0, HI, {1, 1}},
        {"Discrete", 15, LO, HI, {}},
        {"Bernoulli", 16, 0, HI, {0.5}},
        {"Binomial", 17, 0, HI, {0.5, 1}},
        {"Geometric", 18, 1, HI, {0.5}},
        {"Hypergeometric", 19, 0, HI, {20, 10, 5}},
        {"Poisson", 20, 0, HI, {1}},
        {"DiscreteUniform", 21, LO, HI, {LO, HI}},
        // Names compare exactly; anything else is a ContinuousVar.
        {"normal", 1, LO, HI, {}},
        {"", 1, LO, HI, {}},
        {"Undefined", 1, LO, HI, {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Var> v(CreateVarByName(c.name));
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(v->typeId, c.type) << c.name;
        ASSERT_EQ(v->range.size, 2) << c.name;
        EXPECT_EQ(v->range[0], c.lo) << c.name;
        EXPECT_EQ(v->range[1], c.hi) << c.name;
        // An assertion and not an expectation, since the loop below indexes c.par up to the
        // variable's own size.
        ASSERT_EQ(v->par.size, static_cast<int>(c.par.size())) << c.name;
        for (int i = 0; i < v->par.size; ++i) EXPECT_EQ(v->par[i], c.par[static_cast<size_t>(i)]) << c.name;
        EXPECT_EQ(v->parlink.size, 0);
    }
    std::unique_ptr<Var> none(CreateVarByName(nullptr));
    EXPECT_NE(dynamic_cast<ContinuousVar*>(none.get()), nullptr);
    // A number outside the table still yields an object, and its typeId is 1, not the number asked
    // for.
    for (int number : {0, 1, 22, -3}) {
        std::unique_ptr<Var> v(CreateVar(number));
        EXPECT_NE(dynamic_cast<ContinuousVar*>(v.get()), nullptr) << number;
        EXPECT_EQ(v->typeId, 1) << number;
    }
    std::unique_ptr<Var> normal(CreateVarByName("Normal"));
    EXPECT_NE(dynamic_cast<Normal*>(normal.get()), nullptr);
    std::unique_ptr<Var> poisson(CreateVar(20));
    EXPECT_NE(dynamic_cast<Poisson*>(poisson.get()), nullptr);
}

TEST(VarCreation, TypeTableListsTheNamesInOrder)
{
    int n = 0;
    // The table ends at an entry with a null name. With ++n the first number must be 1 and each
    // further one its predecessor plus 1.
    for (const VarTypeEntry* e = VarTypeTable; e->name; ++e) EXPECT_EQ(e->number, ++n) << e->name;
    EXPECT_EQ(n, 21);
}

// ---------------------------------------------------------------- parameters and links

TEST(VarParameters, ScriptVariablesRejectAnotherSize)
{
    ConsoleRecorder console;
    // The raw pointer is kept to look at the parameters the function object itself holds.
    auto density = new LambdaFnc([](double, const dVector& p) { return p[0]; });
    ContinuousVar c;
    c.define(0, 1, Vec({1, 2}), density, nullptr, nullptr);
    EXPECT_EQ(density->par.size, 2);
    // Three values for two parameters: the whole vector is refused, and the old values 1 and 2
    // stay.
    c.set_par(Vec({3, 4, 5}));
    EXPECT_EQ(console.take(), "ContinuousVar Error:\n  Invalid parameter size.\n");
    EXPECT_EQ(c.par[0], 1);
    EXPECT_EQ(c.par[1], 2);
    c.set_par(Vec({7, 8}));
    EXPECT_EQ(console.take(), "");
    EXPECT_EQ(density->par[0], 7);  // handed on to the function object
    // The density returns its own p[0], so 7 proves that the new parameters reach the evaluation.
    EXPECT_EQ(c.pdf(0.5), 7);

    DiscreteVar d;
    d.define(0, 3, Vec({1}), new LambdaFnc([](double, const dVector&) { return 0.25; }), nullptr, nullptr);
    // An empty vector counts as a wrong size too; it does not clear the parameters.
    d.set_par(dVector());
    EXPECT_EQ(console.take(), "DiscreteVar Error:\n  Invalid parameter size.\n");
    EXPECT_EQ(d.par.size, 1);
}

TEST(VarParameters, LinksShorterThanParametersAreRefused)
{
    ConsoleRecorder console;
    std::unique_ptr<Var> v(CreateVar(VAR_NORMAL));
    iVector one(1);
    one[0] = 1;
    v->set_parlink(one);
    EXPECT_EQ(console.take(), "Var error: invalid vector size.\n");
    EXPECT_EQ(v->parlink.size, 0);
    // More links than parameters are accepted, and the surplus is dropped: Normal has two
    // parameters, so 4 and 0 stay and 9 goes.
    iVector three(3);
    three[0] = 4, three[1] = 0, three[2] = 9;
    v->set_parlink(three);
    ASSERT_EQ(v->parlink.size, 2);
    EXPECT_EQ(v->parlink[0], 4);
    EXPECT_EQ(v->parlink[1], 0);
    EXPECT_EQ(console.take(), "");
}

// ---------------------------------------------------------------- generic continuous algorithms

TEST(ContinuousVarAlgorithms, UniformDensityOnTheUnitInterval)
{
    auto v = continuousVar(0, 1, [](double, const dVector&) { return 1.0; });
    // Simpson's rule is exact for a constant; the tolerance covers rounding.
    EXPECT_NEAR(v->cdf(0.25), 0.25, 1e-12);
    EXPECT_NEAR(v->mean(), 0.5, 1e-12);
    EXPECT_NEAR(v->stdv(), std::sqrt(1.0 / 12), 1e-9);
    // The Newton inversion works to (hi - lo) 1e-6.
    EXPECT_NEAR(v->quantile(0.25), 0.25, 1e-6);
}

TEST(ContinuousVarAlgorithms, BetaTwoThreeDensity)
{
    // Density 12 x (1 - x)^2 on (0, 1): F(x) = 6x^2 - 8x^3 + 3x^4, mean 2/5,
    // standard deviation 1/5 (closed forms). Simpson converges to 1e-8
    // relative; the quantile to 1e-6.
    auto v = continuousVar(0, 1, [](double x, const dVector&) { return 12 * x * (1 - x) * (1 - x); });
    for (double x : {0.1, 0.3, 0.5, 0.9}) {
        // At x = 0.5 this is 1.5 - 1 + 0.1875 = 0.6875. The quantile gets this closed form and not
        // v->cdf(x), so an error in the integration cannot cancel out.
        double F = 6 * x * x - 8 * x * x * x + 3 * x * x * x * x;
        EXPECT_NEAR(v->cdf(x), F, 1e-8) << x;
        EXPECT_NEAR(v->quantile(F), x, 1e-6) << x;
    }
    EXPECT_NEAR(v->mean(), 0.4, 1e-8);
    EXPECT_NEAR(v->stdv(), 0.2, 1e-7);
}

TEST(ContinuousVarAlgorithms, IntegrateFromTheLowerEndIsZeroWithoutEvaluation)
{
    auto density = new LambdaFnc([](double, const dVector&) { return 1.0; });
    ContinuousVar v;
    v.define(2, 5, dVector(), density, nullptr, nullptr);
    EXPECT_EQ(v.integrate(2), 0.0);
    EXPECT_EQ(density->calls, 0);
}

TEST(ContinuousVarAlgorithms, ScriptFunctionsTakePrecedence)
{
    auto v = std::make_unique<ContinuousVar>();
    // Deliberately at odds with the density: integrating 1 up to 0.5 would give 0.5, this gives
    // 0.5 * 3 = 1.5. Likewise -p lies outside the range, so the results show which path was taken.
    auto cdf = new LambdaFnc([](double x, const dVector& p) { return x * p[0]; });
    auto quantile = new LambdaFnc([](double p, const dVector&) { return -p; });
    v->define(0, 1, Vec({3}), new LambdaFnc([](double, const dVector&) { return 1.0; }), cdf, quantile);
    EXPECT_EQ(cdf->par[0], 3);
    EXPECT_EQ(quantile->par[0], 3);
    EXPECT_EQ(v->cdf(0.5), 1.5);
    EXPECT_EQ(v->quantile(0.5), -0.5);
    RNGenerator g, twin;
    g.init(5.0), twin.init(5.0);
    // Equal seeds give equal deviates u, so a result of -u shows that the draw goes through the
    // supplied quantile.
    EXPECT_EQ(v->random(g), -twin.random());
}

TEST(ContinuousVarAlgorithms, SlowIntegralReportsAfterTwentyStages)
{
    ConsoleRecorder console;
    // A huge value at the lower end: the trapezoid estimates only halve.
    auto v = continuousVar(0, 1, [](double x, const dVector&) { return x == 0 ? 1e6 : 1.0; });
    double F = v->cdf(1);
    EXPECT_EQ(console.take(), "Simpson integrator: max iterations reached.\n");
    // The single high point keeps a share proportional to the step width, so the last estimate
    // still lies above the true integral of 1.
    EXPECT_GT(F, 1.0);
}

TEST(ContinuousVarAlgorithms, InversionReports)
{
    ConsoleRecorder console;
    auto v = continuousVar(0, 1, [](double, const dVector&) { return 1.0; });
    // p above cdf at both ends: reported; the iteration goes on and ends at the
    // upper end, where g is closest to 0.
    EXPECT_NEAR(v->auto_arg_cdf(1.5, 1e-6), 1.0, 1e-6);
    EXPECT_EQ(console.take().substr(0, 31), "Error in auto_arg_cdf: abort.\n");
    // An accuracy below what 30 steps reach.
    v->auto_arg_cdf(0.3, 1e-300);
    std::string text = console.take();
    EXPECT_NE(text.find("NewtonRaphson: Maximum number of iterations exceeded.\n"), std::string::npos)
        << text;
}

TEST(ContinuousVarAlgorithms, UnboundedRangeAndMissingDensityGiveNoValue)
{
    ConsoleRecorder console;
    auto v = continuousVar(-1e30, 1e30, [](double, const dVector&) { return 1.0; });
    EXPECT_TRUE(std::isnan(v->cdf(0)));
    EXPECT_EQ(console.take(),
              "ContinuousVar Error:\n  Finite range required for the distribution function.\n");
    EXPECT_TRUE(std::isnan(v->quantile(0.5)));
    EXPECT_TRUE(std::isnan(v->mean()));
    EXPECT_TRUE(std::isnan(v->stdv()));
    // Drops the reports of the three calls above, so that the next comparison sees only the one
    // from pdf.
    console.take();
    ContinuousVar bare;
    EXPECT_TRUE(std::isnan(bare.pdf(0)));
    EXPECT_EQ(console.take(), "ContinuousVar Error:\n  Density function is not defined.\n");
    DiscreteVar none;
    RNGenerator g;
    EXPECT_TRUE(std::isnan(none.random(g)));
    EXPECT_EQ(console.take(), "DiscreteVar Error:\n  Mass function is not defined.\n");
}

// ---------------------------------------------------------------- generic discrete algorithms

TEST(DiscreteVarAlgorithms, ThreeMasses)
{
    auto v = discreteVar(0, 2, {0.25, 0.5, 0.25});
    const struct {
        double x, F;
    } cdfs[] = {
        {-0.1, 0}, {0, 0.25}, {0.25, 0.375}, {0.75, 0.625}, {1, 0.75}, {1.5, 0.875}, {2, 1}, {2.5, 1},
    };
    // Between integers the cdf is linear: F(0.25) = 0.25 + 0.25 * 0.5 = 0.375. Below the lower end
    // it is 0, so it jumps to the first mass at x = 0.
    for (auto [x, F] : cdfs) EXPECT_DOUBLE_EQ(v->cdf(x), F) << x;
    const struct {
        double p, x;
    } quantiles[] = {{0.2, 0}, {0.25, 0}, {0.5, 0.5}, {0.75, 1}, {0.875, 1.5}, {1, 2}};
    // The quantile inverts the same lines and need not be an integer: p = 0.5 gives (0.5 - 0.25) /
    // 0.5 = 0.5. Any p up to the first mass gives the lower end.
    for (auto [p, x] : quantiles) EXPECT_DOUBLE_EQ(v->quantile(p), x) << p;
    EXPECT_DOUBLE_EQ(v->mean(), 1.0);
    EXPECT_DOUBLE_EQ(v->stdv(), std::sqrt(0.5));
}

TEST(DiscreteVarAlgorithms, InterpolatedCdfIsMonotoneAndInvertsTheQuantile)
{
    auto v = poissonVar(0, 40, 5.0);
    // Between k - 0.5 and k the nearest-integer form fell below F(k - 1).
    EXPECT_LT(v->cdf(1.49), v->cdf(1.5));
    double previous = 0.0;
    for (double x = -1; x <= 41; x += 0.01) {
        double F = v->cdf(x);
        EXPECT_GE(F, previous) << x;
        previous = F;
    }
    // Integers give the partial sums exactly as summed in order.
    double sum = 0;
    for (int k = 0; k <= 12; ++k) {
        sum += poissonMass(k, 5.0);
        // Exact equality holds only if the cdf adds the masses in this same order, as
        // floating-point sums depend on it.
        EXPECT_EQ(v->cdf(k), sum) << k;
    }
    // Stops near 20, where the mass is about 2.6e-7. Inverting a line of that slope magnifies a
    // rounding error of 1e-16 in F to about 4e-10, still inside the tolerance.
    for (double x = 0; x <= 20; x += 0.37) EXPECT_NEAR(v->quantile(v->cdf(x)), x, 1e-9) << x;
    // Starts at the mass of 0, because a smaller p maps to x = 0, whose cdf is that mass and not
    // p.
    for (double p = poissonMass(0, 5.0); p < 1; p += 0.0137)
        EXPECT_NEAR(v->cdf(v->quantile(p)), p, 1e-12) << p;
}

TEST(DiscreteVarAlgorithms, DrawsCoverTheRange)
{
    auto v = discreteVar(-2, 2, {0.1, 0.2, 0.4, 0.2, 0.1}, -2);
    RNGenerator g;
    g.init(31.0);
    int counts[5] = {};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        double x = v->random(g);
        // Draws are whole numbers, unlike the interpolated quantile. The assertion also guards the
        // array index below, where -2 goes to slot 0.
        ASSERT_TRUE(x >= -2 && x <= 2 && x == std::floor(x)) << x;
        ++counts[static_cast<int>(x) + 2];
    }
    // Binomial standard deviations are at most sqrt(n/4) = 71: 6 of them.
    const double masses[5] = {0.1, 0.2, 0.4, 0.2, 0.1};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(counts[k], n * masses[k], 430) << k - 2;
}

TEST(DiscreteVarAlgorithms, OpenEndsStopWhereTheMassesEnd)
{
    // The default range (-1e30, 1e30) and an upper end of 1e30: the sums run
    // to where the masses stop adding, the lower end is found below 0.
    for (auto [lo, hi] : {std::pair{-1e30, 1e30}, std::pair{0.0, 1e30}}) {
        auto open = poissonVar(lo, hi, 5.0);
        auto closed = poissonVar(0, 60, 5.0);
        EXPECT_NEAR(open->mean(), 5.0, 1e-12);
        EXPECT_NEAR(open->stdv(), std::sqrt(5.0), 1e-10);
        EXPECT_EQ(open->cdf(-0.5), 0.0);
        EXPECT_EQ(open->cdf(7.3), closed->cdf(7.3));
        EXPECT_EQ(open->cdf(1e6), 1.0);
        // Far too large to reach by counting up term by term, so the sum has to stop once the
        // masses no longer add anything.
        EXPECT_EQ(open->cdf(1e20), 1.0);
        EXPECT_EQ(open->quantile(0.6), closed->quantile(0.6));
        double top = open->quantile(1.0);  // the largest value that adds mass
        EXPECT_GT(top, 20);
        // At 40 the mass is below 1e-22, which can no longer change a sum close to 1.
        EXPECT_LT(top, 40);
        RNGenerator g, h;
        g.init(9.0), h.init(9.0);
        // Draw by draw equality needs both variables to use up the same number of deviates,
        // whatever their range.
        for (int i = 0; i < 200; ++i) EXPECT_EQ(open->random(g), closed->random(h)) << lo;
    }
    // Masses only on negative values, found from 0 downward.
    auto negative = discreteVar(-1e30, 1e30, {0.5, 0.5}, -3);
    EXPECT_EQ(negative->mean(), -2.5);
    EXPECT_EQ(negative->cdf(-3.5), 0.0);
    EXPECT_EQ(negative->quantile(0.2), -3.0);
}

TEST(DiscreteVarAlgorithms, WideRangeMomentsDoNotOverflow)
{
    // k^2 at k = 70000 overflows 32 bits.
    auto v = discreteVar(69999, 70001, {0.5, 0, 0.5}, 69999);
    EXPECT_DOUBLE_EQ(v->mean(), 70000);
    // The two masses lie 1 on either side of the mean and the value between them has none, so the
    // standard deviation is exactly 1.
    EXPECT_NEAR(v->stdv(), 1.0, 1e-6);
}

// ---------------------------------------------------------------- the standard normal scale

TEST(VarNormalScale, RoundTripsAndSlope)
{
    // Through the generic inversion: accurate to its 1e-6 bracket, and the
    // single-precision normal quantile (about 1e-7 relative).
    auto v = continuousVar(0, 1, [](double x, const dVector&) { return 2 * x; });
    for (double y : {-2.0, -0.7, 0.0, 0.4, 1.8}) {
        double x = v->x_from_y(y);
        // Density 2x gives F(x) = x^2, so x = sqrt(Phi(y)), with Phi written through erfc; y = 0
        // gives sqrt(0.5) = 0.7071.
        EXPECT_NEAR(x, std::sqrt(0.5 * std::erfc(-y / std::sqrt(2.0))), 1e-6) << y;
        EXPECT_NEAR(v->y_from_x(x), y, 1e-4) << y;
        // dx/dy = phi(y) / pdf(x)
        EXPECT_NEAR(v->dx_dy(y), std::exp(-0.5 * y * y) / std::sqrt(2 * 3.14159265358979323846) / (2 * x),
                    1e-5)
            << y;
    }
}
