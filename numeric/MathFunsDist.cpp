// Distribution functions and quantiles of the Beta, chi-square, F, Gamma and
// Student t laws, and the density, moment and probability formulas of the
// distribution catalogue.
//
// Random draws are quantiles of uniform deviates, so every quantile answers
// for every p in (0, 1). Each keeps its published iteration; where that does
// not converge (or steps out of the law's support), the quantile is finished
// by a safeguarded bracketing search on the distribution function instead of
// ending the program.
#include <cmath>
#include <utility>

#include "numeric/MathFuns.h"

using MathFuns::ftrunc;

static void setStatus(int* status, int value)
{
    if (status) *status = value;
}

[[noreturn]] static void fail(int* status, const char* function, const char* message)
{
    setStatus(status, 1);
    MathFunsErrorReport(function, message);
}

// Whether v converts to an int (NaN and values past the 32-bit range do not).
static bool fitsInt(double v)
{
    return v > -2147483648.0 && v < 2147483647.0;
}

// ---------------------------------------------------------------- safeguarded quantile search

// The x with cdf(x) = p for a non-decreasing cdf, given lo with cdf(lo) <= p
// (lo may be the lower end of the support) and a first guess above lo; hi is
// found by doubling when not given (hi <= lo). Bisection, geometric while the
// bracket spans more than a factor of 4 above 0, so that quantiles near 0 and
// huge ones are reached in a few dozen steps; stops at a relative width of
// 1e-14.
template <typename Cdf>
static double bracketedQuantile(Cdf cdf, double p, double lo, double hi, double guess)
{
    if (!(hi > lo)) {
        hi = guess > lo ? guess : lo + 1.0;
        for (int i = 0; i < 2100 && cdf(hi) < p; i++) {
            lo = hi;
            hi = hi > 0 ? 2.0 * hi : hi + (hi - lo) + 1.0;
        }
    }
    for (int i = 0; i < 3000; i++) {
        double x;
        if (lo > 0 && hi > 4.0 * lo)
            x = std::sqrt(lo) * std::sqrt(hi);
        else if (lo == 0 && hi > 1e-300)
            x = hi / 64.0;
        else
            x = 0.5 * (lo + hi);
        if (!(x > lo && x < hi)) break;
        double f = cdf(x);
        if (f == p) return x;
        if (f < p)
            lo = x;
        else
            hi = x;
        if (hi - lo <= 1e-14 * std::fabs(hi)) break;
    }
    return 0.5 * (lo + hi);
}

// ---------------------------------------------------------------- Beta law

// Bosten and Battiste, Remark on Algorithm 179 (CACM 17, 1974): a convergent
// infinite sum plus, for q > 1, a finite sum, both scaled by SML to avoid
// underflow.
double BetaCDF(double x, double p, double q, int* status)
{
    setStatus(status, 0);
    if (x < 0 || x > 1 || p <= 0 || q <= 0) fail(status, "BetaCDF", "error");
    const double EPS = 1e-06, SML = 2.465190329e-32, ALNSML = -72.78045396;
    bool flip = x > 0.5;
    double y = x;
    if (flip) {
        y = 1.0 - x;
        std::swap(p, q);
    }
    double value = 0.0;
    if (x != 0.0 && x != 1.0) {
        double ps = q - ftrunc(q);
        if (ps == 0.0) ps = 1.0;
        double xb = logGammaFnc(ps + p) - logGammaFnc(ps) - logGammaFnc(p) - std::log(p) + p * std::log(y);
        double infsum = 0.0;
        if (ftrunc(xb / ALNSML) == 0.0) {
            infsum = std::exp(xb);
            double term = infsum * p;
            for (int i = 1; i < 1000000; i++) {
                term = term * (i - ps) * y / i;
                double t = term / (p + i);
                infsum += t;
                if (t / EPS <= infsum) break;
            }
        }
        double finsum = 0.0;
        if (q > 1.0) {
            xb = p * std::log(y) + q * std::log(1.0 - y) - logGammaFnc(p) - logGammaFnc(q) + logGammaFnc(p + q) -
                 std::log(q);
            double ib = MathFuns::fmax(ftrunc(xb / ALNSML), 0.0);
            double term = std::exp(xb - ib * ALNSML);
            double c = 1.0 / (1.0 - y);
            double prev = q;
            for (double n = q - 1.0; n > 0; n -= 1.0) {
                double r = prev * c / (n + p);
                if (r <= 1.0 && (term / EPS <= finsum || term <= SML / r)) break;
                term *= r;
                if (term > 1.0) {
                    ib -= 1.0;
                    term *= SML;
                }
                prev = n;
                if (ib == 0.0) finsum += term;
            }
        }
        value = infsum + finsum;
    }
    return flip ? 1.0 - value : value;
}

