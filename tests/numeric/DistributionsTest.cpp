// Distribution functions against mpmath 1.3 (betainc and gammainc at 30
// digits, rounded to 17): the chi-square law is P(df/2, x/2), F is
// I_{mx/(mx+n)}(m/2, n/2), the two-tailed t is I_{df/(df+t^2)}(df/2, 1/2).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "numeric/MathFuns.h"
#include "tests/numeric/MathFunsTestSupport.h"

namespace {

// p on a grid of 0.001 and into both tails down to 1e-12, with the values
// that ended chi-square Monte Carlo runs.
std::vector<double> DenseProbabilities()
{
    std::vector<double> ps;
    for (int k = 1; k < 1000; k++) ps.push_back(k / 1000.0);
    for (int j = 4; j <= 12; j++) {
        ps.push_back(std::pow(10.0, -j));
        ps.push_back(1 - std::pow(10.0, -j));
        ps.push_back(3.7 * std::pow(10.0, -j));
    }
    for (double p : {0.99972, 0.00033, 0.99041, 0.0499, 0.0001234}) ps.push_back(p);
    return ps;
}

// cdf(quantile(p)) comes back to p within an absolute part and a part
// relative to the nearer tail. Where the distribution function jumps (at a
// switch-over between its series, or where it is clamped to 0 or 1), p may
// fall inside the jump: then the quantile is the jump's point, where
// cdf(x - dx) <= p <= cdf(x + dx).
void ExpectRoundTrip(const std::function<double(double)>& quantile, const std::function<double(double)>& cdf,
                     double absolute, double relative, const char* law, double parameter)
{
    int failures = 0;
    for (double p : DenseProbabilities()) {
        double x = quantile(p);
        double tolerance = absolute + relative * std::fmin(p, 1 - p);
        double dx = 1e-9 * std::fabs(x) + 1e-300;
        bool ok = std::fabs(cdf(x) - p) <= tolerance ||
                  (cdf(x - dx) - tolerance <= p && p <= cdf(x + dx) + tolerance);
        if (!ok && failures++ < 5)
            ADD_FAILURE() << law << " " << parameter << ": p = " << p << " x = " << x << " cdf = " << cdf(x);
    }
}

}  // namespace

TEST(Distributions, BetaCDF)
{
    // The sums stop at a relative term of 1e-6.
    const struct { double x, a, b, expected; } cases[] = {
        {0.1, 2, 3, 0.0523},      {0.3, 0.5, 0.5, 0.36901011956554538}, {0.7, 2, 3, 0.9163},
        {0.95, 5, 1.5, 0.91058920874074671}, {0.2, 1, 1, 0.2},          {0.01, 0.7, 30, 0.42042632975868142},
        {0.6, 30, 20, 0.49229980034235212},  {0.999, 2, 2, 0.999997002}};
    for (auto [x, a, b, expected] : cases) ExpectRelative(BetaCDF(x, a, b), expected, 2e-6, x);
    EXPECT_EQ(BetaCDF(0, 2, 3), 0.0);
    EXPECT_EQ(BetaCDF(1, 2, 3), 1.0);
    EXPECT_EQ(BetaCDF(1, 0.5, 7), 1.0);
}

TEST(Distributions, ChiSquareCDF)
{
    // Series to 1e-6 up to 66 degrees of freedom; Wilson-Hilferty above,
    // an approximation good to about 1e-4 absolute.
    const struct { double x, df, expected, tolerance; } cases[] = {
        {0.5, 1, 0.52049987781304654, 2e-6},   {3, 2, 0.77686983985157017, 2e-6},
        {10, 5, 0.92476475385348782, 2e-6},    {20, 10, 0.97074731192303893, 2e-6},
        {30, 25, 0.77571099516559609, 2e-6},   {1.9, 30, 0, 1e-12},
        {40, 40, 0.52974273316076001, 2e-6},   {60, 66, 0.31545875028785452, 2e-6},
        {80, 67, 0.86744705432099884, 2e-4},   {150, 200, 0.0033524414981869919, 1e-4},
        {1000, 1000, 0.50594714617076036, 1e-4}, {250, 60, 1.0, 1e-12}};
    for (auto [x, df, expected, tolerance] : cases) EXPECT_NEAR(ChiSquareCDF(x, df), expected, tolerance) << x << " " << df;
    EXPECT_EQ(ChiSquareCDF(1, 100), 0.0) << "df > 66 and x < 2";
}

