/*
 * Checks the continuous laws against tabulated values, then their random draws, parameter checks,
 * support edges and moments. Each law is built by name with its parameter vector; the reference
 * table drives both the value test and the sampling test, and its names select the matching row of
 * tolerances. Tests that expect messages, or silence, create a console recorder before the first
 * law, and each take() hands over only the text since the previous one. A new law therefore needs
 * a tolerance row as well as reference rows with the same spelling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "prob/ContinuousDistributions.h"
#include "prob/RNGenerator.h"
#include "prob/Var.h"
#include "tests/prob/ProbTestSupport.h"

namespace {

// Needed only for the closed form of the normal density at its mean.
constexpr double PI = 3.14159265358979323846;

// The rows below fill this by position, so the order of the members is part of the table's format;
// swapping two doubles would still compile. A law may have several rows, one for each parameter
// set.
struct Reference {
    const char* name;
    std::vector<double> par;
    // Exactly three evaluation points for each row. A row with fewer would still compile, with the
    // rest filled with zeros and tested as if they were data.
    struct {
        double x, pdf, cdf;
    } points[3];
    // The probability comes first and the expected argument second, the reverse of the direction
    // in the points above.
    struct {
        double p, x;
    } quantiles[2];
    // Compared with one tight tolerance for every law, so these must be given to full double
    // precision.
    double mean, stdv;
};

// Relative tolerances that each law's algorithm reaches: closed forms to
// rounding; the Beta and chi-square distribution functions stop their series
// at 1e-6 relative; the F law goes through the Beta quantile (1e-6 steps);
// the Gamma integral works to 1e-8; Student's t follows Hill's algorithms in
// single-precision constants; the normal quantile has single precision; the
// quantiles refined by Newton stop at steps of 1e-5 or a 1e-6 relative step.
struct Tolerance {
    // Must match the name in the reference rows exactly, since the lookup compares the strings
    // with case.
    const char* name;
    // Relative only for expected values above 1 in size; below that the comparison uses them as
    // absolute bounds.
    double pdf, cdf, quantile;
} const tolerances[] = {
    {"Beta", 1e-12, 1e-6, 1e-5},
    {"ChiSquare", 1e-12, 1e-6, 1e-5},
    {"Exponential", 1e-14, 1e-14, 1e-14},
    {"F_dist", 1e-12, 1e-6, 1e-5},
    {"Gamma", 1e-12, 1e-8, 1e-5},
    {"LargestValue", 1e-14, 1e-14, 1e-14},
    {"SmallestValue", 1e-14, 1e-14, 1e-14},
    {"Lognormal", 1e-14, 1e-14, 1e-6},
    {"Normal", 1e-14, 1e-14, 1e-6},
    {"Rayleigh", 1e-14, 1e-14, 1e-14},
    {"t_dist", 1e-12, 1e-6, 1e-5},
    {"Uniform", 1e-14, 1e-14, 1e-14},
    {"Weibull", 1e-13, 1e-14, 1e-13},
};

// A linear search that returns a reference into the static table, so the result stays valid for
// the whole run.
const Tolerance& toleranceOf(const char* name)
{
    for (const Tolerance& t : tolerances)
        if (std::strcmp(t.name, name) == 0) return t;
    // An unlisted name is judged by the first row, Beta's, and no failure points to the missing
    // entry.
    return tolerances[0];
}

// Densities, distribution functions, quantiles (by bisection) and moments
// computed with python3's mpmath at 30 digits from the textbook forms in this
// library's parametrisations (the Type I moments with the constant 0.5772).
const Reference references[] = {
    {"Beta",
     {2, 3},
     {{0.10000000000000001, 0.97200000000000009, 0.052300000000000006},
      {0.34999999999999998, 1.7745, 0.43701874999999996},
      {0.80000000000000004, 0.38399999999999984, 0.9728}},
     {{0.20000000000000001, 0.21231712827795127}, {0.69999999999999996, 0.50840475487258441}},
     0.40000000000000002,
     0.20000000000000001},
    {"Beta",
     {0.5, 0.5},
     {{0.10000000000000001, 1.0610329539459689, 0.20483276469913345},
      {0.34999999999999998, 0.66735885413029483, 0.40301331597932172},
      {0.80000000000000004, 0.79577471545947676, 0.70483276469913347}},
     {{0.20000000000000001, 0.095491502812526302}, {0.69999999999999996, 0.79389262614623646}},
     0.5,
     0.35355339059327379},
    {"Beta",
     {4, 1.5},
     {{0.10000000000000001, 0.009338601215184747, 0.00023603562007884805},
      {0.34999999999999998, 0.34026821813082681, 0.031311858243346931},
      {0.80000000000000004, 2.2539565213197883, 0.59571890966803809}},
     {{0.20000000000000001, 0.57746058453432414}, {0.69999999999999996, 0.84526079598714321}},
     0.72727272727272729,
     0.17468525869645868},
    {"ChiSquare",
     {3},
     {{0.5, 0.21969564473386119, 0.08110858834532414},
      {2.5, 0.18072239266818127, 0.52470891665697938},
      {9, 0.013295545235814022, 0.97070911346511179}},
     {{0.10000000000000001, 0.58437437415518323}, {0.90000000000000002, 6.2513886311703235}},
     3,
     2.4494897427831779},
    {"ChiSquare",
     {10},
     {{0.5, 6.3378969976514069e-05, 6.6117105610342466e-06},
      {2.5, 0.014572387535613509, 0.0091242792183952731},
      {9, 0.0949038102700622, 0.4678964236252845}},
     {{0.10000000000000001, 4.8651820519253288}, {0.90000000000000002, 15.987179172105261}},
     10,
     4.4721359549995796},
    {"Exponential",
     {2},
     {{0.10000000000000001, 1.6374615061559636, 0.18126924692201815},
      {0.5, 0.73575888234288467, 0.63212055882855767},
      {2, 0.036631277777468357, 0.98168436111126578}},
     {{0.25, 0.14384103622589045}, {0.98999999999999999, 2.3025850929940455}},
     0.5,
     0.5},
    {"F_dist",
     {4, 10},
     {{0.29999999999999999, 0.65138287008512685, 0.12859447157500806},
      {1, 0.45534962958825465, 0.54844495065831411},
      {3, 0.057730288300954509, 0.92767677771185975}},
     {{0.10000000000000001, 0.25511013641558672}, {0.90000000000000002, 2.6053364313485807}},
     1.25,
     1.25},
    {"F_dist",
     {5, 7},
     {{0.29999999999999999, 0.60035110811491454, 0.10184423567211533},
      {1, 0.4614764175151061, 0.51870608704179444},
      {3, 0.063151371366321721, 0.90775343897945038}},
     {{0.10000000000000001, 0.29692104029196892}, {0.90000000000000002, 2.8833444956782133}},
     1.3999999999999999,
     1.6165807537309522},
    {"Gamma",
     {2.5, 1.5},
     {{0.5, 0.069155357669816231, 0.015252120981490971},
      {2, 0.2035266746686657, 0.24878828963387864},
      {6, 0.0734826145923273, 0.84376437242227764}},
     {{0.10000000000000001, 1.2077309902217424}, {0.59999999999999998, 3.848900305801366}},
     3.75,
     2.3717082451262845},
    {"Gamma",
     {1, 2},
     {{0.5, 0.38940039153570244, 0.22119921692859512},
      {2, 0.18393972058572117, 0.63212055882855767},
      {6, 0.024893534183931972, 0.95021293163213605}},
     {{0.10000000000000001, 0.21072103131565262}, {0.59999999999999998, 1.83258146374831}},
     2,
     2},
    {"Gamma",
     {7, 0.5},
     {{0.5, 0.0010218873365873398, 8.3241149288023104e-05},
      {2, 0.20839126913404224, 0.11067397840257369},
      {6, 0.050962554943445502, 0.95417769311134892}},
     {{0.10000000000000001, 1.9473834024380925}, {0.59999999999999998, 3.671323564071669}},
     3.5,
     1.3228756555322954},
    {"LargestValue",
     {2, 1},
     {{0, 0.0091325628402558305, 0.00061797898933109354},
      {1, 0.73575888234288467, 0.36787944117144233},
      {2.5, 0.094738019355815828, 0.95143199290045344}},
     {{0.10000000000000001, 0.58298377737602214}, {0.94999999999999996, 2.4850976245210816}},
     1.2886,
     0.64127491508093204},
    {"SmallestValue",
     {0.5, -1},
     {{-4, 0.089253259256560469, 0.19998928699564641},
      {-1, 0.18393972058572117, 0.63212055882855767},
      {1.5, 0.053210999950449457, 0.96950958653693775}},
     {{0.10000000000000001, -5.5007346546248908}, {0.94999999999999996, 1.1943774007298968}},
     -2.1543999999999999,
     2.5650996603237282},
    {"Lognormal",
     {0.5, 0.40000000000000002},
     {{0.80000000000000004, 0.24324621651936637, 0.035314233632746675},
      {1.6000000000000001, 0.62159703484755768, 0.47011096543129804},
      {3.5, 0.04849965759880831, 0.97007570667545617}},
     {{0.050000000000000003, 0.853899775670242}, {0.80000000000000004, 2.3086166525239706}},
     1.7860384307500734,
     0.74396780921265537},
    {"Normal",
     {10, 2},
     {{7, 0.064758797832945858, 0.066807201268858071},
      {10, 0.19947114020071635, 0.5},
      {13.5, 0.043138659413255759, 0.95994084313618289}},
     {{0.025000000000000001, 6.0800720309198919}, {0.69999999999999996, 11.048801025416081}},
     10,
     2},
    {"Rayleigh",
     {1.5},
     {{0.5, 0.21021321531261455, 0.054040531093234534},
      {1.5, 0.40435377314175563, 0.39346934028736658},
      {4, 0.050783112505867332, 0.97143449921544966}},
     {{0.29999999999999999, 1.2669006463508872}, {0.90000000000000002, 3.2189490394340212}},
     1.8799712059732503,
     0.98270456634305037},
    {"t_dist",
     {3},
     {{-2, 0.067509660663892898, 0.069662984279421594},
      {0.5, 0.31318091100882861, 0.67427601757592448},
      {3, 0.022972037309241335, 0.97116555718878139}},
     {{0.050000000000000003, -2.3533634348018238}, {0.80000000000000004, 0.97847231236330467}},
     0,
     1.7320508075688772},
    {"t_dist",
     {12},
     {{-2, 0.060224175453186035, 0.034327507019042969},
      {0.5, 0.34171667615265461, 0.68694126188733795},
      {3, 0.010283130187832806, 0.99446665215698316}},
     {{0.050000000000000003, -1.7822875556493201}, {0.80000000000000004, 0.87260929158813816}},
     0,
     1.0954451150103321},
    {"Uniform",
     {2, 5},
     {{2.5, 0.33333333333333331, 0.16666666666666666},
      {4, 0.33333333333333331, 0.66666666666666663},
      {4.9000000000000004, 0.33333333333333331, 0.96666666666666679}},
     {{0.10000000000000001, 2.2999999999999998}, {0.75, 4.25}},
     3.5,
     0.8660254037844386},
    {"Weibull",
     {2, 3},
     {{0.5, 0.10806716412403872, 0.027395522883651609},
      {2, 0.28496906152442425, 0.35881961157004544},
      {5, 0.06908502669124035, 0.93782347597788374}},
     {{0.20000000000000001, 1.4171421812323166}, {0.90000000000000002, 4.5522813881554391}},
     2.658680776358274,
     1.3897541255283128},
    {"Weibull",
     {0.80000000000000004, 1.5},
     {{0.5, 0.43861648937655584, 0.33982058932013859},
      {2, 0.14299745840011718, 0.71600065534976898},
      {5, 0.030518766008451735, 0.92719788596960584}},
     {{0.20000000000000001, 0.23004970715560716}, {0.90000000000000002, 4.2546209076333081}},
     1.6995046444790194,
     2.1422473356038716},
};

}  // namespace

TEST(ContinuousCatalogue, ReferenceValues)
{
    // The rows are independent: each builds its own variable, so no parameters or cached values
    // carry over from one to the next.
    for (const Reference& r : references) {
        SCOPED_TRACE(r.name);
        const Tolerance& tol = toleranceOf(r.name);
        std::unique_ptr<Var> v = MakeVar(r.name, r.par);
        // The floor of 1 keeps small expected values from demanding more digits than the
        // algorithms give. The chi-square quantile 15.987 at 1e-5 may be off by about 1.6e-4,
        // while the probability 6.6e-06 at 1e-6 may be off by 1e-6 and not by 6.6e-12.
        auto near = [](double got, double expected, double rel) {
            EXPECT_NEAR(got, expected, rel * std::fmax(1.0, std::fabs(expected)));
        };
        // The binding goes by member order, so these three names must follow the order in the
        // struct.
        for (auto [x, pdf, cdf] : r.points) {
            // Adds the argument to the failure message, because the lambda reports the same source
            // line for every comparison.
            SCOPED_TRACE(x);
            near(v->pdf(x), pdf, tol.pdf);
            near(v->cdf(x), cdf, tol.cdf);
        }
        for (auto [p, x] : r.quantiles) {
            SCOPED_TRACE(p);
            near(v->quantile(p), x, tol.quantile);
        }
        near(v->mean(), r.mean, 1e-13);
        near(v->stdv(), r.stdv, 1e-13);
    }
}

TEST(ContinuousCatalogue, InverseTransformDrawsAndNormalScale)
{
    // Every law draws quantile(u) with one deviate, and maps y to its own
    // scale through the normal law.
    for (const Reference& r : references) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<Var> v = MakeVar(r.name, r.par);
        // Two generators with the same seed give the same sequence; one feeds the law and the
        // other replays the deviates for comparison.
        RNGenerator g, twin;
        g.init(271.0), twin.init(271.0);
        // Equality is exact because both sides should run the same quantile on the same deviate. A
        // law that consumed two deviates for one draw would leave the twin behind, and the
        // following draws would differ.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(v->random(g), v->quantile(twin.random()));
        // The round trip inherits the error of the law's own quantile, hence the factor 10, plus
        // that of the normal law. For Beta this gives 1e-4 + 1e-6, and for the closed-form
        // Exponential about 1e-6.
        double tol = 10 * toleranceOf(r.name).quantile + 1e-6;  // the normal quantile's precision
        // One value lies below the median and two above it, so both halves of each distribution
        // are passed through.
        for (double y : {-1.5, 0.2, 1.1}) EXPECT_NEAR(v->y_from_x(v->x_from_y(y)), y, tol) << y;
    }
}

TEST(ContinuousCatalogue, ParameterMessagesKeepTheOldParameters)
{
    // Lives for the whole test; the helper and the later checks all read the messages from this
    // one recorder.
    ConsoleRecorder console;
    const struct {
        const char* name;
        std::vector<double> bad;
        const char* report;
    } cases[] = {
        {"Beta", {-1, 1}, "Beta Error:\n  Invalid parameters.\n"},
        {"Beta", {1, 0}, "Beta Error:\n  Invalid parameters.\n"},
        {"ChiSquare", {0}, "ChiSquare Error:\n  Invalid parameter.\n"},
        {"Exponential", {-2}, "Exponential Error:\n  Invalid parameter.\n"},
        {"F_dist", {3, 0}, "F_dist Error:\n  Invalid parameters.\n"},
        {"Gamma", {0, 1}, "Gamma Error:\n  Invalid parameters.\n"},
        {"Gamma", {1, -1}, "Gamma Error:\n  Invalid parameters.\n"},
        {"LargestValue", {0, 5}, "Type I largest value Error:\n  Invalid parameters.\n"},
        {"Lognormal", {1, 0}, "Lognormal Error:\n  Invalid parameters.\n"},
        {"Normal", {3, -1}, "Normal Error:\n  Invalid parameters.\n"},
        {"Normal", {3, NAN}, "Normal Error:\n  Invalid parameters.\n"},
        {"Rayleigh", {0}, "Rayleigh Error:\n  Invalid parameters.\n"},
        {"SmallestValue", {-1, 0}, "Type I smallest value Error:\n  Invalid parameters.\n"},
        {"t_dist", {0}, "t_dis Error:\n  Invalid parameter.\n"},
        {"Uniform", {3, 2}, "Uniform Error:\n  Invalid parameters for Uniform.\n"},
        {"Uniform", {2, 2}, "Uniform Error:\n  Invalid parameters for Uniform.\n"},
        {"Weibull", {1, 0}, "Weibull Error:\n  Invalid parameters.\n"},
        // No law takes an infinite parameter, nor a shape its routines cannot
        // finish with in bounded time.
        {"Normal", {0, INFINITY}, "Normal Error:\n  Invalid parameters.\n"},
        {"Normal", {-INFINITY, 1}, "Normal Error:\n  Invalid parameters.\n"},
        {"Uniform", {0, INFINITY}, "Uniform Error:\n  Invalid parameters for Uniform.\n"},
        {"Exponential", {INFINITY}, "Exponential Error:\n  Invalid parameter.\n"},
        {"Beta", {1e30, 1e30}, "Beta Error:\n  Invalid parameters.\n"},
        {"Gamma", {1e30, 1e30}, "Gamma Error:\n  Invalid parameters.\n"},
        {"Gamma", {2, INFINITY}, "Gamma Error:\n  Invalid parameters.\n"},
        {"t_dist", {INFINITY}, "t_dis Error:\n  Invalid parameter.\n"},
        {"ChiSquare", {1e11}, "ChiSquare Error:\n  Invalid parameter.\n"},
        {"F_dist", {3, 1e11}, "F_dist Error:\n  Invalid parameters.\n"},
        {"Weibull", {INFINITY, 1}, "Weibull Error:\n  Invalid parameters.\n"},
        {"LargestValue", {1, INFINITY}, "Type I largest value Error:\n  Invalid parameters.\n"},
    };
    // The helper receives the recorder, the law, the refused vector and the exact message, so a
    // new case is only a new row in the table.
    for (const auto& c : cases) ExpectRejected(console, c.name, c.bad, c.report);
    // The parameters not tested may take any value.
    const struct {
        const char* name;
        std::vector<double> par;
    } free[] = {
        {"LargestValue", {2, -7}}, {"SmallestValue", {2, -7}}, {"Lognormal", {-7, 2}}, {"Normal", {-7, 2}}};
    for (const auto& f : free) {
        std::unique_ptr<Var> v = MakeVar(f.name, f.par);
        // Taken inside the loop, so a message is charged to the law that caused it. The two checks
        // after it show that the vector was stored, not just accepted in silence.
        EXPECT_EQ(console.take(), "") << f.name;
        EXPECT_EQ(v->par[0], f.par[0]) << f.name;
        EXPECT_EQ(v->par[1], f.par[1]) << f.name;
    }
    // A short vector reads 0 for the missing element after the vector's
    // report, and the check judges the pair.
    std::unique_ptr<Var> u(CreateVarByName("Uniform"));
    // The pair becomes (-3, 0), which is valid because the lower bound is below the upper one.
    // With a positive single element the missing 0 would make the pair invalid and the law would
    // refuse it.
    u->set_par(Vec({-3}));
    std::string text = console.take();
    // Searches for a fragment, since this report comes from the vector and its full wording is not
    // what is tested here.
    EXPECT_NE(text.find("index out of range"), std::string::npos);
    EXPECT_EQ(u->par[0], -3);
    EXPECT_EQ(u->par[1], 0);
}

TEST(ContinuousCatalogue, EdgesAndMoments)
{
    // Collects messages from every law below; the single check at the end requires that none of
    // these edge evaluations reports an error.
    ConsoleRecorder console;
    auto normal = MakeVar("Normal", {10, 2});
    // Exact equality is intended here and for the quantile: at the mean, the symmetric law must
    // give one half and return the mean itself without rounding.
    EXPECT_EQ(normal->cdf(10), 0.5);
    EXPECT_EQ(normal->quantile(0.5), 10);
    // The standard density at 0 divided by the deviation 2, about 0.19947.
    EXPECT_DOUBLE_EQ(normal->pdf(10), 1 / std::sqrt(2 * PI) / 2);
    auto uniform = MakeVar("Uniform", {2, 3});
    EXPECT_EQ(uniform->cdf(2.5), 0.5);
    // Outside the support the density is 0, not the constant 1 / (b - a).
    EXPECT_EQ(uniform->pdf(4), 0);
    EXPECT_EQ(uniform->pdf(2), 1);  // both ends belong to the support
    EXPECT_EQ(uniform->pdf(3), 1);
    auto exponential = MakeVar("Exponential", {2});
    // The formula 2 e^(-2x) alone would give 2 here, so the law must treat 0 as outside its
    // support, unlike the closed ends of the uniform law.
    EXPECT_EQ(exponential->pdf(0), 0);  // the lower end does not count
    EXPECT_EQ(exponential->cdf(-1), 0);
    // Inverting 1 - e^(-2x) = 0.5 gives x = ln 2 / 2, about 0.3466.
    EXPECT_DOUBLE_EQ(exponential->quantile(0.5), std::log(2.0) / 2);
    auto largest = MakeVar("LargestValue", {1, 0});
    // With parameters 1 and 0 the distribution function is exp(-exp(-x)), which at 0 is 1/e.
    EXPECT_DOUBLE_EQ(largest->cdf(0), std::exp(-1.0));
    // The expected value is 0, where a comparison in units of the last place would leave almost no
    // room, so an absolute bound is used.
    EXPECT_NEAR(largest->quantile(std::exp(-1.0)), 0, 1e-15);
    // The argument works out to -10. exp(10) is about 22026, and exp(-22026) underflows to 0, so
    // the far lower tail must give 0 and not a NaN or an error.
    EXPECT_DOUBLE_EQ(largest->cdf(-1e20 / 1e19), std::exp(-std::exp(10.0)));
    EXPECT_EQ(largest->mean(), 0.5772);
    auto smallest = MakeVar("SmallestValue", {1, 0});
    // The mirror image of the largest value law: 1 - exp(-exp(x)), and the density exp(x -
    // exp(x)), which at 0 is also 1/e.
    EXPECT_DOUBLE_EQ(smallest->cdf(0), 1 - std::exp(-1.0));
    EXPECT_DOUBLE_EQ(smallest->pdf(0), std::exp(-1.0));
    auto rayleigh = MakeVar("Rayleigh", {1});
    EXPECT_EQ(rayleigh->cdf(0), 0);
    EXPECT_EQ(console.take(), "");
}

TEST(ContinuousCatalogue, MomentsNotAvailable)
{
    ConsoleRecorder console;
    // The mean of the F law is n / (n - 2) for second parameter n, which has no value at n = 2;
    // the limit itself counts as not available.
    auto f2 = MakeVar("F_dist", {3, 2});
    EXPECT_EQ(f2->mean(), 0.0);
    // The returned 0 looks like an ordinary result, so the message is what tells a caller that the
    // moment does not exist.
    EXPECT_EQ(console.take(), "F_dist Error:\n  Mean is not available for parameter 2 less than 2.0.\n");
    auto f4 = MakeVar("F_dist", {3, 4});
    // At 4 the mean 4 / 2 = 2 exists while the deviation does not, so only the second call may
    // report.
    EXPECT_EQ(f4->mean(), 2.0);
    EXPECT_EQ(f4->stdv(), 0.0);
    EXPECT_EQ(console.take(),
              "F_dist Error:\n  Standard deviation is not available for parameter 2 less than 4.0.\n");
    auto t = MakeVar("t_dist", {2});
    EXPECT_EQ(t->stdv(), 0.0);
    // For this law 0 is the true mean, and it must add no message: the text taken next holds the
    // deviation's report alone.
    EXPECT_EQ(t->mean(), 0.0);
    EXPECT_EQ(console.take(),
              "t_dis Error:\n  Standard deviation is not available for parameter less than 2.0.\n");
}

TEST(ContinuousCatalogue, GammaDensityAtZero)
{
    // z^k e^-z / x is 0/0 at 0; the density's limits there.
    const struct {
        // The limit depends on the shape: below 1 the density grows without bound, at 1 the law is
        // exponential with 1 / theta = 1 / 2, and above 1 it falls to 0.
        double k, theta, expected;
    } cases[] = {{0.5, 1, INFINITY}, {1, 2, 0.5}, {3, 1, 0}};
    // Compared exactly because one expected value is infinite; the difference of two infinities is
    // NaN, which a tolerance check cannot accept.
    for (auto [k, theta, expected] : cases) EXPECT_EQ(MakeVar("Gamma", {k, theta})->pdf(0), expected) << k;
    // Large shapes: z^k overflows alone, the density does not (mpmath:
    // Gamma(150, 1) at 150 is 0.0325554...).
    EXPECT_NEAR(MakeVar("Gamma", {150, 1})->pdf(150), 0.0325554094568365513, 1e-12);
}
