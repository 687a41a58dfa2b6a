#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "prob/DiscreteDistributions.h"
#include "prob/RNGenerator.h"
#include "prob/Var.h"
#include "tests/prob/ProbTestSupport.h"

namespace {

// One law with one parameter set. The arrays have fixed lengths and the test loops over them in
// full, so a row must fill them: a missing entry would be zero-initialised and then tested as a
// real point at 0.
struct Reference {
    const char* name;
    std::vector<double> par;
    // Non-integer arguments are included on purpose. Apart from DiscreteUniform, the expected mass
    // is that of the nearest integer, halves going up: Binomial(0.3, 4) at 1.6 expects the mass of
    // 2, 0.2646, and at 2.5 the mass of 3, 0.0756.
    struct {
        double x, pdf;
    } masses[6];
    // Between integers the value lies on the broken line. For Binomial(0.3, 4) at 1.25, F(1) =
    // 0.2401 + 0.4116 = 0.6517, plus 0.25 * 0.2646 gives 0.71785.
    struct {
        double x, cdf;
    } cdfs[6];
    // Here the probability comes first, the reverse of the cdf pairs. For Binomial(0.3, 4), p =
    // 0.5 lies (0.5 - 0.2401) / 0.4116 = 0.6314 of the way from 0 to 1, while p = 0.1 is below the
    // mass at 0 and gives 0. DiscreteUniform(1, 6) has no such floor: p = 0.1 gives 0.1 * 6 = 0.6,
    // below its first value.
    struct {
        double p, x;
    } quantiles[3];
    double mean, stdv;
};

// Masses, the broken-line distribution function F(k) + pdf(k + 1)(x - k)
// with k = floor(x) (for DiscreteUniform its own closed form), its inverse,
// and the moments, computed with python3's mpmath at 30 digits from the
// textbook masses, with each class's rule for non-integer arguments. The
// default ranges (upper end 1e30) are used: the sums end where the masses do.
// The masses come from factorials and binomial
// coefficients in double precision: 1e-12 relative.
const Reference references[] = {
    {"Binomial",
     {0.29999999999999999, 4},
     {{0, 0.24010000000000001},
      {2, 0.2646},
      {1.6000000000000001, 0.2646},
      {2.5, 0.075599999999999987},
      {4, 0.0080999999999999996},
      {5, 0}},
     {{-0.5, 0},
      {0, 0.24010000000000001},
      {1.25, 0.71784999999999999},
      {2, 0.9163},
      {3.7000000000000002, 0.99756999999999996},
      {4, 1}},
     {{0.10000000000000001, 0}, {0.5, 0.6314382896015549}, {0.94999999999999996, 2.4457671957671949}},
     1.2,
     0.91651513899116799},
    {"Binomial",
     {0.65000000000000002, 10},
     {{0, 2.7585473535156234e-05},
      {2, 0.0042813780864257795},
      {1.6000000000000001, 0.0042813780864257795},
      {2.5, 0.021203015285156241},
      {10, 0.013462743344628911},
      {11, 0}},
     {{-0.5, 0},
      {0, 2.7585473535156234e-05},
      {1.25, 0.0016102316465087883},
      {2, 0.0048212652113281225},
      {3.7000000000000002, 0.07426114027021484},
      {10, 1}},
     {{0.10000000000000001, 4.0329876035584977},
      {0.5, 6.0548213342136181},
      {0.94999999999999996, 8.4959801024195478}},
     6.5,
     1.5083103128998356},
    {"Geometric",
     {0.25},
     {{1, 0.25},
      {3, 0.140625},
      {0.40000000000000002, 0},
      {2.6000000000000001, 0.140625},
      {10, 0.018771171569824219},
      {0, 0}},
     {{0.5, 0}, {1, 0.25}, {2.5, 0.5078125}, {7, 0.86651611328125}, {0, 0}, {1.75, 0.390625}},
     {{0.20000000000000001, 1}, {0.5, 2.4444444444444446}, {0.90000000000000002, 8.0045115073921664}},
     4,
     3.4641016151377544},
    {"Hypergeometric",
     {10, 8, 5},
     {{2, 0},
      {3, 0.22222222222222221},
      {3.3999999999999999, 0.22222222222222221},
      {4, 0.55555555555555558},
      {5, 0.22222222222222221},
      {6, 0}},
     {{-1, 0},
      {2, 0},
      {3, 0.22222222222222221},
      {3.5, 0.5},
      {4.2000000000000002, 0.8222222222222223},
      {5, 1}},
     {{0.10000000000000001, 2.4500000000000002}, {0.5, 3.5}, {0.90000000000000002, 4.5499999999999998}},
     4,
     0.66666666666666663},
    {"Hypergeometric",
     {20, 7, 12},
     {{2, 0.04767801857585139},
      {3, 0.19865841073271415},
      {3.3999999999999999, 0.19865841073271415},
      {4, 0.35758513931888547},
      {5, 0.28606811145510835},
      {6, 0.09535603715170278}},
     {{-1, 0},
      {2, 0.052115583075335398},
      {3, 0.25077399380804954},
      {3.5, 0.42956656346749228},
      {4.2000000000000002, 0.66557275541795669},
      {7, 1}},
     {{0.10000000000000001, 2.2410389610389609},
      {0.5, 3.6969696969696968},
      {0.90000000000000002, 5.058441558441559}},
     4.2000000000000002,
     1.0721351053904198},
    {"Poisson",
     {2},
     {{-1, 0},
      {0, 0.1353352832366127},
      {2, 0.2706705664732254},
      {1.5, 0.2706705664732254},
      {9, 0.00019094925324389798},
      {20, 5.8329241982692758e-14}},
     {{-0.20000000000000001, 0},
      {0, 0.1353352832366127},
      {1.49, 0.53863442728171851},
      {1.5, 0.54134113294645081},
      {3, 0.85712346049854704},
      {6.75, 0.99804400939254378}},
     {{0.10000000000000001, 0}, {0.5, 1.3472640247326626}, {0.98999999999999999, 5.5456123018401158}},
     2,
     1.4142135623730951},
    {"Poisson",
     {7.5},
     {{-1, 0},
      {0, 0.00055308437014783363},
      {2, 0.01555549791040782},
      {1.5, 0.01555549791040782},
      {9, 0.11444049387823135},
      {20, 7.2092823794621698e-05}},
     {{-0.20000000000000001, 0},
      {0, 0.00055308437014783363},
      {1.49, 0.012323411122356416},
      {1.5, 0.012478966101460496},
      {3, 0.059145459832683954},
      {6.75, 0.4880175684465714}},
     {{0.10000000000000001, 3.5602929128911178},
      {0.5, 6.8318003692039007},
      {0.98999999999999999, 14.046076215843817}},
     7.5,
     2.7386127875258306},
    {"DiscreteUniform",
     {1, 6},
     {{0.5, 0},
      {1, 0.16666666666666666},
      {3.5, 0.16666666666666666},
      {6, 0.16666666666666666},
      {6.0999999999999996, 0},
      {7, 0}},
     {{-4, 0}, {1, 0.16666666666666666}, {3, 0.5}, {3.5, 0.58333333333333337}, {6, 1}, {9, 1}},
     {{0.10000000000000001, 0.60000000000000009}, {0.5, 3}, {0.90000000000000002, 5.4000000000000004}},
     3.5,
     1.707825127659933},
    {"DiscreteUniform",
     {-3, 4},
     {{-3.5, 0}, {-3, 0.125}, {-0.5, 0.125}, {4, 0.125}, {4.0999999999999996, 0}, {5, 0}},
     {{-8, 0}, {-3, 0.125}, {-1, 0.375}, {-0.5, 0.4375}, {4, 1}, {7, 1}},
     {{0.10000000000000001, -3.2000000000000002}, {0.5, 0}, {0.90000000000000002, 3.2000000000000002}},
     0.5,
     2.2912878474779199},
};

}  // namespace

