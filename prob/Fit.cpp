#include "prob/Fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Diagnostics.h"
#include "numeric/MathFuns.h"
#include "prob/SafeguardedNewton.h"
#include "prob/Var.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double LN_2PI = 1.8378770664093454836;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// Beyond this a degree of freedom, a shape or an inverse scale stands for a
// limit law the catalogue cannot hold: the likelihood has no finite maximum.
constexpr double UNBOUNDED = 1e8;

// Recurrence up to 6, then the asymptotic series (Abramowitz and Stegun
// 6.3.18 and 6.4.12); at x >= 6 the first omitted terms are below 1e-16.
double digamma(double x)
{
    double r = 0.0;
    while (x < 6.0) r -= 1.0 / x, x += 1.0;
    double f = 1.0 / (x * x);
    double t =
        f * (-1.0 / 12 +
             f * (1.0 / 120 +
                  f * (-1.0 / 252 + f * (1.0 / 240 + f * (-1.0 / 132 + f * (691.0 / 32760 - f / 12.0))))));
    return r + std::log(x) - 0.5 / x + t;
}

double trigamma(double x)
{
    double r = 0.0;
    while (x < 6.0) r += 1.0 / (x * x), x += 1.0;
    double f = 1.0 / (x * x);
    double t =
        1.0 / x + f / 2 +
        f / x *
            (1.0 / 6 +
             f * (-1.0 / 30 +
                  f * (1.0 / 42 + f * (-1.0 / 30 + f * (5.0 / 66 + f * (-691.0 / 2730 + f * 7.0 / 6))))));
    return r + t;
}

// ---------------------------------------------------------------- log-likelihoods

double sumOf(const double* x, int n, double (*term)(double, const double*), const double* p)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += term(x[i], p);
    return s;
}

double lnBeta(double x, const double* p)
{
    if (!(x > 0 && x < 1)) return -INF;
    return (p[0] - 1) * std::log(x) + (p[1] - 1) * std::log1p(-x) - logGammaFnc(p[0]) - logGammaFnc(p[1]) +
           logGammaFnc(p[0] + p[1]);
}
double lnChiSquare(double x, const double* p)
{
    if (!(x > 0)) return -INF;
    double h = 0.5 * p[0];
    return (h - 1) * std::log(x) - 0.5 * x - h * std::log(2.0) - logGammaFnc(h);
}
double lnExponential(double x, const double* p)
{
    return x >= 0 ? std::log(p[0]) - p[0] * x : -INF;
}
double lnF(double x, const double* p)
{
    if (!(x > 0)) return -INF;
    double a = p[0], b = p[1];
    return logGammaFnc(0.5 * (a + b)) - logGammaFnc(0.5 * a) - logGammaFnc(0.5 * b) +
           0.5 * a * std::log(a / b) + (0.5 * a - 1) * std::log(x) - 0.5 * (a + b) * std::log1p(a * x / b);
}
double lnGamma(double x, const double* p)
{
    if (!(x > 0)) return -INF;
    return (p[0] - 1) * std::log(x) - x / p[1] - p[0] * std::log(p[1]) - logGammaFnc(p[0]);
}
double lnLargest(double x, const double* p)
{
    double t = p[0] * (x - p[1]);
    return std::log(p[0]) - t - std::exp(-t);
}
double lnSmallest(double x, const double* p)
{
    double t = p[0] * (x - p[1]);
    return std::log(p[0]) + t - std::exp(t);
}
double lnLognormal(double x, const double* p)
{
    if (!(x > 0)) return -INF;
    double z = (std::log(x) - p[0]) / p[1];
    return -std::log(x) - std::log(p[1]) - 0.5 * LN_2PI - 0.5 * z * z;
}
double lnNormal(double x, const double* p)
{
    double z = (x - p[0]) / p[1];
    return -std::log(p[1]) - 0.5 * LN_2PI - 0.5 * z * z;
}
double lnRayleigh(double x, const double* p)
{
    if (!(x >= 0)) return -INF;
    double s2 = p[0] * p[0];
    return std::log(x / s2) - 0.5 * x * x / s2;
}
double lnT(double x, const double* p)
{
    double nu = p[0];
    return logGammaFnc(0.5 * (nu + 1)) - logGammaFnc(0.5 * nu) - 0.5 * std::log(nu * PI) -
           0.5 * (nu + 1) * std::log1p(x * x / nu);
}
double lnUniform(double x, const double* p)
{
    return p[0] <= x && x <= p[1] ? -std::log(p[1] - p[0]) : -INF;
}
double lnWeibull(double x, const double* p)
{
    if (!(x > 0)) return -INF;
    double z = x / p[1];
    return std::log(p[0] / p[1]) + (p[0] - 1) * std::log(z) - std::pow(z, p[0]);
}
// x ln q with 0 ln 0 = 0, as the masses at q = 0 and q = 1 need.
double xlog(double x, double q)
{
    return x == 0 ? 0.0 : x * std::log(q);
}
double lnBernoulli(double x, const double* p)
{
    if (x != 0 && x != 1) return -INF;
    return xlog(x, p[0]) + xlog(1 - x, 1 - p[0]);
}
double lnGeometric(double x, const double* p)
{
    if (!(x >= 1) || x != std::floor(x)) return -INF;
    return std::log(p[0]) + xlog(x - 1, 1 - p[0]);
}
double lnPoisson(double x, const double* p)
{
    if (!(x >= 0) || x != std::floor(x)) return -INF;
    return xlog(x, p[0]) - p[0] - logGammaFnc(x + 1);
}

