#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/MathFuns.h"
#include "numeric/TailFunctions.h"
#include "prob/Vjar.h"
#include "reliability/FORM.h"
#include "tests/prob/ProbTestSupport.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

struct TailCase {
    const char* law;
    std::vector<double> par;
    double y;
    double x;  // the law's quantile at 1 - Phi(-y)
};

// Reference quantiles from mpmath 1.3 at 60 digits: the root in ln x of
// ln Q(x) = ln Phi(-y), with Q the law's survival function (gammainc,
// betainc regularised; closed forms for Normal, Lognormal and Weibull).
const TailCase Cases[] = {
    {"Normal", {1, 2}, 10, 21},
    {"Normal", {1, 2}, 37, 75},
    {"Lognormal", {0.1, 0.5}, 30, 3612822.9307402424},  // exp(0.1 + 0.5 * 30)
    {"Gamma", {2.5, 1.5}, 10, 88.635724164247245},
    {"Gamma", {2.5, 1.5}, 20, 317.50816222598485},
    {"Gamma", {2.5, 1.5}, 30, 694.87078281150818},
    {"Gamma", {2.5, 1.5}, 37, 1047.8574085591111},
    {"t_dist", {5}, 10, 65927.324922423472},
    {"t_dist", {5}, 30, 4.5425176720644658e+39},
    {"t_dist", {1}, 37, 5.5594433081462613316e+298},  // cot(pi Phi(-37))
    {"F_dist", {4, 7}, 20, 5.4019999920853549e+25},
    {"F_dist", {4, 7}, 37, 8.4612834988074847e+85},
    {"Weibull", {1.7, 2}, 20, 45.65961128249264},
    {"Weibull", {1.7, 2}, 37, 93.450591518703644},
    {"Beta", {2, 3}, 10, 0.99999998760360130217},
};

}  // namespace

// Where Phi(y) rounds to 1 the old mapping handed the quantile a probability
// of 1 (the end of the process); the upper-tail forms reach double precision
// up to y = 37 (the tail functions iterate to 1e-15, the references are
// exact, so 1e-12 relative is a margin of a thousand).
TEST(UpperTail, QuantilesMatchHighPrecisionReferences)
{
    for (const TailCase& c : Cases) {
        auto v = MakeVar(c.law, c.par);
        double x = v->x_from_y(c.y);
        EXPECT_NEAR(x, c.x, 1e-12 * std::fabs(c.x)) << c.law << " at y = " << c.y;
    }
}

// y_from_x inverts x_from_y through the survival function in the same region.
TEST(UpperTail, RoundTripAboveTheSwitch)
{
    const char* laws[] = {"Normal",  "Lognormal",    "Gamma",         "ChiSquare",   "F_dist",  "t_dist",
                          "Weibull", "LargestValue", "SmallestValue", "Exponential", "Rayleigh"};
    for (const char* law : laws) {
        std::unique_ptr<Var> v(CreateVarByName(law));  // the default model
        for (double y : {7.1, 9.0, 15.0, 25.0, 37.0})
            EXPECT_NEAR(v->y_from_x(v->x_from_y(y)), y, 1e-9 * y) << law << " " << y;
    }
}

// The switch sits at Phi(y) = 1 - 1e-12: below it every value is the one the
// ordinary quantile gives, bit for bit, so no reported number moves.
TEST(UpperTail, BelowTheSwitchNothingChanges)
{
    auto v = MakeVar("Gamma", {2.5, 1.5});
    for (double y : {-6.0, 0.3, 5.0, 7.0}) {
        EXPECT_EQ(v->x_from_y(y), v->quantile(NormalCDF(y))) << y;
        double x = v->quantile(NormalCDF(y));
        EXPECT_EQ(v->y_from_x(x), NormalQuantile(v->cdf(x))) << y;
    }
}

// Beyond the underflow of the tail (and for bounded laws beyond the
// representable points) the mapping gives the support's end, never an exit.
TEST(UpperTail, EndsOfTheSupportInsteadOfAnExit)
{
    EXPECT_EQ(MakeVar("Uniform", {1, 3})->x_from_y(20), 3.0);
    EXPECT_EQ(MakeVar("Beta", {2, 3})->x_from_y(30), 1.0);
    EXPECT_EQ(MakeVar("Binomial", {0.3, 10})->x_from_y(30), 10.0);
    EXPECT_NEAR(MakeVar("Normal", {0, 1})->x_from_y(45), 37.519, 1e-3);
    EXPECT_NEAR(MakeVar("Normal", {0, 1})->x_from_y(-45), -37.519, 1e-3);
    EXPECT_NEAR(MakeVar("Uniform", {1, 3})->y_from_x(3), 37.519, 1e-3);
    // Where NormalCDF rounds to 0 (y below -18.8) the normal laws use the far
    // lower tail instead of ending the process.
    EXPECT_NEAR(MakeVar("Normal", {1, 2})->x_from_y(-30), -59, 1e-12);
    EXPECT_NEAR(MakeVar("Normal", {1, 2})->y_from_x(-59), -30, 1e-12);
    EXPECT_NEAR(MakeVar("Lognormal", {0.1, 0.5})->y_from_x(std::exp(0.1 - 0.5 * 25)), -25, 1e-12);
}

// The tail functions on their own: Q(1, x) = e^-x and I_x(1, b) = 1 - (1-x)^b.
TEST(TailFunctions, ClosedForms)
{
    for (double x : {3.0, 40.0, 600.0}) EXPECT_NEAR(logGammaUpperTail(1.0, x), -x, 1e-13 * x);
    EXPECT_NEAR(argGammaUpperTail(1e-200, 1.0), 200 * std::log(10.0), 1e-12 * 460);
    EXPECT_NEAR(std::exp(logBetaLowerTail(1.0, 3.0, 1e-9)), -std::expm1(3 * std::log1p(-1e-9)), 1e-22);
    EXPECT_NEAR(argBetaLowerTail(3e-30, 1.0, 3.0), 1e-30, 1e-42);
    EXPECT_NEAR(NormalTailQuantile(NormalLowerTail(-33.0)), -33.0, 1e-12);
}

// FORM far out in the tail: G = ln(x_q / x) (nearly linear in y for these
// laws) has its design point where the law's quantile is x_q, so beta is the y that the reference quantile
// stands for; from y = 1 the iteration must cross y = 7 and go on to 30.
TEST(UpperTail, FormReachesBetaThirty)
{
    for (const TailCase& c : Cases) {
        // ln x of Student's t grows like y^2 / nu: the first HLRF step from
        // y = 1 overshoots far beyond the tail's underflow, where no gradient
        // exists, and is held at the bound of y-space.
        if (c.y != 30) continue;
        auto v = MakeVar(c.law, c.par);
        Vjar V;
        V.addVar(v.get());
        double xq = c.x;
        LimitState G([xq](const dVector& x) { return std::log(xq / x[0]); },
                     [](const dVector& x) { return Vec({-1.0 / x[0]}); });
        dVector x0(1), x, y;
        x0[0] = v->x_from_y(1.0);
        double beta = 0;
        iHLRF(V, G, x0, 1e-8, 100, x, y, beta);
        EXPECT_NEAR(beta, 30.0, 1e-4) << c.law;
    }
}
