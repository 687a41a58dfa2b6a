#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "prob/RNGenerator.h"
#include "prob/Vars.h"
#include "tests/prob/ProbTestSupport.h"

namespace {

constexpr double PI = 3.14159265358979323846;

dMatrix Mat2(double a, double b, double c, double d)
{
    dMatrix m(2, 2);
    m(0, 0) = a, m(0, 1) = b, m(1, 0) = c, m(1, 1) = d;
    return m;
}

std::unique_ptr<Multinormals> multinormal(std::initializer_list<double> par, const dMatrix& R)
{
    std::unique_ptr<Vars> s(CreateVarsByName("Multinormals", R.rows));
    auto m = std::unique_ptr<Multinormals>(dynamic_cast<Multinormals*>(s.release()));
    m->define(Vec(par), R);
    return m;
}

// The density x1 + x2 on the unit square: F1(x1) = x1^2/2 + x1/2 and
// F(x2 | x1) = (x1 x2 + x2^2/2) / (x1 + 1/2), in closed form.
std::unique_ptr<JointVars> linearDensitySet()
{
    auto s = std::make_unique<JointVars>(2);
    s->define(dVector(), Vec({0, 0}), Vec({1, 1}),
              new LambdaFnc([](const dVector& x, const dVector&) { return x[0] + x[1]; }), nullptr);
    return s;
}

}  // namespace

TEST(VarsCreation, FactoriesAndTheirReports)
{
    ConsoleRecorder console;
    std::unique_ptr<Vars> joint(CreateVars(2, 3)), normal(CreateVarsByName("Multinormals", 2));
    ASSERT_NE(dynamic_cast<JointVars*>(joint.get()), nullptr);
    EXPECT_EQ(joint->typeId, 2);
    EXPECT_EQ(joint->size, 3);
    EXPECT_EQ(joint->bounds.size(), 3u);
    ASSERT_NE(dynamic_cast<Multinormals*>(normal.get()), nullptr);
    EXPECT_EQ(normal->typeId, 3);
    EXPECT_EQ(normal->par.size, 4);
    EXPECT_EQ(console.take(), "");
    const struct {
        int number;
        const char* name;
        const char* report;
    } failures[] = {
        {1, nullptr, "Unknown Vars type.\n"},
        {7, nullptr, "Unknown Vars type.\n"},
        {0, "IndependentVars", "Unknown Vars type.\n"},
        {0, "multinormals", "Error: unknown Vars type name.\n"},
        {0, "", "Error: unknown Vars type name.\n"},
    };
    for (const auto& f : failures) {
        Vars* s = f.name ? CreateVarsByName(f.name, 2) : CreateVars(f.number, 2);
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(console.take(), f.report) << f.number << " " << (f.name ? f.name : "");
    }
}

TEST(VarsParameters, SizeChecksAndLinks)
{
    ConsoleRecorder console;
    JointVars s(2);
    auto density = new LambdaFnc([](const dVector&, const dVector& p) { return p[0]; });
    s.define(Vec({1, 2}), Vec({0, 0}), Vec({1, 1}), density, nullptr);
    s.set_par(Vec({1}));
    EXPECT_EQ(console.take(), "JointVars Error:\n  Invalid parameter size.\n");
    EXPECT_EQ(s.par.size, 2);
    s.set_par(Vec({4, 5}));
    EXPECT_EQ(density->par[0], 4);
    iVector one(1);
    s.set_parlink(one);
    EXPECT_EQ(console.take(), "Vars error: invalid vector size.\n");
    EXPECT_EQ(s.parlink.size, 0);
    iVector three(3);
    three[0] = 2, three[1] = 0, three[2] = 7;
    s.set_parlink(three);
    EXPECT_EQ(s.parlink.size, 2);
    EXPECT_EQ(s.parlink[0], 2);
    dVector m = s.mean(), d = s.stdv();
    EXPECT_EQ(console.take(),
              "JointVars Error:\n  mean function is not available.\n"
              "JointVars Error:\n  stdv function is not available.\n");
    ASSERT_EQ(m.size, 2);
    EXPECT_TRUE(std::isnan(m[0]) && std::isnan(d[1]));
}

// ---------------------------------------------------------------- Multinormals

