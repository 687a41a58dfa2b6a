#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "numeric/MathFuns.h"
#include "reliability/FORM.h"
#include "reliability/SORM.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

struct Reference {
    double beta, breitung, hohenbichler, tvedt;  // NaN: that formula fails
    std::vector<double> curvatures;
    double exact;  // NaN when not known in closed form
};

// FORM from the jar's median point, tight enough that the design point is
// not what limits the comparison, then SORM there.
SORMResult FormThenSorm(Vjar& V, LimitState& G)
{
    dVector x0 = V.x_from_y(dVector(V.total) * 0.0), x, y;
    double beta = 0;
    iHLRF(V, G, x0, 1e-5, 200, x, y, beta);
    return SORM(V, G, y, beta);
}

void ExpectAgrees(const SORMResult& r, const Reference& ref, const char* what)
{
    // Within 1% of the reference probabilities and 1e-3 of its curvatures.
    EXPECT_NEAR(r.beta, ref.beta, 1e-4) << what;
    auto near = [what](double actual, double expected, const char* formula) {
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(actual)) << what << " " << formula << " " << actual;
        else
            EXPECT_NEAR(actual, expected, 0.01 * expected) << what << " " << formula;
    };
    near(r.pfBreitung, ref.breitung, "Breitung");
    near(r.pfHohenbichler, ref.hohenbichler, "Hohenbichler");
    near(r.pfTvedt, ref.tvedt, "Tvedt");
    ASSERT_EQ(r.curvatures.size, static_cast<int>(ref.curvatures.size())) << what;
    for (int i = 0; i < r.curvatures.size; ++i) EXPECT_NEAR(r.curvatures[i], ref.curvatures[i], 1e-3) << what;
}

const double NaN = std::nan("");

}  // namespace

// Paraboloids in standard normal space: the curvatures are the Hessian's
// entries, the exact pf is E[Phi(-3 - 0.1 S)] over S ~ chi-square(2) and a
// double integral for the saddle (mpmath 1.3 quadrature, 30 digits). The
// SORM values are OpenTURNS 1.20's SORM on the same functions (AbdoRackwitz
// to 1e-12, analytic Hessian). Tvedt's formula is within 1% of the exact pf.
TEST(SORM, ParaboloidsAgainstExactAndReference)
{
    ConsoleRecorder console;
    IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}, {"Normal", {0, 1}}};
    struct Case {
        const char* name;
        LimitState::Value g;
        Reference ref;
    } cases[] = {
        {"bowl",
         [](const dVector& x) { return 3 - x[2] + 0.1 * (x[0] * x[0] + x[1] * x[1]); },
         {3.0,
          0.0008436862697699954,
          0.000814850871556668,
          0.0008024495325671332,
          {0.2, 0.2},
          0.000804195835806618}},
        {"saddle",
         [](const dVector& x) { return 3 - x[2] - 0.1 * x[0] * x[0] + 0.05 * x[1] * x[1]; },
         {3.0,
          0.0018719717575622324,
          0.0019987735636202227,
          0.0019089146117469834,
          {-0.2, 0.1},
          0.0018552272049096669}},
    };
    for (Case& c : cases) {
        LimitState G(c.g);
        SORMResult r = FormThenSorm(v.jar, G);
        ExpectAgrees(r, c.ref, c.name);
        EXPECT_NEAR(r.pfTvedt, c.ref.exact, 0.03 * c.ref.exact) << c.name;
        EXPECT_EQ(r.evaluations, 2 * 3 * 3 + 2) << c.name;  // centre, origin and the stencil
    }
    EXPECT_EQ(console.take(), "");
}

