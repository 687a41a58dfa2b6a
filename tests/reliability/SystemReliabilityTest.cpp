#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/MathFuns.h"
#include "numeric/MultiNormal.h"
#include "prob/RNGenerator.h"
#include "reliability/SystemReliability.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

dMatrix identity(int m)
{
    dMatrix R(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) R(i, j) = i == j ? 1.0 : 0.0;
    return R;
}

dVector vec(const std::vector<double>& v)
{
    dVector d(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) d[static_cast<int>(i)] = v[i];
    return d;
}

// Components g_i = beta_i - a_i . y over three standard normals.
struct LinearComponents {
    IndependentJar v{{"Normal", {0, 1}}, {"Normal", {0, 1}}, {"Normal", {0, 1}}};
    std::vector<LimitState> gs;
    std::vector<Fnc*> pointers;
    LinearComponents(const std::vector<double>& betas, const std::vector<std::vector<double>>& directions)
    {
        gs.reserve(betas.size());
        for (size_t i = 0; i < betas.size(); ++i) {
            double b = betas[i];
            std::vector<double> a = directions[i];
            gs.emplace_back(
                [b, a](const dVector& x) { return b - (a[0] * x[0] + a[1] * x[1] + a[2] * x[2]); });
        }
        for (auto& g : gs) pointers.push_back(&g);
    }
};

}  // namespace

// Independent components: a series system fails with 1 - prod(1 - Phi(-b_i)),
// a parallel one with prod Phi(-b_i) (e.g. Melchers, Structural Reliability
// Analysis and Prediction, sec. 5.4). The identity matrix makes the
// separated integrand constant, so both hold to rounding; 1e-8 relative.
TEST(LinearisedSystem, IndependentComponentsMatchTheProductForms)
{
    const std::vector<std::vector<double>> cases = {{2.0, 3.0},
                                                    {1.5, 2.5, 3.5},
                                                    {3.0, 3.0, 3.0, 3.0},
                                                    {2.2, 4.0, 2.9, 3.1, 3.7},
                                                    {4.5, 5.0, 4.2, 4.8, 5.5, 4.1}};
    for (const auto& betas : cases) {
        int m = static_cast<int>(betas.size());
        double survive = 1.0, all = 1.0;
        for (double b : betas) {
            survive *= NormalCDF(b);
            all *= NormalCDF(-b);
        }
        double union_ = -std::expm1(std::log(survive));
        SystemResult series, parallel;
        LinearisedSystem(vec(betas), identity(m), SystemKind::Series, series);
        LinearisedSystem(vec(betas), identity(m), SystemKind::Parallel, parallel);
        EXPECT_NEAR(series.pf, union_, 1e-8 * union_) << "m = " << m;
        EXPECT_NEAR(parallel.pf, all, 1e-8 * all) << "m = " << m;
        EXPECT_LE(series.lower, series.pf * (1 + 1e-12));
        EXPECT_GE(series.upper, series.pf * (1 - 1e-12));
        EXPECT_NEAR(parallel.lower, all, 1e-12 * all);
    }
}