TEST(Multinormals, IndependentStandardCase)
{
    auto m = multinormal({1, 2, 1, 1}, Mat2(1, 0, 0, 1));
    dVector mean = m->mean(), sd = m->stdv(), x = m->x_from_y(Vec({0, 0}));
    EXPECT_EQ(mean[0], 1);
    EXPECT_EQ(mean[1], 2);
    EXPECT_EQ(sd[0], 1);
    EXPECT_EQ(sd[1], 1);
    EXPECT_DOUBLE_EQ(x[0], 1);
    EXPECT_DOUBLE_EQ(x[1], 2);
    EXPECT_NEAR(m->pdf(Vec({1, 2})), 1 / (2 * PI), 1e-15);
}

TEST(Multinormals, CorrelatedTransformations)
{
    // mu (1, -1), sigma (2, 3), correlation 0.5: covariance [[4, 3], [3, 9]].
    auto m = multinormal({1, -1, 2, 3}, Mat2(1, 0.5, 0.5, 1));
    EXPECT_NEAR(m->detRoot, std::sqrt(27.0), 1e-12);
    for (auto [y1, y2] : {std::pair{0.0, 0.0}, std::pair{1.3, -0.4}, std::pair{-2.0, 2.5}}) {
        dVector y = Vec({y1, y2});
        dVector back = m->y_from_x(m->x_from_y(y));
        EXPECT_NEAR(back[0], y1, 1e-12);
        EXPECT_NEAR(back[1], y2, 1e-12);
    }
    // J J^T is the covariance, whatever order and signs the eigenvectors have.
    dMatrix J = m->dx_dy(Vec({0.3, 0.1}));
    const double K[2][2] = {{4, 3}, {3, 9}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(J(i, 0) * J(j, 0) + J(i, 1) * J(j, 1), K[i][j], 1e-12);
    // Bivariate normal density at (2, 0.5), standardised (0.5, 0.5): mpmath.
    EXPECT_NEAR(m->pdf(Vec({2, 0.5})), 0.025927213021037528607, 1e-15);
    EXPECT_NEAR(m->pdf(Vec({1, -1})), 1 / (2 * PI * std::sqrt(27.0)), 1e-15);
}

TEST(Multinormals, DistributionFunction)
{
    ConsoleRecorder console;
    // Standard, correlation 0.5, at the mean: 1/4 + asin(0.5)/(2 pi) = 1/3
    // (the box from -8 loses below 1e-15). The nested Simpson levels stop at a
    // relative change of 1e-3, which leaves errors of about 1e-4.
    auto s = multinormal({0, 0, 1, 1}, Mat2(1, 0.5, 0.5, 1));
    EXPECT_NEAR(s->cdf(Vec({0, 0})), 1.0 / 3, 5e-4);
    EXPECT_EQ(s->cdf(Vec({-8, 3})), 0.0);
    EXPECT_EQ(s->cdf(Vec({3, -9})), 0.0);
    // The lower end -8 is absolute: with mu (1, -1), sigma (2, 3) the box
    // from (-8, -8) to (2, 0.5) holds 0.536607 (mpmath), not the 0.546244 of
    // the whole quadrant.
    auto m = multinormal({1, -1, 2, 3}, Mat2(1, 0.5, 0.5, 1));
    EXPECT_NEAR(m->cdf(Vec({2, 0.5})), 0.53660672309761207706, 1e-3);
    EXPECT_EQ(console.take(), "");
}

TEST(Multinormals, DrawsHaveTheModelMoments)
{
    auto m = multinormal({1, -1, 2, 3}, Mat2(1, 0.5, 0.5, 1));
    RNGenerator g;
    g.init(2024.0);
    const int n = 20000;
    double s1 = 0, s2 = 0, s11 = 0, s22 = 0, s12 = 0;
    for (int i = 0; i < n; ++i) {
        dVector x = m->random(g);
        s1 += x[0], s2 += x[1];
        s11 += x[0] * x[0], s22 += x[1] * x[1], s12 += x[0] * x[1];
    }
    double m1 = s1 / n, m2 = s2 / n;
    // Standard errors: 2/sqrt(n) = 0.014 and 3/sqrt(n) = 0.021; bounds of 6 of them.
    EXPECT_NEAR(m1, 1, 0.09);
    EXPECT_NEAR(m2, -1, 0.13);
    EXPECT_NEAR(s11 / n - m1 * m1, 4, 0.3);
    EXPECT_NEAR(s22 / n - m2 * m2, 9, 0.7);
    EXPECT_NEAR(s12 / n - m1 * m2, 3, 0.4);
}

// ---------------------------------------------------------------- JointVars

TEST(JointVars, UniformSquare)
{
    JointVars s(2);
    s.define(dVector(), Vec({0, 0}), Vec({1, 1}),
             new LambdaFnc([](const dVector&, const dVector&) { return 1.0; }), nullptr);
    // Simpson's rule is exact on a constant.
    EXPECT_NEAR(s.cdf(Vec({0.5, 0.5})), 0.25, 1e-12);
    dVector y = s.y_from_x(Vec({0.5, 0.5})), x = s.x_from_y(Vec({0, 0}));
    EXPECT_NEAR(y[0], 0, 1e-7);
    EXPECT_NEAR(y[1], 0, 1e-7);
    EXPECT_NEAR(x[0], 0.5, 1e-4);
    EXPECT_NEAR(x[1], 0.5, 1e-4);
    // x_i = Phi(y_i): the Jacobian is diag(phi(y_1), phi(y_2)), to the
    // forward difference's h phi'/2 (1.2e-4 at y = -1, h = -1e-3) plus the
    // inversion's error over h.
    dMatrix J = s.dx_dy(Vec({0.4, -1.0}));
    EXPECT_NEAR(J(0, 0), std::exp(-0.08) / std::sqrt(2 * PI), 5e-4);
    EXPECT_NEAR(J(1, 1), std::exp(-0.5) / std::sqrt(2 * PI), 5e-4);
    EXPECT_NEAR(J(0, 1), 0, 1e-6);
    EXPECT_NEAR(J(1, 0), 0, 1e-6);
}

TEST(JointVars, RosenblattTransformationOfALinearDensity)
{
    ConsoleRecorder console;
    auto s = linearDensitySet();
    // F1(0.3) = 0.195, F(0.6 | 0.3) = 0.45; quantiles from mpmath. The
    // integrals of this polynomial are exact; the normal quantile has single
    // precision.
    dVector y = s->y_from_x(Vec({0.3, 0.6}));
    EXPECT_NEAR(y[0], -0.85961736424191152616, 1e-6);
    EXPECT_NEAR(y[1], -0.12566134685507400616, 1e-6);
    EXPECT_NEAR(s->cdf(Vec({0.3, 0.6})), 0.081, 1e-12);
    // The inverse (root of the conditional distribution functions, mpmath),
    // to the Newton accuracy 1e-4.
    dVector x = s->x_from_y(Vec({0.4, -0.3}));
    EXPECT_NEAR(x[0], 0.74933721757604273072, 1e-4);
    EXPECT_NEAR(x[1], 0.48201213455140612107, 1e-4);
    dVector back = s->y_from_x(x);
    EXPECT_NEAR(back[0], 0.4, 1e-3);
    EXPECT_NEAR(back[1], -0.3, 1e-3);
    EXPECT_EQ(console.take(), "");
}

TEST(JointVars, DrawsFollowTheDensity)
{
    auto s = linearDensitySet();
    RNGenerator g;
    g.init(99.0);
    const int n = 1000;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        dVector x = s->random(g);
        ASSERT_TRUE(x[0] >= 0 && x[0] <= 1 && x[1] >= 0 && x[1] <= 1);
        sum += x[0], sum2 += x[1];
    }
    // E x_i = 7/12, standard deviation sqrt(11/144); 6 standard errors.
    EXPECT_NEAR(sum / n, 7.0 / 12, 0.053);
    EXPECT_NEAR(sum2 / n, 7.0 / 12, 0.053);
}

TEST(JointVars, UnbracketedRootIsReported)
{
    ConsoleRecorder console;
    // A density of 0.5 on (0, 1) holds only half the mass: the target
    // Phi(1) is out of reach.
    JointVars s(1);
    s.define(dVector(), Vec({0}), Vec({1}), new LambdaFnc([](const dVector&, const dVector&) { return 0.5; }),
             nullptr);
    dVector x = s.x_from_y(Vec({1.0}));
    EXPECT_EQ(console.take(), "Error in << NewtonRaphson >>:\n  error message: Root must be bracketed\n");
    EXPECT_NEAR(x[0], 1.0, 1e-4);
}
