#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "prob/Vars.h"
#include "reliability/FORM.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

// G = 3 + y1 + 2 y2 - 2 y3 over independent standard normals: |b| = 3, so
// beta = 3/3 = 1 and the design point is -a b/|b|^2 = (-1/3, -2/3, 2/3).
struct LinearCase {
    IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}, {"Normal", {0, 1}}};
    LimitState G{[](const dVector& x) { return 3 + x[0] + 2 * x[1] - 2 * x[2]; },
                 [](const dVector&) {
                     return Vec({1, 2, -2});
                 }};
    dVector ystar = Vec({-1.0 / 3, -2.0 / 3, 2.0 / 3});
};

void ExpectVectorNear(const dVector& actual, const dVector& expected, double tolerance, const char* what)
{
    ASSERT_EQ(actual.size, expected.size) << what;
    for (int i = 0; i < expected.size; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << "[" << i << "]";
}

}  // namespace

// From the origin the full HLRF step of a linear limit state lands on the
// surface, but the merit there is no lower (the penalty is set by it), so
// Armijo's rule halves it; the second step is accepted whole and lands on the
// design point, which the third pass recognises. The jar maps through the
// normal quantile, which is of single precision, so points agree with the
// closed form to a few 1e-7 (here and below).
TEST(iHLRF, LinearLimitStateReachesTheClosedForm)
{
    ConsoleRecorder console;
    LinearCase c;
    dVector x(3), y;
    x.zero();
    double beta = 0;
    int k = iHLRF(c.v.jar, c.G, x, 1e-6, 100, x, y,
                  beta);  // start and result in one vector, as the built-in does
    EXPECT_EQ(k, 2);
    EXPECT_NEAR(beta, 1.0, 1e-6);
    ExpectVectorNear(y, c.ystar, 1e-6, "y");
    ExpectVectorNear(x, c.ystar, 1e-6, "x");
    EXPECT_EQ(console.take(), "");
}

TEST(iHLRF, FirstUpdateFromTheOriginTakesTheHalfStep)
{
    ConsoleRecorder console;
    LinearCase c;
    dVector x0(3), x, y;
    x0.zero();
    double beta = 0;
    int k = iHLRF(c.v.jar, c.G, x0, 1e-6, 1, x, y, beta);
    EXPECT_EQ(k, 1);
    ExpectVectorNear(y, c.ystar * 0.5, 1e-6, "y");
    // The value at the start, the rejected full step, the accepted half step,
    // and the value at the new point.
    ASSERT_EQ(c.G.points.size(), 4u);
    ExpectVectorNear(c.G.points[1], c.ystar, 1e-6, "full step");
    ExpectVectorNear(c.G.points[2], c.ystar * 0.5, 1e-6, "half step");
    EXPECT_EQ(console.take(), "iHLRF Warning: iteration exeeds limit. max =  1\n");
}

TEST(iHLRF, StartAtTheDesignPointMakesNoUpdate)
{
    ConsoleRecorder console;
    LinearCase c;
    dVector x, y;
    double beta = 0;
    int k = iHLRF(c.v.jar, c.G, c.ystar, 1e-6, 100, x, y, beta);
    EXPECT_EQ(k, 0);
    EXPECT_NEAR(beta, 1.0, 1e-6);
    ExpectVectorNear(x, c.ystar, 1e-6, "x");
    EXPECT_EQ(c.G.points.size(), 1u);
    EXPECT_EQ(console.take(), "");
}