TEST(Distributions, FCDF)
{
    // Finite series: exact to rounding for an even degree of freedom; for
    // two odd ones the factor 2/pi is a single-precision value (3e-8).
    // Paulson's approximation for two large odd ones is good to a few 1e-3.
    const struct { double x; int m, n; double expected, tolerance; } cases[] = {
        {0.5, 2, 5, 0.36606185473939107, 1e-14}, {2, 4, 6, 0.7863390254060808, 1e-14},
        {0.2, 10, 2, 0.03125, 1e-14},            {1.1, 300, 301, 0.79541059680689932, 1e-12},
        {1.5, 3, 7, 0.70419108070356229, 1e-7},  {0.8, 5, 3, 0.38489166104800683, 1e-7},
        {3, 1, 1, 0.66666666666666667, 1e-7},    {2, 3, 600, 0.88717528079696332, 3e-3},
        {1.2, 501, 501, 0.97922640445591013, 3e-3}};
    for (auto [x, m, n, expected, tolerance] : cases) EXPECT_NEAR(F_CDF(x, m, n), expected, tolerance) << x;
    EXPECT_EQ(F_CDF(0, 3, 4), 0.0);
}

TEST(Distributions, GammaCDF)
{
    // AS 32 stops at a change of 1e-8.
    const struct { double x, a, expected; } cases[] = {
        {0.5, 0.5, 0.6826894921370859}, {1, 1, 0.63212055882855768},   {3, 2, 0.80085172652854423},
        {0.5, 3, 0.014387677966970687}, {10, 5, 0.97074731192303893},  {50, 50, 0.51880831547204328},
        {2, 0.1, 0.99432617602018847}, {120, 100, 0.97213626010947934}};
    for (auto [x, a, expected] : cases) ExpectRelative(GammaCDF(x, a), expected, 1e-8, x);
    EXPECT_EQ(GammaCDF(0, 2), 0.0);
}

TEST(Distributions, StudentTwoTailed)
{
    // Hill's series for integer df < 20 carry 2/pi as a single-precision
    // value (3e-8); his normal approximation (df >= 20 or non-integer) is
    // good to about 1e-6 for large df and only to 2e-3 at df = 1.5.
    const struct { double t, df, expected, tolerance; } cases[] = {
        {0.5, 1, 0.70483276469913345, 1e-7},   {1, 3, 0.39100221895577064, 1e-7},
        {1.5, 5, 0.19390368024247343, 1e-7},   {2.5, 10, 0.031446844236608804, 1e-7},
        {3, 7, 0.019942126131992538, 1e-7},    {4, 12, 0.0017616962443950274, 1e-7},
        {10, 3, 0.0021283990584141501, 1e-7},  {0.3, 25, 0.76665749365305733, 1e-6},
        {1.7, 30, 0.099477875588516877, 1e-6}, {1, 2.5, 0.40406102727827347, 1e-4},
        {0.8, 1.5, 0.53066433400144274, 3e-3}};
    for (auto [t, df, expected, tolerance] : cases)
        EXPECT_NEAR(Student_tCDF(t, df), expected, tolerance) << t << " " << df;
    for (double nu : {1.0, 2.0, 3.5, 30.0}) EXPECT_EQ(Student_tDistCDF(0, nu), 0.5);
    EXPECT_NEAR(Student_tDistCDF(-1, 3), 0.39100221895577064 / 2, 1e-7);
    EXPECT_NEAR(Student_tDistCDF(1, 3), 1 - 0.39100221895577064 / 2, 1e-7);
}

TEST(Quantiles, ChiSquareEveryP)
{
    for (double df : {1.0, 2.0, 3.0, 5.0, 10.0, 30.0, 39.0, 40.0, 66.0, 67.0, 100.0, 1000.0})
        ExpectRoundTrip([df](double p) { return ChiSquareQuantile(p, df); },
                        [df](double x) { return x < 0 ? 0 : ChiSquareCDF(x, df); }, 1e-9, 1e-6, "chi-square", df);
}

TEST(Quantiles, GammaEveryPToRelativeAccuracy)
{
    for (double a : {0.1, 0.5, 1.0, 2.0, 5.0, 50.0, 200.0})
        ExpectRoundTrip([a](double p) { return argGammaCDF(p, a); }, [a](double x) { return x < 0 ? 0 : GammaCDF(x, a); }, 0,
                        1e-9, "gamma", a);
}

