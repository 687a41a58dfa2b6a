// Special functions: the normal law, the error function and its inverse,
// Bessel functions, Gamma and log-Gamma, factorials, incomplete Gamma and
// Beta, and the module's error reporter.
#include "numeric/MathFuns.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Errors.h"

using MathFuns::fsign;
using MathFuns::ftrunc;

static const double PI = 3.14159265358979323846;

// Always leaves by throwing, so nothing after a call to it runs in the caller. gser, GCF and
// betacf rely on this: they end with the call and have no value to return.
void MathFunsErrorReport(const char* function, const char* message)
{
    InterpreterError error(ErrorKind::LibraryFatal, 0, 0, message);
    error.where = function;
    throw error;
}

double MathFuns::ftrunc(double x) { return x < 0 ? std::ceil(x) : std::floor(x); }

// ---------------------------------------------------------------- inverse error functions

// The rational approximation of the inverse error function has about single
// precision; its constants, single-precision values written out in full, are
// part of every quantile the system reports.
static const double G0 = 0.00018511590315029025, G1 = -0.0020281521137803793, G2 = -0.1498384028673172,
                    G3 = 0.0107863899320364;
static const double H0 = 0.09952975064516068, H1 = 0.5211732983589172, H2 = -0.0688830092549324;

// w(t) in r = 1/t for the far tail; x = t (1 + w).
static double tailCorrection(double t)
{
    double r = 1.0 / t;
    double n = ((G3 * r + G2) * r + G1) * r;
    double d = ((r + H2) * r + H1) * r + H0;
    return G0 + n / d;
}

// x with erfc(x) = q for a small q > 0.
static double erfcTail(double q)
{
    // (1 - q) q + q equals q (2 - q), which is 1 - a^2 for a = 1 - q, so t is the same variable as
    // in arg_erf. Working from q matters: for q = 1e-20, 1 - q rounds to 1 and the tail would be
    // gone.
    double t = std::sqrt(-std::log((1.0 - q) * q + q));
    return t * (1.0 + tailCorrection(t));
}

// Solves for |y| and puts the sign back at the end, as the function is odd. The centre uses a
// fraction in a^2; the outer part switches to t = sqrt(-ln(1 - a^2)), which is about 1.13 at a =
// 0.85, and forms x = t (1 + w) with one of three fits for w.
double arg_erf(double y)
{
    // Written as a negation so that a NaN is refused as well as -1, 1 and beyond.
    if (!(y > -1.0 && y < 1.0)) MathFunsErrorReport("arg_erf", "error");
    double s = fsign(y);
    double a = std::fabs(y);
    double value;
    if (a <= 0.8500000238418579) {
        const double A1 = -0.5751702785491943, A2 = -1.8965129852294922, A3 = -0.054962608963251114;
        const double B0 = -0.11377300322055817, B1 = -3.293473958969116, B2 = -2.3749959468841553,
                     B3 = -1.1875150203704834;
        double z = a * a;
        value = a * (1.0 + B0 + A1 * z / (z + B1 + A2 / (z + B2 + A3 / (z + B3))));
    } else {
        // (1 + a)(1 - a) keeps the digits that 1 - a * a would lose when a is near 1. The limits
        // on t of 2.5 and 4 correspond to 1 - a^2 of about 1.9e-3 and 1.1e-7.
        double t = std::sqrt(-std::log((1.0 + a) * (1.0 - a)));
        double w;
        if (t < 2.5) {
            const double C0 = -0.11466660350561142, C1 = -0.13147740066051483, C2 = -0.23682010173797607,
                         C3 = 0.050739750266075134;
            const double D0 = -44.27976989746094, D1 = 21.98546028137207, D2 = -7.5861029624938965;
            w = C0 + ((C3 * t + C2) * t + C1) * t / (((t + D2) * t + D1) * t + D0);
        } else if (t < 4.0) {
            const double E0 = -0.0566842183470726, E1 = 0.39370208978652954, E2 = -0.3166500926017761,
                         E3 = 0.06208962947130203;
            const double F0 = -6.266786098480225, F1 = 4.666263103485107, F2 = -2.9628829956054688;
            w = E0 + ((E3 * t + E2) * t + E1) * t / (((t + F2) * t + F1) * t + F0);
        } else {
            w = tailCorrection(t);
        }
        value = t * (1.0 + w);
    }
    return s * value;
}

// Turns erfc(x) = q into erf(x) = 1 - q. For a tiny q that subtraction would round away most of
// its digits, so those values go straight to erfcTail. A q above 1 gives a negative result.
double arg_erfc(double q)
{
    if (!(q > 0.0 && q < 2.0)) MathFunsErrorReport("arg_erfc", "error");
    if (q <= 1.19210000093517e-07) return erfcTail(q);
    return arg_erf(1.0 - q);
}

// ---------------------------------------------------------------- normal law

double NormalPDF(double x) { return std::exp(-x * x / 2.0) / std::sqrt(6.283185307179586); }

// Phi(x) = erfc(-x / sqrt(2)) / 2. Going by erfc rather than 1 + erf keeps the relative accuracy
// of small values: at x = -7 the result is about 1.28e-12.
double NormalCDF(double x) { return 0.5 * ErfcFnc(-0.7071067811865475 * x); }

// The factor is the single-precision value of sqrt(2), kept because every
// quantile depends on it.
static const double SQRT2_SINGLE = 1.414214015007019;

