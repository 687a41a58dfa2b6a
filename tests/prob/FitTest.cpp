// Maximum-likelihood fits against high-precision solutions of the likelihood
// equations and against hand-worked closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "prob/Fit.h"
#include "prob/ProbTestSupport.h"

namespace {

// The deterministic samples of tests/prob/reference/fit_reference.py: a 64-bit LCG
// (exact in both languages) turned into laws by glibc's log, exp and cos.
std::vector<double> uniforms(uint64_t s, int n)
{
    std::vector<double> u;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^64, which is the generator's modulus. The state
        // advances before its first use, so the seed itself is not turned into a sample value.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits become a fraction. The added half keeps it above 0: a zero would become
        // 2^-54, so the logarithms taken in sample stay finite.
        u.push_back((static_cast<double>(s >> 11) + 0.5) * 0x1p-53);
    }
    return u;
}

// Each law has a fixed seed and takes its numbers in order, so the sample of 20 is the beginning
// of the samples of 200 and 2000. Changing a seed, a formula or the order in which numbers are
// used invalidates the stored reference values.
std::vector<double> sample(const std::string& law, int n)
{
    std::vector<double> x;
    if (law == "Gamma" || law == "Weibull" || law == "ChiSquare") {
        // Inverts the Weibull distribution with shape 1.7 and scale 3. Gamma and ChiSquare are
        // fitted to these same data although they do not follow those laws; only the Weibull fit
        // comes back near 1.7 and 3.
        for (double u : uniforms(11, n)) x.push_back(3.0 * std::pow(-std::log(u), 1 / 1.7));
    } else if (law == "F_dist") {
        std::vector<double> u = uniforms(12, 6 * n);
        for (int i = 0; i < n; ++i) {
            double e[6];
            for (int j = 0; j < 6; ++j) e[j] = -std::log(u[6 * i + j]);
            // Each -log(u) is a standard exponential, so twice a sum of two is chi-square with 4
            // degrees of freedom and twice a sum of four has 8. Dividing each by its degrees
            // leaves the factor 2 and an F(4, 8) value; the fit to 2000 values gives 3.94 and
            // 8.08.
            x.push_back(2.0 * (e[0] + e[1]) / (e[2] + e[3] + e[4] + e[5]));
        }
    } else if (law == "Beta") {
        // The distribution function is 1 - (1 - x^2)^3, which resembles a Beta law without being
        // one. The fitted parameters for 2000 values are therefore 2.34 and 2.82 and need not
        // approach 2 and 3.
        for (double u : uniforms(13, n)) x.push_back(std::sqrt(1.0 - std::pow(1.0 - u, 1 / 3.0)));
    } else if (law == "LargestValue") {
        // Location 10 and scale 2. The fit reports the reciprocal of the scale first, hence
        // reference values near 0.5 and 10.
        for (double u : uniforms(14, n)) x.push_back(10.0 - 2.0 * std::log(-std::log(u)));
    } else if (law == "SmallestValue") {
        for (double u : uniforms(15, n)) x.push_back(10.0 + 2.0 * std::log(-std::log(u)));
    } else if (law == "t_dist") {
        std::vector<double> g = uniforms(16, 2 * n), u = uniforms(17, 4 * n);
        for (int i = 0; i < n; ++i) {
            // The Box-Muller formula gives a standard normal z from two uniforms. The next lines
            // divide it by the root of a chi-square with 4 degrees of freedom over 4, which makes
            // a t value with 4 degrees.
            double z = std::sqrt(-2.0 * std::log(g[2 * i])) * std::cos(6.283185307179586 * g[2 * i + 1]);
            double c = -2.0 * (std::log(u[4 * i]) + std::log(u[4 * i + 1]));
            x.push_back(z / std::sqrt(c / 4.0));
        }
    }
    // A law without a branch above gets an empty vector, not an error, so callers have to ask for
    // one of the handled names.
    return x;
}

// The parameters stand in the order in which FitLaw returns them, and lnL is the log-likelihood at
// the maximum. The count n is also what the tests pass to FitLaw, so it must not exceed the data
// supplied.
struct Reference {
    const char* law;
    int n;
    std::vector<double> par;
    double lnL;
};

}  // namespace

