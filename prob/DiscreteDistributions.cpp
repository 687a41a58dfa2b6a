#include "prob/DiscreteDistributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/MathFuns.h"
#include "prob/RNGenerator.h"

// The distribution functions, quantiles and moments walk the masses one
// value at a time, so a law whose mass spreads over more values than a walk
// can take in well under a second is refused as invalid: counts (n, N,
// lambda) up to 10^6. The geometric law needs no walk (its distribution
// function has a closed form), but a draw makes 1 / p trials on average:
// its success probability starts at 10^-6.
static constexpr double MAX_COUNT = 1e6;
static constexpr double MIN_SUCCESS = 1e-6;

// floor(x + 0.5), the nearest integer with halves upward.
static double near(double x)
{
    return std::floor(x + 0.5);
}

// ---------------------------------------------------------------- Bernoulli

void Bernoulli::set_par(dVector p)
{
    double q = p[0];
    if (!(FiniteParameters(p, 1) && q >= 0 && q <= 1))
        return VarErrorReport("Bernoulli", "Invalid parameters.");
    par[0] = q;
}
double Bernoulli::random(RNGenerator& g)
{
    return ggdt(g, 0, 1, 2);
}
double Bernoulli::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x == 0) return 1.0 - par[0];
    if (x == 1) return par[0];
    return 0.0;
}
// The broken line through the two masses, and its inverse.
double Bernoulli::cdf(double x)
{
    if (std::isnan(x)) return x;
    return interpolatedCdf(x, 0, 1);
}
double Bernoulli::quantile(double p)
{
    double q;
    if (quantileOutside("Bernoulli", p, &q)) return q;
    return interpolatedQuantile(p, 0, 1);
}
double Bernoulli::mean()
{
    return par[0];
}
double Bernoulli::stdv()
{
    return std::sqrt(par[0] * (1.0 - par[0]));
}

// ---------------------------------------------------------------- Binomial

void Binomial::set_par(dVector p)
{
    double q = p[0], n = p[1];
    if (!(FiniteParameters(p, 2) && q >= 0 && q <= 1 && n >= 0 && n <= MAX_COUNT && n == std::floor(n)))
        return VarErrorReport("Binomial", "Invalid parameters.");
    par[0] = q, par[1] = n;
}
double Binomial::random(RNGenerator& g)
{
    int m = discreteUpper(1 + par[1]);
    return ggdt(g, 0, m, m);
}
double Binomial::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < range[0] || x > par[1]) return 0.0;
    return BinomialPMF(near(x), par[0], par[1]);
}
double Binomial::cdf(double x)
{
    if (std::isnan(x)) return x;
    return interpolatedCdf(x, discreteLower(range[0]), discreteUpper(range[1]));
}
double Binomial::quantile(double p)
{
    double q;
    if (quantileOutside("Binomial", p, &q)) return q;
    return interpolatedQuantile(p, discreteLower(range[0]), discreteUpper(range[1]));
}
double Binomial::mean()
{
    return par[0] * par[1];
}
double Binomial::stdv()
{
    return std::sqrt((1.0 - par[0]) * par[0] * par[1]);
}

// ---------------------------------------------------------------- Geometric

void Geometric::set_par(dVector p)
{
    double q = p[0];
    if (!(FiniteParameters(p, 1) && q >= MIN_SUCCESS && q <= 1))
        return VarErrorReport("Geometric", "Invalid parameter.");
    par[0] = q;
}
// Bernoulli trials, a fresh deviate each, until the first success. No
// deviate lies below 1/2147483711 (rounded to single precision), so with a
// smaller p (p = 0 among them) no trial can succeed: that is reported and the
// count of trials is infinite.
double Geometric::random(RNGenerator& g)
{
    double p = par[0];
    if (!(p >= static_cast<double>(static_cast<float>(1.0 / 2147483711.0)))) {
        VarErrorReport("Geometric", "Success probability too small for a draw.");
        return std::numeric_limits<double>::infinity();
    }
    double count = 1;
    while (g.random() > p) count += 1;
    return count;
}
double Geometric::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < 1) return 0.0;
    double p = par[0];
    return p * std::pow(1.0 - p, near(x) - 1);
}
// The broken line through F(k) = 1 - (1 - p)^k at the whole numbers, and
// its inverse, in closed form: a walk over the masses takes 37 / p values to
// reach the last one a sum can hold, seconds for the smallest p.
static double geometricF(double k, double p)
{
    return -std::expm1(k * std::log1p(-p));
}
double Geometric::cdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < 1) return 0.0;
    if (x == std::numeric_limits<double>::infinity()) return 1.0;
    double k = std::floor(x);
    return geometricF(k, par[0]) + pdf(k + 1) * (x - k);
}
double Geometric::quantile(double prob)
{
    double q;
    if (quantileOutside("Geometric", prob, &q)) return q;
    double p = par[0];
    if (p >= prob) return 1.0;
    if (prob >= 1.0) return supportEnd(1.0);
    // The first k with F(k) >= prob, from the logarithms and then checked
    // against F itself, which they can miss by one.
    double k = std::max(1.0, std::ceil(std::log1p(-prob) / std::log1p(-p)));
    while (k > 1 && geometricF(k - 1, p) >= prob) k -= 1;
    while (geometricF(k, p) < prob) k += 1;
    return k - (geometricF(k, p) - prob) / pdf(k);
}
double Geometric::mean()
{
    return 1.0 / par[0];
}
double Geometric::stdv()
{
    return std::sqrt(1.0 - par[0]) / par[0];
}

// ---------------------------------------------------------------- Hypergeometric

