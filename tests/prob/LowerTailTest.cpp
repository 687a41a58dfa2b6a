#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/MathFuns.h"
#include "numeric/TailFunctions.h"
#include "prob/Vjar.h"
#include "reliability/FORM.h"
#include "tests/prob/ProbTestSupport.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

struct LowerCase {
    const char* law;
    std::vector<double> par;
    double y;
    double x;  // the law's quantile at Phi(y)
};

// Reference quantiles from mpmath 1.3 at 60 digits: closed forms for the
// Exponential, Weibull, Rayleigh and the two Gumbel laws; else the root in
// ln x of ln F(x) = ln Phi(y), F by gammainc and betainc (regularised), and
// for Student's t I_{nu/(nu + x^2)}(nu/2, 1/2) / 2.
const LowerCase Cases[] = {
    {"Exponential", {2}, -8, 3.1104802871358930293e-16},
    {"Exponential", {2}, -20, 1.3768120593031168475e-89},
    {"Exponential", {2}, -37, 2.8627856112622884113e-300},
    {"Weibull", {1.7, 2}, -8, 2.2711209306786355705e-9},
    {"Weibull", {1.7, 2}, -20, 1.6101126587046351564e-52},
    {"Weibull", {1.7, 2}, -37, 1.888937278904011558e-176},
    {"Rayleigh", {1.5}, -8, 5.290966129566795598e-8},
    {"Rayleigh", {1.5}, -20, 1.1131625458003899094e-44},
    {"Rayleigh", {1.5}, -37, 5.0759305059624876332e-150},
    {"SmallestValue", {0.8, 3}, -8, -40.766796449893184551},
    {"SmallestValue", {0.8, 3}, -37, -858.28823197111319419},
    {"LargestValue", {0.8, 3}, -8, -1.4446648833326604824},
    {"LargestValue", {0.8, 3}, -37, -5.1691070766082276271},
    {"Gamma", {2.5, 1.5}, -8, 2.005694981890706575e-6},
    {"Gamma", {2.5, 1.5}, -13, 1.2570188877491883407e-15},
    {"Gamma", {2.5, 1.5}, -20, 9.1344752875502384119e-36},
    {"Gamma", {2.5, 1.5}, -37, 4.8735931470288914048e-120},
    {"Gamma", {40, 0.5}, -8, 3.9893276454381909381},
    {"Gamma", {40, 0.5}, -20, 0.048281590571933538417},
    {"Gamma", {40, 0.5}, -37, 2.6043935259093560221e-7},
    {"Gamma", {0.3, 1}, -8, 1.4330425546782637704e-51},
    {"Gamma", {0.3, 1}, -13, 2.9190045038198182028e-128},
    {"Gamma", {5000, 1}, -8, 4455.1322702960123665},
    {"Gamma", {5000, 1}, -30, 3167.2062722419978247},
    {"ChiSquare", {3}, -8, 1.7620805664619276266e-10},
    {"ChiSquare", {3}, -20, 2.2049084750549485346e-59},
    {"ChiSquare", {3}, -37, 7.7386762183817345126e-200},
    {"ChiSquare", {20000}, -25, 15407.121822667612424},
    {"Beta", {2, 3}, -8, 1.0182469133050389448e-8},
    {"Beta", {2, 3}, -20, 2.1422823182322141109e-45},
    {"Beta", {2, 3}, -37, 9.7686328133509184724e-151},
    {"F_dist", {4, 7}, -8, 1.555397866911286871e-8},
    {"F_dist", {4, 7}, -20, 3.2723902944215321926e-45},
    {"F_dist", {4, 7}, -37, 1.4921833101136669246e-150},
    {"t_dist", {5}, -8, -1724.5785118577527523},
    {"t_dist", {5}, -20, -808116253666284745.56},
    {"t_dist", {5}, -37, -1.1063460991974105837e+60},
    {"t_dist", {1}, -8, -511673209279342.72754},
    {"t_dist", {1}, -20, -1.1559670909074745816e+88},
    // Cauchy's quantile -cot(pi Phi(y)): t = 1/(1 + x^2) is below the
    // smallest normal double, x is not.
    {"t_dist", {1}, -30, -6.4872313917187011521e+196},
    {"t_dist", {1}, -37, -5.5594433081462613316e+298},
};

}  // namespace