// The Newton iteration on ln I_x(pp, qq) = ln alpha shared by the Beta and t
// quantiles: a continued fraction for I_x over its leading term, evaluated
// backwards from an estimate of its tail, and clamped steps. c is
// ln Gamma(pp + qq) - ln Gamma(pp) - ln Gamma(qq) - ln pp. Returns false when
// it has not converged within maxit steps.
static bool betaNewton(double alpha, double pp, double qq, double c, double tol, int maxit, double* result)
{
    double la = std::log(alpha);
    double s = pp + qq;
    double x = pp / s;
    for (int it = 0; it < maxit; it++) {
        double L = std::log(s + 15.0);
        double nt = MathFuns::fmax(s * x - pp, 0.0) + 0.699999988079071 * L * L;
        double w = 2.0 * nt + pp;
        double r = 1.0 - (s / w) * x;
        double cf = 2.0 / (std::sqrt(r * r - 4.0 * x * nt * (nt - qq) / (w * w)) + r);
        for (double k = ftrunc(nt) + 1.0; (k = k - 1.0) >= 0.5;) {
            double d = 2.0 * k + pp, e = pp + k - 1.0;
            cf = 1.0 / (1.0 - x * e * (e + qq) / ((d - 2.0) * (d - x * k * (k - qq) * cf / d - 1.0)));
        }
        double lx = std::log(x);
        if (lx <= -87.0) {
            *result = 0.0;
            return true;
        }
        double g = pp * lx + std::log(cf) + qq * std::log(1.0 - x) + c;
        double delta = (la - g) / pp * cf * (1.0 - x);
        delta = MathFuns::fmax(delta, -0.9900000095367432);
        delta = MathFuns::fmin(delta, 0.5 / x - 0.5);
        x = x * (1.0 + delta);
        if (!std::isfinite(x)) return false;
        if (std::fabs(delta) < tol) {
            *result = x;
            return true;
        }
    }
    return false;
}

double argBetaCDF(double p, double a, double b, int* status)
{
    setStatus(status, 0);
    double m = MathFuns::fmin(a, b);
    if (m <= 0) fail(status, "argBetaCDF", "error");
    if (m > 1 && MathFuns::fmax(a, b) < 10 * m) {
        double lo = 0, hi = 1, flo = -p, fhi = 1 - p;
        if (flo * fhi > 0) fail(status, "argBetaCDF", "error");
        for (int i = 0; i < 31; i++) {
            double x = (lo + hi) / 2;
            double d = BetaCDF(x, a, b) - p;
            if (d * flo <= 0) {
                hi = x;
                fhi = d;
            } else {
                lo = x;
                flo = d;
            }
            if (hi - lo <= 9.999999974752427e-07 && std::fabs(d) <= 9.999999747378752e-06) return x;
        }
    }
    if (!(p > 0 && p < 1)) fail(status, "argBetaCDF", "error");
    bool lower = p <= 0.5;
    double alpha = lower ? p : 1 - p;
    double pp = lower ? a : b, qq = lower ? b : a;
    double c = logGammaFnc(pp + qq) - logGammaFnc(pp) - logGammaFnc(qq) - std::log(pp);
    double x;
    if (!betaNewton(alpha, pp, qq, c, 9.999999974752427e-07, 100, &x)) {
        // I_x(qq, pp) at 1 - x is alpha's complement side: solve on x directly.
        x = bracketedQuantile([&](double t) { return BetaCDF(t, pp, qq); }, alpha, 0.0, 1.0, 0.5);
    }
    return lower ? x : 1 - x;
}

// ---------------------------------------------------------------- chi-square law