// What a law's data must satisfy.
enum class Support { Real, Positive, NonNegative, UnitOpen, Counts, PositiveCounts, Binary };

struct Law {
    int number;
    int parameters;
    Support support;
    double (*term)(double, const double*);
};

const Law Laws[] = {
    {VAR_BETA, 2, Support::UnitOpen, lnBeta},
    {VAR_CHISQUARE, 1, Support::Positive, lnChiSquare},
    {VAR_EXPONENTIAL, 1, Support::NonNegative, lnExponential},
    {VAR_F_DIST, 2, Support::Positive, lnF},
    {VAR_GAMMA, 2, Support::Positive, lnGamma},
    {VAR_LARGESTVALUE, 2, Support::Real, lnLargest},
    {VAR_LOGNORMAL, 2, Support::Positive, lnLognormal},
    {VAR_NORMAL, 2, Support::Real, lnNormal},
    {VAR_RAYLEIGH, 1, Support::Positive, lnRayleigh},
    {VAR_SMALLESTVALUE, 2, Support::Real, lnSmallest},
    {VAR_T_DIST, 1, Support::Real, lnT},
    {VAR_UNIFORM, 2, Support::Real, lnUniform},
    {VAR_WEIBULL, 2, Support::Positive, lnWeibull},
    {VAR_BERNOULLI, 1, Support::Binary, lnBernoulli},
    {VAR_GEOMETRIC, 1, Support::PositiveCounts, lnGeometric},
    {VAR_POISSON, 1, Support::Counts, lnPoisson},
};

const Law* lawOf(int number)
{
    for (const Law& law : Laws)
        if (law.number == number) return &law;
    return nullptr;
}

bool inSupport(Support s, double x)
{
    switch (s) {
        case Support::Real:
            return true;
        case Support::Positive:
            return x > 0;
        case Support::NonNegative:
            return x >= 0;
        case Support::UnitOpen:
            return x > 0 && x < 1;
        case Support::Counts:
            return x >= 0 && x == std::floor(x);
        case Support::PositiveCounts:
            return x >= 1 && x == std::floor(x);
        default:
            return x == 0 || x == 1;
    }
}

const char* supportText(Support s)
{
    switch (s) {
        case Support::Positive:
            return "values > 0";
        case Support::NonNegative:
            return "values >= 0";
        case Support::UnitOpen:
            return "values strictly between 0 and 1";
        case Support::Counts:
            return "whole numbers >= 0";
        case Support::PositiveCounts:
            return "whole numbers >= 1";
        default:
            return "the values 0 and 1";
    }
}

// ---------------------------------------------------------------- sample summaries

struct Moments {
    double mean = 0, var = 0;      // var with divisor n
    double lnMean = 0, lnVar = 0;  // of ln x, where every value is positive
    double min = INF, max = -INF;
};

Moments momentsOf(const double* x, int n, bool logs)
{
    Moments m;
    for (int i = 0; i < n; ++i) {
        m.mean += x[i];
        m.min = std::min(m.min, x[i]);
        m.max = std::max(m.max, x[i]);
        if (logs) m.lnMean += std::log(x[i]);
    }
    m.mean /= n;
    m.lnMean /= n;
    for (int i = 0; i < n; ++i) {
        double d = x[i] - m.mean;
        m.var += d * d;
        if (logs) {
            double e = std::log(x[i]) - m.lnMean;
            m.lnVar += e * e;
        }
    }
    m.var /= n;
    m.lnVar /= n;
    return m;
}