// Far below y = -7 the ordinary routines rounded 1 - e^-t to 0, reached only
// single precision, or ended the run (the Gamma quantile at y = -13). The
// lower-tail forms reach double precision down to y = -37 (p = 6e-300): the
// tail functions iterate to the rounding level and exp(-y^2/2) in Phi(y)
// carries the rounding of y^2 / 2 (up to 7e-14 relative at y = 37), which a
// quantile divides by its shape, so 1e-12 relative is a margin of ten.
TEST(LowerTail, QuantilesMatchHighPrecisionReferences)
{
    for (const LowerCase& c : Cases) {
        auto v = MakeVar(c.law, c.par);
        double x = v->x_from_y(c.y);
        EXPECT_NEAR(x, c.x, 1e-12 * std::fabs(c.x)) << c.law << " " << c.par[0] << " at y = " << c.y;
    }
}

// y_from_x inverts x_from_y through the lower-tail distribution function;
// for the bounded-below laws a plain 1 - e^-t in the distribution function
// gave y = -37.5 (the clamp) for every point below 1e-16, and the chi-square
// distribution function of many degrees of freedom ended the run below 1e-78. The shapes are
// those whose quantile at y = -37 a double holds (for ChiSquare(1) it is
// about 1e-600, which the next test covers).
TEST(LowerTail, RoundTripBelowTheSwitch)
{
    const struct {
        const char* law;
        std::vector<double> par;
    } models[] = {
        {"Normal", {0, 1}},        {"Lognormal", {0, 1}},  {"Gamma", {1, 1}},   {"Gamma", {300, 2}},
        {"ChiSquare", {3}},        {"ChiSquare", {20000}}, {"F_dist", {4, 7}},  {"t_dist", {3}},
        {"Beta", {1, 1}},          {"Beta", {4, 9}},       {"Weibull", {1, 1}}, {"LargestValue", {1, 0}},
        {"SmallestValue", {1, 0}}, {"Exponential", {1}},   {"Rayleigh", {1}},   {"Uniform", {0, 1}}};
    for (const auto& m : models) {
        auto v = MakeVar(m.law, m.par);
        for (double y : {-7.1, -9.0, -15.0, -25.0, -37.0})
            EXPECT_NEAR(v->y_from_x(v->x_from_y(y)), y, 1e-9 * -y) << m.law << " " << m.par[0] << " " << y;
    }
}

// Above Phi(y) = 1e-12 every value is the one the ordinary quantile and
// distribution function give, bit for bit, so no reported number moves; so
// are all values of the laws without lower-tail forms while NormalCDF(y) is
// above 0, and their quantile of 0 (the first value a discrete law's masses
// reach) beyond.
TEST(LowerTail, AboveTheSwitchAndWithoutFormsNothingChanges)
{
    for (const char* law : {"Gamma", "Weibull", "Normal", "t_dist"}) {
        std::unique_ptr<Var> v(CreateVarByName(law));
        for (double y : {-7.0, -5.0, -1.5}) {
            EXPECT_EQ(v->x_from_y(y), v->quantile(NormalCDF(y))) << law << " " << y;
            double x = v->quantile(NormalCDF(y));
            EXPECT_EQ(v->y_from_x(x), NormalQuantile(v->cdf(x))) << law << " " << y;
        }
    }
    auto poisson = MakeVar("Poisson", {3});
    EXPECT_EQ(poisson->x_from_y(-10), poisson->quantile(NormalCDF(-10)));
    EXPECT_EQ(poisson->x_from_y(-30), poisson->quantile(0));
    EXPECT_EQ(poisson->y_from_x(0.2), NormalQuantile(poisson->cdf(0.2)));
}

// Where the quantile is below the smallest normal double, or the law's
// parameter space puts it beyond what a double holds, the mapping gives the
// support's lower end, never an exit; a NaN stays NaN.
TEST(LowerTail, EndsOfTheSupportInsteadOfAnExit)
{
    EXPECT_EQ(MakeVar("Gamma", {0.01, 1})->x_from_y(-37), 0.0);
    EXPECT_EQ(MakeVar("Beta", {0.05, 3})->x_from_y(-30), 0.0);
    EXPECT_EQ(MakeVar("Weibull", {0.3, 1})->x_from_y(-37), 0.0);
    EXPECT_EQ(MakeVar("Uniform", {1, 3})->x_from_y(-37), 1.0 + 2.0 * NormalLowerTail(-37));
    EXPECT_NEAR(MakeVar("Gamma", {2.5, 1})->y_from_x(0), -37.519, 1e-3);
    EXPECT_TRUE(std::isnan(MakeVar("Gamma", {2.5, 1})->x_from_y(NAN)));
    EXPECT_TRUE(std::isnan(MakeVar("Gamma", {2.5, 1})->y_from_x(NAN)));
}