// The chi-square distribution function; *outOfRange is set where the
// Wilson-Hilferty variate falls below -18.8055 (the value there is below
// 1e-78).
static double chiSquareValue(double x, double df, bool* outOfRange)
{
    *outOfRange = false;
    if (x <= 9.999999960041972e-13) return 0.0;
    if (df > 66) {
        if (x < 2) return 0.0;
        double v = 0.2222221940755844 / df;
        double z = (std::pow(x / df, 1.0 / 3.0) - (1 - v)) / std::sqrt(v);
        if (z > 5) return 1.0;
        if (z < -18.805500030517578) {
            *outOfRange = true;
            return 0.0;
        }
        return NormalCDF(z);
    }
    if (x > 200) return 1.0;
    double a = df / 2, u = x / 2, G = GammaFnc(a);
    if (MathFuns::fmax(a / 2, 13) <= u) {
        // asymptotic series of the upper tail
        double r = 1 / u, t = (a - 1) * r, sum = 1 + t, d = t;
        for (int i = 2; i <= 50; i++) {
            d -= r;
            t *= d;
            if (t <= 1e-06 * sum) break;
            sum += t;
        }
        return 1 - std::exp(a * std::log(u) - u) * sum * r / G;
    }
    if (df <= 25 || x >= 2) {
        double t = 1 / (a * G), sum = t;
        for (int i = 1; i <= 50; i++) {
            t = t * u / (i + a);
            if (t <= 1e-06 * sum) break;
            sum += t;
        }
        return std::exp(a * std::log(u) - u) * sum;
    }
    return 0.0;
}

double ChiSquareCDF(double x, double df, int* status)
{
    setStatus(status, 0);
    if (df < 0.5 || df > 200000 || x < 0) fail(status, "ChiSquareCDF", "error");
    bool outOfRange;
    double value = chiSquareValue(x, df, &outOfRange);
    if (outOfRange) fail(status, "ChiSquareCDF", "error");
    return value;
}

bool ChiSquareCDFInRange(double x, double df)
{
    bool outOfRange;
    chiSquareValue(x, df, &outOfRange);
    return !outOfRange;
}

// The distribution function without its range report, for the searches:
// below the Wilson-Hilferty range the value is 0 to double precision.
static double chiSquareUnreported(double x, double df)
{
    bool outOfRange;
    return chiSquareValue(x, df, &outOfRange);
}

static double chiSquareSearch(double p, double df, double guess)
{
    auto cdf = [df](double t) { return chiSquareUnreported(t, df); };
    return bracketedQuantile(cdf, p, 0.0, 0.0, guess > 0 && std::isfinite(guess) ? guess : df);
}

double argChiSquareCDF(double p, double df, int* status)
{
    setStatus(status, 0);
    double z = argNormalCDF(p);
    double v = 0.2222221940755844 / df;
    double w = z * std::sqrt(v) - v + 1;
    double x = df * w * w * w;
    if (df >= 40) return x;

    // Bracketing by doubling steps.
    double step = x / 8, previous = 0, F = 0;
    bool below = false, above = false;
    double lo = 0, hi = 0;
    for (int count = 1;; count++) {
        if (x < 0) {
            x = 0;
            step = -step;
        } else if (x == 0) {
            step = 0.10000000149011612;
        }
        F = ChiSquareCDF(x, df);
        step = 2 * step;
        if (count > 20) return chiSquareSearch(p, df, x);
        double d = F - p;
        if (d == 0) return x;
        previous = x;
        if (d < 0) {
            below = true;
            x = x + step;
        } else {
            above = true;
            x = x - step;
        }
        if (below && above) {
            lo = MathFuns::fmin(previous, x);
            hi = MathFuns::fmax(previous, x);
            break;
        }
    }
    // Refinement by bisection or false position.
    if (lo < 0) lo = 0;
    if (hi < 0) hi = 0;
    double flo = ChiSquareCDF(lo, df) - p, fhi = ChiSquareCDF(hi, df) - p;
    if (flo * fhi == 0) return flo == 0 ? lo : hi;
    if (flo * fhi > 0) return chiSquareSearch(p, df, x);  // the steps left no bracket
    for (int i = 0; i < 51; i++) {
        x = (df <= 2 || p > 0.9800000190734863) ? (lo + hi) / 2 : lo + (hi - lo) * flo / (flo - fhi);
        double d = ChiSquareCDF(x, df) - p;
        if (std::fabs(d) <= 9.999999747378752e-05) return x;
        if (d * flo <= 0) {
            hi = x;
            fhi = d;
        } else {
            lo = x;
            flo = d;
        }
        if (hi - lo <= std::fabs(hi) * 1e-05) return x;
    }
    return chiSquareSearch(p, df, x);
}

