// Special functions against reference values computed with mpmath 1.3 at 40
// significant digits (erf, erfc, erfinv, gamma, loggamma, besselj, bessely,
// gammainc, betainc, beta), rounded to 20 digits.
#include "numeric/MathFuns.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/numeric/MathFunsTestSupport.h"

TEST(NormalLaw, DensityAndDistributionFunction)
{
    EXPECT_EQ(NormalCDF(0.0), 0.5);
    EXPECT_NEAR(NormalPDF(0.0), 0.39894228040143267794, 1e-16);
    EXPECT_NEAR(NormalPDF(-1.5), 0.12951759566589174093, 1e-16);
    // ncdf from mpmath; erfc is accurate to a few ulps, so the relative
    // error stays near 1e-15 far into the lower tail.
    const struct { double x, expected; } cases[] = {
        {-1.0, 0.15865525393145705142}, {1.96, 0.97500210485177952203}, {-8.0, 6.2209605742717841235e-16},
        {-18.0, 9.7409489189371504643e-73}, {5.0, 0.99999971334842812163}};
    for (auto [x, expected] : cases) ExpectRelative(NormalCDF(x), expected, 1e-14, x);
}

TEST(NormalLaw, QuantileToSinglePrecision)
{
    // -sqrt(2) erfinv(1 - 2p) from mpmath. The approximation of the inverse
    // error function, and the single-precision sqrt(2) factor (relative
    // error 1.5e-7), hold the result to about 1e-6; the tail form drifts to
    // 6e-6 at p = 1e-300.
    ExpectRelative(NormalQuantile(1e-300), -37.047096299361199237, 1e-5, 1e-300);
    const struct { double p, expected; } cases[] = {
        {1e-30, -11.464024688443615727}, {1e-10, -6.3613409024040562047},
        {1.19e-7, -5.1669066930819280377}, {1.2e-7, -5.1653417568017092038}, {0.001, -3.0902323061678135415},
        {0.025, -1.9599639845400542355},   {0.3, -0.52440051270804078404},   {0.7, 0.52440051270804078404},
        {0.975, 1.9599639845400542355},    {0.999999, 4.7534243088228989482}};
    for (auto [p, expected] : cases) ExpectRelative(NormalQuantile(p), expected, 1e-6, p);
    double median = NormalQuantile(0.5);
    EXPECT_EQ(median, 0.0);
    EXPECT_TRUE(std::signbit(median)) << "-1.414... times arg_erf(0) = +0";
    int status = 7;
    argNormalCDF(0.2, &status);
    EXPECT_EQ(status, 0);
}

TEST(ErrorFunction, InverseToSinglePrecision)
{
    // erfinv from mpmath, on both sides of the switch-overs at |y| = 0.85
    // and at t = 2.5 and 4; the fits are of about single precision.
    const struct { double y, expected; } cases[] = {
        {0.1, 0.088855990494257687016},        {-0.5, -0.47693627620446987338},
        {0.85, 1.0179024648320276436},         {0.8500001, 1.0179027145953179365},
        {0.9, 1.1630871536766740867},          {0.99, 1.821386367718449673},
        {0.9999, 2.7510639057120607961},       {0.99999999, 4.0522372438713892052},
        {-0.999999999999, -5.0420297456390593742}};
    for (auto [y, expected] : cases) ExpectRelative(arg_erf(y), expected, 1e-6, y);
    EXPECT_EQ(arg_erf(0.0), 0.0);

    // x with erfc(x) = q: the tail form up to 1.1921e-7, arg_erf(1 - q) above.
    const struct { double q, expected; } tail[] = {
        {1e-8, 4.0522372438713892052}, {1e-20, 6.6015806223551425615}, {1.1e-7, 3.7542971709236573584},
        {1.3e-7, 3.7327078059798313708}, {1.5, -0.47693627620446987338}};
    for (auto [q, expected] : tail) ExpectRelative(arg_erfc(q), expected, 1e-6, q);
}