// From Phi(x) = erfc(-x / sqrt(2)) / 2 it follows that x is -sqrt(2) times the inverse erfc of 2p.
// For p = 0.975, arg_erf receives -0.95 and returns about -1.386, which makes 1.96. status, when
// given, is set before the error is thrown, so a caller that catches it can still read 1.
double argNormalCDF(double p, int* status)
{
    if (status) *status = 0;
    if (!(p > 0.0 && p < 1.0)) {
        if (status) *status = 1;
        MathFunsErrorReport("argNormalCDF", "error");
    }
    // The limit is on p here, but on q = 2p in arg_erfc. Calling arg_erfc(2.0 * p) instead would
    // send p between about 6e-8 and 1.19e-7 down the other path.
    if (p <= 1.19210000093517e-07) return -SQRT2_SINGLE * erfcTail(2.0 * p);
    return -SQRT2_SINGLE * arg_erf(1.0 - 2.0 * p);
}

double NormalQuantile(double p) { return argNormalCDF(p); }

// ---------------------------------------------------------------- error function

// W. J. Cody, Rational Chebyshev approximations for the error function,
// Math. Comp. 23 (1969) 631-638; the coefficient sets of his routine CALERF.
static const double ERF_A[5] = {3.16112374387056560e00, 1.13864154151050156e02, 3.77485237685302021e02,
                                3.20937758913846947e03, 1.85777706184603153e-1};
static const double ERF_B[4] = {2.36012909523441209e01, 2.44024637934444173e02, 1.28261652607737228e03,
                                2.84423683343917062e03};
static const double ERF_C[9] = {5.64188496988670089e-1, 8.88314979438837594e00, 6.61191906371416295e01,
                                2.98635138197400131e02, 8.81952221241769090e02, 1.71204761263407058e03,
                                2.05107837782607147e03, 1.23033935479799725e03, 2.15311535474403846e-8};
static const double ERF_D[8] = {1.57449261107098347e01, 1.17693950891312499e02, 5.37181101862009858e02,
                                1.62138957456669019e03, 3.29079923573345963e03, 4.36261909014324716e03,
                                3.43936767414372164e03, 1.23033935480374942e03};
static const double ERF_P[6] = {3.05326634961232344e-1, 3.60344899949804439e-1, 1.25781726111229246e-1,
                                1.60837851487422766e-2, 6.58749161529837803e-4, 1.63153871373020978e-2};
static const double ERF_Q[5] = {2.56852019228982242e00, 1.87295284992346047e00, 5.27905102951428412e-1,
                                6.05183413124413191e-2, 2.33520497626869185e-3};
static const double SQRT_1_PI = 0.5641895835477563;

// erf(a) for 0 <= a < 0.477 (first set), by the leading term below 1e-10.
static double erfSmall(double a)
{
    // The quotient is ERF_A[3] / ERF_B[3], about 1.128379 or 2 / sqrt(pi): what the fraction below
    // tends to as z goes to 0.
    if (a < 1e-10) return a * 3209.377589138469 / 2844.236833439171;
    double z = a * a;
    // The tables are not in order of degree: the last numerator entry is the leading coefficient,
    // and the entry before it is the constant added at the end. The denominator's leading
    // coefficient is 1 and is not stored. erfcMiddle and erfcLarge read their tables the same way.
    double num = ERF_A[4] * z, den = z;
    for (int i = 0; i < 3; i++) {
        num = (num + ERF_A[i]) * z;
        den = (den + ERF_B[i]) * z;
    }
    return a * (num + ERF_A[3]) / (den + ERF_B[3]);
}

// exp(a^2) erfc(a) for 0.477 <= a <= 4 (second set).
static double erfcMiddle(double a)
{
    double num = ERF_C[8] * a, den = a;
    for (int i = 0; i < 7; i++) {
        num = (num + ERF_C[i]) * a;
        den = (den + ERF_D[i]) * a;
    }
    return (num + ERF_C[7]) / (den + ERF_D[7]);
}

// exp(a^2) erfc(a) for a > 4 (third set, in z = 1/a^2).
static double erfcLarge(double a)
{
    double z = 1.0 / (a * a);
    double num = ERF_P[5] * z, den = z;
    for (int i = 0; i < 4; i++) {
        num = (num + ERF_P[i]) * z;
        den = (den + ERF_Q[i]) * z;
    }
    return (SQRT_1_PI - z * (num + ERF_P[4]) / (den + ERF_Q[4])) / a;
}

double ErfFnc(double x)
{
    if (std::isnan(x)) return x;  // every branch below would read it as large
    double a = std::fabs(x);
    double e;
    // The two outer fits give the scaled complement, which is multiplied by exp(-a^2) and taken
    // from 1. From 6.375 on erfc is below about 2e-19, too small to change 1 in a double.
    if (a < 0.477)
        e = erfSmall(a);
    else if (a <= 4.0)
        e = 1.0 - std::exp(-a * a) * erfcMiddle(a);
    else if (a < 6.375)
        e = 1.0 - std::exp(-a * a) * erfcLarge(a);
    else
        e = 1.0;
    return x < 0 ? -e : e;
}