// ---------------------------------------------------------------- F law

static double logScaledExp(double lz) { return std::fabs(lz) > 88.0199966430664 ? 0.0 : std::exp(lz); }

double F_CDF(double x, int m, int n, int* status)
{
    setStatus(status, 0);
    if (MathFuns::fmin(m, n) < 1 || MathFuns::fmax(m, n) > 20000 - MathFuns::fmin(m, n) || x < 0) fail(status, "F_CDF", "error");
    if (x == 0) return 0.0;
    double ax = m * x, xx = n / (ax + n), yy = 1 - xx;
    if (yy == 0) return 0.0;
    double value;
    if ((m % 2 == 0 && m <= 500) || (n % 2 == 0 && n <= 500)) {
        // Finite series in the even degree of freedom; the log scale takes
        // over when the sum grows past 1e25.
        bool first = m % 2 == 0 && m <= 500;
        int even = first ? m : n;
        double base = first ? yy : xx;  // ratio of the terms
        double lz = (first ? n : m) / 2.0 * std::log(first ? xx : yy);
        double s = 0, c = m + n - 2, d = even;
        bool logScale = false;
        double ls = 0;
        for (int j = 2; j <= even - 2; j += 2) {
            if (!logScale && s > 9.999999562023526e+24) {
                logScale = true;
                ls = std::log(s);
            }
            d -= 2;
            c -= 2;
            if (logScale)
                ls += std::log(c * base / d);
            else
                s = (s + 1) * c * base / d;
        }
        double tail = logScale ? logScaledExp(lz + ls) : (1 + s) * logScaledExp(lz);
        value = first ? 1 - tail : tail;
    } else if (m + n <= 500) {
        // both odd
        double t = std::sqrt(ax / n), theta = std::atan(t), zz = ax / (ax + n);
        double A = 0;
        if (n != 1) {
            double d = n;
            for (int i = 0; i < (n - 3) / 2; i++) {
                d -= 2;
                A = (A + 1) * (d - 1) / d * xx;
            }
            A = (A + 1) * xx * t;
        }
        A += theta;
        double B = 0;
        if (m != 1) {
            double d = m, c = m + n - 2;
            for (int i = 0; i < (m - 3) / 2; i++) {
                d -= 2;
                c -= 2;
                B = (B + 1) / d * c * zz;
            }
            B = (B + 1) * xx * t;
            if (n != 1)
                for (int k = 1; k <= n / 2; k++) B = B * xx * k / (k - 0.5);
        }
        value = (A - B) * 0.6366198062896729;
    } else {
        // Paulson's approximation for large degrees of freedom
        double a = 0.2222221940755844 / m, b = 0.2222221940755844 / n;
        double L = std::log(x) * 0.3333333134651184;
        if (std::fabs(L) > 88.0199966430664) return 0.5;
        double w = std::exp(L);
        double z = ((1 - b) * w + a - 1) / std::sqrt(b * w * w + a);
        value = 0.5 * ErfcFnc(-0.7071068286895752 * z);
    }
    return MathFuns::fmin(MathFuns::fmax(value, 0.0), 1.0);
}

double argF_CDF(double p, double m, double n, int* status)
{
    setStatus(status, 0);
    if (!(p > 0 && p < 1)) fail(status, "argF_CDF", "error");
    if (p <= 0.5) {
        double y = argBetaCDF(p, m / 2, n / 2);
        if (y < 0.9999998807907104) return (y / ((1 - y) * m)) * n;
    } else {
        double y = argBetaCDF(1 - p, n / 2, m / 2);
        if (y != 0) return ((1 / y - 1) / m) * n;
    }
    // The Beta quantile sits at the end of its range, where the ratio cannot
    // be formed: solve P(F <= x) = I_{mx/(mx+n)}(m/2, n/2) = p for x itself.
    auto cdf = [m, n](double x) { return BetaCDF(m * x / (m * x + n), m / 2, n / 2); };
    return bracketedQuantile(cdf, p, 0.0, 0.0, 1.0);
}

// ---------------------------------------------------------------- Gamma law

