// The multivariate normal integral against closed forms and an independent
// one-dimensional reduction.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "numeric/MathFuns.h"
#include "numeric/MultiNormal.h"

namespace {

const double PI = 3.141592653589793;

// A one-factor correlation rho_ij = l_i l_j (i != j) reduces the integral to
// one dimension (Dunnett and Sobel 1955; Tong, The Multivariate Normal
// Distribution, 1990, sec. 8.2):
//   P(X <= b) = int phi(z) prod_i Phi((b_i - l_i z) / sqrt(1 - l_i^2)) dz.
// The integrand is analytic and decays like phi, so the trapezoid rule with
// step 0.005 on [-10, 10] is exact to rounding. The complement is summed as
// -expm1(sum log Phi) so that it keeps its digits when small.
struct OneFactor {
    double p = 0.0, q = 0.0;
    OneFactor(const std::vector<double>& l, const std::vector<double>& b)
    {
        const double h = 0.005;
        for (int k = -2000; k <= 2000; ++k) {
            double z = k * h;
            double logKeep = 0.0, prod = 1.0;
            for (size_t i = 0; i < l.size(); ++i) {
                double t = (b[i] - l[i] * z) / std::sqrt(1.0 - l[i] * l[i]);
                prod *= NormalCDF(t);
                logKeep += std::log1p(-NormalCDF(-t));
            }
            double wz = h * NormalPDF(z);
            p += wz * prod;
            q += wz * -std::expm1(logKeep);
        }
    }
};

dMatrix oneFactorMatrix(const std::vector<double>& l)
{
    int m = static_cast<int>(l.size());
    dMatrix R(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) R(i, j) = i == j ? 1.0 : l[i] * l[j];
    return R;
}

dVector vec(const std::vector<double>& v)
{
    dVector d(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) d[static_cast<int>(i)] = v[i];
    return d;
}

// Unit vectors in the plane at the given angles (degrees), and their Gram matrix.
dMatrix planeDirections(const std::vector<double>& degrees)
{
    int m = static_cast<int>(degrees.size());
    dMatrix R(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) R(i, j) = std::cos((degrees[i] - degrees[j]) * PI / 180.0);
    return R;
}

}  // namespace

// Sheppard's orthant formula P(X <= 0, Y <= 0) = 1/4 + asin(r) / (2 pi),
// across the three Gauss-Legendre rules and the high-correlation branch.
TEST(BivariateNormal, OrthantAgreesWithSheppard)
{
    for (double r : {-0.999, -0.95, -0.9, -0.5, -0.1, 0.2, 0.5, 0.8, 0.93, 0.99, 0.999999}) {
        double expected = 0.25 + std::asin(r) / (2 * PI);
        EXPECT_NEAR(BivariateNormalCDF(0.0, 0.0, r), expected, 1e-15) << "r = " << r;
    }
}

// Other limits against the one-factor reduction (l = sqrt|r| and +-sqrt|r|);
// the method reaches double precision, 1e-12 relative leaves room for the
// reference. Tail cases keep their relative accuracy where r >= 0.
TEST(BivariateNormal, GeneralLimitsAgreeWithOneFactorIntegral)
{
    const struct {
        double h, k, r;
    } cases[] = {
        {1.0, -0.5, 0.25}, {-2.0, 1.5, 0.6},  {0.3, 0.3, 0.9},    {-3.0, -3.5, 0.95},
        {2.5, -1.0, -0.2}, {1.0, 1.0, -0.7},  {2.0, 0.5, -0.94},  {-4.0, -4.0, 0.5},
        {-1.2, 2.2, -0.5}, {3.0, 3.0, 0.999}, {0.5, -0.5, -0.98},
    };
    for (auto [h, k, r] : cases) {
        double l = std::sqrt(std::fabs(r));
        OneFactor ref({l, r < 0 ? -l : l}, {h, k});
        double actual = BivariateNormalCDF(h, k, r);
        EXPECT_NEAR(actual, ref.p, 1e-12 * ref.p + 1e-16) << h << " " << k << " " << r;
    }
}