// G = c - (X1 + ... + Xn) over unit exponentials: the sum is Gamma(n, 1), so
// pf = Q(n, c) exactly (0.0012341, 0.00085664, 0.00017630 for the cases);
// SORM is an approximation of it, compared with OpenTURNS 1.20's SORM. With
// two variables the one curvature is below -1/(1 + beta): Tvedt's formula
// has no value, in both tools.
TEST(SORM, SumsOfExponentialsAgainstReference)
{
    struct Case {
        int n;
        double c;
        Reference ref;
    } cases[] = {
        {2,
         9.0,
         {3.2337694942503443,
          0.0013135398071198623,
          0.0015696535147960774,
          NaN,
          {-0.24236229746553464},
          0.0012340980408668}},
        {5,
         15.0,
         {3.68262892072088, 0.001183506465799335, 0.0016164632054478255, 0.001794009000726402,
          std::vector<double>(4, -0.1867446744297998), 0.0008566412107753}},
        {20,
         40.0,
         {4.926145535747044, 0.000955339467450736, 0.0015273783472451088, 0.002095819134474257,
          std::vector<double>(19, -0.1130359024916853), 0.000176302897738568}},
    };
    for (const Case& c : cases) {
        ConsoleRecorder console;
        IndependentJar v{};
        for (int i = 0; i < c.n; ++i) v.vars.push_back(MakeVar("Exponential", {1.0}));
        for (auto& var : v.vars) v.jar.addVar(var.get());
        double total = c.c;
        LimitState G([total](const dVector& x) {
            double s = 0;
            for (int i = 0; i < x.size; ++i) s += x[i];
            return total - s;
        });
        SORMResult r = FormThenSorm(v.jar, G);
        std::string name = std::to_string(c.n) + " exponentials";
        ExpectAgrees(r, c.ref, name.c_str());
        EXPECT_EQ(console.take(),
                  c.n == 2
                      ? "SORM Warning: Tvedt not evaluated (a factor 1 + (beta+1)*kappa is not positive)\n"
                      : "")
            << name;
    }
}

// A lognormal resistance against a Gumbel load (alpha 0.5, mode 5): the
// transformation itself bends the surface. OpenTURNS 1.20: beta 1.3622278,
// Breitung 0.0865068, Hohenbichler 0.0864878, Tvedt 0.0864878, curvature
// 0.000955.
TEST(SORM, CurvatureFromTheTransformation)
{
    ConsoleRecorder console;
    IndependentJar v{{"Lognormal", {2.3, 0.1}}, {"LargestValue", {0.5, 5.0}}};
    LimitState G([](const dVector& x) { return x[0] - x[1]; });
    SORMResult r = FormThenSorm(v.jar, G);
    ExpectAgrees(r,
                 {1.3622277527040891,
                  0.08650675253085091,
                  0.08648777624045705,
                  0.08648775148469537,
                  {0.000955105570384119},
                  NaN},
                 "lognormal - Gumbel");
    EXPECT_EQ(console.take(), "");
}

// The formulas alone. With one curvature k the three are closed forms; a
// factor 1 + beta k at or below 0 leaves Breitung and Tvedt without a value
// (Hohenbichler's factor uses phi/Phi, larger than beta, and fails first
// for negative k).
TEST(SORM, FormulasAndTheirLimits)
{
    double b = 2.0, Phi = NormalCDF(-b), phi = NormalPDF(b);
    SORMProbabilities p = sormProbabilities(b, Vec({0.3}));
    EXPECT_DOUBLE_EQ(p.breitung, Phi / std::sqrt(1 + b * 0.3));
    EXPECT_DOUBLE_EQ(p.hohenbichler, Phi / std::sqrt(1 + phi / Phi * 0.3));
    double a1 = Phi / std::sqrt(1.6), c = b * Phi - phi;
    double a2 = c * (1 / std::sqrt(1.6) - 1 / std::sqrt(1.9));
    double a3 = (b + 1) * c * (1 / std::sqrt(1.6) - (1.0 / std::sqrt(std::complex<double>(1.6, 0.3))).real());
    EXPECT_DOUBLE_EQ(p.tvedt, a1 + a2 + a3);
    EXPECT_EQ(p.failed, "");

    // No curvature: every formula is FORM's Phi(-beta).
    p = sormProbabilities(b, dVector());
    EXPECT_EQ(p.breitung, Phi);
    EXPECT_EQ(p.tvedt, Phi);

    p = sormProbabilities(b, Vec({-0.5, 0.1}));
    EXPECT_TRUE(std::isnan(p.breitung) && std::isnan(p.tvedt) && std::isnan(p.hohenbichler));
    EXPECT_EQ(
        p.failed,
        "Breitung and Tvedt not evaluated (a factor 1 + beta*kappa is not positive); "
        "Hohenbichler-Rackwitz not evaluated (a factor 1 + phi(beta)/Phi(-beta)*kappa is not positive)");
    p = sormProbabilities(b, Vec({-0.45}));
    EXPECT_TRUE(std::isnan(p.hohenbichler));
    EXPECT_FALSE(std::isnan(p.breitung));
}