// Computes the complement directly from 0.477 on instead of as 1 - erf, so a small result keeps
// its digits: erfc(5) is about 1.54e-12. A negative x uses erfc(-a) = 2 - erfc(a). A NaN fails
// every comparison and comes out of erfcLarge as NaN.
double ErfcFnc(double x)
{
    double a = std::fabs(x);
    if (a < 0.477) return 1.0 - (x < 0 ? -erfSmall(a) : erfSmall(a));
    double e;
    if (a <= 4.0) {
        e = std::exp(-a * a) * erfcMiddle(a);
    } else {
        if (x < 0 && a >= 6.375) return 2.0;
        if (x > 0 && a > 13.3) return 0.0;
        e = std::exp(-a * a) * erfcLarge(a);
    }
    return x < 0 ? 2.0 - e : e;
}

// Cody's third set holds for every a > 4; ErfcFnc stops at 13.3 (where
// erfc is below 1e-78) for its own callers, the far tail goes on to the
// underflow of exp(-a^2).
double NormalLowerTail(double z)
{
    // -18.8 corresponds to a of about 13.294, just inside ErfcFnc's cut at 13.3, so this path
    // takes over before NormalCDF would drop to 0.
    if (z > -18.8) return NormalCDF(z);
    double a = -0.7071067811865475 * z;
    return 0.5 * std::exp(-a * a) * erfcLarge(a);
}

// ---------------------------------------------------------------- Bessel functions of the first kind

// W. J. Cody's rational approximations for J0 and J1 (the J parts of his
// routines CALJY0 and CALJY1, ACM TOMS Algorithm 715). Near the first zeros
// the factor (x + z)((x - z_hi) - z_lo) keeps the relative accuracy.
static const double J0_P0[7] = {6.6302997904833794242e+06,  -6.2140700423540120665e+08,
                                2.7282507878605942706e+10,  -4.1298668500990866786e+11,
                                -1.2117036164593528341e-01, 1.0344222815443188943e+02,
                                -3.6629814655107086448e+04};
static const double J0_Q0[5] = {4.5612696224219938200e+05, 1.3985097372263433271e+08,
                                2.6328198300859648632e+10, 2.3883787996332290397e+12,
                                9.3614022392337710626e+02};
static const double J0_P1[8] = {4.4176707025325087628e+03,  1.1725046279757103576e+04,
                                1.0341910641583726701e+04,  -7.2879702464464618998e+03,
                                -1.2254078161378989535e+04, -1.8319397969392084011e+03,
                                4.8591703355916499363e+01,  7.4321196680624245801e+02};
static const double J0_Q1[7] = {3.3307310774649071172e+02,  -2.9458766545509337327e+03,
                                1.8680990008359188352e+04,  -8.4055062591169562211e+04,
                                2.4599102262586308984e+05,  -3.5783478026152301072e+05,
                                -2.5258076240801555057e+01};
static const double J0_PA[6] = {3.4806486443249270347e+03, 2.1170523380864944322e+04,
                                4.1345386639580765797e+04, 2.2779090197304684302e+04,
                                8.8961548424210455236e-01, 1.5376201909008354296e+02};
static const double J0_QA[5] = {3.5028735138235608207e+03, 2.1215350561880115730e+04,
                                4.1370412495510416640e+04, 2.2779090197304684318e+04,
                                1.5711159858080893649e+02};
static const double J0_PB[6] = {-2.2300261666214198472e+01, -1.1183429920482737611e+02,
                                -1.8591953644342993800e+02, -8.9226600200800094098e+01,
                                -8.8033303048680751817e-03, -1.2441026745835638459e+00};
static const double J0_QB[5] = {1.4887231232283756582e+03, 7.2642780169211018836e+03,
                                1.1951131543434613647e+04, 5.7105024128512061905e+03,
                                9.0593769594993125859e+01};

static const double J1_P0[7] = {9.8062904098958257677e+05,  -1.1548696764841276794e+08,
                                6.6781041261492395835e+09,  -1.4258509801366645672e+11,
                                -4.4615792982775076130e+03, 1.0650724020080236441e+01,
                                -1.0767857011487300348e-02};
static const double J1_Q0[5] = {5.9117614494174794095e+05, 2.0228375140097033958e+08,
                                4.2091902282580133541e+10, 4.1868604460820175290e+12,
                                1.0742272239517380498e+03};
static const double J1_P1[8] = {4.6179191852758252280e+00,  -7.1329006872560947377e+03,
                                4.5039658105749078904e+06,  -1.4437717718363239107e+09,
                                2.3569285397217157313e+11,  -1.6324168293282543629e+13,
                                1.1357022719979468624e+14,  1.0051899717115285432e+15};
static const double J1_Q1[7] = {1.1267125065029138050e+06, 6.4872502899596389593e+08,
                                2.7622777286244082666e+11, 8.4899346165481429307e+13,
                                1.7128800897135812012e+16, 1.7253905888447681194e+18,
                                1.3886978985861357615e+03};
static const double J1_PA[6] = {-1.0982405543459346727e+05, -1.5235293511811373833e+06,
                                -6.6033732483649391093e+06, -9.9422465050776411957e+06,
                                -4.4357578167941278571e+06, -1.6116166443246101165e+03};
static const double J1_QA[6] = {-1.0726385991103820119e+05, -1.5118095066341608816e+06,
                                -6.5853394797230870728e+06, -9.9341243899345856590e+06,
                                -4.4357578167941278568e+06, -1.4550094401904961825e+03};