// ---------------------------------------------------------------- one-dimensional likelihood equations

// The root of an increasing g near the start: the bracket grows by factors of
// 2 from the start until g changes sign, then Newton inside it. NaN when no
// sign change appears before the parameter passes 1/limit or limit.
template <class G, class DG>
double increasingRoot(G&& g, DG&& dg, double start, double limit = UNBOUNDED)
{
    double lo = start, hi = start;
    if (!(start > 0) || !std::isfinite(start)) lo = hi = 1.0;
    while (g(lo) > 0) {
        hi = lo;
        lo *= 0.5;
        if (lo < 1.0 / limit) return NaN;
    }
    while (g(hi) < 0) {
        lo = hi;
        hi *= 2.0;
        if (hi > limit) return NaN;
    }
    if (lo == hi) return lo;
    return safeguardedNewton(
        g, dg, lo, hi, 1e-15 * hi, 300, [] {}, [] {});
}

// Gamma: k solves ln k - psi(k) = ln(mean) - mean(ln x); theta = mean / k.
bool fitGamma(const Moments& m, double* p)
{
    double s = std::log(m.mean) - m.lnMean;
    if (!(s > 0)) return false;
    double k = increasingRoot([s](double t) { return s - std::log(t) + digamma(t); },
                              [](double t) { return trigamma(t) - 1.0 / t; }, m.mean * m.mean / m.var);
    p[0] = k, p[1] = m.mean / k;
    return k > 0;
}

// Weibull: k solves sum x^k ln x / sum x^k - 1/k = mean(ln x); lambda =
// (mean x^k)^(1/k). Powers of x / max keep the sums finite. The start is
// the moment estimate of ln X, a Gumbel law: k = pi / (sqrt 6 sd(ln x)).
bool fitWeibull(const double* x, int n, const Moments& m, double* p)
{
    double lnMax = std::log(m.max);
    auto sums = [x, n, lnMax](double k, double& s0, double& s1, double& s2) {
        s0 = s1 = s2 = 0;
        for (int i = 0; i < n; ++i) {
            double l = std::log(x[i]) - lnMax, w = std::exp(k * l);
            s0 += w, s1 += w * l, s2 += w * l * l;
        }
    };
    double c = m.lnMean - lnMax;
    auto g = [&](double k) {
        double s0, s1, s2;
        sums(k, s0, s1, s2);
        return s1 / s0 - 1.0 / k - c;
    };
    auto dg = [&](double k) {
        double s0, s1, s2;
        sums(k, s0, s1, s2);
        return s2 / s0 - (s1 / s0) * (s1 / s0) + 1.0 / (k * k);
    };
    if (!(m.lnVar > 0)) return false;
    double k = increasingRoot(g, dg, PI / std::sqrt(6.0 * m.lnVar));
    if (!(k > 0)) return false;
    double s0, s1, s2;
    sums(k, s0, s1, s2);
    p[0] = k, p[1] = std::exp(lnMax + std::log(s0 / n) / k);
    return true;
}

// Largest value: beta = 1/alpha solves beta = mean - sum x w / sum w with
// w = exp(-(x - min)/beta), and u = min - beta ln(mean w). The start is the
// moment estimate beta = sd sqrt 6 / pi. For the smallest value the sample
// is mirrored.
bool fitLargest(const double* x, int n, double sign, const Moments& m, double* p)
{
    double lo = sign > 0 ? m.min : -m.max, mean = sign * m.mean;
    auto sums = [=](double beta, double& s0, double& s1, double& s2) {
        s0 = s1 = s2 = 0;
        for (int i = 0; i < n; ++i) {
            double d = sign * x[i] - lo, w = std::exp(-d / beta);
            s0 += w, s1 += w * d, s2 += w * d * d;
        }
    };
    auto g = [&](double beta) {
        double s0, s1, s2;
        sums(beta, s0, s1, s2);
        return beta - (mean - lo) + s1 / s0;
    };
    auto dg = [&](double beta) {
        double s0, s1, s2;
        sums(beta, s0, s1, s2);
        return 1.0 + (s2 / s0 - (s1 / s0) * (s1 / s0)) / (beta * beta);
    };
    if (!(m.var > 0)) return false;
    double beta = increasingRoot(g, dg, std::sqrt(6.0 * m.var) / PI);
    if (!(beta > 0)) return false;
    double s0, s1, s2;
    sums(beta, s0, s1, s2);
    double u = lo - beta * std::log(s0 / n);
    p[0] = 1.0 / beta, p[1] = sign * u;
    return true;
}