TEST(ErrorFunction, CodyToDoublePrecision)
{
    // Both sides of 1e-10, 0.477, 4 and 6.375. Cody's fits reach about
    // 1e-16, the leading term below 1e-10 (A4/B4 for 2/sqrt(pi)) 4e-16;
    // exp(-a^2) taken without splitting a^2 costs up to a^2 ulps.
    const struct { double x, expected; } erfCases[] = {
        {1e-11, 1.1283791670955125739e-11}, {-3e-11, -3.3851375012865377217e-11},
        {0.1, 0.1124629160182848922},       {-0.3, -0.32862675945912742764},
        {0.4769, 0.49996739409753476768},   {0.477, 0.50005727370865648764},
        {0.5, 0.52049987781304653768},      {-1, -0.84270079294971486934},
        {2, 0.99532226501895273416},        {3.9, 0.99999996520775140277},
        {4, 0.99999998458274209972},        {4.0001, 0.99999998459543525641},
        {5, 0.99999999999846254021},        {-6, -0.99999999999999997848},
        {6.374, 0.9999999999999999998}};
    for (auto [x, expected] : erfCases) ExpectRelative(ErfFnc(x), expected, 1e-15, x);
    EXPECT_EQ(ErfFnc(6.375), 1.0);
    EXPECT_EQ(ErfFnc(-7.0), -1.0);
    EXPECT_TRUE(std::isnan(ErfFnc(NAN)));  // not 1, as the largest branch would have it
    EXPECT_TRUE(std::isnan(ErfcFnc(NAN)));

    const struct { double x, expected; } erfcCases[] = {
        {0.2, 0.77729741078952154586},   {-0.4, 1.4283923550466684551},  {0.477, 0.49994272629134351236},
        {-0.477, 1.5000572737086564876}, {1, 0.15729920705028513066},    {3, 0.000022090496998585441373},
        {-3, 1.9999779095030014146},     {4, 1.5417257900280018852e-8},  {4.5, 1.9661604415428874763e-10},
        {-5, 1.9999999999984625402},     {6, 2.1519736712498913117e-17}, {6.374, 1.9831753339606587693e-19},
        {-6.3, 1.9999999999999999995},   {10, 2.088487583762544757e-45}, {13.3, 6.3680064047233441731e-79}};
    for (auto [x, expected] : erfcCases) ExpectRelative(ErfcFnc(x), expected, 4e-14, x);
    EXPECT_EQ(ErfcFnc(-6.375), 2.0);
    EXPECT_EQ(ErfcFnc(-7.0), 2.0);
    EXPECT_EQ(ErfcFnc(13.4), 0.0);
}

TEST(Bessel, CodyJ0J1)
{
    // Across 4 and 8, at the first zeros (where the split zero keeps the
    // relative accuracy) and for large x, where the phase reduction limits
    // the absolute accuracy to about x ulps.
    const struct { double x, j0, j1; } cases[] = {
        {1e-10, 1.0, 5.0e-11},
        {0.5, 0.93846980724081290423, 0.24226845767487388638},
        {-1, 0.76519768655796655145, -0.44005058574493351596},
        {2.4048, 0.000013268284301081560894, 0.51915301450755320347},
        {3.9, -0.40182601488763990503, -0.027244039620779926253},
        {4, -0.39714980986384737229, -0.066043328023549136143},
        {4.1, -0.38866967983585368303, -0.10327325774733870179},
        {5.52, -0.000026578369479936239903, -0.3402696204082896374},
        {7, 0.30007927051955559665, -0.0046828234823458326991},
        {8, 0.17165080713755390609, 0.23463634685391462438},
        {8.5, 0.041939251842934503552, 0.27312196367405374427},
        {-12, 0.047689310796833536624, 0.22344710449062761237},
        {30, -0.086367983581040211336, -0.11875106261662293652},
        {100, 0.019985850304223122424, -0.077145352014112158033},
        {1000, 0.024786686152420174561, 0.0047283119070895239176}};
    for (auto [x, j0, j1] : cases) {
        double tolerance = std::fabs(x) <= 8 ? 1e-15 : 5e-16 * std::fabs(x);
        EXPECT_NEAR(BesselJ0Fnc(x), j0, tolerance + 1e-14 * std::fabs(j0)) << x;
        EXPECT_NEAR(BesselJ1Fnc(x), j1, tolerance + 1e-14 * std::fabs(j1)) << x;
    }
    EXPECT_EQ(BesselJ0Fnc(2e-10), 1.0);
    EXPECT_EQ(BesselJ1Fnc(-2e-10), -1e-10);
    EXPECT_EQ(BesselJ1Fnc(1e-39), 0.0);
}