static const double J1_PB[6] = {1.7063754290207680021e+03, 1.8494262873223866797e+04,
                                6.6178836581270835179e+04, 8.5145160675335701966e+04,
                                3.3220913409857223519e+04, 3.5265133846636032186e+01};
static const double J1_QB[6] = {3.7890229745772202641e+04, 4.0029443582266975117e+05,
                                1.4194606696037208929e+06, 1.8194580422439972989e+06,
                                7.0871281941028743574e+05, 8.6383677696049909675e+02};

// The phase x - (k + 1/8) 2 pi (J0) or x - (k + 3/8) 2 pi (J1), with 2 pi in
// two parts so that the reduction keeps the low bits.
static double besselPhase(double ax, double eighths)
{
    // ftrunc drops the whole turns: for ax = 10 and eighths = 0.125, w is 1.125 and the phase
    // about 2.931. The high part has to be subtracted first; adding the two constants together
    // would undo the split.
    const double TWOPI1 = 6.283185005187988, TWOPI2 = 3.019915981956752e-07;
    double w = ftrunc(ax / TWOPI1) + eighths;
    return (ax - w * TWOPI1) - w * TWOPI2;
}

// Uses |x| throughout, since J0 is even. Up to 8 a fraction is multiplied by a factor that
// vanishes at the zero in that range, 2.4048 or 5.5201; beyond 8 an amplitude times a cosine and
// sine of the reduced phase takes over.
double BesselJ0Fnc(double x)
{
    double ax = std::fabs(x);
    if (ax > 4294967296.0) MathFunsErrorReport("BesselFnc", "error");
    // The next term of the series, x^2 / 4, is at most about 1.4e-20 here and cannot change 1.
    if (ax <= 2.328306437e-10) return 1.0;
    if (ax <= 8.0) {
        double zsq = ax * ax, num, den, prod;
        if (ax <= 4.0) {
            num = (J0_P0[4] * zsq + J0_P0[5]) * zsq + J0_P0[6];
            den = zsq + J0_Q0[4];
            for (int i = 0; i < 4; i++) {
                num = num * zsq + J0_P0[i];
                den = den * zsq + J0_Q0[i];
            }
            // The low part has to be subtracted after ax - XJ: XJ + XJLO would round back to XJ in
            // a double.
            const double XJ = 2.404825557695772, XJLO = 1.043754397719454e-16;
            prod = (ax + XJ) * ((ax - XJ) - XJLO);
        } else {
            double wsq = 1.0 - zsq / 64.0;
            num = J0_P1[6] * wsq + J0_P1[7];
            den = wsq + J0_Q1[6];
            for (int i = 0; i < 6; i++) {
                num = num * wsq + J0_P1[i];
                den = den * wsq + J0_Q1[i];
            }
            const double XJ = 5.52007811028631, XJLO = 8.088597146146419e-17;
            prod = (ax + XJ) * ((ax - XJ) - XJLO);
        }
        return prod * num / den;
    }
    double z = 8.0 / ax, zsq = z * z;
    double w = besselPhase(ax, 0.125);
    double num = J0_PA[4] * zsq + J0_PA[5], den = zsq + J0_QA[4];
    double up = J0_PB[4] * zsq + J0_PB[5], down = zsq + J0_QB[4];
    for (int i = 0; i < 4; i++) {
        num = num * zsq + J0_PA[i];
        den = den * zsq + J0_QA[i];
        up = up * zsq + J0_PB[i];
        down = down * zsq + J0_QB[i];
    }
    return std::sqrt(0.6366197723675814 / ax) * (num / den * std::cos(w) - z * (up / down) * std::sin(w));
}

// Follows the ranges of BesselJ0Fnc, but J1 is odd: the small and middle branches carry the sign
// through the factor x, and the large branch works on ax and restores the sign at the end.
double BesselJ1Fnc(double x)
{
    double ax = std::fabs(x);
    if (ax > 4294967296.0) MathFunsErrorReport("BesselFnc", "error");
    if (ax < 5.877471754e-39) return 0.0;
    if (ax <= 2.328306437e-10) return x / 2.0;
    if (ax <= 8.0) {
        double zsq = ax * ax, num, den, prod;
        if (ax <= 4.0) {
            num = (J1_P0[6] * zsq + J1_P0[5]) * zsq + J1_P0[4];
            den = zsq + J1_Q0[4];
            for (int i = 0; i < 4; i++) {
                num = num * zsq + J1_P0[i];
                den = den * zsq + J1_Q0[i];
            }
            const double XJ = 3.831705970207512, XJLO = -5.967810507509414e-16;
            prod = x * ((ax - XJ) - XJLO) * (ax + XJ);
        } else {
            num = J1_P1[0];
            den = (zsq + J1_Q1[6]) * zsq + J1_Q1[0];
            for (int i = 1; i < 6; i++) {
                num = num * zsq + J1_P1[i];
                den = den * zsq + J1_Q1[i];
            }
            // The last two steps multiply by x^2 - 64 and x^2 - 16 in factored form instead of by
            // x^2. At ax = 8 the first product is 0, which leaves num at J1_P1[6] after this line.
            num = num * (ax - 8.0) * (ax + 8.0) + J1_P1[6];
            num = num * (ax - 4.0) * (ax + 4.0) + J1_P1[7];
            const double XJ = 7.015586669815619, XJLO = -5.38230866384163e-16;
            prod = x * ((ax - XJ) - XJLO) * (ax + XJ);
        }
        return prod * (num / den);
    }
    double z = 8.0 / ax, zsq = z * z;
    double w = besselPhase(ax, 0.375);
    double num = J1_PA[5], den = zsq + J1_QA[5];
    double up = J1_PB[5], down = zsq + J1_QB[5];
    for (int i = 0; i < 5; i++) {
        num = num * zsq + J1_PA[i];
        den = den * zsq + J1_QA[i];
        up = up * zsq + J1_PB[i];
        down = down * zsq + J1_QB[i];
    }
    double j = (0.7978845608028654 / std::sqrt(ax)) * (num / den * std::cos(w) - z * (up / down) * std::sin(w));
    return x < 0 ? -j : j;
}