TEST(DiscreteCatalogue, ReferenceValues)
{
    // The bound is an absolute 1e-12 for expected values up to 1 in size and relative above that,
    // so an expected 0 can still be compared.
    auto near = [](double got, double expected) {
        EXPECT_NEAR(got, expected, 1e-12 * std::fmax(1.0, std::fabs(expected)));
    };
    for (const Reference& r : references) {
        // The comparisons fail inside the lambda, whose line is the same for every row; the trace
        // tells which law was at fault. The first parameter is enough to separate rows of the same
        // law, such as Binomial 0.3 and 0.65.
        SCOPED_TRACE(r.name + std::string(" ") + std::to_string(r.par[0]));
        std::unique_ptr<Var> v = MakeVar(r.name, r.par);
        for (auto [x, pdf] : r.masses) near(v->pdf(x), pdf);
        for (auto [x, cdf] : r.cdfs) near(v->cdf(x), cdf);
        // Structured bindings go by position, not by name, so the order here has to follow the
        // member order in Reference: p, then x.
        for (auto [p, x] : r.quantiles) near(v->quantile(p), x);
        near(v->mean(), r.mean);
        near(v->stdv(), r.stdv);
    }
}

TEST(DiscreteCatalogue, CdfIsMonotoneAndInvertsTheQuantile)
{
    for (const Reference& r : references) {
        if (std::string(r.name) == "DiscreteUniform") continue;  // closed forms of its own
        SCOPED_TRACE(r.name + std::string(" ") + std::to_string(r.par[0]));
        std::unique_ptr<Var> v = MakeVar(r.name, r.par);
        // Starting from 0 makes the first comparison also check that the distribution function is
        // not negative.
        double previous = 0;
        // Steps of 0.05 put about twenty points on each segment between integers, so a jump back
        // at a join or inside a segment would show. A NaN fails the comparison as well.
        for (double x = -1; x < 25; x += 0.05) {
            double F = v->cdf(x);
            ASSERT_GE(F, previous) << x;
            previous = F;
        }
        // The probabilities run 0.05, 0.12, ... 0.96 and so stay clear of the end p = 1.
        for (double p = 0.05; p < 0.99; p += 0.07) {
            double x = v->quantile(p);
            // For Binomial(0.3, 4), p = 0.12 has the quantile 0, where the cdf is already 0.2401,
            // so the round trip cannot return p. From p = 0.26 on, the quantile lies past 0 and is
            // checked. Beyond the first value nothing is skipped, since there the mass at floor(x)
            // is smaller than F(floor(x)), which does not exceed p.
            if (v->pdf(std::floor(x)) >= p) continue;  // the first value takes all p below its mass
            EXPECT_NEAR(v->cdf(x), p, 1e-12) << p;
        }
    }
}

