/*
 * Tests quadrature, polynomial interpolation, root finding and minimisation by running each
 * routine on a function whose answer is known. The functions are LambdaFnc objects: a test plugs
 * in lambdas, the routine calls back through the Fnc interface, and the recorded points then show
 * how much work was done and where. The routines report trouble as console text, so most tests
 * hold a ConsoleCapture and compare its text with NumericsReport, or with nothing. The capture has
 * to exist before the call whose output it is to catch.
 */
#include "numeric/Numerics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/numeric/ConsoleCapture.h"

namespace {

// A function object over lambdas that counts and records its evaluations.
class LambdaFnc : public Fnc {
public:
    // Both function forms default to 0, so a test sets just the one its routine calls.
    std::function<double(double)> scalar = [](double) { return 0.0; };
    std::function<double(const dVector&)> vector = [](const dVector&) { return 0.0; };
    std::function<dVector(const dVector&)> gradient;
    // One entry per evaluation, so the size is the call count. Clear it between runs to count each
    // run on its own.
    std::vector<double> points;
    double fnc(double x) override
    {
        points.push_back(x);
        return scalar(x);
    }
    double argfnc(double) override { return 0.0; }
    double fnc(const dVector& x) override
    {
        // A vector point leaves just its first coordinate, or 0 when empty: enough to count calls,
        // not to tell points apart in several dimensions.
        points.push_back(x.size > 0 ? x[0] : 0.0);
        return vector(x);
    }
    // An unset gradient is an empty std::function, which tests false, so the call falls back on
    // numericGradient. The using declaration keeps base overloads of dfnc visible that this
    // override would otherwise hide.
    dVector dfnc(const dVector& x) override { return gradient ? gradient(x) : numericGradient(x); }
    using Fnc::dfnc;
};

dVector Vec(std::initializer_list<double> values)
{
    dVector v(static_cast<int>(values.size()));
    int i = 0;
    for (double value : values) v[i++] = value;
    return v;
}

std::string NumericsReport(const char* routine, const char* message)
{
    return std::string("Error in << ") + routine + " >>:\n  error message: " + message + "\n";
}

}  // namespace

TEST(Integration, SimpsonAcceptsFromTheThirdStage)
{
    ConsoleCapture console;
    LambdaFnc f;
    f.scalar = [](double x) { return x * x; };
    // Simpson's rule is exact for a parabola: the trapezoid values 0.5 and 0.375 of stages 1 and 2
    // already combine to (4 * 0.375 - 0.5) / 3 = 1/3. The result is still accepted no earlier than
    // stage 3, as the point count shows.
    EXPECT_NEAR(Simpson(f, 0, 1, 1e-6), 1.0 / 3.0, 1e-15);
    EXPECT_EQ(f.points.size(), 5u) << "stages 1 to 3 of the trapezoid rule: 2 + 1 + 2 points";
    f.points.clear();
    // Coinciding limits give 0 without a single call of the integrand.
    EXPECT_EQ(Simpson(f, 2, 2, 1e-6), 0.0);
    EXPECT_TRUE(f.points.empty());

    LambdaFnc g;
    g.scalar = [](double x) { return std::exp(-x) * std::cos(3 * x); };
    // integral of exp(-x) cos 3x over [0, 2]: (1 + e^-2 (3 sin 6 - cos 6)) / 10
    double exact = (1 + std::exp(-2.0) * (3 * std::sin(6.0) - std::cos(6.0))) / 10;
    EXPECT_NEAR(Simpson(g, 0, 2, 1e-10), exact, 1e-9);
    EXPECT_NEAR(Romberg(g, 0, 2, 1e-10), exact, 1e-9);
    EXPECT_EQ(console.text, "");
}

// Both rules stop on a relative change: scaling the integrand by 1e6 or 1e-6
// changes neither the relative accuracy reached nor the work done. (An
// absolute test would run 1e6 x^4 to the stage limit and accept 1e-6 e^x at
// the first stages.) The integrals over [0, 1]: 1e6 / 5 and 1e-6 (e - 1).
TEST(Integration, StoppingIsRelativeToTheIntegral)
{
    ConsoleCapture console;
    const struct {
        const char* name;
        double scale;
        double (*f)(double);  // unscaled
        double exact;         // of the scaled integrand
    } cases[] = {
        {"1e6 x^4", 1e6, [](double x) { return std::pow(x, 4); }, 2e5},
        {"1e-6 e^x", 1e-6, [](double x) { return std::exp(x); }, 1e-6 * (std::exp(1.0) - 1)},
    };
    for (const auto& c : cases) {
        for (auto rule : {Simpson, Romberg}) {
            // Two separate objects, so that each keeps its own record and the two point counts can
            // be compared.
            LambdaFnc scaled, unit;
            scaled.scalar = [&c](double x) { return c.scale * c.f(x); };
            unit.scalar = c.f;
            double value = rule(scaled, 0, 1, 1e-8);
            // Run for its recorded points alone; the value is not needed.
            rule(unit, 0, 1, 1e-8);
            EXPECT_NEAR(value, c.exact, 1e-7 * c.exact) << c.name;
            EXPECT_EQ(scaled.points.size(), unit.points.size()) << c.name;
        }
    }
    EXPECT_EQ(console.text, "");
}