TEST(BivariateNormal, DegenerateCorrelationsAndInfiniteLimits)
{
    const double inf = INFINITY;
    EXPECT_NEAR(BivariateNormalCDF(1.0, 0.5, 1.0), NormalCDF(0.5), 1e-15);
    EXPECT_NEAR(BivariateNormalCDF(1.0, 0.5, -1.0), NormalCDF(1.0) + NormalCDF(0.5) - 1.0, 1e-15);
    EXPECT_EQ(BivariateNormalCDF(-1.0, 0.5, -1.0), 0.0);
    EXPECT_EQ(BivariateNormalCDF(-inf, 0.5, 0.3), 0.0);
    EXPECT_EQ(BivariateNormalCDF(inf, 0.5, 0.3), NormalCDF(0.5));
    EXPECT_EQ(BivariateNormalCDF(0.7, inf, -0.3), NormalCDF(0.7));
}

TEST(PreciseNormalQuantile, InvertsNormalCDFToDoublePrecision)
{
    // Above the median p carries only its absolute rounding, so the upper
    // cases stay below x = 3.
    for (double x : {-18.0, -12.0, -8.0, -3.0, -1.0, -1e-3, 0.4, 2.5}) {
        double p = NormalCDF(x);
        EXPECT_NEAR(PreciseNormalQuantile(p), x, 1e-13 * std::fabs(x) + 1e-15) << "x = " << x;
    }
}

// Equicorrelated orthants at rho = 1/2 have P = 1/(m + 1) (Steck's result;
// Tong 1990, eq. 8.3.7). Up to six variables the Plackett recursion, beyond
// the one-factor integral: both exact to rounding (1e-12 here).
TEST(MultiNormal, OrthantAtHalfCorrelationIsOneOverMPlusOne)
{
    for (int m : {3, 4, 5, 6, 7, 8, 10}) {
        std::vector<double> l(m, std::sqrt(0.5)), b(m, 0.0);
        MultiNormalResult r = MultiNormalCDF(oneFactorMatrix(l), vec(b), false);
        EXPECT_NEAR(r.p, 1.0 / (m + 1), 1e-12 / (m + 1)) << "m = " << m;
        EXPECT_NEAR(r.p + r.q, 1.0, 1e-12);
    }
}

// The trivariate orthant of any correlation matrix (Sheppard, extended by
// Steck): 1/8 + (asin r12 + asin r13 + asin r23) / (4 pi); mixed signs
// exercise the ordering.
TEST(MultiNormal, TrivariateOrthantClosedForm)
{
    const struct {
        double r12, r13, r23;
    } cases[] = {{0.3, -0.4, 0.2}, {-0.45, -0.45, 0.1}, {0.9, 0.8, 0.75}, {0.0, 0.0, 0.0}};
    for (auto [r12, r13, r23] : cases) {
        dMatrix R(3, 3);
        R(0, 0) = R(1, 1) = R(2, 2) = 1;
        R(0, 1) = R(1, 0) = r12;
        R(0, 2) = R(2, 0) = r13;
        R(1, 2) = R(2, 1) = r23;
        double expected = 0.125 + (std::asin(r12) + std::asin(r13) + std::asin(r23)) / (4 * PI);
        MultiNormalResult r = MultiNormalCDF(R, vec({0, 0, 0}), false);
        EXPECT_NEAR(r.p, expected, 1e-6 * expected) << r12 << " " << r13 << " " << r23;
    }
}

// General limits and factor loadings of both signs against the one-factor
// reduction: P itself, and the complement where the limits are those of a
// series system of small component probabilities.
namespace {

struct OneFactorCase {
    std::vector<double> l, b;
    bool complement;
    double tolerance;
};

void expectOneFactor(const OneFactorCase& c)
{
    OneFactor ref(c.l, c.b);
    MultiNormalResult r = MultiNormalCDF(oneFactorMatrix(c.l), vec(c.b), c.complement);
    double actual = c.complement ? r.q : r.p, expected = c.complement ? ref.q : ref.p;
    EXPECT_NEAR(actual, expected, c.tolerance * expected + 1e-20)
        << "m = " << c.l.size() << ", first limit " << c.b[0];
}

}  // namespace