TEST(Bessel, RecipesY0Y1AndRecurrence)
{
    // The fits of Numerical Recipes are good to about 1e-8 absolute; the
    // upward recurrence for Yn is stable, so Y2 and Y5 keep that relative to
    // their size.
    const struct { double x, y0, y1, y2, y5; } cases[] = {
        {0.1, -1.5342386513503668441, -6.4589510947020269877, -127.64478324269017291, -24461484.50230391535},
        {1, 0.088256964215676957983, -0.78121282130028871655, -1.6506826068162543911, -260.40586662581222072},
        {2, 0.5103756726497451196, -0.10703243154093754689, -0.61740810419068266648, -9.935989128481974981},
        {5, -0.30851762524903378007, 0.1478631433912268448, 0.36766288260552451799, -0.45369482249110188076},
        {7.9, 0.20652094814437570403, -0.1817210772805732092, -0.25252628416477398484, 0.24328702690964153763},
        {8, 0.22352148938756622053, -0.15806046173124749426, -0.26303660482037809409, 0.25640106499011348229},
        {10, 0.055671167283599391424, 0.24901542420695388392, -0.0058680824422086146398, 0.1354030476893623032},
        {25, -0.12724943226800613783, -0.098829964783237410053, 0.11934303508534714503, -0.14705799311372266086},
        {100, -0.077244313365083152254, -0.020372312002759793305, 0.076836867125027956388,
         -0.029480196281661895696}};
    for (auto [x, y0, y1, y2, y5] : cases) {
        EXPECT_NEAR(BesselY0Fnc(x), y0, 2e-8) << x;
        EXPECT_NEAR(BesselY1Fnc(x), y1, 2e-8) << x;
        EXPECT_NEAR(bessy(2, x), y2, 2e-8 * (1 + std::fabs(y2))) << x;
        EXPECT_NEAR(bessy(5, x), y5, 2e-7 * (1 + std::fabs(y5))) << x;
        EXPECT_DOUBLE_EQ(bessy(2, x), 2.0 / x * BesselY1Fnc(x) - BesselY0Fnc(x));
    }
}

TEST(Gamma, WholeDoubleRange)
{
    // Cody's fit on [2, 3) and the Stirling series above 12 reach about
    // 1e-15; above 12 exp() of a large exponent costs up to 700 ulps near
    // the top of the range, and the reflection adds a few ulps of sin.
    const struct { double x, expected, tolerance; } cases[] = {
        {1e-5, 99999.422794225567673, 1e-15},  {0.25, 3.6256099082219083119, 1e-15},
        {0.999, 1.000578205629358648, 1e-15},  {1, 1.0, 1e-15},
        {1.5, 0.88622692545275801365, 1e-15},  {2.5, 1.3293403881791370205, 1e-15},
        {3, 2.0, 1e-15},                       {5.25, 35.211611852799685705, 2e-15},
        {10.1, 454760.75144158595087, 4e-15},  {12, 39916800.0, 4e-15},
        {12.5, 136843365.46556585726, 1e-14},  {20, 121645100408832000.0, 1e-14},
        {34.9, 2.0722596566511886183e+38, 3e-14}, {50.5, 4.2904629123519598109e+63, 3e-14},
        {100, 9.3326215443944152682e+155, 1e-13}, {170.5, 5.5620924145599996107e+305, 2e-13},
        {171.6, 1.5858969096673028652e+308, 2e-13}, {-0.5, -3.5449077018110320546, 1e-15},
        {-1.5, 2.3632718012073547031, 1e-15},  {-2.5, -0.94530872048294188123, 1e-15},
        {-10.3, -5.2623632395356269926e-7, 1e-14}, {-20.7, -1.9040507251043990226e-19, 1e-13},
        {-170.6, -2.0829008361502509298e-308, 1e-12}, {1e-39, 1.0e+39, 1e-15},
        {-1e-39, -1.0e+39, 1e-15}};
    for (auto [x, expected, tolerance] : cases) ExpectRelative(GammaFnc(x), expected, tolerance, x);
    EXPECT_EQ(GammaFnc(-180.5), 0.0) << "below the smallest double";
}