// ---------------------------------------------------------------- Bessel functions of the second kind

// The polynomial approximations of Numerical Recipes (bessj0, bessj1 below 8,
// bessy0, bessy1); the J parts serve only the logarithmic terms of Y, so that
// each Y is the book's own fit throughout.
static double recipesJ0(double x)
{
    double y = x * x;
    double num = 57568490574.0 +
                 y * (-13362590354.0 + y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * -184.9052456))));
    double den =
        57568490411.0 + y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y))));
    return num / den;
}

static double recipesJ1(double x)
{
    double y = x * x;
    double num = x * (72362614232.0 +
                      y * (-7895059235.0 + y * (242396853.1 + y * (-2972611.439 + y * (15704.48260 + y * -30.16036606)))));
    double den =
        144725228442.0 + y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y))));
    return num / den;
}

// x has to be positive. Below 8 the term (2 / pi) J0(x) ln x is added separately, because the
// logarithm is singular at 0 and only the smooth remainder suits a fraction. From 8 on the result
// has the shape of J0's large-x form with sine and cosine exchanged.
double BesselY0Fnc(double x)
{
    if (x < 8.0) {
        double y = x * x;
        double num = -2957821389.0 +
                     y * (7062834065.0 + y * (-512359803.6 + y * (10879881.29 + y * (-86327.92757 + y * 228.4622733))));
        double den =
            40076544269.0 + y * (745249964.8 + y * (7189466.438 + y * (47447.26470 + y * (226.1030244 + y))));
        return num / den + 0.636619772 * recipesJ0(x) * std::log(x);
    }
    double z = 8.0 / x, y = z * z, xx = x - 0.785398164;
    double p = 1.0 + y * (-0.1098628627e-2 + y * (0.2734510407e-4 + y * (-0.2073370639e-5 + y * 0.2093887211e-6)));
    double q = -0.1562499995e-1 +
               y * (0.1430488765e-3 + y * (-0.6911147651e-5 + y * (0.7621095161e-6 + y * -0.934945152e-7)));
    return std::sqrt(0.636619772 / x) * (std::sin(xx) * p + z * std::cos(xx) * q);
}

double BesselY1Fnc(double x)
{
    if (x < 8.0) {
        double y = x * x;
        double num =
            x * (-0.4900604943e13 +
                 y * (0.1275274390e13 + y * (-0.5153438139e11 + y * (0.7349264551e9 + y * (-0.4237922726e7 + y * 0.8511937935e4)))));
        double den =
            0.2499580570e14 +
            y * (0.4244419664e12 + y * (0.3733650367e10 + y * (0.2245904002e8 + y * (0.1020426050e6 + y * (0.3549632885e3 + y)))));
        return num / den + 0.636619772 * (recipesJ1(x) * std::log(x) - 1.0 / x);
    }
    double z = 8.0 / x, y = z * z, xx = x - 2.356194491;
    double p = 1.0 + y * (0.183105e-2 + y * (-0.3516396496e-4 + y * (0.2457520174e-5 + y * -0.240337019e-6)));
    double q = 0.04687499995 + y * (-0.2002690873e-3 + y * (0.8449199096e-5 + y * (-0.88228987e-6 + y * 0.105787412e-6)));
    return std::sqrt(0.636619772 / x) * (std::sin(xx) * p + z * std::cos(xx) * q);
}

// Climbs from Y0 and Y1 by Y(j+1) = (2j / x) Y(j) - Y(j-1); for n = 3, j = 1 gives Y2 and j = 2
// gives Y3. Going upward is stable for Y, whose size grows with the order once it passes x. Orders
// 0 and 1 are refused, having functions of their own.
double bessy(int n, double x)
{
    if (n < 2) MathFunsErrorReport("bessy", "Index n less than 2");
    double tox = 2.0 / x;
    double bym = BesselY0Fnc(x), by = BesselY1Fnc(x);
    for (int j = 1; j < n; j++) {
        double byp = j * tox * by - bym;
        bym = by;
        by = byp;
    }
    return by;
}

// ---------------------------------------------------------------- Gamma and log-Gamma

// Stirling's series for x > 12: ln Gamma(x) = (x - 1/2) ln x - x + ln sqrt(2 pi) + S(1/x^2)/x.
static const double LN_SQRT_2PI = 0.9189385332046727;
static double stirlingCorrection(double x)
{
    const double c0 = -0.0017816839846, c1 = 0.000840596949829, c2 = -0.00059523334141881,
                 c3 = 0.00079365078409227, c4 = -0.002777777777769526, c5 = 0.08333333333333333;
    double z = 1.0 / (x * x);
    return (((((c0 * z + c1) * z + c2) * z + c3) * z + c4) * z + c5) / x;
}

