#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "prob/Var.h"
#include "reliability/FORM.h"
#include "reliability/Sensitivity.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

double formBeta(Vjar& V, Fnc& G, const dVector& start, dVector* x = nullptr)
{
    dVector xs, ys;
    double beta = 0.0;
    iHLRF(V, G, start, 1e-7, 200, xs, ys, beta);
    if (x) *x = xs;
    return beta;
}

void expectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

}  // namespace

// R - S of normals: beta = D / s with D = muR - muS, s = sqrt(sR^2 + sS^2),
// so d beta/d muR = 1/s, d beta/d muS = -1/s, d beta/d sR = -D sR / s^3,
// d beta/d sS = -D sS / s^3 (Madsen, Krenk and Lind, Methods of Structural
// Safety, sec. 6.4). The differences of the single-precision transformation
// hold them to about 1e-4.
TEST(Sensitivity, LinearLimitStateOfNormalsMatchesTheClosedForm)
{
    ConsoleRecorder console;
    IndependentJar v{{"Normal", {200, 20}}, {"Normal", {150, 30}}};
    LimitState G{[](const dVector& x) { return x[0] - x[1]; }};
    dVector x;
    formBeta(v.jar, G, Vec({200, 150}), &x);
    dVector d = Sensitivity(v.jar, G, x);
    ASSERT_EQ(d.size, 4);
    double D = 50, s = std::sqrt(1300.0);
    expectRelative(d[0], 1 / s, 1e-4, "muR");
    expectRelative(d[1], -D * 20 / (s * s * s), 1e-4, "sigmaR");
    expectRelative(d[2], -1 / s, 1e-4, "muS");
    expectRelative(d[3], -D * 30 / (s * s * s), 1e-4, "sigmaS");
    EXPECT_EQ(v.vars[0]->par[0], 200.0);  // the parameters are put back
    EXPECT_EQ(v.vars[1]->par[1], 30.0);
    EXPECT_EQ(console.take(), "");
}

// A curved limit state of non-normal laws (fy Z / 1000 - M, lognormal,
// normal and Gumbel): every parameter's sensitivity against the central
// difference of beta rerun by FORM with the parameter moved by 0.2 % of
// itself, to 1e-3 relative.
TEST(Sensitivity, NonNormalLawsAgreeWithRerunFORM)
{
    ConsoleRecorder console;
    double alpha = 3.141592653589793 / (std::sqrt(6.0) * 30.0), u = 150.0 - 0.5772 / alpha;
    IndependentJar v{
        {"Lognormal", {std::log(250.0), 0.1}}, {"Normal", {1000, 50}}, {"LargestValue", {alpha, u}}};
    LimitState G{[](const dVector& x) { return x[0] * x[1] / 1000.0 - x[2]; }};
    dVector start = Vec({250, 1000, 150}), x;
    formBeta(v.jar, G, start, &x);
    dVector d = Sensitivity(v.jar, G, x);
    ASSERT_EQ(d.size, 6);
    int k = 0;
    for (auto& var : v.vars) {
        for (int j = 0; j < var->par.size; ++j, ++k) {
            dVector par = var->par, p = par;
            double h = 2e-3 * std::fabs(par[j]);
            p[j] = par[j] + h;
            var->set_par(p);
            double up = formBeta(v.jar, G, start);
            p[j] = par[j] - h;
            var->set_par(p);
            double down = formBeta(v.jar, G, start);
            var->set_par(par);
            expectRelative(d[k], (up - down) / (2 * h), 1e-3, ("parameter " + std::to_string(k)).c_str());
        }
    }
    EXPECT_EQ(console.take(), "");
}

// G = p1 R - S + p2: beta = (p1 muR - muS + p2) / sqrt(p1^2 sR^2 + sS^2), whose
// derivatives in p1 and p2 are closed forms; G is linear in p, so the only
// error left is the design point's.
TEST(SensitivityPar, LinearLimitStateMatchesTheClosedForm)
{
    ConsoleRecorder console;
    IndependentJar v{{"Normal", {200, 20}}, {"Normal", {150, 30}}};
    LimitState G{[&](const dVector& x) { return G.par[0] * x[0] - x[1] + G.par[1]; }};
    G.set_par(Vec({1.1, -10}));
    dVector x;
    formBeta(v.jar, G, Vec({200, 150}), &x);
    dVector d = SensitivityPar(v.jar, G, x);
    ASSERT_EQ(d.size, 2);
    double p = 1.1, num = p * 200 - 150 - 10, s = std::sqrt(p * p * 400 + 900);
    expectRelative(d[0], 200 / s - num * p * 400 / (s * s * s), 1e-5, "p1");
    expectRelative(d[1], 1 / s, 1e-5, "p2");
    EXPECT_EQ(G.par[0], 1.1);
    EXPECT_EQ(console.take(), "");
}

namespace {

// g = min(3 - y1, 4 + y1) in standard normals: design points at y1 = 3
// (beta 3) and y1 = -4 (beta 4), each reached from its own side of the kink.
struct TwoPoints {
    IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
    LimitState G{[](const dVector& x) { return std::min(3 - x[0], 4 + x[0]); }};
};

dMatrix rows(const std::vector<std::vector<double>>& r)
{
    dMatrix m(static_cast<int>(r.size()), 2);
    for (size_t i = 0; i < r.size(); ++i)
        for (int j = 0; j < 2; ++j) m(static_cast<int>(i), j) = r[i][j];
    return m;
}

}  // namespace

TEST(FORMstarts, FindsBothDesignPointsWarnsAndKeepsTheSmaller)
{
    const struct {
        std::vector<std::vector<double>> starts;
        double beta;
        const char* message;
    } cases[] = {
        {{{-1, 0.5}, {1, 0.2}, {2, -0.3}},
         3.0,
         "FORM Warning: 2 design points found, beta = 3.0000 4.0000\n"},
        {{{1, 0}, {2, 0}}, 3.0, ""},
        {{{-2, 0}}, 4.0, ""},
    };
    for (const auto& c : cases) {
        ConsoleRecorder console;
        TwoPoints t;
        dVector x, y;
        double beta = 0;
        FORMstarts(t.v.jar, t.G, rows(c.starts), 1e-4, 50, x, y, beta);
        EXPECT_NEAR(beta, c.beta, 1e-5);
        EXPECT_NEAR(std::fabs(y[0]), c.beta, 1e-5);
        EXPECT_EQ(console.take(), c.message);
    }
}

// No start converges: the last run's result with its own warning, once.
TEST(FORMstarts, WithoutConvergenceGivesTheLastRun)
{
    ConsoleRecorder console;
    TwoPoints t;
    LimitState curved{[](const dVector& x) { return 3 - x[0] - 0.4 * x[1] * x[1]; }};
    dVector x, y;
    double beta = 0;
    int k = FORMstarts(t.v.jar, curved, rows({{0, 0.5}, {0, -3}}), 1e-8, 1, x, y, beta);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(console.take(), "iHLRF Warning: iteration exeeds limit. max =  1\n");
    dVector xl, yl;
    double bl = 0;
    iHLRF(t.v.jar, curved, Vec({0, -3}), 1e-8, 1, xl, yl, bl);
    EXPECT_EQ(beta, bl);
}