TEST(Gamma, LogGamma)
{
    // ln|Gamma| from mpmath; the fits of ALGAMA reach a few ulps, measured
    // against max(1, |value|) near the zeros at 1 and 2.
    const struct { double x, expected; } cases[] = {
        {1e-20, 46.05170185988091368},     {1e-5, 11.512919692895825707},   {0.3, 1.0957979948180755217},
        {0.5, 0.57236494292470008707},     {0.6, 0.39823385806923489962},   {0.7, 0.26086724653166651439},
        {1, 0.0},                          {1.2, -0.08537409000331584972},  {1.4999, -0.12078588195849393863},
        {1.5, -0.12078223763524522235},    {2, 0.0},                        {3.7, 1.4280723266653879219},
        {4, 1.7917594692280550008},        {4.0001, 1.7918850824139996198}, {8, 8.5251613610654143002},
        {12, 17.502307845873885839},       {12.0001, 17.502552112476391527}, {30, 71.25703896716800901},
        {1000, 5905.2204232091812118},     {1e10, 220258509288.81058147},   {-0.5, 1.2655121234846453965},
        {-2.5, -0.056243716497674050673},  {-10.3, -14.457515440024205021}};
    for (auto [x, expected] : cases)
        EXPECT_NEAR(logGammaFnc(x), expected, 2e-15 * std::fmax(1.0, std::fabs(expected))) << x;
    EXPECT_EQ(logGammaFnc(-3.0), INFINITY);
}

TEST(Gamma, FactorialsBinomialsAndBeta)
{
    const struct { int n; double expected; } factorials[] = {
        {0, 1}, {1, 1}, {4, 24}, {5, 120}, {20, 2432902008176640000.0}, {32, 2.6313083693369353016e35}};
    for (auto [n, expected] : factorials) ExpectRelative(FactorialFnc(n), expected, 1e-15, n);
    // 33! = exp(ln Gamma(34)): exp of 85 loses about 85 ulps.
    ExpectRelative(FactorialFnc(33), 8.68331761881188649551819e36, 3e-14, 33);
    ExpectRelative(FactorialFnc(100), 9.3326215443944152682e+157, 1e-13, 100);

    const struct { int n, k; double expected; } binomials[] = {
        {5, 2, 10}, {10, 0, 1}, {10, 10, 1}, {30, 15, 155117520}, {52, 5, 2598960}, {120, 3, 280840}};
    for (auto [n, k, expected] : binomials) EXPECT_EQ(BinomialCoeffFnc(n, k), expected) << n << " " << k;
    EXPECT_NEAR(logFactorialFnc(150), 605.02010584942368386, 1e-12);

    // B(z, w) keeps the sign of Gamma(z) Gamma(w) / Gamma(z + w).
    const struct { double z, w, expected; } betas[] = {
        {2, 3, 0.083333333333333333333},   {0.5, 0.5, 3.1415926535897932385}, {-0.5, 2, -4.0},
        {-1.5, 0.7, -0.53456972295267814665}, {-0.5, -0.7, 3.1230466888883465569}, {10, 20, 4.9925087406346776662e-9}};
    for (auto [z, w, expected] : betas) ExpectRelative(BetaFnc(z, w), expected, 1e-13, z);
}

TEST(IncompleteFunctions, GammaAndBetaToTheirConvergenceLimit)
{
    // gammainc and betainc from mpmath. Series and continued fractions stop
    // at a relative change of 3e-7, which bounds the error at about 1e-6.
    const struct { double a, x, expected; } gammas[] = {
        {0.5, 0.1, 0.3452791539814229706},  {1, 0.5, 0.3934693402873665764},   {2, 2.9, 0.78540944178001180678},
        {2, 3.1, 0.81529827018641299512},   {5, 3, 0.18473675547622793371},    {5, 10, 0.97074731192303892733},
        {10, 15, 0.93014633930059023231},   {0.3, 5, 0.99934868124928154841},  {30, 25, 0.1821039159774551098}};
    for (auto [a, x, expected] : gammas) ExpectRelative(IncompleteGammaFnc(a, x), expected, 1e-6, x);
    EXPECT_EQ(IncompleteGammaFnc(2, 0), 0.0);

    const struct { double a, b, x, expected; } betas[] = {
        {2, 3, 0.1, 0.0523},          {2, 3, 0.5, 0.6875},         {2, 3, 0.9, 0.9963},
        {0.5, 0.5, 0.3, 0.36901011956554538276}, {10, 2, 0.7, 0.1129900996}, {1, 1, 0.25, 0.25},
        {5, 5, 0.5, 0.5},             {0.7, 3, 0.01, 0.090615541827346302556}};
    for (auto [a, b, x, expected] : betas) ExpectRelative(IncompleteBetaFnc(a, b, x), expected, 1e-6, x);
    EXPECT_EQ(IncompleteBetaFnc(2, 3, 0), 0.0);
    EXPECT_EQ(IncompleteBetaFnc(2, 3, 1), 1.0);
}