TEST(Quantiles, BetaEveryP)
{
    // The bisection start stops at |cdf - p| <= 1e-5; the Newton iteration
    // evaluates its continued fraction with a fixed number of terms, which
    // past the mean of a law with a shape below 1 limits it to about 1e-3.
    const struct { double a, b, tolerance; } shapes[] = {{0.5, 0.5, 1e-5}, {2, 3, 1e-5},   {1, 1, 1e-5},
                                                         {0.3, 5, 2e-3},   {5, 0.3, 2e-3}, {30, 20, 1e-5},
                                                         {2, 40, 1e-5}};
    for (auto [a, b, tolerance] : shapes)
        ExpectRoundTrip([a, b](double p) { return argBetaCDF(p, a, b); },
                        [a, b](double x) { return x < 0 ? 0 : x > 1 ? 1 : BetaCDF(x, a, b); }, tolerance, 1e-5, "beta", a);
}

TEST(Quantiles, FEveryP)
{
    const struct { double m, n; } dfs[] = {{1, 1}, {2, 5}, {5, 2}, {3, 7}, {10, 10}, {30, 600}, {601, 601}};
    for (auto [m, n] : dfs)
        ExpectRoundTrip([m, n](double p) { return FQuantile(p, m, n); },
                        [m, n](double x) { return x < 0 ? 0 : FDistCDF(x, m, n); }, 1e-9, 1e-6, "F", m);
}

TEST(Quantiles, StudentEveryP)
{
    // Hill's quantile for df > 2 is a closed-form approximation; his
    // distribution function uses a normal approximation for non-integer df,
    // about 2e-3 off at df = 1.5.
    const struct { double nu, tolerance; } dfs[] = {{1, 1e-7}, {1.5, 3e-3}, {2, 1e-7},  {3, 1e-5},
                                                    {5, 1e-5}, {10, 1e-5},  {30, 1e-5}, {100, 1e-5}};
    for (auto [nu, tolerance] : dfs)
        ExpectRoundTrip([nu](double p) { return Student_tQuantile(p, nu); },
                        [nu](double t) { return Student_tDistCDF(t, nu); }, tolerance, 1e-4, "t", nu);
    EXPECT_EQ(Student_tQuantile(0.5, 3), 0.0);
    EXPECT_EQ(Student_tQuantile(0.25, 7), -Student_tQuantile(0.75, 7));
}

TEST(Kernels, DensitiesAcrossTheGammaOverflow)
{
    // mpmath from the log form; the direct form is used while Gamma and the
    // powers stay finite, the log form beyond (100 degrees of freedom, shape
    // 300, F(400, 300), t with 400 degrees of freedom, Beta(1000, 1000)).
    const struct { const char* name; double value, expected; } cases[] = {
        {"chi2(4) at 3", ChiSquarePDF(3, 4), 0.16734762011132237},
        {"chi2(100) at 90", ChiSquarePDF(90, 100), 0.023934624893104783},
        {"chi2(500) at 480", ChiSquarePDF(480, 500), 0.010696634267942076},
        {"gamma(50) at 45", GammaPDF(45, 50), 0.047869249786209565},
        {"gamma(300) at 310", GammaPDF(310, 300), 0.01893107505817446},
        {"F(3, 5) at 0.7", FPDF(0.7, 3, 5), 0.48707139856592708},
        {"F(400, 300) at 1.1", FPDF(1.1, 400, 300), 2.2775834052214955},
        {"t(3) at -1.2", Student_tPDF(-1.2, 3), 0.16780158735749697},
        {"t(400) at 0.5", Student_tPDF(0.5, 400), 0.35174918896433499},
        {"beta(2, 3) at 0.4", BetaPDF(0.4, 2, 3), 1.728},
        {"beta(1000, 1000) at 0.5", BetaPDF(0.5, 1000, 1000), 35.678022291708641}};
    for (const auto& c : cases) ExpectRelative(c.value, c.expected, 1e-11, c.name);
    EXPECT_EQ(ChiSquarePDF(0, 3), 0.0);
    EXPECT_EQ(GammaPDF(-1, 2), 0.0);
    EXPECT_EQ(BetaPDF(1.5, 2, 3), 0.0);
}