TEST(DiscreteCatalogue, Bernoulli)
{
    auto v = MakeVar("Bernoulli", {0.3});
    // Unlike the Binomial rows above, a non-integer argument has mass 0 here, yet the cdf still
    // follows the broken line: at 0.5 it is 0.7 + 0.5 * 0.3 = 0.85. Negative zero must count as
    // the value 0.
    const struct {
        double x, pdf, cdf;
    } cases[] = {
        {-1, 0, 0}, {-0.0, 0.7, 0.7}, {0, 0.7, 0.7}, {0.5, 0, 0.85}, {1, 0.3, 1}, {1.5, 0, 1},
    };
    for (auto [x, pdf, cdf] : cases) {
        EXPECT_DOUBLE_EQ(v->pdf(x), pdf) << x;
        EXPECT_DOUBLE_EQ(v->cdf(x), cdf) << x;
    }
    // The inverse of the broken line through (0, 0.7) and (1, 1).
    const struct {
        double p, x;
    } quantiles[] = {{0.2, 0}, {0.7, 0}, {0.85, 0.5}, {1, 1}};
    for (auto [p, x] : quantiles) EXPECT_NEAR(v->quantile(p), x, 1e-15) << p;
    EXPECT_DOUBLE_EQ(v->mean(), 0.3);
    EXPECT_DOUBLE_EQ(v->stdv(), std::sqrt(0.21));
    RNGenerator g, twin;
    // Equal seeds make the twin yield the same uniform numbers that the law consumes. The
    // comparison therefore fixes two things: a draw uses exactly one number, and u <= 0.7 maps to
    // 0. A law taking a second number per draw would fall out of step.
    g.init(14.0), twin.init(14.0);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(v->random(g), twin.random() <= 0.7 ? 0.0 : 1.0);
    // The degenerate laws draw their one value without a report.
    ConsoleRecorder console;
    EXPECT_EQ(MakeVar("Bernoulli", {0})->random(g), 0.0);
    EXPECT_EQ(MakeVar("Bernoulli", {1})->random(g), 1.0);
    EXPECT_EQ(console.take(), "");
}