// Bhattacharjee, Algorithm AS 32 (Appl. Statist. 19, 1970): the incomplete
// Gamma integral by a continued fraction for x > 1 and x >= a, else by its
// series.
double GammaCDF(double x, double a, int* status)
{
    setStatus(status, 0);
    if (x < 0 || a <= 0) fail(status, "GammaCDF", "error");
    if (x == 0) return 0.0;
    const double OFLO = 1.0000000409184788e+35, TOL = 9.99999993922529e-09;
    double exponent = a * std::log(x) - x - logGammaFnc(a);
    double f = exponent <= -87.49822998046875 ? 0.0 : std::exp(exponent);
    if (x > 1 && x >= a) {
        double aa = 1 - a, b = aa + x + 1, term = 0;
        double pn1 = 1, pn2 = x, pn3 = x + 1, pn4 = x * b;
        double r = pn3 / pn4;
        for (;;) {
            aa += 1;
            b += 2;
            term += 1;
            double an = aa * term;
            double pn5 = b * pn3 - an * pn1;
            double pn6 = b * pn4 - an * pn2;
            if (pn6 != 0) {
                double rn = pn5 / pn6;
                double d = std::fabs(r - rn);
                if (d <= TOL && d <= TOL * rn) break;
                r = rn;
            }
            pn1 = pn3;
            pn2 = pn4;
            pn3 = pn5;
            pn4 = pn6;
            if (std::fabs(pn5) >= OFLO) {
                pn1 /= OFLO;
                pn2 /= OFLO;
                pn3 /= OFLO;
                pn4 /= OFLO;
            }
            if (!std::isfinite(pn5)) break;
        }
        return 1 - f * r;
    }
    double term = 1, sum = 1, rn = a;
    do {
        rn += 1;
        term = term * x / rn;
        sum += term;
    } while (term > TOL);
    return sum * f / a;
}

// Newton's method from x = a, kept inside a bracket of the root: a step that
// leaves the bracket (as the plain iteration does for shape > 1 and small p)
// is replaced by bisection, geometric while the bracket is wide. Stops on a
// relative step of 1e-12.
double argGammaCDF(double p, double a)
{
    double x = a, lo = 0, hi = INFINITY;
    for (int it = 0; it < 2000; it++) {
        double d = GammaCDF(x, a) - p;
        if (d == 0) return x;
        if (d < 0)
            lo = x;
        else
            hi = x;
        double next = x - d / GammaPDF(x, a);
        if (!(next > lo && next < hi)) {
            if (std::isinf(hi))
                next = 2 * x;
            else if (lo > 0 && hi > 4 * lo)
                next = std::sqrt(lo) * std::sqrt(hi);
            else if (lo == 0)
                next = hi / 64;
            else
                next = 0.5 * (lo + hi);
        }
        if (std::fabs(next - x) < 1e-12 * next || (std::isfinite(hi) && hi - lo <= 1e-14 * hi)) return next;
        x = next;
    }
    MathFunsErrorReport("argGammaCDF", "too many iterations");
}

// ---------------------------------------------------------------- Student t law

// Hill, Algorithm 395 (CACM 13, 1970): the two-tailed probability of |T| >= |t|.
double Student_tCDF(double t, double df, int* status)
{
    setStatus(status, 0);
    if (df < 1) fail(status, "Student_tCDF", "error");
    double tt = t * t;
    if (df <= tt) return BetaCDF(df / (df + tt), df / 2, 0.5);
    double n = df, y = tt / n, b = 1 + y;
    if (n != std::floor(n) || n >= 20 || n >= 200) {
        // normal approximation
        if (b != 1) y = y * std::log(b) / (b - 1);
        double a = n - 0.5, bb = 48 * a * a;
        y = a * y;
        double poly = ((-0.4000000059604645 * y - 3.299999952316284) * y - 24) * y - 85.5;
        double z = std::sqrt(y) * ((poly / (0.800000011920929 * y * y + 100 + bb) + y + 3) / bb + 1);
        return z >= 18.8125 ? 0.0 : ErfcFnc(0.7071068286895752 * z);
    }
    if (n < 20 && tt < 4) {
        // finite series
        y = std::sqrt(y);
        double a = n == 1 ? 0 : y;
        double dv = b * n;
        for (;;) {
            dv -= 2 * b;
            n -= 2;
            if (n <= 1) break;
            a = a * (n - 1) / dv + y;
        }
        if (n == 0)
            a = a / std::sqrt(b);
        else
            a = (a / b + std::atan(y)) * 0.6366198062896729;
        return 1 - a;
    }
    // tail series
    double a = 0, vv = 0, yy = n, s = 1, prev = 0;
    while (s != prev) {
        prev = s;
        vv += 2 * b;
        a += 2;
        yy = yy * (a - 1) / vv;
        s += yy / (a + n);
    }
    if (n > 1) {
        double dv = b * n;
        do {
            if (s < 1.0000000031710769e-30) break;
            s = s * (n - 1) / dv;
            dv -= 2 * b;
            n -= 2;
        } while (n > 1);
    }
    if (n != 0) s = s * 0.6366198062896729 / std::sqrt(b);
    return s;
}