// ChiSquare: psi(nu/2) = mean(ln x) - ln 2; the start is the mean.
bool fitChiSquare(const Moments& m, double* p)
{
    double c = m.lnMean - std::log(2.0);
    double nu = increasingRoot([c](double v) { return digamma(0.5 * v) - c; },
                               [](double v) { return 0.5 * trigamma(0.5 * v); }, m.mean);
    p[0] = nu;
    return nu > 0;
}

// t_dist: the score in nu, falling through zero at the maximum. The start is
// the moment estimate nu = 2 v / (v - 1) from v = mean(x^2); the derivative
// of the score is a central difference (Newton only needs it roughly). The
// score falls like 1/nu^2 and drowns in the rounding of the digamma
// difference beyond about 1e7, so the search ends at 1e6, where the law is
// the normal one to six digits.
bool fitT(const double* x, int n, double* p)
{
    auto score = [x, n](double nu) {
        double s = 0;
        for (int i = 0; i < n; ++i) {
            double x2 = x[i] * x[i];
            s += -std::log1p(x2 / nu) + (nu + 1) * x2 / (nu * (nu + x2));
        }
        return 0.5 * (n * (digamma(0.5 * (nu + 1)) - digamma(0.5 * nu) - 1.0 / nu) + s);
    };
    double v = 0;
    for (int i = 0; i < n; ++i) v += x[i] * x[i];
    v /= n;
    double start = v > 1.0 ? 2.0 * v / (v - 1.0) : 30.0;
    auto g = [&](double nu) { return -score(nu); };
    auto dg = [&](double nu) {
        double h = 1e-5 * nu;
        return (g(nu + h) - g(nu - h)) / (2 * h);
    };
    double nu = increasingRoot(g, dg, start, 1e6);
    p[0] = nu;
    return nu > 0;
}

// ---------------------------------------------------------------- two-parameter likelihoods

// Newton's method on ln L over t = (ln p0, ln p1), the Hessian by central
// differences of the analytic gradient, with a backtracking line search on
// ln L; a gradient step where the Hessian is not negative definite. Stops
// when a step changes t by less than 1e-13, the gradient then being zero to
// rounding. False when a parameter leaves (1/UNBOUNDED, UNBOUNDED), when no
// step ascends short of the maximum, or when 500 steps do not settle.
template <class LL, class GR>
bool maximise2(LL&& lnL, GR&& gradient, double* p)
{
    auto gradT = [&](const double* t, double* g) {
        double q[2] = {std::exp(t[0]), std::exp(t[1])};
        gradient(q, g);
        g[0] *= q[0], g[1] *= q[1];
    };
    double t[2] = {std::log(p[0]), std::log(p[1])};
    double f = lnL(p);
    for (int iteration = 0; iteration < 500; ++iteration) {
        double g[2], H[2][2];
        gradT(t, g);
        for (int j = 0; j < 2; ++j) {
            double h = 1e-5, tp[2] = {t[0], t[1]}, tm[2] = {t[0], t[1]}, gp[2], gm[2];
            tp[j] += h, tm[j] -= h;
            gradT(tp, gp);
            gradT(tm, gm);
            H[0][j] = (gp[0] - gm[0]) / (2 * h);
            H[1][j] = (gp[1] - gm[1]) / (2 * h);
        }
        double off = 0.5 * (H[0][1] + H[1][0]);
        double det = H[0][0] * H[1][1] - off * off;
        double d[2];
        if (H[0][0] < 0 && det > 0) {
            d[0] = -(H[1][1] * g[0] - off * g[1]) / det;
            d[1] = -(H[0][0] * g[1] - off * g[0]) / det;
        } else {
            double scale = std::max({std::fabs(H[0][0]), std::fabs(H[1][1]), 1.0});
            d[0] = g[0] / scale, d[1] = g[1] / scale;
        }
        double len = std::hypot(d[0], d[1]);
        if (len > 2.0) d[0] *= 2.0 / len, d[1] *= 2.0 / len;
        double step = 1.0, fNew = -INF, tNew[2] = {t[0], t[1]};
        for (int halving = 0; halving < 60; ++halving, step *= 0.5) {
            tNew[0] = t[0] + step * d[0], tNew[1] = t[1] + step * d[1];
            double q[2] = {std::exp(tNew[0]), std::exp(tNew[1])};
            fNew = lnL(q);
            if (fNew >= f - 1e-15 * std::fabs(f)) break;
        }
        double moved = std::max(std::fabs(tNew[0] - t[0]), std::fabs(tNew[1] - t[1]));
        if (!(fNew >= f - 1e-15 * std::fabs(f))) {
            // No ascent left along the step: a maximum only where the
            // gradient has vanished to the rounding of ln L.
            return std::fabs(g[0]) + std::fabs(g[1]) < 1e-8 * (1 + std::fabs(f));
        }
        t[0] = tNew[0], t[1] = tNew[1], f = fNew;
        p[0] = std::exp(t[0]), p[1] = std::exp(t[1]);
        if (!(p[0] > 1.0 / UNBOUNDED && p[0] < UNBOUNDED && p[1] > 1.0 / UNBOUNDED && p[1] < UNBOUNDED))
            return false;
        if (moved < 1e-13) return true;
    }
    return false;
}