TEST(DiscreteCatalogue, DrawsStayInTheSupport)
{
    RNGenerator g;
    // The fixed seed makes the sample, and so the verdict, repeatable. The generator is shared by
    // the cases, so reordering them or changing n alters the draws of the later ones.
    g.init(808.0);
    const struct {
        const char* name;
        std::vector<double> par;
        // The bounds are inclusive. Hypergeometric(10, 8, 5) starts at 3 because only 2 of the 10
        // are unmarked, so 5 taken hold at least 3 marked ones. For Geometric, 1e9 stands in for a
        // support without an upper end.
        double lo, hi, mean, stdv;
    } cases[] = {
        {"Binomial", {0.3, 4}, 0, 4, 1.2, std::sqrt(0.84)},
        {"Hypergeometric", {10, 8, 5}, 3, 5, 4, std::sqrt(5 * 8 * 2 * 5 / 9.0) / 10},
        // Values above trunc(2 + 10 sqrt 2) = 16 are never drawn.
        {"Poisson", {2}, 0, 16, 2, std::sqrt(2.0)},
        {"Geometric", {0.4}, 1, 1e9, 2.5, std::sqrt(0.6) / 0.4},
        {"DiscreteUniform", {1, 6}, 1, 6, 3.5, std::sqrt(35 / 12.0)},
    };
    // With 10000 draws the root is 100, so Poisson(2) may miss its mean by 6 * 1.414 / 100 =
    // 0.085.
    const int n = 10000;
    for (const auto& c : cases) {
        std::unique_ptr<Var> v = MakeVar(c.name, c.par);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            double x = v->random(g);
            // A NaN draw fails here too, as its comparisons are false. The assertion ends the test
            // at the first bad value instead of repeating it for thousands of draws.
            ASSERT_TRUE(x >= c.lo && x <= c.hi && x == std::floor(x)) << c.name << " " << x;
            sum += x;
        }
        // Six standard errors of the sample mean.
        EXPECT_NEAR(sum / n, c.mean, 6 * c.stdv / std::sqrt(n)) << c.name;
    }
}