static constexpr double single(float v) { return v; }

// The t whose two-tailed probability is P, by a search on Student_tCDF.
static double studentSearch(double P, double df)
{
    // Student_tCDF falls from 1 at t = 0; search on 1 - Q, which rises.
    auto cdf = [df](double t) { return 1 - Student_tCDF(t, df); };
    return bracketedQuantile(cdf, 1 - P, 0.0, 0.0, 1.0);
}

// Hill, Algorithm 396 (CACM 13, 1970) for df > 2, closed forms for df = 1 and
// 2, and the Beta iteration for other df <= 2.
double argStudent_tCDF(double P, double df, int* status)
{
    setStatus(status, 0);
    if (df <= 0 || !(P > 0 && P < 1)) fail(status, "argStudent_tCDF", "error");
    if (std::fabs(df - 2) <= 9.999999974752427e-07) return std::sqrt(2 / (P * (2 - P)) - 2);
    if (std::fabs(df - 1) <= 9.999999974752427e-07)
        return std::cos(P * 1.570796012878418) / std::sin(P * 1.570796012878418);
    if (df <= 2) {
        bool upper = P >= 0.5;
        double alpha = upper ? 1 - P : P;
        double pp = upper ? 0.5 : df / 2, qq = upper ? df / 2 : 0.5;
        double c = logGammaFnc(pp + qq) - logGammaFnc(pp) - logGammaFnc(qq) - std::log(pp);
        double x;
        if (betaNewton(alpha, pp, qq, c, 9.999999747378752e-06, 100, &x)) {
            if (upper && x < 0.9999998807907104) return std::sqrt(df * x / (1 - x));
            if (!upper && x != 0) return std::sqrt(df * (1 / x - 1));
        }
        return studentSearch(P, df);
    }
    double n = df;
    double a = 1 / (n - 0.5);
    double b = 48 / (a * a);
    double c = ((single(20700.0f) * a / b - 98) * a - 16) * a + single(96.36f);
    double d = ((single(94.5f) / (b + c) - 3) / b + 1) * std::sqrt(a * single(1.5707963268f)) * n;
    double x = d * P;
    double y = std::pow(x, 2 / n);
    if (y > single(0.05f) + a) {
        x = argNormalCDF(P / 2);
        y = x * x;
        if (n < 5) c = c + single(0.3f) * (n - single(4.5f)) * (x + single(0.6f));
        c = (((single(0.05f) * d * x - 5) * x - 7) * x - 2) * x + b + c;
        y = (((((single(0.4f) * y + single(6.3f)) * y + 36) * y + single(94.5f)) / c - y - 3) / b + 1) * x;
        y = a * y * y;
        y = y > single(0.002f) ? std::exp(y) - 1 : single(0.5f) * y * y + y;
    } else {
        y = ((1 / (((n + 6) / (n * y) - single(0.089f) * d - single(0.822f)) * (n + 2) * 3) + single(0.5f) / (n + 4)) *
                 y -
             1) *
                (n + 1) / (n + 2) +
            1 / y;
    }
    return std::sqrt(n * y);
}

// ---------------------------------------------------------------- densities and moments

// Where Gamma of a large argument would overflow (or the powers do), the
// densities are formed from logarithms instead.
static bool needsLogForm(double value, double largestGammaArgument)
{
    return !std::isfinite(value) || value == 0.0 || largestGammaArgument > 171.0;
}