TEST(Integration, RombergUsesInteriorPointsOnly)
{
    ConsoleCapture console;
    LambdaFnc f;
    f.scalar = [](double x) { return 1 / std::sqrt(x); };  // singular at 0: never evaluated there
    double value = Romberg(f, 0, 1, 1e-4);
    // The tolerance is wide because the singularity at 0 slows convergence; the exact integral is
    // 2.
    EXPECT_NEAR(value, 2.0, 2e-2);
    for (double x : f.points) EXPECT_TRUE(x > 0 && x < 1) << x;
    // stage j adds 3^(j-1) points: 1 + 2 + 6 + ... = 3^(J-1) in all
    double stages = std::log(static_cast<double>(f.points.size())) / std::log(3.0);
    // A whole logarithm means the count is a power of 3: 81 points give 4, while one stray
    // evaluation would give a fraction.
    EXPECT_NEAR(stages, std::round(stages), 1e-12) << f.points.size();
    EXPECT_EQ(Romberg(f, 1, 1, 1e-6), 0.0);
}

TEST(Integration, RombergOfAnIntegralThatCancelsEnds)
{
    // Odd integrands over symmetric intervals integrate to 0: the relative
    // test can never pass, and the rounding-level test must end it within a
    // few stages instead of 3^19 evaluations.
    ConsoleCapture console;
    const struct { double (*f)(double); double a, b; } cases[] = {
        {[](double x) { return std::sin(x); }, -1.0, 1.0},
        {[](double x) { return x * x * x - x; }, -2.0, 2.0},
        {[](double x) { return 1000 * std::sin(3 * x); }, -3.141592653589793, 3.141592653589793},
    };
    for (auto c : cases) {
        LambdaFnc f;
        f.scalar = c.f;
        // The expected value is 0, so the bound has to be absolute.
        EXPECT_NEAR(Romberg(f, c.a, c.b, 1e-6), 0.0, 1e-9) << c.a << " " << c.b;
        // Seven stages take 3^6 = 729 points; an eighth would bring the total to 2187.
        EXPECT_LT(f.points.size(), 3u * 3 * 3 * 3 * 3 * 3 * 3) << "ended within seven stages";
    }
    EXPECT_EQ(console.text, "");
}

TEST(Integration, TooManyStagesAreReported)
{
    ConsoleCapture console;
    LambdaFnc f;
    f.scalar = [](double x) { return std::sin(x); };
    // No change between stages can fall below a negative tolerance, so the rule runs to its stage
    // limit. The points add up as 2 + (1 + 2 + ... + 2^18) = 2^19 + 1.
    Simpson(f, 0, 1, -1);
    EXPECT_EQ(console.take(), NumericsReport("Simpson", "Too many steps"));
    EXPECT_EQ(f.points.size(), (1u << 19) + 1) << "20 stages";
}

TEST(Integration, MultiSimpsonOverABox)
{
    ConsoleCapture console;
    LambdaFnc F;
    F.vector = [](const dVector& x) { return x[0] * x[1] * x[1] + 1; };
    dMatrix box(2, 2);
    // One row per variable, with the lower limit in column 0 and the upper limit in column 1.
    box(0, 0) = 0, box(0, 1) = 1, box(1, 0) = 0, box(1, 1) = 2;
    iVector flags(2);
    flags.zero();
    // integral of x y^2 + 1 over [0, 1] x [0, 2] = (1/2)(8/3) + 2
    EXPECT_NEAR(multiSimpson(2, F, box, flags, 1e-8), 4.0 / 3.0 + 2.0, 1e-12);
    flags[1] = 1;  // y held at 2: integral of 4x + 1 over [0, 1]
    EXPECT_NEAR(multiSimpson(2, F, box, flags, 1e-8), 3.0, 1e-12);
    // With both variables held, nothing is left to integrate: the result is the integrand at the
    // upper corner, 1 * 2 * 2 + 1 = 5.
    flags[0] = 1;
    EXPECT_EQ(multiSimpson(2, F, box, flags, 1e-8), 5.0);
    flags.zero();
    // An empty range in one variable makes the whole integral 0, and the integrand is not called.
    // The flags are cleared first so that x is integrated and not held.
    box(0, 1) = 0;
    F.points.clear();
    EXPECT_EQ(multiSimpson(2, F, box, flags, 1e-8), 0.0);
    EXPECT_TRUE(F.points.empty());
    EXPECT_EQ(multiSimpson(0, F, box, flags, 1e-8), 0.0);
    EXPECT_EQ(console.text, "");
}