TEST(DiscreteCatalogue, ParameterMessagesKeepTheOldParameters)
{
    ConsoleRecorder console;
    const struct {
        const char* name;
        std::vector<double> bad;
        // The full text is compared, line breaks included. The wording differs by law: Geometric,
        // Poisson and DiscreteUniform say "parameter", the others "parameters".
        const char* report;
    } cases[] = {
        {"Bernoulli", {1.5}, "Bernoulli Error:\n  Invalid parameters.\n"},
        {"Bernoulli", {-0.1}, "Bernoulli Error:\n  Invalid parameters.\n"},
        {"Binomial", {1.5, 4}, "Binomial Error:\n  Invalid parameters.\n"},
        {"Binomial", {0.5, -1}, "Binomial Error:\n  Invalid parameters.\n"},
        {"Geometric", {2}, "Geometric Error:\n  Invalid parameter.\n"},
        {"Hypergeometric", {0, 0, 0}, "Hypergeometric Error:\n  Invalid parameters.\n"},
        {"Hypergeometric", {10, 11, 5}, "Hypergeometric Error:\n  Invalid parameters.\n"},
        {"Hypergeometric", {10, 5, 11}, "Hypergeometric Error:\n  Invalid parameters.\n"},
        {"Poisson", {0}, "Poisson Error:\n  Invalid parameter.\n"},
        {"DiscreteUniform", {0.2, 0.1}, "DiscreteUniform Error:\n  Invalid parameter.\n"},
        // Parameters no walk over the masses could finish with, and infinite ones.
        {"Geometric", {0}, "Geometric Error:\n  Invalid parameter.\n"},
        {"Geometric", {1e-10}, "Geometric Error:\n  Invalid parameter.\n"},
        {"Poisson", {INFINITY}, "Poisson Error:\n  Invalid parameter.\n"},
        {"Poisson", {1e7}, "Poisson Error:\n  Invalid parameter.\n"},
        {"Binomial", {0.5, 1e7}, "Binomial Error:\n  Invalid parameters.\n"},
        {"Hypergeometric", {10, -5, 3}, "Hypergeometric Error:\n  Invalid parameters.\n"},
        {"Hypergeometric", {10, 5, -3}, "Hypergeometric Error:\n  Invalid parameters.\n"},
        {"Hypergeometric", {1e30, 5, 3}, "Hypergeometric Error:\n  Invalid parameters.\n"},
        {"Hypergeometric", {0.1, 0.1, 0.1}, "Hypergeometric Error:\n  Invalid parameters.\n"},
        {"Binomial", {0.5, 2.5}, "Binomial Error:\n  Invalid parameters.\n"},
        {"Bernoulli", {NAN}, "Bernoulli Error:\n  Invalid parameters.\n"},
        {"DiscreteUniform", {-INFINITY, 3}, "DiscreteUniform Error:\n  Invalid parameter.\n"},
    };
    for (const auto& c : cases) ExpectRejected(console, c.name, c.bad, c.report);
    // The edges of the valid sets are accepted.
    for (auto [name, par] :
         {std::pair{"Bernoulli", std::vector<double>{0}}, std::pair{"Binomial", std::vector<double>{1, 0}},
          std::pair{"Geometric", std::vector<double>{1}},
          std::pair{"Hypergeometric", std::vector<double>{5, 5, 5}},
          std::pair{"DiscreteUniform", std::vector<double>{3, 3}}}) {
        // The object is dropped at once; what counts is whether setting it up printed a report.
        // The cases include a Binomial with no trials and a DiscreteUniform with the single value
        // 3.
        MakeVar(name, par);
        EXPECT_EQ(console.take(), "") << name;
    }
}

TEST(DiscreteCatalogue, DrawsThatCannotBeMade)
{
    ConsoleRecorder console;
    RNGenerator g;
    g.init(1.0);
    EXPECT_EQ(MakeVar("Geometric", {1})->random(g), 1.0);
    // The default DiscreteUniform spans (-1e30, 1e30).
    std::unique_ptr<Var> wide(CreateVarByName("DiscreteUniform"));
    // A range this wide does not fit an integer draw, so the answer is NaN with a report.
    EXPECT_TRUE(std::isnan(wide->random(g)));
    // The recorder has been listening since the start of the test, so this exact match also shows
    // that the Geometric draw with p = 1 printed nothing.
    EXPECT_EQ(console.take(), "DiscreteUniform Error:\n  Parameters beyond the integer range for a draw.\n");
}

