#include "numeric/TailFunctions.h"

#include <cfloat>
#include <cmath>

#include "numeric/MathFuns.h"

double NormalTailQuantile(double p)
{
    double z = NormalQuantile(p);
    // Two Halley steps take the 1e-7 of the starting value to rounding:
    // the error is cubed at each step.
    for (int i = 0; i < 2; ++i) {
        double r = (NormalLowerTail(z) - p) / NormalPDF(z);
        z -= r / (1.0 + 0.5 * z * r);
    }
    return z;
}

// Stirling's series for ln Gamma(a + 1) - (a + 1/2) ln a + a - ln sqrt(2 pi),
// to its term in a^-13: for a >= 10 the first term left out is below 3e-17.
static double stirlingSeries(double a)
{
    static const double B[7] = {1.0 / 12,   -1.0 / 360,      1.0 / 1260, -1.0 / 1680,
                                1.0 / 1188, -691.0 / 360360, 1.0 / 156};
    double z = 1.0 / (a * a), s = 0.0;
    for (int k = 6; k >= 0; --k) s = s * z + B[k];
    return s / a;
}

// ln(x^a e^-x / Gamma(a + 1)), the factor before the series of P(a, x).
// Below a = 10 the power and the exponential are formed as they are: pow is
// accurate to an ulp, where a ln x - x would carry the rounding of a ln x
// (up to 1e-13 relative when x is tiny). Above, a ln x - x and ln Gamma(a + 1)
// cancel: the factor is a ln(x/a) - (x - a) less Stirling's form of ln
// Gamma(a + 1), with the first two terms as -a (mu - ln(1 + mu)), mu = x/a - 1,
// near x = a, where they cancel in turn (DiDonato and Morris, ACM TOMS 12
// (1986) 377-393, their rcomp).
static double logGammaSeriesFactor(double a, double x)
{
    if (a < 10.0) {
        double f = std::pow(x, a) * std::exp(-x) / GammaFnc(a + 1.0);
        if (f > DBL_MIN) return std::log(f);
        return a * std::log(x) - x - logGammaFnc(a + 1.0);
    }
    double mu = (x - a) / a;
    double t = std::fabs(mu) < 0.5 ? -a * (mu - std::log1p(mu)) : a * std::log(x / a) - (x - a);
    return t - 0.5 * std::log(6.283185307179586 * a) - stirlingSeries(a);
}

// Lentz's evaluation of the continued fraction of Q(a, x) (Numerical Recipes,
// 2nd ed., section 6.2), to the rounding level rather than single precision.
double logGammaUpperTail(double a, double x)
{
    if (!(x > a + 1.0)) return std::log1p(-GammaCDF(x, a));
    const double tiny = 1e-300;
    double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, h = d;
    for (int i = 1; i <= 1000; ++i) {
        double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < 1e-15) break;
    }
    // For large shapes the factor x^a e^-x / Gamma(a) in the form whose terms
    // do not cancel (1e-10 in ln Q at a = 1e5 otherwise).
    double lnFactor =
        a >= 10.0 ? logGammaSeriesFactor(a, x) + std::log(a) : -x + a * std::log(x) - logGammaFnc(a);
    return lnFactor + std::log(h);
}

// The series sum_n x^n / ((a + 1) ... (a + n)) of P(a, x) for x < a + 1, to
// the rounding level: it stops once the geometric bound of what is left,
// term x / (a + n + 1 - x), is below 1e-17 of the sum.
static double gammaSeriesSum(double a, double x)
{
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 1000000; ++n) {
        term *= x / (a + n);
        sum += term;
        if (term * x < 1e-17 * sum * (a + n + 1.0 - x)) break;
    }
    return sum;
}

double logGammaLowerTail(double a, double x)
{
    if (x <= 0) return -INFINITY;
    if (!(x < a + 1.0)) return std::log1p(-std::exp(logGammaUpperTail(a, x)));
    return logGammaSeriesFactor(a, x) + std::log(gammaSeriesSum(a, x));
}

// The continued fraction of I_x(a, b) by Lentz's method (Numerical Recipes,
// 2nd ed., section 6.4).
static double betaFraction(double a, double b, double x)
{
    const double tiny = 1e-300;
    double qab = a + b, qap = a + 1.0, qam = a - 1.0;
    double c = 1.0, d = 1.0 - qab * x / qap;
    if (std::fabs(d) < tiny) d = tiny;
    d = 1.0 / d;
    double h = d;
    for (int m = 1; m <= 1000; ++m) {
        int m2 = 2 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < 1e-15) break;
    }
    return h;
}