// Up to six variables the Plackett recursion reaches 1e-10 in both P and
// the complement (with an absolute floor for the far tail).
TEST(MultiNormal, OneFactorStructuresUpToSix)
{
    const OneFactorCase cases[] = {
        {{0.6, 0.7, 0.8}, {1.0, -0.5, 0.3}, false, 1e-10},
        {{0.95, -0.95, 0.9}, {-2.5, -2.0, -3.0}, false, 1e-10},
        {{0.3, 0.3, 0.3}, {-2.0, 1.0, -0.5}, false, 1e-10},
        {{0.6, 0.5, 0.9}, {3.0, 3.5, 2.8}, true, 1e-10},
        {{0.9, -0.5, 0.3, 0.7}, {0.2, 1.1, -0.4, 0.8}, false, 1e-10},
        {{0.5, 0.5, 0.5, 0.5, 0.5}, {-1.0, -1.0, -1.0, -1.0, -1.0}, false, 1e-10},
        {{0.8, 0.6, 0.7, 0.5, 0.9, 0.4}, {3.0, 3.2, 2.8, 3.5, 3.1, 4.0}, true, 1e-10},
        {{0.8, -0.6, 0.7, 0.5, -0.9, 0.4}, {1.0, -0.2, 0.5, 2.0, 0.1, -0.7}, false, 1e-10},
    };
    for (const auto& c : cases) expectOneFactor(c);
}

// From seven variables on a one-factor matrix is recognised and integrated
// in one dimension, to 1e-10 in P and the complement alike. The last two
// cases are a parallel system of strongly correlated components (loadings
// to 0.999: sharp factors) and an equicorrelated one of tiny P; their
// references are mpmath's tanh-sinh quadrature of the same one-dimensional
// integral at 30 digits, split at the factors' transitions b_i / l_i.
TEST(MultiNormal, OneFactorStructuresUpToTen)
{
    const OneFactorCase cases[] = {
        {{0.7, -0.6, 0.5, 0.4, -0.3, 0.6, 0.2, 0.5, -0.4, 0.3},
         {1, 0.5, 1.5, 0, 1, 2, 0.5, 1, 1.2, 0.8},
         false,
         1e-10},
        {{0.8, 0.6, 0.7, 0.5, 0.9, 0.4, 0.6}, {3.0, 3.2, 2.8, 3.5, 3.1, 4.0, 3.3}, true, 1e-10},
        {{0.8, -0.6, 0.7, 0.5, -0.9, 0.4, 0.6, 0.3, 0.2, -0.5},
         {3.0, 3.2, 2.8, 3.5, 3.1, 4.0, 3.3, 3.8, 3.4, 2.9},
         true,
         1e-10},
    };
    for (const auto& c : cases) expectOneFactor(c);
    const struct {
        std::vector<double> l, b;
        double p;
    } precise[] = {
        {{0.999, 0.99, 0.95, 0.9, 0.999, 0.98, 0.97, 0.96},
         {-3, -3.2, -2.9, -3.1, -3.05, -2.95, -3.3, -3},
         0.00017620826432764833},
        {std::vector<double>(9, 0.6), std::vector<double>(9, -2.5), 2.0052163803989148e-7},
    };
    for (const auto& c : precise) {
        MultiNormalResult r = MultiNormalCDF(oneFactorMatrix(c.l), vec(c.b), false);
        EXPECT_NEAR(r.p, c.p, 1e-10 * c.p) << "m = " << c.l.size();
    }
}

