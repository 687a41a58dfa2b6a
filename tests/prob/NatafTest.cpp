#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "numeric/MathFuns.h"
#include "prob/Nataf.h"
#include "prob/RNGenerator.h"
#include "prob/Vjar.h"
#include "reliability/FORM.h"
#include "tests/prob/ProbTestSupport.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

// A Nataf set over catalogue laws, which live here.
struct NatafCase {
    std::vector<std::unique_ptr<Var>> vars;
    std::unique_ptr<Nataf> set;
    bool built = false;
    NatafCase(std::initializer_list<std::pair<const char*, std::vector<double>>> laws,
              std::initializer_list<std::initializer_list<double>> R)
    {
        for (const auto& [name, par] : laws) vars.push_back(MakeVar(name, par));
        int n = static_cast<int>(vars.size());
        dMatrix rho(n, n);
        int i = 0;
        for (const auto& row : R) {
            int j = 0;
            for (double r : row) rho(i, j++) = r;
            ++i;
        }
        std::vector<Var*> marginals;
        for (auto& v : vars) marginals.push_back(v.get());
        set = std::make_unique<Nataf>(n);
        built = set->define(marginals, rho);
    }
};

}  // namespace

// Closed forms (Liu and Der Kiureghian 1986): a normal with a lognormal of
// c.o.v. delta needs rho0 = rho delta / sqrt(ln(1 + delta^2)); two lognormals
// need rho0 = ln(1 + rho d1 d2) / (z1 z2). The quadrature itself is good to
// 1e-8; the single-precision normal quantile inside each law's mapping
// leaves a few 1e-7, within the 1e-6 asked of the method.
TEST(Nataf, NormalCorrelationMatchesClosedForms)
{
    struct Case {
        double zeta1, zeta2;  // 0: a normal
        double rho;
    } cases[] = {{0, 0.1, 0.5},   {0, 0.5, 0.7},    {0, 1.0, -0.6},
                 {0.3, 0.5, 0.8}, {0.8, 0.2, -0.4}, {0, 0, 0.3}};
    for (const Case& c : cases) {
        auto law = [](double zeta) {
            return zeta > 0 ? MakeVar("Lognormal", {1.0, zeta}) : MakeVar("Normal", {2, 3});
        };
        auto a = law(c.zeta1), b = law(c.zeta2);
        auto delta = [](double zeta) { return std::sqrt(std::exp(zeta * zeta) - 1); };
        double expected;
        if (c.zeta1 == 0 && c.zeta2 == 0)
            expected = c.rho;
        else if (c.zeta1 == 0)
            expected = c.rho * delta(c.zeta2) / c.zeta2;
        else
            expected = std::log(1 + c.rho * delta(c.zeta1) * delta(c.zeta2)) / (c.zeta1 * c.zeta2);
        EXPECT_NEAR(natafCorrelation(*a, *b, c.rho), expected, 1e-6)
            << c.zeta1 << " " << c.zeta2 << " " << c.rho;
    }
}

// A normal and a lognormal of zeta 1 reach at most rho = zeta/delta = 0.763;
// three normals pairwise at 0.9, 0.9 and -0.9 have no joint law.
TEST(Nataf, UnreachableAndIndefiniteCorrelations)
{
    ConsoleRecorder console;
    NatafCase far({{"Normal", {0, 1}}, {"Lognormal", {0, 1}}}, {{1, 0.95}, {0.95, 1}});
    EXPECT_FALSE(far.built);
    EXPECT_EQ(console.take(),
              "Nataf: correlation 0.95 of variables 1 and 2 cannot be reached by their laws\n");
    NatafCase bad({{"Normal", {0, 1}}, {"Normal", {0, 1}}, {"Normal", {0, 1}}},
                  {{1, 0.9, 0.9}, {0.9, 1, -0.9}, {0.9, -0.9, 1}});
    EXPECT_FALSE(bad.built);
    EXPECT_EQ(console.take(), "Nataf: correlation matrix not positive definite\n");
}

// With normal marginals the Nataf set is the multinormal law.
TEST(Nataf, NormalMarginalsAreTheMultinormalLaw)
{
    ConsoleRecorder console;
    NatafCase c({{"Normal", {1, 2}}, {"Normal", {-1, 0.5}}}, {{1, 0.6}, {0.6, 1}});
    ASSERT_TRUE(c.built);
    Multinormals m(2);
    dMatrix R(2, 2);
    R(0, 0) = R(1, 1) = 1, R(0, 1) = R(1, 0) = 0.6;
    m.define(Vec({1, -1, 2, 0.5}), R);
    dVector x = Vec({1.7, -1.2});
    EXPECT_NEAR(c.set->pdf(x), m.pdf(x), 1e-6 * m.pdf(x));
    EXPECT_NEAR(c.set->cdf(x), m.cdf(x), 2e-3);
    EXPECT_EQ(console.take(), "");
}