// Source: tests/prob/reference/fit_reference.py, the likelihood equations solved by
// mpmath's findroot at 40 digits (profile equations for Gamma, Weibull,
// ChiSquare and the extreme-value laws, the score equations for t_dist, Beta
// and F_dist). The fits stop where the parameters are settled to about 13
// digits, so 1e-9 relative in the parameters and 1e-10 max(1, |ln L|) in ln L
// leave a margin of a thousand over the rounding of sums of 2000 terms.
TEST(FitLaw, NumericalMaximaAgainstHighPrecisionSolutions)
{
    const Reference cases[] = {
        {"Gamma", 20, {3.3257297628407015, 0.80504831478277034}, -33.898825982753322},
        {"Gamma", 200, {2.5132577783632337, 1.1057311210740004}, -366.78979327322958},
        {"Gamma", 2000, {2.4182246265690606, 1.1110669306306409}, -3626.3486721331045},
        {"Weibull", 20, {2.1100460374306903, 3.0301576639516195}, -33.489662960892848},
        {"Weibull", 200, {1.7738268926944457, 3.1211710157348205}, -363.78681345428724},
        {"Weibull", 2000, {1.719106304853637, 3.0135782422299889}, -3605.2548660145853},
        {"ChiSquare", 20, {3.2183101410220835}, -36.77759842728371},
        {"ChiSquare", 200, {3.1790039007561535}, -379.9607089513553},
        {"ChiSquare", 2000, {3.0826302471080172}, -3755.5613743769178},
        {"LargestValue", 20, {0.54604918958343467, 10.281332311035666}, -44.665751873637907},
        {"LargestValue", 200, {0.53060929305263445, 10.024328134825008}, -443.74935797530985},
        {"LargestValue", 2000, {0.50119211893930284, 9.9858624380556423}, -4533.6468212342102},
        {"SmallestValue", 20, {0.51268778111716424, 9.9205803360677362}, -46.721605681488789},
        {"SmallestValue", 200, {0.51788543383893159, 10.231714221736069}, -445.44795088329888},
        {"SmallestValue", 2000, {0.50237577977618112, 10.003445838022714}, -4530.3665930283763},
        {"t_dist", 20, {5.1211074573170601}, -33.502976624368388},
        {"t_dist", 200, {6.2773415137034652}, -324.65539617212803},
        {"t_dist", 2000, {4.8835164633818377}, -3249.0623271857822},
        {"Beta", 20, {3.6658503839385467, 4.842640803390013}, 8.478243050087375},
        {"Beta", 200, {2.4073721387069091, 2.8975859978755747}, 45.680308985559324},
        {"Beta", 2000, {2.3437212276943039, 2.8175241773934844}, 436.70527449138105},
        {"F_dist", 20, {4.3767753685706255, 32.164597015940057}, -17.628323580775694},
        {"F_dist", 200, {3.9497233549076471, 8.8488900963629282}, -237.5391840952803},
        {"F_dist", 2000, {3.9443729698439775, 8.0813068480513032}, -2479.1493913529707},
    };
    ConsoleRecorder console;
    for (const Reference& c : cases) {
        std::vector<double> x = sample(c.law, c.n);
        // FitLaw fills both variables: the law's number, needed by LogLikelihood below, and the
        // fitted parameters.
        int number = 0;
        dVector par;
        double lnL = FitLaw(c.law, x.data(), c.n, number, par);
        SCOPED_TRACE(std::string(c.law) + " n = " + std::to_string(c.n));
        // This has to stop the test on a mismatch, since the loop below runs to par.size and would
        // read past the end of the shorter reference vector.
        ASSERT_EQ(par.size, static_cast<int>(c.par.size()));
        for (int k = 0; k < par.size; ++k)
            EXPECT_NEAR(par[k], c.par[k], 1e-9 * c.par[k]) << "parameter " << k;
        EXPECT_NEAR(lnL, c.lnL, 1e-10 * std::fmax(1.0, std::fabs(c.lnL)));
        // The returned maximum must be the value LogLikelihood gives at the returned parameters,
        // not one left over from an earlier step of the search.
        EXPECT_DOUBLE_EQ(LogLikelihood(number, par, x.data(), c.n), lnL);
    }
    EXPECT_EQ(console.take(), "");
}