// Two-factor matrices, R_ij = l_i . l_j with l_i in the plane, have no
// one-factor structure and go through the quasi-Monte Carlo rule. The
// reference is the two-dimensional analogue of the one-factor reduction,
//   P = int int phi(z1) phi(z2) prod_i Phi((b_i - l_i . z) / s_i) dz,
// s_i = sqrt(1 - |l_i|^2), by the trapezoid rule on [-9, 9]^2 with step
// 0.05 (step 0.04 agrees to 1e-14), the complement again as -expm1 of the
// summed logarithms. The rule aims at three standard errors of 1e-6 of the
// value. A P that is not small and a series system's small complement come
// from the first-failure sum, measured within 4e-7 on two dozen random
// problems of 7 to 10 variables; a small P (a parallel system) from the
// product integrand, which the point budget holds to about 2e-6.
TEST(MultiNormal, TwoFactorStructuresThroughQuasiMonteCarlo)
{
    const struct {
        std::vector<double> l1, l2, b;
        bool complement;
        double tolerance;
    } cases[] = {
        {{0.5, -0.3, 0.4, 0.2, 0.3, -0.2, 0.4},
         {0.1, 0.3, -0.2, 0.4, 0.2, 0.3, 0.1},
         {1, 0.5, 1.5, 0, 1, 2, 0.5},
         false,
         1e-6},
        {{0.7, -0.5, 0.6, 0.3, 0.5, -0.4, 0.6, 0.2, 0.5, 0.4},
         {0.2, 0.5, -0.4, 0.6, 0.3, 0.5, 0.1, -0.6, 0.4, 0.3},
         {3, 3.2, 2.8, 3.5, 3.1, 4, 3.3, 3.6, 2.9, 3.4},
         true,
         1e-6},
        {{0.6, 0.5, 0.7, 0.4, 0.6, 0.5, 0.3},
         {0.3, -0.4, 0.1, 0.5, -0.2, 0.3, 0.6},
         {-0.5, 0.2, -0.3, 0.4, 0.0, -0.2, 0.3},
         false,
         5e-6},
    };
    for (const auto& c : cases) {
        int m = static_cast<int>(c.b.size());
        const double h = 0.05;
        double p = 0.0, q = 0.0;
        for (int i = -180; i <= 180; ++i)
            for (int j = -180; j <= 180; ++j) {
                double z1 = i * h, z2 = j * h, prod = 1.0, logKeep = 0.0;
                for (int k = 0; k < m; ++k) {
                    double s = std::sqrt(1 - c.l1[k] * c.l1[k] - c.l2[k] * c.l2[k]);
                    double t = (c.b[k] - c.l1[k] * z1 - c.l2[k] * z2) / s;
                    prod *= NormalCDF(t);
                    logKeep += t > 0 ? std::log1p(-NormalCDF(-t)) : std::log(NormalCDF(t));
                }
                double w = h * h * NormalPDF(z1) * NormalPDF(z2);
                p += w * prod;
                q += w * -std::expm1(logKeep);
            }
        dMatrix R(m, m);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) R(i, j) = i == j ? 1.0 : c.l1[i] * c.l1[j] + c.l2[i] * c.l2[j];
        MultiNormalResult r = MultiNormalCDF(R, vec(c.b), c.complement);
        double expected = c.complement ? q : p, actual = c.complement ? r.q : r.p;
        EXPECT_GT(r.points, 0) << "m = " << m;  // not mistaken for a one-factor matrix
        EXPECT_NEAR(actual, expected, c.tolerance * expected) << "m = " << m << ", value " << expected;
        EXPECT_NEAR(r.p + r.q, 1.0, 1e-6);
    }
}

// More components than dimensions: directions in the plane. The event
// {a_i . Z <= 0 for all i} is a wedge of 180 degrees less the spread of the
// directions, so P = (180 - spread) / 360; a repeated direction (r = 1)
// leaves the bivariate orthant of the other two. Seven directions go
// through the factorisation, which folds the five dependent rows into
// bounds on the plane's two variables and integrates over the first.
TEST(MultiNormal, SingularMatricesFromPlaneDirections)
{
    const struct {
        std::vector<double> degrees;
        double expected;
    } cases[] = {
        {{0, 30, 60}, 120.0 / 360},
        {{0, 50, 20, 10}, 130.0 / 360},
        {{0, 0, 70}, 0.25 + std::asin(std::cos(70 * PI / 180)) / (2 * PI)},
        {{0, 90, 180}, 0.0},
        {{0, 10, 20, 30, 40, 50, 60}, 120.0 / 360},
    };
    for (const auto& c : cases) {
        MultiNormalResult r = MultiNormalCDF(planeDirections(c.degrees),
                                             vec(std::vector<double>(c.degrees.size(), 0.0)), false);
        EXPECT_NEAR(r.p, c.expected, 1e-12) << "first spread " << c.degrees[1];
    }
}