// The mappings invert each other, dx_dy is their derivative, and draws
// carry the Pearson correlation asked for.
TEST(Nataf, TransformationsAndDraws)
{
    ConsoleRecorder console;
    NatafCase c({{"Lognormal", {1.0, 0.4}}, {"Gamma", {2.0, 1.5}}, {"Weibull", {2.0, 3.0}}},
                {{1, 0.5, 0.2}, {0.5, 1, -0.3}, {0.2, -0.3, 1}});
    ASSERT_TRUE(c.built);
    dVector y = Vec({0.3, -1.1, 0.8});
    dVector x = c.set->x_from_y(y);
    dVector back = c.set->y_from_x(x);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], y[i], 1e-5);
    dMatrix J = c.set->dx_dy(y);
    for (int j = 0; j < 3; ++j) {
        dVector yp = y;
        yp[j] += 1e-4;
        dVector xp = c.set->x_from_y(yp);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(J(i, j), (xp[i] - x[i]) / 1e-4, 2e-3 * (1 + std::fabs(J(i, j))));
    }
    RNGenerator g;
    g.init(4);
    const int n = 40000;
    double s[3] = {}, s2[3] = {}, s01 = 0, s12 = 0;
    for (int k = 0; k < n; ++k) {
        dVector d = c.set->random(g);
        for (int i = 0; i < 3; ++i) s[i] += d[i], s2[i] += d[i] * d[i];
        s01 += d[0] * d[1];
        s12 += d[1] * d[2];
    }
    auto corr = [&](double sxy, int i, int j) {
        double cov = sxy / n - s[i] / n * s[j] / n;
        return cov / std::sqrt((s2[i] / n - s[i] * s[i] / n / n) * (s2[j] / n - s[j] * s[j] / n / n));
    };
    // 4 standard errors of a sample correlation from 40000 draws: 0.02.
    EXPECT_NEAR(corr(s01, 0, 1), 0.5, 0.02);
    EXPECT_NEAR(corr(s12, 1, 2), -0.3, 0.02);
    EXPECT_EQ(console.take(), "");
}

// R and S lognormal with Pearson correlation rho: ln R and ln S are jointly
// normal with correlation rho0, so R - S <= 0 has
// beta = (lR - lS) / sqrt(zR^2 + zS^2 - 2 rho0 zR zS) in closed form.
TEST(Nataf, FormOnACorrelatedJarMatchesTheClosedForm)
{
    ConsoleRecorder console;
    double lR = 5.0, zR = 0.15, lS = 4.3, zS = 0.3, rho = 0.4;
    NatafCase c({{"Lognormal", {lR, zR}}, {"Lognormal", {lS, zS}}}, {{1, rho}, {rho, 1}});
    ASSERT_TRUE(c.built);
    Vjar V;
    V.addVars(c.set.get());
    LimitState G([](const dVector& x) { return x[0] - x[1]; });
    dVector x0 = Vec({std::exp(lR), std::exp(lS)}), x, y;
    double beta = 0;
    iHLRF(V, G, x0, 1e-6, 100, x, y, beta);
    double dR = std::sqrt(std::exp(zR * zR) - 1), dS = std::sqrt(std::exp(zS * zS) - 1);
    double rho0 = std::log(1 + rho * dR * dS) / (zR * zS);
    EXPECT_NEAR(beta, (lR - lS) / std::sqrt(zR * zR + zS * zS - 2 * rho0 * zR * zS), 1e-4);
    EXPECT_EQ(console.take(), "");
}

// The jar's mean point takes each entry's means, a set's as a whole.
TEST(Nataf, MeanPointOfAJar)
{
    ConsoleRecorder console;
    NatafCase c({{"Lognormal", {1.0, 0.4}}, {"Gamma", {2.0, 1.5}}}, {{1, 0.5}, {0.5, 1}});
    auto w = MakeVar("Weibull", {2.0, 3.0});
    Vjar V;
    V.addVar(w.get());
    V.addVars(c.set.get());
    dVector m = V.mean();
    EXPECT_DOUBLE_EQ(m[0], w->mean());
    EXPECT_DOUBLE_EQ(m[1], std::exp(1.0 + 0.08));
    EXPECT_DOUBLE_EQ(m[2], 3.0);
    EXPECT_EQ(console.take(), "");
}