// Closed forms worked by hand: the sample moments with divisor n, the range
// for Uniform, the reciprocal mean for Geometric and Exponential.
TEST(FitLaw, ClosedFormsOnSmallSamples)
{
    // With the data 1, e and e^2 the logarithms are 0, 1 and 2, so the Lognormal fit has mean 1
    // and deviation sqrt(2/3) = 0.8165.
    const double e = std::exp(1.0);
    // Two rows traced: Normal on 1, 2, 3, 4 has squared deviations summing to 5, so sigma =
    // sqrt(5/4) = 1.118; Exponential on 1, 2, 3 has rate 3/6 = 0.5 and ln L = 3 ln 0.5 - 3 =
    // -5.079.
    const Reference cases[] = {
        {"Normal", 4, {2.5, 1.118033988749895}, -6.12204123544711},
        {"Lognormal", 3, {1.0, 0.816496580927726}, -6.648617937451771},
        {"Exponential", 3, {0.5}, -5.079441541679836},
        {"Rayleigh", 3, {1.5275252316519468}, -3.7501341119335563},
        {"Uniform", 3, {2.0, 5.0}, -3.295836866004329},
        {"Poisson", 4, {1.5}, -6.052116001139014},
        {"Geometric", 3, {0.5}, -4.1588830833596715},
        {"Bernoulli", 5, {0.6}, -3.365058335046282},
    };
    // Matched to cases by index. A new case needs an entry in both arrays, an n equal to the
    // length of its data, and a higher loop bound.
    const std::vector<double> data[] = {{1, 2, 3, 4}, {1, e, e * e}, {1, 2, 3}, {1, 2, 3},
                                        {2, 5, 3},    {0, 1, 2, 3},  {1, 2, 3}, {0, 1, 1, 0, 1}};
    ConsoleRecorder console;
    for (int i = 0; i < 8; ++i) {
        const Reference& c = cases[i];
        int number = 0;
        dVector par;
        double lnL = FitLaw(c.law, data[i].data(), c.n, number, par);
        SCOPED_TRACE(c.law);
        ASSERT_EQ(par.size, static_cast<int>(c.par.size()));
        for (int k = 0; k < par.size; ++k) EXPECT_NEAR(par[k], c.par[k], 1e-14 * std::fabs(c.par[k]));
        EXPECT_NEAR(lnL, c.lnL, 1e-13 * std::fabs(c.lnL));
    }
    EXPECT_EQ(console.take(), "");
}

// Whatever the law, moving any fitted parameter a little either way must not
// raise the log-likelihood; the catalogue's own density must agree with it.
TEST(FitLaw, FittedParametersMaximiseTheLawsOwnDensity)
{
    const char* const laws[] = {"Gamma",  "Weibull", "ChiSquare", "LargestValue", "SmallestValue",
                                "t_dist", "Beta",    "F_dist",    "Normal",       "Exponential"};
    ConsoleRecorder console;
    for (const char* law : laws) {
        // The sample function has no branch for these two laws, so they borrow data that lie in
        // their support: any real values for Normal, positive ones for Exponential.
        std::string source = std::string(law) == "Normal"        ? "LargestValue"
                             : std::string(law) == "Exponential" ? "Gamma"
                                                                 : law;
        std::vector<double> x = sample(source, 200);
        int number = 0;
        dVector par;
        double lnL = FitLaw(law, x.data(), 200, number, par);
        SCOPED_TRACE(law);
        std::unique_ptr<Var> v(CreateVar(number));
        v->set_par(par);
        double own = 0;
        // Goes through the law's density value by value, a separate route from LogLikelihood, so a
        // parameter order or scale that differed between the fit and the law would show here.
        for (double xi : x) own += std::log(v->pdf(xi));
        EXPECT_NEAR(own, lnL, 1e-9 * std::fabs(lnL));
        for (int k = 0; k < par.size; ++k)
            for (double f : {1 - 1e-4, 1 + 1e-4}) {
                // Each trial starts from a fresh copy of the fitted parameters, so only one of
                // them is off its maximum at a time.
                dVector q = par;
                // The step is relative, so it relies on no fitted parameter being 0, which would
                // not move at all.
                q[k] *= f;
                // Near a maximum the drop is quadratic in the step. For Exponential with 200
                // values it is about 200 * (1e-4)^2 / 2 = 1e-6, small but well above the rounding
                // of the sum, so a strict comparison holds.
                EXPECT_LT(LogLikelihood(number, q, x.data(), 200), lnL)
                    << "parameter " << k << " times " << f;
            }
    }
    EXPECT_EQ(console.take(), "");
}