double BetaPDF(double x, double a, double b)
{
    if (x < 0 || x > 1) return 0.0;
    double value = std::pow(x, a - 1) * std::pow(1 - x, b - 1) / BetaFnc(a, b);
    if (needsLogForm(value, a + b) && x > 0 && x < 1)
        value = std::exp((a - 1) * std::log(x) + (b - 1) * std::log1p(-x) - logGammaFnc(a) - logGammaFnc(b) +
                         logGammaFnc(a + b));
    return value;
}

double ChiSquarePDF(double x, double k)
{
    if (x <= 0) return 0.0;
    double h = k / 2;
    double value = h <= 171.0 ? std::exp(-x / 2) * std::pow(x, h - 1) * std::pow(0.5, h) / GammaFnc(h) : 0.0;
    if (needsLogForm(value, h)) value = std::exp(-x / 2 + (h - 1) * std::log(x) - h * std::log(2.0) - logGammaFnc(h));
    return value;
}

double FPDF(double x, double m, double n)
{
    double s = (m + n) / 2, r = m * x / n;
    double value = s <= 171.0 ? GammaFnc(s) / (GammaFnc(m / 2) * GammaFnc(n / 2)) * (m / n) * std::pow(r, m / 2 - 1) *
                                    std::pow(1 + r, -s)
                              : 0.0;
    if (needsLogForm(value, s) && r > 0)
        value = std::exp(logGammaFnc(s) - logGammaFnc(m / 2) - logGammaFnc(n / 2) + std::log(m / n) +
                         (m / 2 - 1) * std::log(r) - s * std::log1p(r));
    return value;
}

double GammaPDF(double x, double a)
{
    if (x <= 0) return 0.0;
    double value = a <= 171.0 ? std::exp(-x) * std::pow(x, a - 1) / GammaFnc(a) : 0.0;
    if (needsLogForm(value, a)) value = std::exp(-x + (a - 1) * std::log(x) - logGammaFnc(a));
    return value;
}

double Student_tPDF(double x, double nu)
{
    double h = (nu + 1) / 2;
    double value = h <= 171.0 ? GammaFnc(h) / (std::sqrt(nu * M_PI) * GammaFnc(nu / 2)) * std::pow(1 + x * x / nu, -h)
                              : 0.0;
    if (needsLogForm(value, h))
        value = std::exp(logGammaFnc(h) - logGammaFnc(nu / 2) - 0.5 * std::log(nu * M_PI) - h * std::log1p(x * x / nu));
    return value;
}

double WeibullMean(double k, double lambda) { return lambda * GammaFnc(1 + 1 / k); }

double WeibullStdv(double k, double lambda)
{
    double g1 = GammaFnc(1 + 1 / k) * lambda;
    return std::sqrt(GammaFnc(1 + 2 / k) * lambda * lambda - g1 * g1);
}

double WeibullCDF(double x, double k, double lambda)
{
    if (x <= 0) return 0.0;
    return 1 - std::exp(-std::pow(x / lambda, k));
}

double WeibullPDF(double x, double k, double lambda)
{
    if (x <= 0) return 0.0;
    return (k / lambda) * std::pow(x / lambda, k - 1) * std::exp(-std::pow(x / lambda, k));
}

double WeibullQuantile(double p, double k, double lambda) { return lambda * std::pow(std::log(1 / (1 - p)), 1 / k); }

// b^e by repeated squaring; the reciprocal for negative e.
static double integerPower(double b, int e)
{
    bool negative = e < 0;
    unsigned long long n = negative ? -static_cast<long long>(e) : e;
    double result = 1, square = b;
    while (n) {
        if (n & 1) result *= square;
        square *= square;
        n >>= 1;
    }
    return negative ? 1 / result : result;
}

static double logBinomial(int n, int k)
{
    return logFactorialFnc(n) - logFactorialFnc(k) - logFactorialFnc(n - k);
}

// Outside the support (k < 0 or k > n) the probability is 0.
double BinomialPMF(double x, double p, double n)
{
    if (std::isnan(x)) return x;
    if (!fitsInt(x + 0.5) || !fitsInt(n)) return 0.0;
    int k = static_cast<int>(x + 0.5);
    int nn = static_cast<int>(n);
    if (k < 0 || k > nn) return 0.0;
    double value = BinomialCoeffFnc(nn, k) * integerPower(p, k) * integerPower(1 - p, nn - k);
    // From about n = 1030 the coefficient overflows (inf times a power that
    // underflowed is NaN), and the powers underflow where the mass does not:
    // then in logarithms, where p is neither 0 nor 1 (their powers are exact).
    if ((!std::isfinite(value) || value == 0.0) && p > 0 && p < 1)
        value = std::exp(logBinomial(nn, k) + k * std::log(p) + (nn - k) * std::log1p(-p));
    return value;
}