// Gamma(x) on [2, 3) as (x - 1) Gamma(x - 1), with W. J. Cody's degree-8/8
// minimax fit of Gamma on [1, 2) (his routine GAMMA, SPECFUN).
static double gammaOn2to3(double x)
{
    static const double P[8] = {-1.71618513886549492533811e+0, 2.47656508055759199108314e+1,
                                -3.79804256470945635097577e+2, 6.29331155312818442661052e+2,
                                8.66966202790413211295064e+2,  -3.14512729688483675254357e+4,
                                -3.61444134186911729807069e+4, 6.64561438202405440627855e+4};
    static const double Q[8] = {-3.08402300119738975254353e+1, 3.15350626979604161529144e+2,
                                -1.01515636749021914166146e+3, -3.10777167157231109440444e+3,
                                2.25381184209801510330112e+4,  4.75584627752788110767815e+3,
                                -1.34659959864969306392456e+5, -1.15132259675553483497211e+5};
    // z is the argument of the fit counted from 1, (x - 1) - 1. num gets a factor z in each step,
    // so x = 2 gives exactly 1.
    double z = x - 2.0;
    double num = 0.0, den = 1.0;
    for (int i = 0; i < 8; i++) {
        num = (num + P[i]) * z;
        den = den * z + Q[i];
    }
    return (x - 1.0) * (num / den + 1.0);
}

// Gamma(x) for x > 0: reduction to [2, 3) up to 12, Stirling above. Infinite
// where Gamma overflows a double (x above about 171.62) or 1/x does.
static double gammaPositive(double x)
{
    if (x > 12.0) return std::exp((x - 0.5) * std::log(x) - x + LN_SQRT_2PI + stirlingCorrection(x));
    // Gamma(x + 1) = x Gamma(x) moves x into [2, 3): upward by one or two steps with a division
    // when x is below 2, downward with products otherwise. For x = 4.5 the loop passes 3.5 and
    // 2.5, fact is 8.75, and Gamma(2.5) = 1.32934 gives 11.6317.
    int n = static_cast<int>(x);
    double fact = 1.0;
    if (n == 0) {
        fact = 1.0 / ((x + 1.0) * x);
        x += 2.0;
    } else if (n == 1) {
        fact = 1.0 / x;
        x += 1.0;
    } else {
        for (int i = 0; i < n - 2; i++) {
            x -= 1.0;
            fact *= x;
        }
    }
    return fact * gammaOn2to3(x);
}

double GammaFnc(double x)
{
    double value;
    if (x > 0) {
        value = gammaPositive(x);
    } else {
        // Reflection: Gamma(x) = pi / (sin(pi x) Gamma(1 - x)).
        double y = -x;
        // Only the fraction r goes into the sine, which keeps it accurate for large y; the parity
        // of k then supplies the sign. For x = -0.5, k is 0, fact is -pi and the division by
        // Gamma(1.5) = 0.886227 gives -3.5449.
        double k = ftrunc(y);
        double r = y - k;
        if (r == 0.0) MathFunsErrorReport("GammaFnc", "error");
        double fact = -PI / std::sin(PI * r);
        if (std::fmod(k, 2.0) != 0.0) fact = -fact;
        if (y + 1.0 <= 171.0) {
            value = fact / gammaPositive(y + 1.0);
        } else {
            // Gamma(1 - x) overflows but Gamma(x) is tiny: go by logarithms.
            value = fsign(fact) * std::exp(std::log(std::fabs(fact)) - logGammaFnc(y + 1.0));
        }
    }
    // Turns an overflow into an error: x above about 171.62, or x so near 0 that 1 / x is
    // infinite.
    if (!std::isfinite(value)) MathFunsErrorReport("GammaFnc", "error");
    return value;
}

// W. J. Cody and K. E. Hillstrom's degree-8/8 minimax fits of ln Gamma
// (the coefficient sets of Cody's routine ALGAMA, SPECFUN).
static const double LG_D1 = -5.772156649015328605195174e-1;
static const double LG_P1[8] = {4.945235359296727046734888e+0, 2.018112620856775083915565e+2,
                                2.290838373831346393026739e+3, 1.131967205903380828685045e+4,
                                2.855724635671635335736389e+4, 3.848496228443793359990269e+4,
                                2.637748787624195437963534e+4, 7.225813979700288197698961e+3};
static const double LG_Q1[8] = {6.748212550303777196073036e+1, 1.113332393857199323513008e+3,
                                7.738757056935398733233834e+3, 2.763987074403340708898585e+4,
                                5.499310206226157329794414e+4, 6.161122180066002127833352e+4,
                                3.635127591501940507276287e+4, 8.785536302431013170870835e+3};
static const double LG_D2 = 4.227843350984671393993777e-1;
static const double LG_P2[8] = {4.974607845568932035012064e+0, 5.424138599891070494101986e+2,
                                1.550693864978364947665077e+4, 1.847932904445632425417223e+5,
                                1.088204769468828767498470e+6, 3.338152967987029735917223e+6,
                                5.106661678927352456275255e+6, 3.074109054850539556250927e+6};
static const double LG_Q2[8] = {1.830328399370592604055942e+2, 7.765049321445005871323047e+3,
                                1.331903827966074194402448e+5, 1.136705821321969608938755e+6,
                                5.267964117437946917577538e+6, 1.346701454311101692290052e+7,
                                1.782736530353274213975932e+7, 9.533095591844353613395747e+6};