// Ditlevsen's bounds are exact for two components (P1 + P2 - P12) and
// bracket the integral for more; a negative correlation drops the parallel
// product bound to 0, and the upper parallel bound is the least component pf.
TEST(LinearisedSystem, BoundsBracketAndFollowTheirRules)
{
    dMatrix R2(2, 2);
    R2(0, 0) = R2(1, 1) = 1;
    R2(0, 1) = R2(1, 0) = 0.6;
    SystemResult s;
    LinearisedSystem(vec({2.0, 2.5}), R2, SystemKind::Series, s);
    double exact = NormalCDF(-2.0) + NormalCDF(-2.5) - BivariateNormalCDF(-2.0, -2.5, 0.6);
    EXPECT_NEAR(s.pf, exact, 1e-14);
    EXPECT_NEAR(s.lower, exact, 1e-14);
    EXPECT_NEAR(s.upper, exact, 1e-14);

    dMatrix R3(3, 3);
    const double r[3][3] = {{1, 0.5, 0.3}, {0.5, 1, -0.2}, {0.3, -0.2, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R3(i, j) = r[i][j];
    LinearisedSystem(vec({2.5, 2.0, 3.0}), R3, SystemKind::Series, s);
    EXPECT_LE(s.lower, s.pf);
    EXPECT_GE(s.upper, s.pf);
    EXPECT_GT(s.lower, NormalCDF(-2.0));  // the largest component counts whole
    LinearisedSystem(vec({2.5, 2.0, 3.0}), R3, SystemKind::Parallel, s);
    EXPECT_EQ(s.lower, 0.0);
    EXPECT_EQ(s.upper, NormalCDF(-3.0));
    EXPECT_GT(s.pf, 0.0);
    EXPECT_LT(s.pf, s.upper);
}

// SystemFORM on linear components of standard normals finds beta_i and the
// directions exactly (to the single-precision transformation, a few 1e-6), so its
// pf is the integral of the given correlation.
TEST(SystemFORM, LinearComponentsGiveTheirIndicesAndCorrelations)
{
    ConsoleRecorder console;
    const double s = 1.0 / std::sqrt(2.0);
    LinearComponents c({2.0, 2.5, 3.0}, {{1, 0, 0}, {s, s, 0}, {0, 0.6, 0.8}});
    SystemResult r;
    SystemFORM(c.v.jar, c.pointers, SystemKind::Series, r);
    EXPECT_NEAR(r.betas[0], 2.0, 3e-6);
    EXPECT_NEAR(r.betas[1], 2.5, 3e-6);
    EXPECT_NEAR(r.betas[2], 3.0, 3e-6);
    EXPECT_NEAR(r.rho(0, 1), s, 1e-6);
    EXPECT_NEAR(r.rho(0, 2), 0.0, 1e-6);
    EXPECT_NEAR(r.rho(1, 2), 0.6 * s, 1e-6);
    SystemResult exact;
    LinearisedSystem(vec({2.0, 2.5, 3.0}), r.rho, SystemKind::Series, exact);
    EXPECT_NEAR(r.pf, exact.pf, 1e-5 * exact.pf);
    EXPECT_EQ(console.take(), "");
}

// For linear components of normals the linearised pf is exact, so the
// sampler lands within three standard errors sqrt(pf (1 - pf) / N) of it;
// a parallel system samples the intersection.
TEST(SystemMonteCarlo, SamplesTheSystemEvent)
{
    const double s = 1.0 / std::sqrt(2.0);
    for (SystemKind kind : {SystemKind::Series, SystemKind::Parallel}) {
        LinearComponents c({1.0, 1.2, 1.5}, {{1, 0, 0}, {s, s, 0}, {0, 0.6, 0.8}});
        SystemResult exact;
        SystemFORM(c.v.jar, c.pointers, kind, exact);
        RNGenerator R;
        R.init(4711);
        int n = 200000;
        double cov = 0.0, mean = 0.0, stdv = 0.0;
        int count = SystemMonteCarlo(c.pointers, kind, c.v.jar, R, n, cov, mean, stdv);
        EXPECT_EQ(count, 200000);
        double se = std::sqrt(exact.pf * (1 - exact.pf) / count);
        EXPECT_NEAR(mean, exact.pf, 3 * se);
        EXPECT_NEAR(stdv, std::sqrt(mean * (1 - mean)), 1e-9);
        EXPECT_NEAR(cov, stdv / std::sqrt(count) / mean, 1e-12);
    }
}

// The stopping rule is MonteCarlo's: more than 100 samples and the target
// coefficient of variation; every sample evaluates every component.
TEST(SystemMonteCarlo, StopsAtTheTargetAndEvaluatesEveryComponent)
{
    LinearComponents c({0.5, 0.8}, {{1, 0, 0}, {0, 1, 0}});
    RNGenerator R;
    R.init(99);
    int n = 1000000;
    double cov = 0.05, mean = 0.0, stdv = 0.0;
    int count = SystemMonteCarlo(c.pointers, SystemKind::Series, c.v.jar, R, n, cov, mean, stdv);
    EXPECT_LT(count, 1000000);
    EXPECT_GT(count, 100);
    EXPECT_LT(cov, 0.05);
    EXPECT_EQ(static_cast<int>(c.gs[0].points.size()), count);
    EXPECT_EQ(static_cast<int>(c.gs[1].points.size()), count);
}

// The tutorial's portal frame (Madsen, Krenk and Lind 1986): three plastic
// mechanisms over five lognormal capacities and two lognormal loads. The
// linearised series pf of the FORM indices and correlations below is
// 1 - Phi3(beta; rho) = 0.0164663986570716, computed with mpmath (nested
// quadrature after a Cholesky factorisation, 20 digits). The integral itself
// is held to 1e-10, the whole SystemFORM (whose indices carry iHLRF's
// tolerance) to 1e-4.
TEST(SystemFORM, PortalFrameAgreesWithAnIndependentIntegral)
{
    const double reference = 0.0164663986570716;
    dMatrix R(3, 3);
    const double r[3][3] = {{1, 0.0141024943354841, 0.8232162549118385},
                            {0.0141024943354841, 1, 0.5628273997080004},
                            {0.8232162549118385, 0.5628273997080004, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R(i, j) = r[i][j];
    SystemResult linear;
    LinearisedSystem(vec({2.3187202576895558, 3.0470699723869910, 2.3481650859211221}), R, SystemKind::Series,
                     linear);
    EXPECT_NEAR(linear.pf, reference, 1e-10 * reference);

    ConsoleRecorder console;
    auto lognormal = [](double mean, double stdv) {
        double zeta = std::sqrt(std::log(1 + stdv * stdv / (mean * mean)));
        return std::vector<double>{std::log(mean) - 0.5 * zeta * zeta, zeta};
    };
    std::vector<double> M = lognormal(120, 12);
    IndependentJar v{{"Lognormal", M},
                     {"Lognormal", M},
                     {"Lognormal", M},
                     {"Lognormal", M},
                     {"Lognormal", M},
                     {"Lognormal", lognormal(50, 15)},
                     {"Lognormal", lognormal(40, 12)}};
    LimitState g1{[](const dVector& x) { return x[0] + x[1] + x[3] + x[4] - 5 * x[5]; }};
    LimitState g2{[](const dVector& x) { return x[1] + 2 * x[2] + x[3] - 5 * x[6]; }};
    LimitState g3{[](const dVector& x) { return x[0] + 2 * x[2] + 2 * x[3] + x[4] - 5 * x[5] - 5 * x[6]; }};
    SystemResult s;
    SystemFORM(v.jar, {&g1, &g2, &g3}, SystemKind::Series, s);
    EXPECT_NEAR(s.pf, reference, 1e-4 * reference);
    EXPECT_LE(s.lower, s.pf);
    EXPECT_GE(s.upper, s.pf);
    EXPECT_EQ(console.take(), "");
}
