/*
 * Round-trips a mean and standard deviation through a catalogue law: the parameters found for the
 * pair are given to a new variable, whose own mean() and stdv() must return it. The three outcomes
 * Fixed, Impossible and NotTaken each have their test, and the last test calls the Weibull shape
 * solver directly. Console output is taken after each set_par, so a report is tied to the case
 * that caused it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "prob/MomentModels.h"
#include "prob/Var.h"
#include "tests/prob/ProbTestSupport.h"

namespace {

// The law built from the parameters must give back the moments: that is the
// whole contract, whatever way the parameters were found. Closed forms lose a
// few ulps; the Weibull solve stops at the resolution of the doubles, and its
// stdv() subtracts two squares, which costs about eps / cov^2 relative, so
// 1e-10 holds down to cov near 1e-3.
struct Pair {
    const char* name;
    // One-parameter laws accept only pairs on their own curve: ChiSquare has stdv = sqrt(2 mean),
    // so mean 8 goes with 4, and Exponential needs the two equal.
    double mean, stdv;
} const feasible[] = {
    {"Normal", 0.0, 1.0},        {"Normal", -3.5, 1e-3},
    {"Uniform", 2.0, 0.5},       {"Uniform", -1e3, 20.0},
    {"Lognormal", 1.0, 0.1},     {"Lognormal", 250.0, 500.0},
    {"Gamma", 3.0, 1.0},         {"Gamma", 0.2, 5.0},
    {"Beta", 0.3, 0.1},          {"Beta", 0.999, 0.01},
    {"Beta", 0.5, 0.288},        {"LargestValue", 40.0, 8.0},
    {"LargestValue", -2.0, 0.3}, {"SmallestValue", 200.0, 15.0},
    {"SmallestValue", 0.1, 3.0}, {"Weibull", 1.0, 1.0},
    {"Weibull", 30.0, 3.0},      {"Weibull", 5.0, 0.01},
    {"Weibull", 1.0, 25.0},      {"Weibull", 2.0, 0.7},
    {"F_dist", 1.5, 2.0},        {"F_dist", 1.01, 0.2},
    {"Exponential", 4.0, 4.0},   {"ChiSquare", 8.0, 4.0},
    {"ChiSquare", 0.5, 1.0},     {"Rayleigh", 1.2533141373155003, 0.6551363775620336},
    {"t_dist", 0.0, 1.2},        {"t_dist", 0.0, 30.0},
};

TEST(MomentModels, BuiltLawGivesBackItsMoments)
{
    ConsoleRecorder console;
    std::set<std::string> covered;
    for (const Pair& c : feasible) {
        dVector par;
        // ASSERT rather than EXPECT: without a fit, par holds nothing worth building a law from.
        ASSERT_EQ(ParametersFromMoments(VarTypeNumber(c.name), c.mean, c.stdv, par), MomentFit::Fixed)
            << c.name;
        std::unique_ptr<Var> v(CreateVarByName(c.name));
        v->set_par(par);
        EXPECT_EQ(console.take(), "") << c.name;
        // With a mean of 0 a relative tolerance would shrink to 0 and demand exact equality, so
        // the standard deviation sets the scale.
        double meanScale = c.mean == 0 ? c.stdv : std::fabs(c.mean);
        EXPECT_NEAR(v->mean(), c.mean, 1e-10 * meanScale) << c.name << " " << c.mean << " " << c.stdv;
        EXPECT_NEAR(v->stdv(), c.stdv, 1e-10 * c.stdv) << c.name << " " << c.mean << " " << c.stdv;
        covered.insert(c.name);
    }
    // Every continuous law of the catalogue is taken.
    for (const VarTypeEntry* e = VarTypeTable; e->name; ++e)
        if (e->number > VAR_CONTINUOUS && e->number < VAR_DISCRETE) {
            // A continuous law added to the catalogue fails here until the feasible table has a
            // pair for it.
            EXPECT_TRUE(covered.count(e->name)) << e->name;
        }
}

// Several pairs sit at or past a limit. Beta (0.5, 0.5) has variance 0.25 = mean (1 - mean), which
// no beta law attains; F_dist with mean 2.5 = n/(n - 2) means n = 10/3, below the 4 a finite
// variance needs.
TEST(MomentModels, ImpossiblePairsAreReportedAsInitReportsBadParameters)
{
    ConsoleRecorder console;
    const struct {
        Pair pair;
        const char* report;
    } cases[] = {
        {{"Normal", 1.0, -1.0}, "Normal Error:\n  Invalid parameters.\n"},
        {{"Normal", 1.0, 0.0}, "Normal Error:\n  Invalid parameters.\n"},
        {{"Lognormal", -1.0, 1.0}, "Lognormal Error:\n  Invalid parameters.\n"},
        {{"Gamma", 0.0, 1.0}, "Gamma Error:\n  Invalid parameters.\n"},
        {{"Weibull", -2.0, 1.0}, "Weibull Error:\n  Invalid parameters.\n"},
        {{"Beta", 0.5, 0.5}, "Beta Error:\n  Invalid parameters.\n"},
        {{"Beta", 1.5, 0.1}, "Beta Error:\n  Invalid parameters.\n"},
        {{"Uniform", 0.0, -2.0}, "Uniform Error:\n  Invalid parameters for Uniform.\n"},
        {{"LargestValue", 1.0, 0.0}, "Type I largest value Error:\n  Invalid parameters.\n"},
        {{"F_dist", 2.5, 1.0}, "F_dist Error:\n  Invalid parameters.\n"},
        {{"F_dist", 1.5, 0.1}, "F_dist Error:\n  Invalid parameters.\n"},
        {{"Exponential", 2.0, 1.0}, "Exponential Error:\n  Invalid parameter.\n"},
        {{"ChiSquare", 2.0, 1.0}, "ChiSquare Error:\n  Invalid parameter.\n"},
        {{"Rayleigh", 1.0, 1.0}, "Rayleigh Error:\n  Invalid parameters.\n"},
        {{"t_dist", 1.0, 2.0}, "t_dis Error:\n  Invalid parameter.\n"},
        {{"t_dist", 0.0, 0.9}, "t_dis Error:\n  Invalid parameter.\n"},
    };
    for (const auto& c : cases) {
        dVector par;
        EXPECT_EQ(ParametersFromMoments(VarTypeNumber(c.pair.name), c.pair.mean, c.pair.stdv, par),
                  MomentFit::Impossible)
            << c.pair.name << " " << c.pair.mean << " " << c.pair.stdv;
        std::unique_ptr<Var> v(CreateVarByName(c.pair.name));
        dVector before = v->par;
        // The par left by the impossible fit is passed on as it is: it must be one that set_par
        // rejects with the law's usual message, keeping the defaults.
        v->set_par(par);
        EXPECT_EQ(console.take(), c.report) << c.pair.name;
        for (int i = 0; i < before.size; ++i) EXPECT_EQ(v->par[i], before[i]) << c.pair.name;
    }
}

// Mean 1 and stdv 1 suit a Poisson law of mean 1, so the refusal depends on the law and not on the
// pair.
TEST(MomentModels, LawsTheMomentsDoNotFixAreNotTaken)
{
    dVector par;
    for (const char* name : {"Continuous", "Discrete", "Poisson", "Binomial", "DiscreteUniform", "NoSuchLaw"})
        EXPECT_EQ(ParametersFromMoments(VarTypeNumber(name), 1.0, 1.0, par), MomentFit::NotTaken) << name;
}

TEST(MomentModels, WeibullShapeCoversTheBracketAndNoMore)
{
    // cov 1 is the exponential case, k = 1 exactly.
    EXPECT_NEAR(WeibullShapeFromCov(1.0), 1.0, 1e-12);
    // Outside the bracket the answer is NaN, not the shape at its nearest end.
    EXPECT_TRUE(std::isnan(WeibullShapeFromCov(1e-7)));
    EXPECT_TRUE(std::isnan(WeibullShapeFromCov(1e20)));
}

}  // namespace