static const double LG_D4 = 1.791759469228055000094023e+0;
static const double LG_P4[8] = {1.474502166059939948905062e+04, 2.426813369486704502836312e+06,
                                1.214755574045093227939592e+08, 2.663432449630976949898078e+09,
                                2.940378956634553899906876e+10, 1.702665737765398868392998e+11,
                                4.926125793377430887588120e+11, 5.606251856223951465078242e+11};
static const double LG_Q4[8] = {2.690530175870899333379843e+03, 6.393885654300092398984238e+05,
                                4.135599930241388052042842e+07, 1.120872109616147941376570e+09,
                                1.488613728678813811542398e+10, 1.016803586272438228077304e+11,
                                3.417476345507377132798597e+11, 4.463158187419713286462081e+11};

// R(y) = d + u P(u)/Q(u) with u = y - origin, Q monic (leading 1, or -1 for
// the set on (4, 12]).
static double logGammaRational(double u, double d, const double* P, const double* Q, double lead)
{
    double num = 0.0, den = lead;
    for (int i = 0; i < 8; i++) {
        num = num * u + P[i];
        den = den * u + Q[i];
    }
    return d + u * (num / den);
}

// R1 and R2 give ln Gamma(y) divided by y - 1 and y - 2, so the caller has to multiply by that
// factor; R3 gives ln Gamma(y) itself. Their values at the origin are the constants d: LG_D4 =
// 1.79176 is ln 6, the logarithm of Gamma(4).
static double R1(double y) { return logGammaRational(y - 1.0, LG_D1, LG_P1, LG_Q1, 1.0); }
static double R2(double y) { return logGammaRational(y - 2.0, LG_D2, LG_P2, LG_Q2, 1.0); }
static double R3(double y) { return logGammaRational(y - 4.0, LG_D4, LG_P4, LG_Q4, -1.0); }

// ln Gamma(y) for y > 0.
static double logGammaPositive(double y)
{
    if (y > 12.0) {
        double value = (y - 0.5) * std::log(y) - y;
        // For y above about 3.6e16 the correction and the constant are lost in rounding against y
        // ln y, so they are left out.
        if (1.0 / y >= 2.775557562e-17) value += stirlingCorrection(y) + LN_SQRT_2PI;
        return value;
    }
    if (y > 4.0) return R3(y);
    // The explicit factor makes the result exactly 0 at y = 2, and at y = 1 on the next line, and
    // keeps small values near those zeros accurate.
    if (y >= 1.5) return (y - 2.0) * R2(y);
    if (y >= 0.5) return (y - 1.0) * R1(y);
    // Below 0.5 the identity ln Gamma(y) = ln Gamma(y + 1) - ln y applies; the factor y before R1
    // is (y + 1) - 1. For the tiniest y the logarithm alone is left.
    double corr = -std::log(y);
    if (y < 2.775557562e-17) return corr;
    return y * R1(y + 1.0) + corr;
}

// Gives ln |Gamma(x)|: for a negative x the sign is lost, and BetaFnc gets it back from gammaSign.
// The reflection formula does the negative side: x = -0.5 gives ln pi - ln Gamma(1.5) = 1.14473 +
// 0.12078 = 1.26551. Zero raises an error, whereas a negative integer divides by sin 0 and returns
// infinity.
double logGammaFnc(double x)
{
    if (std::fabs(x) >= 2.035e36 || x == 0.0) MathFunsErrorReport("MathFuns", "logGammaFnc");
    if (x > 0) return logGammaPositive(x);
    double y = -x;
    double r = y - ftrunc(y);
    double corr = std::log(std::fabs(PI / std::sin(PI * r)));
    return corr - logGammaPositive(y + 1.0);
}

// ---------------------------------------------------------------- factorials, binomials, Beta

static double factorialTable[33] = {1.0, 1.0, 2.0, 6.0, 24.0};
static int factorialTop = 4;
// 0 marks an entry not computed yet. That works because logFactorialFnc answers n <= 1 before
// looking here, and ln 2! = 0.693 is already above 0.
static double logFactorialCache[101];

// Up to 32 the products come from the table, extended on demand: a first call with 6 fills in 120
// and 720. Above 32 the result is the exponential of log-Gamma, so it is rounded, and from n = 171
// on it is infinite without an error.
double FactorialFnc(int n)
{
    if (n < 0) MathFunsErrorReport("FactorialFnc", "Negative factorial");
    if (n > 32) return std::exp(logGammaFnc(n + 1.0));
    while (factorialTop < n) {
        int j = ++factorialTop;
        factorialTable[j] = factorialTable[j - 1] * j;
    }
    return factorialTable[n];
}

double logFactorialFnc(int n)
{
    // The location given is BinomialCoeffFnc, so a k below 0 or above n, where n - k is negative,
    // is reported under the name of that caller.
    if (n < 0) MathFunsErrorReport("BinomialCoeffFnc", "Negative factorial");
    if (n <= 1) return 0.0;
    if (n <= 100) {
        if (logFactorialCache[n] == 0.0) logFactorialCache[n] = logGammaFnc(n + 1.0);
        return logFactorialCache[n];
    }
    return logGammaFnc(n + 1.0);
}