double logBetaLowerTail(double a, double b, double x)
{
    if (x <= 0) return -INFINITY;
    double lnB = logGammaFnc(a) + logGammaFnc(b) - logGammaFnc(a + b);
    return a * std::log(x) + b * std::log1p(-x) - lnB + std::log(betaFraction(a, b, x) / a);
}

// Newton's method on a monotone h(u) with h(lo) and h(hi) of opposite signs,
// falling back to bisection whenever a step leaves the bracket; f returns h
// and sets its derivative.
template <class F>
static double bracketedNewton(F f, double lo, double hi, double u)
{
    double dh = 0.0;
    double hlo = f(lo, dh);
    for (int it = 0; it < 200; ++it) {
        double h = f(u, dh);
        if (h == 0) return u;
        if ((h > 0) == (hlo > 0))
            lo = u;
        else
            hi = u;
        double next = u - h / dh;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - u) <= 1e-15 * std::fmax(1.0, std::fabs(u))) return next;
        u = next;
    }
    return u;
}

double argGammaUpperTail(double q, double a)
{
    double lq = std::log(q);
    double lnGamma = logGammaFnc(a);
    auto h = [a, lq, lnGamma](double x, double& dh) {
        double lQ = logGammaUpperTail(a, x);
        dh = -std::exp((a - 1.0) * std::log(x) - x - lnGamma - lQ);
        return lQ - lq;
    };
    // Wilson and Hilferty's cube-root normal approximation as the start.
    double z = -NormalTailQuantile(q), v = 1.0 / (9.0 * a);
    double x = a * std::pow(1.0 - v + z * std::sqrt(v), 3.0);
    double lo = a + 1.0, hi = std::fmax(2.0 * x, 2.0 * lo), dh = 0.0;
    while (h(hi, dh) > 0) hi *= 2.0;
    if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
    return bracketedNewton(h, lo, hi, x);
}

// The x = e^u where h(u) = 0 for a monotone h with h(lo) < 0 < h(hi),
// solved in u by bracketedNewton from u and finished by one Newton step in x
// itself: the root in u is only as fine as the rounding of u (|u| 1e-16, so
// 3e-14 relative at x = 1e-120), the step in x is not. 0 where h(lo) >= 0.
template <class F>
static double rootInLog(F h, double lo, double hi, double u)
{
    double dh = 0.0;
    if (h(lo, dh) >= 0) return 0.0;
    if (!(u > lo && u < hi)) u = 0.5 * (lo + hi);
    u = bracketedNewton(h, lo, hi, u);
    double r = h(u, dh);
    double x = std::exp(u);
    return dh > 0 ? x - x * r / dh : x;
}

// Solved in u = ln x, where ln P is nearly linear (P ~ x^a / Gamma(a + 1),
// whose inversion is the start for small shapes, as in DiDonato and Morris;
// Wilson and Hilferty's cube-root normal approximation for large ones).
// d ln P / du = a / S, S the series sum.
double argGammaLowerTail(double p, double a)
{
    double lp = std::log(p);
    auto h = [a, lp](double u, double& dh) {
        double x = std::exp(u);
        double S = gammaSeriesSum(a, x);
        dh = a / S;
        return logGammaSeriesFactor(a, x) + std::log(S) - lp;
    };
    double u = (lp + logGammaFnc(a + 1.0)) / a;
    if (a >= 10.0) {
        double z = NormalTailQuantile(p), v = 1.0 / (9.0 * a), w = 1.0 - v + z * std::sqrt(v);
        u = w > 0 ? std::log(a) + 3.0 * std::log(w) : std::log(DBL_MIN);
    }
    return rootInLog(h, std::log(DBL_MIN), std::log(a), u);
}

// Solved in u = ln x, where ln I is nearly linear (I ~ x^a / (a B(a, b))).
double argBetaLowerTail(double p, double a, double b)
{
    double lp = std::log(p);
    double lnB = logGammaFnc(a) + logGammaFnc(b) - logGammaFnc(a + b);
    auto h = [a, b, lp, lnB](double u, double& dh) {
        double x = std::exp(u);
        double lI = logBetaLowerTail(a, b, x);
        dh = std::exp(a * u + (b - 1.0) * std::log1p(-x) - lnB - lI);
        return lI - lp;
    };
    double u = (lp + std::log(a) + lnB) / a;
    return rootInLog(h, std::log(DBL_MIN), std::log((a + 1.0) / (a + b + 2.0)), u);
}