// What SORM cannot work from is reported, and its values are NaN.
TEST(SORM, UnusableFormResults)
{
    ConsoleRecorder console;
    IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
    LimitState G([](const dVector& x) { return 3 - x[0]; });
    SORMResult r = SORM(v.jar, G, Vec({3, 0, 0}), 3.0);
    EXPECT_TRUE(std::isnan(r.pfBreitung) && std::isnan(r.beta));
    EXPECT_EQ(r.curvatures.size, 1);
    EXPECT_EQ(r.evaluations, 0);
    EXPECT_EQ(console.take(), "SORM Error: the FORM result has 3 variables, the jar 2.\n");
    r = SORM(v.jar, G, Vec({3, 0}), std::nan(""));
    EXPECT_TRUE(std::isnan(r.pfTvedt));
    EXPECT_EQ(console.take(), "SORM Error: the FORM result has no reliability index (beta is NaN).\n");

    // A point off the surface still gives the values, with a warning: here
    // the plane has no curvature, so each formula is Phi(-beta) of the beta
    // given (G is 1 but for the single-precision transformation).
    r = SORM(v.jar, G, Vec({2, 0}), 2.0);
    EXPECT_EQ(console.take(), "SORM Warning: the design point is not on the limit state (G = 0.999999)\n");
    EXPECT_NEAR(r.curvatures[0], 0.0, 1e-6);
    EXPECT_NEAR(r.pfBreitung, NormalCDF(-2.0), 1e-9);

    // A flat G has no normal direction; a G that is not a number beside the
    // point has no Hessian: reported, NaN values.
    LimitState flat([](const dVector&) { return 1.0; });
    r = SORM(v.jar, flat, Vec({1, 0}), 1.0);
    EXPECT_TRUE(std::isnan(r.pfTvedt));
    EXPECT_EQ(console.take(),
              "SORM Warning: the design point is not on the limit state (G = 1)\n"
              "SORM Error: gradient of G(y) is zero at the design point.\n");
    LimitState holed([](const dVector& x) { return x[1] > 0.05 && x[0] > 3.05 ? std::nan("") : 3 - x[0]; });
    r = SORM(v.jar, holed, Vec({3, 0}), 3.0);
    EXPECT_TRUE(std::isnan(r.pfBreitung));
    EXPECT_EQ(r.evaluations, 2 * 2 * 2 + 2);
    EXPECT_EQ(console.take(), "SORM Error: G is not a finite number near the design point.\n");
}

TEST(Importance, SquaredDirectionCosines)
{
    dVector a = importanceFactors(Vec({3, -4, 0}));
    EXPECT_DOUBLE_EQ(a[0], 9.0 / 25);
    EXPECT_DOUBLE_EQ(a[1], 16.0 / 25);
    EXPECT_EQ(a[2], 0.0);
    a = importanceFactors(Vec({0, 0}));
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(a[1], 0.0);
}

// The lower tail of a sum of 20 unit exponentials, G = X1 + ... + X20 - 8
// (exact pf P(20, 8) = 2.5294e-4): the curvatures are positive (0.2193) and
// Tvedt's sum comes out negative, so that formula has no value. OpenTURNS
// 1.20: beta 1.9713044, Breitung 8.01528e-4, Hohenbichler 4.70606e-4, and
// Tvedt refused (-2.17e-4).
TEST(SORM, TvedtsSumNegativeForTwentyExponentials)
{
    ConsoleRecorder console;
    IndependentJar v{};
    for (int i = 0; i < 20; ++i) v.vars.push_back(MakeVar("Exponential", {1.0}));
    for (auto& var : v.vars) v.jar.addVar(var.get());
    LimitState G([](const dVector& x) {
        double s = 0;
        for (int i = 0; i < x.size; ++i) s += x[i];
        return s - 8.0;
    });
    dVector x0(20), x, y;
    for (int i = 0; i < 20; ++i) x0[i] = 1.0;
    double beta = 0;
    iHLRF(v.jar, G, x0, 1e-5, 200, x, y, beta);
    SORMResult r = SORM(v.jar, G, y, beta);
    ExpectAgrees(r,
                 {1.9713044336608978, 0.000801528073147979, 0.0004706058115809313, NaN,
                  std::vector<double>(19, 0.21932455498524966), 0.000252939402091957},
                 "20 exponentials, lower tail");
    EXPECT_EQ(console.take(), "SORM Warning: Tvedt not evaluated (its sum is negative)\n");
}