double HypergeometricMean(double N, double K, double n) { return n * K / N; }

double HypergeometricStdv(double N, double K, double n) { return std::sqrt(n * K * (N - K) * (N - n) / (N - 1)) / N; }

// Outside the support (k < 0, k > K, n - k < 0 or n - k > N - K) the
// probability is 0.
double HypergeometricPMF(double x, double N, double K, double n)
{
    if (std::isnan(x)) return x;
    if (!fitsInt(x + 0.5) || !fitsInt(N) || !fitsInt(K) || !fitsInt(n)) return 0.0;
    int k = static_cast<int>(std::floor(x + 0.5));
    int NN = static_cast<int>(N), KK = static_cast<int>(K), nn = static_cast<int>(n);
    if (k < 0 || k > KK || nn - k < 0 || nn - k > NN - KK) return 0.0;
    double value = BinomialCoeffFnc(KK, k) * BinomialCoeffFnc(NN - KK, nn - k) / BinomialCoeffFnc(NN, nn);
    // Coefficients past the double range (from about 1030 items) in logarithms.
    if (!std::isfinite(value) || value == 0.0)
        value = std::exp(logBinomial(KK, k) + logBinomial(NN - KK, nn - k) - logBinomial(NN, nn));
    return value;
}

double PoissonPMF(double x, double lambda)
{
    if (std::isnan(x)) return x;
    if (!fitsInt(x + 0.5)) return 0.0;  // no mass out there
    int k = static_cast<int>(x + 0.5);
    if (k < 0) return 0.0;
    double value = std::exp(-lambda) * integerPower(lambda, k) / FactorialFnc(k);
    if (!std::isfinite(value) || value == 0.0) value = std::exp(-lambda + k * std::log(lambda) - logFactorialFnc(k));
    return value;
}

// ---------------------------------------------------------------- quantiles refined by Newton's method

// Up to 15 Newton steps, stopping below a step of 1e-5, relative to x where
// x < 1 (an absolute 1e-5 would accept any first step for a small quantile);
// false when they do not converge or a step leaves the support (x <= 0).
template <typename Cdf, typename Pdf>
static bool newtonRefine(Cdf cdf, Pdf pdf, double p, double* x)
{
    for (int i = 0; i < 15; i++) {
        double step = (cdf(*x) - p) / pdf(*x);
        double next = *x - step;
        if (!(next > 0) || !std::isfinite(next)) return false;
        double scale = MathFuns::fmin(*x, 1.0);
        *x = next;
        if (std::fabs(step) < 1e-05 * scale) return true;
    }
    return false;
}

double ChiSquareQuantile(double p, double k)
{
    double x = argChiSquareCDF(p, k);
    double start = x;
    auto cdf = [k](double t) { return chiSquareUnreported(t, k); };
    if (x > 0 && newtonRefine(cdf, [k](double t) { return ChiSquarePDF(t, k); }, p, &x)) return x;
    return chiSquareSearch(p, k, start);
}

double FDistCDF(double x, double m, double n) { return F_CDF(x, static_cast<int>(m), static_cast<int>(n)); }

double FQuantile(double p, double m, double n)
{
    double x = argF_CDF(p, m, n);
    double start = x;
    auto cdf = [m, n](double t) { return FDistCDF(t, m, n); };
    if (x > 0 && newtonRefine(cdf, [m, n](double t) { return FPDF(t, m, n); }, p, &x)) return x;
    return bracketedQuantile(cdf, p, 0.0, 0.0, start > 0 && std::isfinite(start) ? start : 1.0);
}

double Student_tDistCDF(double t, double nu)
{
    double Q = Student_tCDF(t, nu);
    return t <= 0 ? Q / 2 : 1 - Q / 2;
}

// The median is 0 (P = 1 is outside the two-tailed routine's domain).
double Student_tQuantile(double p, double nu)
{
    if (p == 0.5) return 0.0;
    double P = p <= 0.5 ? 2 * p : 2 * (1 - p);
    double t = argStudent_tCDF(P, nu);
    return p <= 0.5 ? -t : t;
}