// Beta: the moment estimates a = m t, b = (1 - m) t with t = m(1 - m)/v - 1.
bool fitBeta(const double* x, int n, const Moments& m, double* p)
{
    double s1 = 0, s2 = 0;
    for (int i = 0; i < n; ++i) s1 += std::log(x[i]), s2 += std::log1p(-x[i]);
    s1 /= n, s2 /= n;
    double t = m.var > 0 ? m.mean * (1 - m.mean) / m.var - 1 : 0;
    p[0] = t > 0 ? m.mean * t : 1.0;
    p[1] = t > 0 ? (1 - m.mean) * t : 1.0;
    auto lnL = [=](const double* q) {
        return (q[0] - 1) * s1 + (q[1] - 1) * s2 - logGammaFnc(q[0]) - logGammaFnc(q[1]) +
               logGammaFnc(q[0] + q[1]);
    };
    auto gradient = [=](const double* q, double* g) {
        double ds = digamma(q[0] + q[1]);
        g[0] = s1 - digamma(q[0]) + ds;
        g[1] = s2 - digamma(q[1]) + ds;
    };
    return maximise2(lnL, gradient, p);
}

// F_dist: the moment estimates of nu2 from the mean and of nu1 from the
// variance where they exist (nu2 > 4), else a moderate start.
bool fitF(const double* x, int n, const Moments& m, double* p)
{
    double b = m.mean > 1.0 ? 2.0 * m.mean / (m.mean - 1.0) : 10.0;
    double a = 2.0;
    if (b > 4.0) {
        double denominator = m.var * (b - 2) * (b - 2) * (b - 4) - 2 * b * b;
        if (denominator > 0) a = 2 * b * b * (b - 2) / denominator;
    }
    p[0] = a, p[1] = std::min(b, 1e3);
    double sl = 0;
    for (int i = 0; i < n; ++i) sl += std::log(x[i]);
    auto lnL = [=](const double* q) {
        double s = 0;
        for (int i = 0; i < n; ++i) s += std::log1p(q[0] * x[i] / q[1]);
        return n * (logGammaFnc(0.5 * (q[0] + q[1])) - logGammaFnc(0.5 * q[0]) - logGammaFnc(0.5 * q[1]) +
                    0.5 * q[0] * std::log(q[0] / q[1])) +
               (0.5 * q[0] - 1) * sl - 0.5 * (q[0] + q[1]) * s;
    };
    auto gradient = [=](const double* q, double* g) {
        double a1 = q[0], b1 = q[1], sLog = 0, sRatio = 0;
        for (int i = 0; i < n; ++i) {
            sLog += std::log1p(a1 * x[i] / b1);
            sRatio += x[i] / (b1 + a1 * x[i]);
        }
        double ds = digamma(0.5 * (a1 + b1));
        g[0] = 0.5 * n * (ds - digamma(0.5 * a1) + std::log(a1 / b1) + 1) + 0.5 * sl - 0.5 * sLog -
               0.5 * (a1 + b1) * sRatio;
        g[1] = 0.5 * n * (ds - digamma(0.5 * b1) - a1 / b1) - 0.5 * sLog + 0.5 * (a1 + b1) * a1 / b1 * sRatio;
    };
    return maximise2(lnL, gradient, p);
}

// ---------------------------------------------------------------- the fits

int typeNumber(const char* name)
{
    for (const VarTypeEntry* e = VarTypeTable; e->name; ++e)
        if (std::strcmp(e->name, name) == 0) return e->number;
    return -1;
}

