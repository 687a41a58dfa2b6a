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
    return -x + a * std::log(x) - logGammaFnc(a) + std::log(h);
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
    double lo = std::log(DBL_MIN), hi = std::log((a + 1.0) / (a + b + 2.0)), dh = 0.0;
    if (h(lo, dh) >= 0) return 0.0;
    double u = (lp + std::log(a) + lnB) / a;
    if (!(u > lo && u < hi)) u = 0.5 * (lo + hi);
    return std::exp(bracketedNewton(h, lo, hi, u));
}