TEST(Interpolation, NevilleIsExactForPolynomials)
{
    ConsoleCapture console;
    const double xa[] = {0, 1, 2, 4}, ya[] = {0, 3, 8, 24};  // y = x^2 + 2x, from index 1
    double y, dy;
    // All three points lie on the parabola, so the interpolant is the parabola itself: 9 + 6 = 15
    // at x = 3.
    polint(xa, ya, 3, 3.0, &y, &dy);
    EXPECT_NEAR(y, 15.0, 1e-13);
    polint(xa, ya, 2, 0.5, &y, &dy);  // the line through (1, 3) and (2, 8)
    EXPECT_NEAR(y, 0.5, 1e-14);
    EXPECT_EQ(console.text, "");
    // Two equal abscissae leave a zero difference to divide by, which polint reports.
    const double same[] = {0, 1, 1}, values[] = {0, 2, 3};
    polint(same, values, 2, 0.0, &y, &dy);
    EXPECT_EQ(console.take(), NumericsReport("polint", "Error"));
}

TEST(RootFinding, SafeguardedNewton)
{
    ConsoleCapture console;
    LambdaFnc f;
    f.scalar = [](double x) { return x * x - 2; };
    EXPECT_NEAR(NewtonRaphson(f, 0, 2, 1e-12), std::sqrt(2.0), 1e-12);
    // The limits may come in either order.
    EXPECT_NEAR(NewtonRaphson(f, 2, 0, 0), std::sqrt(2.0), 1e-4) << "xacc 0 works to 1e-4";
    EXPECT_EQ(console.take(), "");
    // f(2) = 2 and f(3) = 7 have the same sign, so the interval brackets no root. The call reports
    // this and still returns a finite number.
    double r = NewtonRaphson(f, 2, 3, 1e-8);
    EXPECT_TRUE(std::isfinite(r));
    // rfind from position 0 is a prefix test: the report must come first, and further output may
    // follow it.
    EXPECT_EQ(console.take().rfind(NumericsReport("NewtonRaphson", "Root must be bracketed"), 0), 0u);
}

TEST(Minimisation, SteepestDescentFindsTheMinimum)
{
    LambdaFnc F;
    F.vector = [](const dVector& x) { return std::pow(x[0] - 1, 2) + 2 * std::pow(x[1] + 2, 2); };
    F.gradient = [](const dVector& x) { return Vec({2 * (x[0] - 1), 4 * (x[1] + 2)}); };
    dVector x;
    int maxit = 500;
    double f = steepestDescentMinimize(F, Vec({5, 5}), 1e-10, &maxit, 0.5, 0.5, x);
    EXPECT_NEAR(x[0], 1, 1e-6);
    EXPECT_NEAR(x[1], -2, 1e-6);
    EXPECT_NEAR(f, 0, 1e-10);
}

TEST(Minimisation, ConstrainedByBothDirectionSolvers)
{
    // min (x - 2)^2 + (y - 1)^2 subject to x + y <= 1: the projection (1, 0).
    LambdaFnc objective, constraint;
    // The free minimum (2, 1) has x + y = 3, which exceeds the bound by 2. Taking 1 off each
    // coordinate gives the nearest allowed point, (1, 0), where the constraint is exactly 0.
    objective.vector = [](const dVector& x) { return std::pow(x[0] - 2, 2) + std::pow(x[1] - 1, 2); };
    objective.gradient = [](const dVector& x) { return Vec({2 * (x[0] - 2), 2 * (x[1] - 1)}); };
    constraint.vector = [](const dVector& x) { return x[0] + x[1] - 1; };
    constraint.gradient = [](const dVector&) { return Vec({1, 1}); };
    // The objective comes first and the constraints follow; the count passed to
    // constrainedMinimize covers the constraints alone.
    Fnc* functions[] = {&objective, &constraint};
    for (int solver : {0, 1}) {
        dVector x;
        // Passed by address and checked after the call, so it is set afresh for each solver.
        int maxit = 200;
        constrainedMinimize(functions, 1, Vec({-1, -1}), 1e-8, &maxit, solver, 0.5, 0.5, 1.0, x);
        EXPECT_NEAR(x[0], 1, 1e-3) << "solver " << solver;
        EXPECT_NEAR(x[1], 0, 1e-3) << "solver " << solver;
        EXPECT_GT(maxit, 0);
        EXPECT_LE(maxit, 200);
    }
    // Without constraints it is an unconstrained minimiser.
    dVector x;
    int maxit = 200;
    // With a count of 0 the constraint in the array is ignored, and the result (2, 1) lies outside
    // x + y <= 1.
    constrainedMinimize(functions, 0, Vec({-1, -1}), 1e-8, &maxit, 0, 0.5, 0.5, 1.0, x);
    EXPECT_NEAR(x[0], 2, 1e-4);
    EXPECT_NEAR(x[1], 1, 1e-4);
}