double BinomialCoeffFnc(int n, int k)
{
    // Adding 0.5 before the floor rounds to the nearest integer, since the exponential of
    // logarithms lands beside it: C(5, 2) is exp(ln 120 - ln 2 - ln 6), close to 10. For large
    // results the rounding error of exp can exceed 0.5.
    return std::floor(0.5 + std::exp(logFactorialFnc(n) - logFactorialFnc(k) - logFactorialFnc(n - k)));
}

// The sign of Gamma(x) away from its poles: negative on (-1, 0), (-3, -2), ...
static double gammaSign(double x)
{
    if (x > 0) return 1.0;
    return std::fmod(ftrunc(-x), 2.0) == 0.0 ? -1.0 : 1.0;
}

double BetaFnc(double z, double w)
{
    double sign = gammaSign(z) * gammaSign(w) * gammaSign(z + w);
    return sign * std::exp(logGammaFnc(z) + logGammaFnc(w) - logGammaFnc(z + w));
}

// ---------------------------------------------------------------- incomplete Gamma and Beta

// Numerical Recipes (first edition) gammp with gser and gcf: the series
// converges fast below a + 1, the continued fraction above.
static const int ITMAX = 100;
static const double CONVERGENCE = 3e-07;

// Gives the lower function P(a, x), divided by Gamma(a) and so between 0 and 1; GCF gives the
// upper one, hence the subtraction.
double IncompleteGammaFnc(double a, double x)
{
    if (x < 0 || a <= 0) MathFunsErrorReport("IncompleteGammaFnc", "Invalid arguments");
    double gln;
    if (x < a + 1.0) return gser(a, x, &gln);
    return 1.0 - GCF(a, x, &gln);
}

// Sums x^n / (a (a + 1) ... (a + n)), each term from the one before. For a = 1 and x = 0.5 it adds
// 1 + 0.25 + 0.041667 and so on to 1.29744, and the factor exp(-0.5) 0.5 makes 0.39347, which is 1
// - exp(-0.5). *gln receives ln Gamma(a) even when x is 0.
double gser(double a, double x, double* gln)
{
    *gln = logGammaFnc(a);
    if (x <= 0.0) {
        if (x < 0.0) MathFunsErrorReport("gser", "x less than 0");
        return 0.0;
    }
    double ap = a, del = 1.0 / a, sum = del;
    for (int n = 1; n <= ITMAX; n++) {
        ap += 1.0;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * CONVERGENCE) return sum * std::exp(-x + a * std::log(x) - *gln);
    }
    MathFunsErrorReport("gser", "a too large, ITMAX too small");
}

double GCF(double a, double x, double* gln)
{
    *gln = logGammaFnc(a);
    // b0 and b1 hold the numerators and a0 and a1 the denominators of successive convergents, and
    // each pass advances two. Multiplying by fac rescales them by the last a1 to prevent overflow.
    // For a = 1 and x = 3, g is 1/3 in the first pass and the second confirms it, giving exp(-3).
    double gold = 0.0, g = 0.0, a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, fac = 1.0;
    for (int n = 1; n <= ITMAX; n++) {
        double ana = n - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        double anf = n * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0) {
            fac = 1.0 / a1;
            g = b1 * fac;
            if (std::fabs((g - gold) / g) < CONVERGENCE) return std::exp(-x + a * std::log(x) - *gln) * g;
            gold = g;
        }
    }
    MathFunsErrorReport("GCF", "a too large, ITMAX too small");
}

double IncompleteBetaFnc(double a, double b, double x)
{
    if (x < 0.0 || x > 1.0) MathFunsErrorReport("IncompleteBetaFnc", "Bad x");
    // Stays 0 at both ends, which avoids ln 0 and, for positive a and b, makes the result exactly
    // 0 at x = 0 and 1 at x = 1.
    double bt = 0.0;
    if (x != 0.0 && x != 1.0)
        bt = std::exp(logGammaFnc(a + b) - logGammaFnc(a) - logGammaFnc(b) + a * std::log(x) +
                      b * std::log(1.0 - x));
    // The fraction converges fast below this limit; above it the symmetry I_x(a, b) = 1 -
    // I_(1-x)(b, a) is used, and bt is the same for both. For a = 2 and b = 3 the switch is at
    // 3/7.
    if (x < (a + 1.0) / (a + b + 2.0)) return bt * betacf(a, b, x) / a;
    return 1.0 - bt * betacf(b, a, 1.0 - x) / b;
}

// Each pass takes an even and an odd step of the continued fraction and divides by bpp, so the
// denominator stays 1 and az alone is the current value. For a = b = 1 and x = 0.25, az becomes
// 0.875 / 0.65625 = 1.3333 in the first pass; with bt = 0.1875, IncompleteBetaFnc then returns
// 0.25.
double betacf(double a, double b, double x)
{
    double qab = a + b, qap = a + 1.0, qam = a - 1.0;
    double am = 1.0, bm = 1.0, az = 1.0;
    double bz = 1.0 - qab * x / qap;
    for (int m = 1; m <= ITMAX; m++) {
        double em = m, tem = em + em;
        double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        double ap = az + d * am;
        double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((qap + tem) * (a + tem));
        double app = ap + d * az;
        double bpp = bp + d * bz;
        double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0;
        if (std::fabs(az - aold) < CONVERGENCE * std::fabs(az)) return az;
    }
    MathFunsErrorReport("betacf", "a or b too big, or ITMAX too small");
}
