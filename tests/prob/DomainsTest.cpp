// Every catalogue law answers alike where its operations are not defined:
// a NaN argument gives NaN at once, a probability outside [0, 1] is a reported
// error with NaN, and the ends 0 and 1 are the ends of the support. Inputs
// that used to loop without end (or end the process) are among the cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "prob/ProbTestSupport.h"

namespace {

// The laws with a closed form; Continuous and Discrete need script functions.
bool closedForm(int number)
{
    return number != VAR_CONTINUOUS && number != VAR_DISCRETE;
}

// The "who" of the law's reports: the catalogue name, but for three laws.
const char* who(const char* name)
{
    if (strcmp(name, "LargestValue") == 0) return "Type I largest value";
    if (strcmp(name, "SmallestValue") == 0) return "Type I smallest value";
    if (strcmp(name, "t_dist") == 0) return "t_dis";
    return name;
}

}  // namespace

TEST(Domains, EveryLawAnswersAlikeOutsideItsDomain)
{
    ConsoleRecorder console;
    for (const VarTypeEntry* e = VarTypeTable; e->name; ++e) {
        if (!closedForm(e->number)) continue;
        std::unique_ptr<Var> v(CreateVarByName(e->name));
        dVector par;
        DefaultModel(e->number, v->range, par);
        v->set_par(par);
        console.take();
        EXPECT_TRUE(std::isnan(v->pdf(NAN))) << e->name;
        EXPECT_TRUE(std::isnan(v->cdf(NAN))) << e->name;
        EXPECT_TRUE(std::isnan(v->quantile(NAN))) << e->name;
        EXPECT_EQ(console.take(), "") << e->name;
        char report[128];
        snprintf(report, sizeof report, "%s Error:\n  Probability outside [0, 1].\n", who(e->name));
        for (double p : {-0.5, 2.0, -double(INFINITY), double(INFINITY)}) {
            EXPECT_TRUE(std::isnan(v->quantile(p))) << e->name << " " << p;
            EXPECT_EQ(console.take(), report) << e->name;
        }
        // The ends: no process ends, and they bound every other quantile.
        double lo = v->quantile(0.0), hi = v->quantile(1.0), mid = v->quantile(0.5);
        EXPECT_LE(lo, mid) << e->name;
        EXPECT_GE(hi, mid) << e->name;
    }
}

TEST(Domains, InputsThatHungEndAtOnce)
{
    ConsoleRecorder console;
    // The t series at NaN never ended; Gamma's density with a shape past the
    // gamma function's range ended the process.
    EXPECT_TRUE(std::isnan(MakeVar("t_dist", {3})->cdf(NAN)));
    EXPECT_TRUE(std::isnan(MakeVar("Gamma", {2, 1})->quantile(NAN)));
    // 200^199 e^-200 / Gamma(200), from lgamma in double precision; the
    // library's log-gamma series is good to about 1e-12 relative here.
    EXPECT_NEAR(MakeVar("Gamma", {200, 1})->pdf(200), 0.028197727685921072, 1e-12);
    EXPECT_TRUE(std::isnan(MakeVar("Poisson", {3})->pdf(NAN)));
    EXPECT_EQ(MakeVar("Normal", {0, 1})->quantile(0.0), -INFINITY);
    EXPECT_EQ(MakeVar("Normal", {0, 1})->quantile(1.0), INFINITY);
    EXPECT_EQ(MakeVar("Beta", {2, 3})->quantile(1.0), 1.0);
    EXPECT_EQ(MakeVar("Uniform", {2, 4})->quantile(1.0), 4.0);
    EXPECT_EQ(console.take(), "");
}

// Laws given by script functions answer alike: the functions are not called
// for a NaN argument or a probability outside [0, 1].
TEST(Domains, LawsOfScriptFunctionsAnswerAlike)
{
    ConsoleRecorder console;
    auto* pdf = new LambdaFnc([](double, const dVector&) { return 1.0; });
    auto* quantile = new LambdaFnc([](double p, const dVector&) { return p; });
    ContinuousVar v;
    v.define(0, 1, dVector(), pdf, nullptr, quantile);
    EXPECT_TRUE(std::isnan(v.pdf(NAN)));
    EXPECT_TRUE(std::isnan(v.cdf(NAN)));
    EXPECT_TRUE(std::isnan(v.quantile(NAN)));
    EXPECT_EQ(console.take(), "");
    EXPECT_TRUE(std::isnan(v.quantile(1.5)));
    EXPECT_EQ(console.take(), "ContinuousVar Error:\n  Probability outside [0, 1].\n");
    EXPECT_EQ(pdf->calls + quantile->calls, 0);
    EXPECT_EQ(v.quantile(0.25), 0.25);
}