TEST(FitLaw, DataTheLawCannotFitAreReportedOnOneLine)
{
    const double nan = std::nan("");
    const struct {
        const char* law;
        std::vector<double> x;
        // Positions in the data count from 1. Law names are case-sensitive: "normal" is reported
        // as a law without a fit.
        const char* report;
    } cases[] = {
        {"Lognormal", {1, 2, -1.5}, "fit Error: Lognormal needs values > 0; value 3 of the data is -1.5.\n"},
        {"Gamma", {1, 0, 2}, "fit Error: Gamma needs values > 0; value 2 of the data is 0.\n"},
        // The Rayleigh density vanishes at 0: no sigma gives such a sample a likelihood.
        {"Rayleigh", {1, 0}, "fit Error: Rayleigh needs values > 0; value 2 of the data is 0.\n"},
        {"Exponential", {-0.5}, "fit Error: Exponential needs values >= 0; value 1 of the data is -0.5.\n"},
        {"Beta",
         {0.5, 1.25},
         "fit Error: Beta needs values strictly between 0 and 1; value 2 of the data is 1.25.\n"},
        {"Beta",
         {0.5, 1},
         "fit Error: Beta needs values strictly between 0 and 1; value 2 of the data is 1.\n"},
        {"Poisson", {1, 2.5}, "fit Error: Poisson needs whole numbers >= 0; value 2 of the data is 2.5.\n"},
        {"Geometric", {0, 1}, "fit Error: Geometric needs whole numbers >= 1; value 1 of the data is 0.\n"},
        {"Bernoulli", {0, 2}, "fit Error: Bernoulli needs the values 0 and 1; value 2 of the data is 2.\n"},
        {"Normal", {1, nan, 3}, "fit Error: value 2 of the data is NaN.\n"},
        {"Normal", {1, INFINITY}, "fit Error: Normal needs finite values; value 2 of the data is inf.\n"},
        {"Weibull", {2}, "fit Error: Weibull needs at least 2 values, the data hold 1.\n"},
        {"Exponential", {}, "fit Error: Exponential needs at least 1 value, the data hold 0.\n"},
        {"Normal", {3, 3, 3}, "fit Error: Normal needs data that are not all equal.\n"},
        {"Binomial", {1, 2}, "fit Error: no maximum-likelihood fit for the law \"Binomial\".\n"},
        {"normal", {1, 2}, "fit Error: no maximum-likelihood fit for the law \"normal\".\n"},
        {"Poisson", {0, 0}, "fit Error: the likelihood of Poisson has no finite maximum for these data.\n"},
        // Lighter tails than the normal law: the likelihood grows without end in nu.
        {"t_dist",
         {-1, 1, -1, 1},
         "fit Error: the likelihood of t_dist has no finite maximum for these data.\n"},
        // Beyond the doubles: the sample variance overflows.
        {"Normal",
         {1e308, -1.7e308},
         "fit Error: Normal cannot be fitted to these data in double precision.\n"},
    };
    ConsoleRecorder console;
    for (const auto& c : cases) {
        int number = 0;
        dVector par;
        // For the empty data set, data() may be a null pointer, so the count has to be checked
        // before any value is read.
        double lnL = FitLaw(c.law, c.x.data(), static_cast<int>(c.x.size()), number, par);
        EXPECT_TRUE(std::isnan(lnL)) << c.report;
        // A refused fit leaves the parameter vector empty, so a caller cannot mistake a
        // half-finished estimate for a result.
        EXPECT_EQ(par.size, 0) << c.report;
        // Taking the text inside the loop ties each report to its own case and shows that a
        // failure prints its one line and nothing more.
        EXPECT_EQ(console.take(), c.report);
    }
}