TEST(SmallHelpers, MinMaxSignTrunc)
{
    // Unlike std::fmin, a NaN second argument is returned: a <= NaN is false.
    EXPECT_EQ(MathFuns::fmin(1, 2), 1);
    EXPECT_TRUE(std::isnan(MathFuns::fmin(1, NAN)));
    EXPECT_EQ(MathFuns::fmax(1, 2), 2);
    EXPECT_EQ(MathFuns::fsign(0.0), 1.0);
    EXPECT_EQ(MathFuns::fsign(-0.5), -1.0);
    EXPECT_EQ(MathFuns::ftrunc(-2.7), -2.0);
    EXPECT_EQ(MathFuns::ftrunc(2.7), 2.0);
}

// Every domain error and failure to converge throws the library's fatal
// error, which ends the invocation with status 1.
TEST(MathFunsTest, DomainErrorsEndTheInvocation)
{
    const struct { const char* name; double (*call)(); const char* function; const char* message; } cases[] = {
        {"qnormal(0)", [] { return NormalQuantile(0.0); }, "argNormalCDF", "error"},
        {"qnormal(1)", [] { return NormalQuantile(1.0); }, "argNormalCDF", "error"},
        {"aerf(1)", [] { return arg_erf(1.0); }, "arg_erf", "error"},
        {"aerfc(2)", [] { return arg_erfc(2.0); }, "arg_erfc", "error"},
        {"aerfc(0)", [] { return arg_erfc(0.0); }, "arg_erfc", "error"},
        {"J0(2^33)", [] { return BesselJ0Fnc(8589934592.0); }, "BesselFnc", "error"},
        {"J1(-2^33)", [] { return BesselJ1Fnc(-8589934592.0); }, "BesselFnc", "error"},
        {"bessy(1)", [] { return bessy(1, 2.0); }, "bessy", "Index n less than 2"},
        {"gamma(-2)", [] { return GammaFnc(-2.0); }, "GammaFnc", "error"},
        {"gamma(0)", [] { return GammaFnc(0.0); }, "GammaFnc", "error"},
        {"gamma(171.7)", [] { return GammaFnc(171.7); }, "GammaFnc", "error"},
        {"gamma(1e-310)", [] { return GammaFnc(1e-310); }, "GammaFnc", "error"},
        {"lngamma(0)", [] { return logGammaFnc(0.0); }, "MathFuns", "logGammaFnc"},
        {"lngamma(3e36)", [] { return logGammaFnc(3e36); }, "MathFuns", "logGammaFnc"},
        {"factorial(-1)", [] { return FactorialFnc(-1); }, "FactorialFnc", "Negative factorial"},
        {"binomial(5,7)", [] { return BinomialCoeffFnc(5, 7); }, "BinomialCoeffFnc", "Negative factorial"},
        {"igamma(0,1)", [] { return IncompleteGammaFnc(0.0, 1.0); }, "IncompleteGammaFnc", "Invalid arguments"},
        {"igamma(1,-1)", [] { return IncompleteGammaFnc(1.0, -1.0); }, "IncompleteGammaFnc", "Invalid arguments"},
        {"gser(x<0)", [] { double g; return gser(1.0, -1.0, &g); }, "gser", "x less than 0"},
        {"gser(a large)", [] { double g; return gser(1e4, 1e4 - 2, &g); }, "gser", "a too large, ITMAX too small"},
        {"gcf(a large)", [] { double g; return GCF(1e4, 1e4 + 2, &g); }, "GCF", "a too large, ITMAX too small"},
        {"ibeta(x>1)", [] { return IncompleteBetaFnc(1, 1, 1.5); }, "IncompleteBetaFnc", "Bad x"},
        {"betacf(large)", [] { return betacf(1e5, 1e5, 0.5); }, "betacf", "a or b too big, or ITMAX too small"},
    };
    for (const auto& c : cases)
        ExpectLibraryFatal(c.call, c.function, c.message, c.name);
}