// The parameters of the law for the checked sample; false when the
// likelihood has no maximum the law can hold (the caller reports it).
bool estimate(int number, const double* x, int n, const Moments& m, double* p)
{
    switch (number) {
        case VAR_NORMAL:
            p[0] = m.mean, p[1] = std::sqrt(m.var);
            return p[1] > 0;
        case VAR_LOGNORMAL:
            p[0] = m.lnMean, p[1] = std::sqrt(m.lnVar);
            return p[1] > 0;
        case VAR_EXPONENTIAL:
            p[0] = 1.0 / m.mean;
            return m.mean > 0;
        case VAR_RAYLEIGH:
            p[0] = std::sqrt(0.5 * (m.var + m.mean * m.mean));
            return p[0] > 0;
        case VAR_UNIFORM:
            p[0] = m.min, p[1] = m.max;
            return m.min < m.max;
        case VAR_POISSON:
            p[0] = m.mean;
            return m.mean > 0;
        case VAR_GEOMETRIC:
            p[0] = 1.0 / m.mean;
            return true;
        case VAR_BERNOULLI:
            p[0] = m.mean;
            return true;
        case VAR_GAMMA:
            return fitGamma(m, p);
        case VAR_WEIBULL:
            return fitWeibull(x, n, m, p);
        case VAR_LARGESTVALUE:
            return fitLargest(x, n, 1.0, m, p);
        case VAR_SMALLESTVALUE:
            return fitLargest(x, n, -1.0, m, p);
        case VAR_CHISQUARE:
            return fitChiSquare(m, p);
        case VAR_T_DIST:
            return fitT(x, n, p);
        case VAR_BETA:
            return fitBeta(x, n, m, p);
        default:
            return fitF(x, n, m, p);
    }
}

}  // namespace

int FittedParameterCount(int number)
{
    const Law* law = lawOf(number);
    return law ? law->parameters : 0;
}

double LogLikelihood(int number, const dVector& par, const double* x, int n)
{
    const Law* law = lawOf(number);
    if (!law || par.size < law->parameters) return NaN;
    return sumOf(x, n, law->term, par.data);
}

double FitLaw(const char* name, const double* x, int n, int& number, dVector& par)
{
    par.init(0);
    number = typeNumber(name);
    const Law* law = lawOf(number);
    if (!law) {
        LibraryError("fit Error: no maximum-likelihood fit for the law \"%s\".\n", name);
        return NaN;
    }
    if (n < law->parameters) {
        LibraryError("fit Error: %s needs at least %d value%s, the data hold %d.\n", name, law->parameters,
                     law->parameters == 1 ? "" : "s", std::max(n, 0));
        return NaN;
    }
    for (int i = 0; i < n; ++i) {
        if (std::isnan(x[i])) {
            LibraryError("fit Error: value %d of the data is NaN.\n", i + 1);
            return NaN;
        }
        if (!std::isfinite(x[i]) || !inSupport(law->support, x[i])) {
            LibraryError("fit Error: %s needs %s; value %d of the data is %g.\n", name,
                         law->support == Support::Real ? "finite values" : supportText(law->support), i + 1,
                         x[i]);
            return NaN;
        }
    }
    bool logs = law->support == Support::Positive;
    Moments m = momentsOf(x, n, logs);
    double p[2] = {0, 0};
    if (!(m.var > 0) && number != VAR_BERNOULLI && number != VAR_GEOMETRIC && number != VAR_EXPONENTIAL &&
        number != VAR_POISSON && number != VAR_RAYLEIGH) {
        LibraryError("fit Error: %s needs data that are not all equal.\n", name);
        return NaN;
    }
    if (!estimate(number, x, n, m, p)) {
        LibraryError("fit Error: the likelihood of %s has no finite maximum for these data.\n", name);
        return NaN;
    }
    double lnL = sumOf(x, n, law->term, p);
    bool finite = std::isfinite(lnL);
    for (int k = 0; k < law->parameters; ++k) finite = finite && std::isfinite(p[k]);
    if (!finite) {
        // Values near the ends of the doubles: a moment, a power or the
        // likelihood itself overflows.
        LibraryError("fit Error: %s cannot be fitted to these data in double precision.\n", name);
        return NaN;
    }
    par.init(law->parameters);
    for (int k = 0; k < law->parameters; ++k) par[k] = p[k];
    return lnL;
}