// The tail functions on their own: P(1, x) = 1 - e^-x, and P(a, x) for a
// large shape (the Stirling branch) against mpmath's gammainc at 60 digits.
TEST(TailFunctions, LowerGammaTail)
{
    EXPECT_NEAR(logGammaLowerTail(1.0, 1e-200), -200 * std::log(10.0), 1e-13 * 460);
    EXPECT_NEAR(logGammaLowerTail(1.0, 0.5), std::log(-std::expm1(-0.5)), 1e-15);
    EXPECT_NEAR(argGammaLowerTail(1e-250, 1.0), 1e-250, 1e-262);
    // mpmath: log(gammainc(1000, 0, 700, regularized=True))
    const double LN_P_1000_700 = -59.851478512925240474;
    EXPECT_NEAR(logGammaLowerTail(1000.0, 700.0), LN_P_1000_700, 1e-13 * 60);
    EXPECT_NEAR(argGammaLowerTail(std::exp(LN_P_1000_700), 1000.0), 700.0, 1e-12 * 700);
}

// FORM deep in the lower tail: G = s ln(x / x_q) is nearly linear in y for
// these laws and has its design point where the law's quantile is x_q, so
// beta is the 30 that the reference quantile (mpmath at 50 digits; the
// lognormal's exp(0.1 - 0.5 * 30) in closed form) stands for. The iteration
// starts at y = -1 and must cross y = -7 and go on to -30; the t law's first
// step overshoots to far beyond the tail's underflow and is held at the
// bound of y-space. beta to 1e-4, the iteration's own tolerance 1e-8.
TEST(LowerTail, FormReachesBetaThirty)
{
    const struct {
        const char* law;
        std::vector<double> par;
        double xq, s;
    } cases[] = {
        {"Lognormal", {0.1, 0.5}, 3.3807434839047381118e-7, 1},
        {"Gamma", {2.5, 1.5}, 2.8909330741394578633e-79, 1},
        {"t_dist", {5}, -4.5425176720644658465e+39, -1},
    };
    for (const auto& c : cases) {
        auto v = MakeVar(c.law, c.par);
        Vjar V;
        V.addVar(v.get());
        double xq = c.xq, s = c.s;
        LimitState G([xq, s](const dVector& x) { return s * std::log(x[0] / xq); },
                     [s](const dVector& x) { return Vec({s / x[0]}); });
        dVector x0(1), x, y;
        x0[0] = v->x_from_y(-1.0);
        double beta = 0;
        iHLRF(V, G, x0, 1e-8, 100, x, y, beta);
        EXPECT_NEAR(beta, 30.0, 1e-4) << c.law;
        EXPECT_NEAR(y[0], -30.0, 1e-4) << c.law;
    }
}

// Beyond y = 34 the density of Student's t (5) at x underflows while
// NormalPDF(y) does not: phi(y) / f(x) was infinite. The central difference
// that stands in has a truncation error of h^2 x'''/(6 x'), about 1e-6
// relative here (h = 3.6e-4, d ln x/dy = 7.2); the reference phi(y) / f(x)
// is from mpmath at 50 digits. The law is symmetric, so dx/dy is too.
TEST(LowerTail, DxDyWhereTheDensityUnderflows)
{
    auto v = MakeVar("t_dist", {5});
    const double expected = 5.3558938750846652288e+57;
    EXPECT_NEAR(v->dx_dy(36), expected, 1e-5 * expected);
    EXPECT_NEAR(v->dx_dy(-36), expected, 1e-5 * expected);
    // Where the density is resolved the closed form stays.
    EXPECT_EQ(v->dx_dy(3), NormalPDF(3) / v->pdf(v->x_from_y(3)));
}

// For a large shape the Gamma tails' factor x^a e^-x / Gamma(a) is formed so
// that its terms do not cancel: a ln x - x - ln Gamma(a) at a = 1e5 carried
// 1e-10 into ln Q, 7e-12 into y. The points are mpmath's quantiles (50
// digits) at y = -20 and 20; their rounding to doubles moves y by 4e-14.
TEST(LowerTail, LargeGammaShapesInBothTails)
{
    auto v = MakeVar("Gamma", {1e5, 1});
    EXPECT_NEAR(v->y_from_x(93807.74826402902715), -20.0, 1e-12);
    EXPECT_NEAR(v->y_from_x(106458.2398160926847), 20.0, 1e-12);
    EXPECT_NEAR(v->x_from_y(-20.0), 93807.74826402902715, 1e-12 * 93807.7);
    EXPECT_NEAR(v->x_from_y(20.0), 106458.2398160926847, 1e-12 * 106458.2);
}
