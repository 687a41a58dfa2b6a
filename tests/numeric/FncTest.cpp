#include "numeric/Fnc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records where it is evaluated; values from f(x) = x^3 (scalar) and
// F(x) = x0^2 x1 + 3 x1 (vector), whose derivatives are known exactly.
class Probe : public Fnc {
public:
    std::vector<double> scalarCalls;
    std::vector<std::vector<double>> vectorCalls;
    double fnc(double x) override
    {
        scalarCalls.push_back(x);
        return x * x * x;
    }
    double argfnc(double x) override { return -x; }
    double fnc(const dVector& x) override
    {
        vectorCalls.emplace_back(x.data, x.data + x.size);
        return x[0] * x[0] * x[1] + 3 * x[1];
    }
};

}  // namespace

TEST(Fnc, DifferenceStepFollowsTheCoordinate)
{
    const struct { double v, h; } cases[] = {{0, 1e-7}, {-3, -3e-4}, {500, 0.05}, {1e-5, 1e-7}, {-1e-9, -1e-7}};
    for (auto [v, h] : cases) EXPECT_DOUBLE_EQ(Fnc::differenceStep(v), h) << v;
}

TEST(Fnc, NumericDerivativeEvaluatesShiftedPointFirst)
{
    Probe f;
    double x = 2.0, h = 2e-4;
    double d = f.dfnc(x);
    ASSERT_EQ(f.scalarCalls.size(), 2u);
    EXPECT_EQ(f.scalarCalls[0], x + h);
    EXPECT_EQ(f.scalarCalls[1], x);
    // forward difference of x^3: 3x^2 + 3xh + h^2
    EXPECT_NEAR(d, 12.0 + 6.0 * h, 1e-7);
    // second difference of a forward difference: about 6x, error O(h)
    EXPECT_NEAR(f.Hfnc(x), 12.0, 1e-2);
}

TEST(Fnc, NumericGradientEvaluatesTwicePerComponent)
{
    Probe f;
    dVector x(2);
    x[0] = -3, x[1] = 0;
    dVector g = f.dfnc(x);
    ASSERT_EQ(g.size, 2);
    ASSERT_EQ(f.vectorCalls.size(), 4u);
    const std::vector<std::vector<double>> order = {{-3 - 3e-4, 0}, {-3, 0}, {-3, 1e-7}, {-3, 0}};
    for (size_t k = 0; k < order.size(); k++) {
        EXPECT_DOUBLE_EQ(f.vectorCalls[k][0], order[k][0]) << k;
        EXPECT_DOUBLE_EQ(f.vectorCalls[k][1], order[k][1]) << k;
    }
    EXPECT_NEAR(g[0], 0.0, 1e-12);  // F is proportional to x1 = 0
    EXPECT_NEAR(g[1], 9.0 + 3.0, 1e-6);
}

TEST(Fnc, NumericHessianOfTheGradient)
{
    Probe f;
    dVector x(2);
    x[0] = 1, x[1] = 2;
    dMatrix H = f.Hfnc(x);
    ASSERT_EQ(H.rows, 2);
    ASSERT_EQ(H.cols, 2);
    // Hessian of x0^2 x1 + 3 x1 at (1, 2): [[2 x1, 2 x0], [2 x0, 0]]; nested
    // forward differences are accurate to about the step 1e-4.
    EXPECT_NEAR(H(0, 0), 4.0, 1e-3);
    EXPECT_NEAR(H(0, 1), 2.0, 1e-3);
    EXPECT_NEAR(H(1, 0), 2.0, 1e-3);
    EXPECT_NEAR(H(1, 1), 0.0, 1e-3);
}

TEST(Fnc, SetParReplacesParameters)
{
    Probe f;
    dVector p(2);
    p[0] = 5, p[1] = 6;
    f.set_par(p);
    ASSERT_EQ(f.par.size, 2);
    EXPECT_EQ(f.par[1], 6.0);
    f.set_par(dVector());
    EXPECT_EQ(f.par.size, 0);
}