// A law over more whole numbers than a table is kept for is drawn by
// inverting its distribution function at the deviate: the same value
// ceil(u n) - 1 places after the first that a table of exact sums gives (the
// first row still draws from one), in the same order of deviates, and at once
// (the others each asked for a table of gigabytes).
TEST(DiscreteCatalogue, WideUniformLawsAreDrawnWithoutATable)
{
    ConsoleRecorder console;
    const struct {
        double a, b, first, n;
    } cases[] = {
        {0, 65535, 0, 65536},
        {0, 65536, 0, 65537},
        {-583719122.7958639, -833357.1902905105, -583719122, 582885765},
        {1e-16, 426368116.54892683, 1, 426368116},
        {12.5, 218120064.0019531, 13, 218120052},
        {-2147483647, 2147483646, -2147483647, 4294967294},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Var> v = MakeVar("DiscreteUniform", {c.a, c.b});
        RNGenerator g, twin;
        g.init(29.0);
        twin.init(29.0);
        for (int i = 0; i < 200; ++i) {
            double u = twin.random();
            ASSERT_EQ(v->random(g), c.first + std::ceil(u * c.n) - 1) << c.a << " " << c.b << " " << u;
        }
    }
    EXPECT_EQ(console.take(), "");
}

// The geometric law in closed form: at whole k the broken line passes
// through F(k) = 1 - (1 - p)^k (here in long double), for the smallest p too,
// where a walk over the masses took seconds and its running sum drifted; the
// upper end of the support is open.
TEST(DiscreteCatalogue, GeometricForSmallProbabilities)
{
    const struct {
        double p, k;
    } cases[] = {{0.25, 7}, {1e-3, 2500}, {1e-6, 2}, {1e-6, 1e6}, {1e-6, 3e7}};
    for (const auto& c : cases) {
        std::unique_ptr<Var> v = MakeVar("Geometric", {c.p});
        long double F = -expm1l(static_cast<long double>(c.k) * log1pl(-static_cast<long double>(c.p)));
        EXPECT_NEAR(v->cdf(c.k), static_cast<double>(F), 1e-15) << c.p << " " << c.k;
        // Position error: the rounding of F over the slope p (1 - p)^k.
        double slope = v->pdf(c.k + 1);
        EXPECT_NEAR(v->quantile(static_cast<double>(F)), c.k, 4e-16 / slope + 1e-12 * c.k)
            << c.p << " " << c.k;
        EXPECT_EQ(v->quantile(1.0), INFINITY) << c.p;
        EXPECT_EQ(v->quantile(c.p), 1.0) << c.p;
    }
}

// Counts past about 1030, where a binomial coefficient overflows a double:
// the masses were NaN (inf times an underflowed power) or 0, so the
// distribution function was 0 or NaN and the median infinite. References
// from exact integers (C(2000, 1000) / 2^2000 and the hypergeometric ratio)
// and, for n = 10^6, the central term 1 / sqrt(pi m) (1 - 1/(8m) + 1/(128m^2))
// with m = n / 2; the log-gamma differences of numbers near 10^7 leave about
// 1e-6 relative.
TEST(DiscreteCatalogue, LargeCountsKeepTheirMasses)
{
    const struct {
        const char* name;
        std::vector<double> par;
        double x, pdf, tolerance, median;
    } cases[] = {
        {"Binomial", {0.5, 2000}, 1000, 0.01783901114585432, 1e-9, 1000},
        {"Binomial", {0.5, 1e6}, 5e5, 0.0007978843613317501, 1e-6, 5e5},
        {"Hypergeometric", {1e5, 5e4, 100}, 50, 0.07962906167745787, 1e-9, 50},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Var> v = MakeVar(c.name, c.par);
        EXPECT_NEAR(v->pdf(c.x), c.pdf, c.tolerance * c.pdf) << c.name << " " << c.x;
        // Symmetric laws: F at the centre is one half and half its mass.
        EXPECT_NEAR(v->cdf(c.x), 0.5 + c.pdf / 2, 1e-6) << c.name;
        EXPECT_NEAR(v->quantile(0.5), c.median, 1) << c.name;
    }
}
