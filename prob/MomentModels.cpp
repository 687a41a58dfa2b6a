/*
 * Inverts the mean and standard deviation of a law into its parameters. ParametersFromMoments
 * first sorts the type number into the one- or two-parameter group, sizes par to match, and calls
 * a solver only for a finite mean and a finite, positive deviation. Two parameters absorb the pair
 * exactly, by closed forms except for the Weibull shape, which comes from a bisection. One
 * parameter is fixed by one moment, and the other must then agree with it.
 */
#include "prob/MomentModels.h"

#include <cmath>
#include <limits>

#include "numeric/MathFuns.h"
#include "prob/Var.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The constant the Type I laws' mean() uses.
constexpr double EULER_AS_USED = 0.5772;
// How closely a pair must agree with a one-parameter law.
constexpr double CONSISTENT = 1e-10;

// The tolerance is relative to b, so the reference value goes second; a NaN on either side
// compares false.
bool agrees(double a, double b)
{
    return std::fabs(a - b) <= CONSISTENT * std::fabs(b);
}

// The scale cancels in the ratio, so 1 serves for every Weibull law.
double weibullCov(double k)
{
    return WeibullStdv(k, 1.0) / WeibullMean(k, 1.0);
}

// Each returns false when no parameters give the pair.
bool twoParameters(int number, double m, double s, double& p0, double& p1)
{
    switch (number) {
        case VAR_NORMAL:
            p0 = m, p1 = s;
            return true;
        case VAR_UNIFORM:
            // A uniform law's deviation is its width over sqrt 12, so each end lies sqrt 3
            // deviations from the mean.
            p0 = m - std::sqrt(3.0) * s, p1 = m + std::sqrt(3.0) * s;
            return true;
        case VAR_LOGNORMAL: {
            if (!(m > 0)) return false;
            double cov = s / m;
            double zeta2 = std::log1p(cov * cov);
            p0 = std::log(m) - 0.5 * zeta2, p1 = std::sqrt(zeta2);
            return true;
        }
        case VAR_GAMMA:
            if (!(m > 0)) return false;
            // Mean k theta and variance k theta^2: m = 6, s = 3 give shape 4 and scale 1.5.
            p0 = (m / s) * (m / s), p1 = s * s / m;
            return true;
        case VAR_BETA: {
            // The law lives on (0, 1), where the variance is below m (1 - m).
            double v = s * s;
            if (!(m > 0 && m < 1 && v < m * (1 - m))) return false;
            // n is the sum of both parameters: m = 0.5, v = 0.05 give n = 4 and the pair (2, 2).
            double n = m * (1 - m) / v - 1;
            p0 = m * n, p1 = (1 - m) * n;
            return true;
        }
        case VAR_LARGESTVALUE:
        case VAR_SMALLESTVALUE: {
            double alpha = PI / (std::sqrt(6.0) * s);
            p0 = alpha;
            p1 = number == VAR_LARGESTVALUE ? m - EULER_AS_USED / alpha : m + EULER_AS_USED / alpha;
            return true;
        }
        case VAR_WEIBULL: {
            if (!(m > 0 && s > 0)) return false;
            double k = WeibullShapeFromCov(s / m);
            // Also catches the NaN returned for a coefficient of variation outside the bisection's
            // range.
            if (!(k > 0)) return false;
            p0 = k, p1 = m / GammaFnc(1 + 1 / k);
            return true;
        }
        case VAR_F_DIST: {
            // mean nu2 / (nu2 - 2) sets nu2; a finite stdv needs nu2 > 4, so 1 < m < 2.
            if (!(m > 1 && m < 2 && s > 0)) return false;
            double nu2 = 2 * m / (m - 1);
            // r equals 1 + (nu2 - 2) / nu1, hence the test r > 1; m = 1.25 gives nu2 = 10, and r =
            // 3 then gives nu1 = 4.
            double r = s * s * (nu2 - 4) / (2 * m * m);
            if (!(r > 1)) return false;
            p0 = (nu2 - 2) / (r - 1), p1 = nu2;
            return true;
        }
        default:
            return false;
    }
}

bool oneParameter(int number, double m, double s, double& p0)
{
    switch (number) {
        case VAR_EXPONENTIAL:
            if (!(m > 0 && agrees(s, m))) return false;
            p0 = 1 / m;
            return true;
        case VAR_CHISQUARE:
            if (!(m > 0 && agrees(s * s, 2 * m))) return false;
            p0 = m;
            return true;
        case VAR_RAYLEIGH: {
            p0 = m / std::sqrt(PI / 2);
            return m > 0 && agrees(s, p0 * std::sqrt((4 - PI) / 2));
        }
        case VAR_T_DIST:
            // The variance nu / (nu - 2) is above 1 for every nu > 2.
            if (!(std::fabs(m) <= CONSISTENT * s && s > 1)) return false;
            // Solves s^2 = nu / (nu - 2): s = 2 gives nu = 8/3.
            p0 = 2 * s * s / (s * s - 1);
            return true;
        default:
            return false;
    }
}

// Keep this list in step with the cases of oneParameter: a law listed only here would be reported
// as Impossible, not NotTaken.
bool isOneParameter(int number)
{
    return number == VAR_EXPONENTIAL || number == VAR_CHISQUARE || number == VAR_RAYLEIGH ||
           number == VAR_T_DIST;
}

bool isTwoParameter(int number)
{
    switch (number) {
        case VAR_NORMAL:
        case VAR_UNIFORM:
        case VAR_LOGNORMAL:
        case VAR_GAMMA:
        case VAR_BETA:
        case VAR_LARGESTVALUE:
        case VAR_SMALLESTVALUE:
        case VAR_WEIBULL:
        case VAR_F_DIST:
            return true;
        default:
            return false;
    }
}

}  // namespace

double WeibullShapeFromCov(double cov)
{
    // The coefficient of variation falls strictly as the shape grows, so
    // bisection on ln k finds the one root; it stops when the bracket can
    // shrink no more, at the resolution of the doubles.
    double lo = std::log(0.02), hi = std::log(1e5);
    // Written so that a NaN cov fails too; passing means the root is bracketed.
    if (!(cov <= weibullCov(std::exp(lo)) && cov >= weibullCov(std::exp(hi)))) return NaN;
    for (int step = 0; step < 200; ++step) {
        double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        if (weibullCov(std::exp(mid)) > cov)
            lo = mid;
        else
            hi = mid;
    }
    double klo = std::exp(lo), khi = std::exp(hi);
    // Of the two remaining ends, the one that reproduces cov more closely wins.
    return std::fabs(weibullCov(klo) - cov) <= std::fabs(weibullCov(khi) - cov) ? klo : khi;
}

MomentFit ParametersFromMoments(int number, double mean, double stdv, dVector& par)
{
    bool one = isOneParameter(number);
    // Leaves par untouched, unlike the Impossible result.
    if (!one && !isTwoParameter(number)) return MomentFit::NotTaken;
    par.init(one ? 1 : 2);
    bool fixed =
        stdv > 0 && std::isfinite(mean) && std::isfinite(stdv) &&
        (one ? oneParameter(number, mean, stdv, par[0]) : twoParameters(number, mean, stdv, par[0], par[1]));
    // Extreme pairs can still overflow: a Gamma shape with m = 1, s = 1e-200 is infinite.
    if (fixed && std::isfinite(par[0]) && (one || std::isfinite(par[1]))) return MomentFit::Fixed;
    // Overwrites whatever a failing solver had already stored, as the Rayleigh case does before
    // its test.
    for (int i = 0; i < par.size; ++i) par[i] = NaN;
    return MomentFit::Impossible;
}