// Limit states whose reliability index is known in closed form, with exact
// gradients, so the stopping test (|d| < tol = 1e-8) and the single-precision
// normal quantile behind the transformations limit the agreement to about 1e-6.
TEST(iHLRF, ClosedFormReliabilityIndices)
{
    struct Case {
        const char* name;
        std::function<Vjar&()> jar;
        LimitState::Value g;
        LimitState::Gradient grad;
        dVector x0;
        double beta;
        double tolerance;
    };
    // ln R - ln S is linear in y, so R - S of lognormals has beta =
    // (lambdaR - lambdaS)/sqrt(zetaR^2 + zetaS^2) = 0.5/sqrt(0.05).
    IndependentJar lognormals{{"Lognormal", {5.0, 0.1}}, {"Lognormal", {4.5, 0.2}}};
    // x1 - x2 of a correlated normal pair: beta = (10 - 4)/sqrt(4 + 1 - 2 * 0.5 * 2 * 1).
    Multinormals pair(2);
    dMatrix rho(2, 2);
    rho(0, 0) = rho(1, 1) = 1, rho(0, 1) = rho(1, 0) = 0.5;
    pair.define(Vec({10, 4, 2, 1}), rho);
    Vjar correlated;
    correlated.addVars(&pair);
    // 3 - y1 - y2^2/2 curves toward the origin: the nearest points of the
    // surface are (1, +-2), beta = sqrt(5); the start breaks the symmetry.
    IndependentJar normals{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
    const Case cases[] = {
        {"lognormal R - S", [&]() -> Vjar& { return lognormals.jar; },
         [](const dVector& x) { return x[0] - x[1]; },
         [](const dVector&) {
             return Vec({1, -1});
         },
         Vec({std::exp(5.0), std::exp(4.5)}), 0.5 / std::sqrt(0.05), 2e-6},
        {"correlated normal pair", [&]() -> Vjar& { return correlated; },
         [](const dVector& x) { return x[0] - x[1]; },
         [](const dVector&) {
             return Vec({1, -1});
         },
         Vec({10, 4}), 6 / std::sqrt(3.0), 2e-6},
        {"curved surface", [&]() -> Vjar& { return normals.jar; },
         [](const dVector& x) { return 3 - x[0] - 0.5 * x[1] * x[1]; },
         [](const dVector& x) {
             return Vec({-1, -x[1]});
         },
         Vec({0, 0.5}), std::sqrt(5.0), 2e-6},
    };
    ConsoleRecorder console;
    for (const Case& c : cases) {
        LimitState G(c.g, c.grad);
        dVector x, y;
        double beta = 0;
        int k = iHLRF(c.jar(), G, c.x0, 1e-8, 100, x, y, beta);
        EXPECT_GT(k, 0) << c.name;
        EXPECT_LT(k, 100) << c.name;
        EXPECT_NEAR(beta, c.beta, c.tolerance) << c.name;
        EXPECT_NEAR(norm2(y), c.beta, c.tolerance) << c.name;
        EXPECT_NEAR(c.g(x), 0.0, 1e-6) << c.name;
    }
    EXPECT_EQ(console.take(), "");
}

// With the numerical gradient (forward differences, relative step 1e-4) the
// curved case still converges; the gradient's truncation error of about
// 1e-4 moves the point by about as much.
TEST(iHLRF, NumericalGradientFallback)
{
    ConsoleRecorder console;
    IndependentJar normals{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
    LimitState G([](const dVector& x) { return 3 - x[0] - 0.5 * x[1] * x[1]; });
    dVector x, y;
    double beta = 0;
    iHLRF(normals.jar, G, Vec({0, 0.5}), 1e-6, 100, x, y, beta);
    EXPECT_NEAR(beta, std::sqrt(5.0), 1e-3);
    EXPECT_EQ(console.take(), "");
}

TEST(iHLRF, DefaultsForToleranceAndIterationLimit)
{
    ConsoleRecorder console;
    IndependentJar normals{{"Normal", {0, 1}}, {"Normal", {0, 1}}};
    LimitState::Value g = [](const dVector& x) { return 3 - x[0] - 0.5 * x[1] * x[1]; };
    LimitState::Gradient grad = [](const dVector& x) { return Vec({-1, -x[1]}); };
    auto run = [&](double tol, int maxit, dVector& y) {
        LimitState G(g, grad);
        dVector x;
        double beta = 0;
        return iHLRF(normals.jar, G, Vec({0, 0.5}), tol, maxit, x, y, beta);
    };
    dVector reference, y;
    int k = run(0.002, 100, reference);
    for (double tol : {0.0, -1.0}) {
        EXPECT_EQ(run(tol, 100, y), k) << tol;
        ExpectVectorNear(y, reference, 0.0, "tol <= 0");
    }
    EXPECT_NE(run(1e-10, 100, y), k) << "the tolerance must matter for the rows above to mean anything";
    EXPECT_EQ(console.take(), "");

    // No step can fall below 1e-300 in length, so only the limit stops it.
    EXPECT_EQ(run(1e-300, 0, y), 60);
    EXPECT_EQ(console.take(), "iHLRF Warning: iteration exeeds limit. max = 60\n");
}

TEST(iHLRF, VanishingGradientIsReportedOnce)
{
    ConsoleRecorder console;
    IndependentJar v{{"Normal", {5, 2}}, {"Normal", {5, 2}}};
    LimitState G([](const dVector&) { return 1.0; });
    dVector x, y;
    double beta = 0;
    int k = iHLRF(v.jar, G, Vec({7, 3}), 0.001, 10, x, y, beta);
    EXPECT_EQ(k, 0);
    EXPECT_TRUE(std::isnan(beta));
    ExpectVectorNear(y, Vec({1, -1}), 1e-6, "y");
    // Two passes through the quantile, scaled by sigma = 2 on the way back.
    ExpectVectorNear(x, Vec({7, 3}), 4e-6, "x");
    EXPECT_EQ(console.take(), "iHLRF Error: gradient of G(y) is zero.\n");
}

// A limit state that is NaN or infinite at the start has no gradient worth
// the name: one report that says so (not "gradient is zero"), no iteration,
// and no index.
TEST(iHLRF, LimitStateNotFiniteAtTheStartIsReportedOnce)
{
    for (double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        ConsoleRecorder console;
        IndependentJar v{{"Normal", {5, 2}}, {"Normal", {5, 2}}};
        LimitState G([value](const dVector&) { return value; });
        dVector x, y;
        double beta = 0;
        int k = iHLRF(v.jar, G, Vec({7, 3}), 0.001, 10, x, y, beta);
        EXPECT_EQ(k, 0) << value;
        EXPECT_TRUE(std::isnan(beta)) << value;
        ExpectVectorNear(y, Vec({1, -1}), 1e-6, "y");
        EXPECT_EQ(console.take(), "iHLRF Error: G is not a finite number at the start point.\n") << value;
    }
}