// A series system over the plane with general limits: with every b_i > 0
// the safe set is a polygon around the origin, and in polar coordinates
// (the radius of a standard normal pair is Rayleigh)
//   q = 1/(2 pi) int exp(-r(theta)^2 / 2) dtheta,
//   r(theta) = min over a_i . e(theta) > 0 of b_i / (a_i . e(theta)).
// The reference applies a 10-point Gauss rule on 20000 panels; a corner of
// the polygon inside a panel costs about the cube of its width, 1e-11 each.
// The factorised integral, split where the bounds cross, reaches rounding.
TEST(MultiNormal, PlaneSeriesSystemsAgreeWithThePolarIntegral)
{
    const struct {
        std::vector<double> degrees, b;
    } cases[] = {
        {{0, 40, 95, 150, 200, 250, 310}, {2.6, 3.1, 2.9, 3.4, 2.7, 3.0, 3.3}},
        {{10, 20, 30, 100, 110, 200, 290, 300}, {0.6, 0.9, 1.2, 0.8, 1.4, 0.5, 1.1, 0.7}},
        {{5, 50, 85, 130, 175, 220, 260, 300, 330, 355}, {3.5, 3.2, 3.8, 3.1, 3.6, 3.3, 3.9, 3.0, 3.4, 3.7}},
    };
    const double x[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                         0.9739065285171717};
    const double w[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513491505806,
                         0.0666713443086881};
    for (const auto& c : cases) {
        int m = static_cast<int>(c.b.size());
        const int panels = 20000;
        const double h = PI / panels;  // half a panel
        double q = 0.0;
        for (int k = 0; k < panels; ++k)
            for (int j = 0; j < 5; ++j)
                for (double t : {(2 * k + 1) * h - h * x[j], (2 * k + 1) * h + h * x[j]}) {
                    double r = INFINITY;
                    for (int i = 0; i < m; ++i) {
                        double cs = std::cos(t - c.degrees[i] * PI / 180);
                        if (cs > 0) r = std::min(r, c.b[i] / cs);
                    }
                    q += w[j] * h * std::exp(-0.5 * r * r);
                }
        q /= 2 * PI;
        for (bool complement : {false, true}) {
            MultiNormalResult r = MultiNormalCDF(planeDirections(c.degrees), vec(c.b), complement);
            EXPECT_NEAR(r.q, q, 1e-9 * q) << "m = " << m;
            EXPECT_NEAR(r.p, 1 - q, 1e-9 * (1 - q)) << "m = " << m;
        }
    }
}

// Nine components over three standard normals (SystemFORM's correlation
// when the jar has fewer variables than the system has components): rank 3,
// so the sampled terms fold dependent rows. In spherical coordinates
//   q = 1/(4 pi) int_{S^2} P(chi_3 > r(w)) dw,  P(chi_3 > r) = 2 Phi(-r) + sqrt(2/pi) r exp(-r^2/2),
// r(w) the distance to the polyhedron along w. The midpoint rule in
// (cos theta, phi) on 4000 x 8000 and 8000 x 16000 cells gives
// 0.0133480333914316 and 0.0133480338790726; the reference is their
// Richardson extrapolation, within about 1e-8 relative.
TEST(MultiNormal, SeriesSystemOverThreeVariables)
{
    double a[9][3] = {{1, 0.2, -0.3},    {0.4, 1, 0.1},    {-0.5, 0.6, 0.7}, {0.9, -0.8, 0.2}, {0.1, 0.3, 1},
                      {-0.7, -0.2, 0.5}, {0.6, 0.6, -0.6}, {0.2, -1, 0.4},   {-0.3, 0.8, -0.9}};
    const std::vector<double> b = {2.6, 3.0, 2.8, 3.3, 2.9, 3.1, 2.7, 3.4, 3.2};
    for (auto& v : a) {
        double s = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& x : v) x /= s;
    }
    dMatrix R(9, 9);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            R(i, j) = i == j ? 1.0 : a[i][0] * a[j][0] + a[i][1] * a[j][1] + a[i][2] * a[j][2];
    const double expected = 0.0133480340416;
    MultiNormalResult r = MultiNormalCDF(R, vec(b), true);
    EXPECT_NEAR(r.q, expected, 1e-6 * expected);
}

TEST(MultiNormal, InfiniteLimitsDropOrDecideComponents)
{
    std::vector<double> l = {0.5, 0.6, 0.7};
    MultiNormalResult r = MultiNormalCDF(oneFactorMatrix(l), vec({0.5, INFINITY, -0.2}), false);
    EXPECT_NEAR(r.p, BivariateNormalCDF(0.5, -0.2, 0.35), 1e-7 * r.p);
    r = MultiNormalCDF(oneFactorMatrix(l), vec({0.5, -INFINITY, -0.2}), false);
    EXPECT_EQ(r.p, 0.0);
    EXPECT_EQ(r.q, 1.0);
}