TEST(Kernels, MassesMomentsAndWeibull)
{
    const struct { const char* name; double value, expected; } cases[] = {
        {"binomial(3; 0.3, 10)", BinomialPMF(3.2, 0.3, 10), 0.266827932},
        {"hypergeometric(2; 20, 5, 5)", HypergeometricPMF(2, 20, 5, 5), 0.29347265221878225},
        {"poisson(4; 2.5)", PoissonPMF(4, 2.5), 0.13360188578108528},
        {"poisson(200; 200)", PoissonPMF(200, 200), 0.028197727685920822},
        {"weibull mean", WeibullMean(1.5, 2), 1.8054905859018672},
        {"weibull stdv", WeibullStdv(1.5, 2), 1.2258715835093527},
        {"weibull cdf", WeibullCDF(1, 1.5, 2), 1 - std::exp(-std::pow(0.5, 1.5))},
        {"weibull quantile", WeibullQuantile(WeibullCDF(1, 1.5, 2), 1.5, 2), 1.0},
        {"hypergeometric mean", HypergeometricMean(20, 5, 5), 1.25},
        {"hypergeometric stdv", HypergeometricStdv(20, 5, 5), std::sqrt(5.0 * 5 * 15 * 15 / 19) / 20}};
    for (const auto& c : cases) ExpectRelative(c.value, c.expected, 1e-12, c.name);
    // Outside the support the probability is 0 (no report).
    EXPECT_EQ(BinomialPMF(11, 0.3, 10), 0.0);
    EXPECT_EQ(BinomialPMF(-2, 0.3, 10), 0.0);  // k = (int)(-1.5) = -1; x = -1 rounds to k = 0
    EXPECT_EQ(HypergeometricPMF(6, 20, 5, 5), 0.0);
    EXPECT_EQ(PoissonPMF(-2, 1), 0.0);
    EXPECT_EQ(WeibullPDF(0, 1.5, 2), 0.0);
}

TEST(Quantiles, FaultsThatEndedTheProgram)
{
    // Each of these ended the process before: the Gamma quantile from x = a
    // for shape 2 and small p, chi-square draws at scattered p, the t median.
    for (double p : {0.04, 0.01, 1e-4, 1e-9}) {
        double x = argGammaCDF(p, 2);
        EXPECT_NEAR(GammaCDF(x, 2), p, 1e-9 * p) << p;
    }
    for (double p : {0.99972, 0.00033, 0.99041}) {
        double x = ChiSquareQuantile(p, 3);
        EXPECT_NEAR(ChiSquareCDF(x, 3), p, 1e-6) << p;
    }
    EXPECT_EQ(Student_tQuantile(0.5, 4), 0.0);
    EXPECT_NEAR(ChiSquarePDF(100, 100), 0.028162503162595413, 1e-12);  // mpmath
}

TEST(DistributionsTest, DomainErrorsEndTheInvocation)
{
    const struct { const char* name; double (*call)(); const char* function; const char* message; } cases[] = {
        {"BetaCDF(x>1)", [] { return BetaCDF(1.5, 1, 1); }, "BetaCDF", "error"},
        {"BetaCDF(a<=0)", [] { return BetaCDF(0.5, 0, 1); }, "BetaCDF", "error"},
        {"argBetaCDF(a<=0)", [] { return argBetaCDF(0.5, -1, 1); }, "argBetaCDF", "error"},
        {"argBetaCDF(p=1)", [] { return argBetaCDF(1.0, 0.5, 0.5); }, "argBetaCDF", "error"},
        {"chi2(x<0)", [] { return ChiSquareCDF(-1, 3); }, "ChiSquareCDF", "error"},
        {"chi2(2, 200)", [] { return ChiSquareCDF(2, 200); }, "ChiSquareCDF", "error"},
        {"F(10000, 10001)", [] { return F_CDF(1, 10000, 10001); }, "F_CDF", "error"},
        {"F(x<0)", [] { return F_CDF(-1, 3, 4); }, "F_CDF", "error"},
        {"argF(p=0)", [] { return argF_CDF(0, 3, 4); }, "argF_CDF", "error"},
        {"GammaCDF(a=0)", [] { return GammaCDF(1, 0); }, "GammaCDF", "error"},
        {"t(df<1)", [] { return Student_tCDF(1, 0.5); }, "Student_tCDF", "error"},
        {"argt(P=1)", [] { return argStudent_tCDF(1, 3); }, "argStudent_tCDF", "error"},
        {"argt(df=0)", [] { return argStudent_tCDF(0.5, 0); }, "argStudent_tCDF", "error"},
    };
    for (const auto& c : cases)
        ExpectLibraryFatal(c.call, c.function, c.message, c.name);
}