void Hypergeometric::set_par(dVector p)
{
    double N = p[0], M = p[1], n = p[2];
    // Counts are whole numbers: with N = M = n = 0.1 no value has mass.
    bool whole = N == std::floor(N) && M == std::floor(M) && n == std::floor(n);
    if (!(FiniteParameters(p, 3) && whole && N > 0 && N <= MAX_COUNT && M >= 0 && M <= N && n >= 0 && n <= N))
        return VarErrorReport("Hypergeometric", "Invalid parameters.");
    par[0] = N, par[1] = M, par[2] = n;
}
double Hypergeometric::random(RNGenerator& g)
{
    double M = par[1], n = par[2];
    int m = discreteUpper(M < n ? M : n);
    return ggdt(g, 0, m, discreteUpper(static_cast<double>(m) + 1));
}
double Hypergeometric::pdf(double x)
{
    if (std::isnan(x)) return x;
    double N = par[0], M = par[1], n = par[2];
    if (x < 0 || x > M || x > n || x < n - (N - M)) return 0.0;
    return HypergeometricPMF(near(x), N, M, n);
}
double Hypergeometric::cdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < 0) return 0.0;
    if (x > par[1] || x > par[2]) return 1.0;
    return interpolatedCdf(x, discreteLower(range[0]), discreteUpper(range[1]));
}
double Hypergeometric::quantile(double p)
{
    double q;
    if (quantileOutside("Hypergeometric", p, &q)) return q;
    return interpolatedQuantile(p, discreteLower(range[0]), discreteUpper(range[1]));
}
double Hypergeometric::mean()
{
    return HypergeometricMean(par[0], par[1], par[2]);
}
double Hypergeometric::stdv()
{
    return HypergeometricStdv(par[0], par[1], par[2]);
}

// ---------------------------------------------------------------- Poisson

void Poisson::set_par(dVector p)
{
    double lambda = p[0];
    if (!(FiniteParameters(p, 1) && lambda > 0 && lambda <= MAX_COUNT))
        return VarErrorReport("Poisson", "Invalid parameter.");
    par[0] = lambda;
}
// Values above lambda + 10 sqrt(lambda) are not drawn.
double Poisson::random(RNGenerator& g)
{
    double lambda = par[0];
    int m = discreteUpper(lambda + 10 * std::sqrt(lambda));
    return ggdt(g, 0, m, discreteUpper(static_cast<double>(m) + 1));
}
double Poisson::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < range[0]) return 0.0;
    double k = std::floor(x);
    return PoissonPMF(k == x ? x : k + 1, par[0]);
}
double Poisson::cdf(double x)
{
    if (std::isnan(x)) return x;
    return interpolatedCdf(x, discreteLower(range[0]), discreteUpper(range[1]));
}
double Poisson::quantile(double p)
{
    double q;
    if (quantileOutside("Poisson", p, &q)) return q;
    return interpolatedQuantile(p, discreteLower(range[0]), discreteUpper(range[1]));
}
double Poisson::mean()
{
    return par[0];
}
double Poisson::stdv()
{
    return std::sqrt(par[0]);
}

// ---------------------------------------------------------------- DiscreteUniform

void DiscreteUniform::set_par(dVector p)
{
    double a = p[0], b = p[1];
    if (!(FiniteParameters(p, 2) && a <= b)) return VarErrorReport("DiscreteUniform", "Invalid parameter.");
    par[0] = a, par[1] = b;
}
// Beyond this many values a draw is the inverse of the distribution function
// at a deviate, one step instead of a table that grows with the values (up
// to 2^32 of them, gigabytes and seconds for one draw). Smaller laws keep the
// table draw and so the values they gave.
static constexpr double DIRECT_DRAW = 65536;

// The value ceil(u n) - 1 places after the first whole number from a, of the
// n whole numbers in [a, b]: what the table draw gives, without the table.
static double directDraw(RNGenerator& g, double a, double b)
{
    double first = std::ceil(a), n = std::floor(b) - first + 1;
    double i = std::clamp(std::ceil(g.random() * n), 1.0, n);
    return first + i - 1;
}

// Ends beyond the 32-bit range (the default parameters among them) leave
// the law without a table of values: reported, and no value.
double DiscreteUniform::random(RNGenerator& g)
{
    double a = par[0], b = par[1];
    int lo = discreteLower(a), hi = discreteUpper(b);
    if (lo == INT_MIN || hi == INT_MAX) {
        VarErrorReport("DiscreteUniform", "Parameters beyond the integer range for a draw.");
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (b - a + 1 > DIRECT_DRAW) return directDraw(g, a, b);
    return ggdt(g, lo, hi, discreteUpper(b - a + 1));
}
double DiscreteUniform::pdf(double x)
{
    if (std::isnan(x)) return x;
    double a = par[0], b = par[1];
    return a <= x && x <= b ? 1.0 / (b - a + 1) : 0.0;
}
double DiscreteUniform::cdf(double x)
{
    if (std::isnan(x)) return x;
    double a = par[0], b = par[1];
    double F = (x - a + 1) / (b - a + 1);
    return F < 0 ? 0.0 : (F > 1 ? 1.0 : F);
}
double DiscreteUniform::quantile(double p)
{
    double q;
    if (quantileOutside("DiscreteUniform", p, &q)) return q;
    double a = par[0], b = par[1];
    return a - 1 + (b - a + 1) * p;
}
double DiscreteUniform::mean()
{
    return 0.5 * (par[0] + par[1]);
}
double DiscreteUniform::stdv()
{
    double n = par[1] - par[0] + 1;
    return std::sqrt((n * n - 1) / 12.0);
}
