/*
 * Evaluates continuous probability laws: density, distribution function, inverse, moments and both
 * far tails, from the parameters in par and, for the laws that consult it, the support ends in
 * range. A set_par writes par only after its whole check has passed, so a refused set leaves the
 * old parameters standing, and the other methods rely on par without checking it again. A draw
 * puts one deviate through quantile, and quantile first lets quantileOutside deal with p. The tail
 * methods work on the small probability itself instead of its difference from 1; their inverses do
 * not call quantileOutside, so the caller must pass a p or q that fits.
 */
#include "prob/ContinuousDistributions.h"

#include <cmath>
#include <limits>

#include "numeric/MathFuns.h"
#include "numeric/TailFunctions.h"
#include "prob/RNGenerator.h"

static constexpr double PI = 3.14159265358979323846;

// The largest shape (and degrees of freedom) a law takes. The incomplete
// beta and gamma routines need time in proportion to a power of the shape,
// and beyond 10^10 their results are no longer reliable anyway: such a
// parameter is reported as invalid rather than left to run for minutes.
static constexpr double MAX_SHAPE = 1e6;

// ---------------------------------------------------------------- Beta

void Beta::set_par(dVector p)
{
    // Both elements are read before the check, so p must hold two values even when they are to be
    // refused.
    double a = p[0], b = p[1];
    // The test negates the accepted case: a NaN fails every comparison and so lands among the
    // refused values.
    if (!(FiniteParameters(p, 2) && a > 0 && b > 0 && a <= MAX_SHAPE && b <= MAX_SHAPE))
        return VarErrorReport("Beta", "Invalid parameters.");
    par[0] = a, par[1] = b;
}
double Beta::random(RNGenerator& g)
{
    return quantile(g.random());
}
double Beta::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < range[0] || x > range[1]) return 0.0;
    return BetaPDF(x, par[0], par[1]);
}
double Beta::cdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < range[0]) return 0.0;
    if (x > range[1]) return 1.0;
    return BetaCDF(x, par[0], par[1]);
}
double Beta::quantile(double p)
{
    double q;
    if (quantileOutside("Beta", p, &q)) return q;
    // The two end probabilities are answered by supportEnd, so argBetaCDF never has to invert
    // exactly 0 or 1.
    if (p == 0.0 || p == 1.0) return supportEnd(p);
    return argBetaCDF(p, par[0], par[1]);
}
double Beta::mean()
{
    return par[0] / (par[0] + par[1]);
}
double Beta::stdv()
{
    double a = par[0], b = par[1];
    // Dividing a by a + b + 1 before multiplying keeps the radicand below b. With a = 2 and b = 3
    // it is 3 * 2/6 = 1, and the result 1/5 = 0.2.
    return std::sqrt(b * (a / (a + b + 1))) / (a + b);
}

// ---------------------------------------------------------------- ChiSquare

void ChiSquare::set_par(dVector p)
{
    double nu = p[0];
    if (!(FiniteParameters(p, 1) && nu > 0 && nu <= MAX_SHAPE))
        return VarErrorReport("ChiSquare", "Invalid parameter.");
    par[0] = nu;
}
double ChiSquare::random(RNGenerator& g)
{
    return quantile(g.random());
}
double ChiSquare::pdf(double x)
{
    if (std::isnan(x)) return x;
    return x < range[0] ? 0.0 : ChiSquarePDF(x, par[0]);
}
// Depends on lowerCdf for the x the ordinary routine does not cover, so a change to that method
// shows up here too.
double ChiSquare::cdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < range[0]) return 0.0;
    // Where the routine gives up (far below the mean of a law of many degrees
    // of freedom) the lower tail's own form answers.
    if (!ChiSquareCDFInRange(x, par[0])) return lowerCdf(x);
    return ChiSquareCDF(x, par[0]);
}
double ChiSquare::quantile(double p)
{
    double q;
    if (quantileOutside("ChiSquare", p, &q)) return q;
    if (p == 0.0 || p == 1.0) return supportEnd(p);
    return ChiSquareQuantile(p, par[0]);
}
double ChiSquare::mean()
{
    return par[0];
}
double ChiSquare::stdv()
{
    return std::sqrt(2.0 * par[0]);
}

// ---------------------------------------------------------------- Exponential

void Exponential::set_par(dVector p)
{
    double lambda = p[0];
    // There is no upper limit on lambda as there is on a shape: the law is evaluated in closed
    // form, at the same cost for every rate.
    if (!(FiniteParameters(p, 1) && lambda > 0)) return VarErrorReport("Exponential", "Invalid parameter.");
    par[0] = lambda;
}
double Exponential::random(RNGenerator& g)
{
    return quantile(g.random());
}
double Exponential::pdf(double x)
{
    if (std::isnan(x)) return x;
    return x <= range[0] ? 0.0 : par[0] * std::exp(-par[0] * x);
}
double Exponential::cdf(double x)
{
    if (std::isnan(x)) return x;
    return x <= range[0] ? 0.0 : 1.0 - std::exp(-par[0] * x);
}
double Exponential::quantile(double p)
{
    double q;
    if (quantileOutside("Exponential", p, &q)) return q;
    // The ends need no case of their own: p = 0 gives 0 and p = 1 gives -log(0), infinity. With
    // lambda = 2 and p = 0.5 the result is 0.6931/2 = 0.3466.
    return -std::log(1.0 - p) / par[0];
}
double Exponential::mean()
{
    return 1.0 / par[0];
}
double Exponential::stdv()
{
    return 1.0 / par[0];
}

// ---------------------------------------------------------------- F_dist

void F_dist::set_par(dVector p)
{
    double nu1 = p[0], nu2 = p[1];
    if (!(FiniteParameters(p, 2) && nu1 > 0 && nu2 > 0 && nu1 <= MAX_SHAPE && nu2 <= MAX_SHAPE))
        return VarErrorReport("F_dist", "Invalid parameters.");
    par[0] = nu1, par[1] = nu2;
}
double F_dist::random(RNGenerator& g)
{
    return quantile(g.random());
}
double F_dist::pdf(double x)
{
    if (std::isnan(x)) return x;
    return x < range[0] ? 0.0 : FPDF(x, par[0], par[1]);
}
double F_dist::cdf(double x)
{
    if (std::isnan(x)) return x;
    return x < range[0] ? 0.0 : FDistCDF(x, par[0], par[1]);
}
double F_dist::quantile(double p)
{
    double q;
    if (quantileOutside("F_dist", p, &q)) return q;
    if (p == 0.0 || p == 1.0) return supportEnd(p);
    return FQuantile(p, par[0], par[1]);
}
double F_dist::mean()
{
    double nu2 = par[1];
    // The mean exists only above 2 degrees of freedom in the denominator. Otherwise the error is
    // reported and 0 returned, so a caller cannot tell from the value alone that there is no mean.
    if (nu2 <= 2) {
        VarErrorReport("F_dist", "Mean is not available for parameter 2 less than 2.0.");
        return 0.0;
    }
    return nu2 / (nu2 - 2);
}
double F_dist::stdv()
{
    double nu1 = par[0], nu2 = par[1];
    // The variance needs more than 4 denominator degrees of freedom, which also keeps the divisor
    // nu2 - 4 below positive. With nu1 = 5 and nu2 = 10 the result is 1.25 * sqrt(26/30) = 1.164.
    if (nu2 <= 4) {
        VarErrorReport("F_dist", "Standard deviation is not available for parameter 2 less than 4.0.");
        return 0.0;
    }
    return (nu2 / (nu2 - 2)) * std::sqrt(2 * (nu1 + nu2 - 2) / (nu1 * (nu2 - 4)));
}

// ---------------------------------------------------------------- Gamma

void Gamma::set_par(dVector p)
{
    double k = p[0], theta = p[1];
    // Only the shape k is capped by MAX_SHAPE. The scale theta merely divides x before the
    // incomplete gamma routines see it, so it does not add to their work.
    if (!(FiniteParameters(p, 2) && k > 0 && theta > 0 && k <= MAX_SHAPE))
        return VarErrorReport("Gamma", "Invalid parameters.");
    par[0] = k, par[1] = theta;
}
double Gamma::random(RNGenerator& g)
{
    return quantile(g.random());
}
double Gamma::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < range[0]) return 0.0;
    double k = par[0], theta = par[1];
    // z^k e^-z / x is 0/0 at x = 0: there the density's limit, infinite for
    // k < 1, 1/theta for k = 1 and 0 above.
    if (x == 0) return k < 1 ? std::numeric_limits<double>::infinity() : (k == 1 ? 1.0 / theta : 0.0);
    // From here the density is z^k e^-z / (Gamma(k) x), which equals the usual form in x and
    // theta. With k = 2, theta = 1 and x = 1 it is e^-1 = 0.3679.
    double z = x / theta;
    // Beyond 171 the gamma function overflows: the density in logarithms.
    if (k > 171.0) return std::exp(k * std::log(z) - z - logGammaFnc(k)) / x;
    double t = std::pow(z, k) * std::exp(-z);
    // An infinite z^k times an e^-z that has rounded to 0 is NaN, which isfinite catches along
    // with infinity. With k = 150 and z = 1000 the exponent is 1036.16 - 1000 = 36.16, an ordinary
    // number.
    if (!std::isfinite(t)) t = std::exp(k * std::log(z) - z);  // z^k alone overflows
    return t / (GammaFnc(k) * x);
}
double Gamma::cdf(double x)
{
    if (std::isnan(x)) return x;
    return x < range[0] ? 0.0 : GammaCDF(x / par[1], par[0]);
}
double Gamma::quantile(double p)
{
    double q;
    if (quantileOutside("Gamma", p, &q)) return q;
    if (p == 0.0 || p == 1.0) return supportEnd(p);
    // The inverse is found for unit scale and multiplied by theta, undoing the division by par[1]
    // in cdf.
    return par[1] * argGammaCDF(p, par[0]);
}
double Gamma::mean()
{
    return par[0] * par[1];
}
double Gamma::stdv()
{
    return std::sqrt(par[0]) * par[1];
}

// ---------------------------------------------------------------- LargestValue, SmallestValue

void LargestValue::set_par(dVector p)
{
    double alpha = p[0], u = p[1];
    if (!(FiniteParameters(p, 2) && alpha > 0))
        return VarErrorReport("Type I largest value", "Invalid parameters.");
    par[0] = alpha, par[1] = u;
}
double LargestValue::random(RNGenerator& g)
{
    return quantile(g.random());
}
double LargestValue::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x <= range[0]) return 0.0;
    double t = par[0] * (x - par[1]);
    // Both terms stay in one exponent. Far below u, e^-t overflows and the result is
    // exp(-infinity) = 0, where a product of two exponentials would be infinity times 0, a NaN. At
    // x = u the density is alpha/e.
    return par[0] * std::exp(-t - std::exp(-t));
}
double LargestValue::cdf(double x)
{
    if (std::isnan(x)) return x;
    return x <= range[0] ? 0.0 : std::exp(-std::exp(-par[0] * (x - par[1])));
}
double LargestValue::quantile(double p)
{
    double q;
    if (quantileOutside("Type I largest value", p, &q)) return q;
    // The ends fall out of the logarithms: p = 0 gives minus infinity and p = 1 plus infinity, so
    // supportEnd is not asked.
    return par[1] - std::log(-std::log(p)) / par[0];
}
// 0.5772, not the full Euler constant: the published moments of this law.
double LargestValue::mean()
{
    return par[1] + 0.5772 / par[0];
}
double LargestValue::stdv()
{
    return PI / (std::sqrt(6.0) * par[0]);
}

// This law mirrors LargestValue: if X follows it with alpha and u, then -X follows the largest
// value law with alpha and -u. Hence the turned signs in the formulas below, the equal standard
// deviation, and the exchange of roles between the upper and lower tails.
void SmallestValue::set_par(dVector p)
{
    double alpha = p[0], u = p[1];
    if (!(FiniteParameters(p, 2) && alpha > 0))
        return VarErrorReport("Type I smallest value", "Invalid parameters.");
    par[0] = alpha, par[1] = u;
}
double SmallestValue::random(RNGenerator& g)
{
    return quantile(g.random());
}
double SmallestValue::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x <= range[0]) return 0.0;
    double t = par[0] * (x - par[1]);
    return par[0] * std::exp(t - std::exp(t));
}
double SmallestValue::cdf(double x)
{
    if (std::isnan(x)) return x;
    return x <= range[0] ? 0.0 : 1.0 - std::exp(-std::exp(par[0] * (x - par[1])));
}
double SmallestValue::quantile(double p)
{
    double q;
    if (quantileOutside("Type I smallest value", p, &q)) return q;
    return par[1] + std::log(-std::log(1.0 - p)) / par[0];
}
double SmallestValue::mean()
{
    return par[1] - 0.5772 / par[0];
}
double SmallestValue::stdv()
{
    return PI / (std::sqrt(6.0) * par[0]);
}

// ---------------------------------------------------------------- Lognormal

void Lognormal::set_par(dVector p)
{
    double lambda = p[0], zeta = p[1];
    if (!(FiniteParameters(p, 2) && zeta > 0)) return VarErrorReport("Lognormal", "Invalid parameters.");
    par[0] = lambda, par[1] = zeta;
}
double Lognormal::random(RNGenerator& g)
{
    return quantile(g.random());
}
double Lognormal::pdf(double x)
{
    if (std::isnan(x)) return x;
    // Returning here also keeps the logarithm and the division by x away from x = 0 and below, as
    // long as range[0] is not negative. The cdf and the tails of this law lean on the same test.
    if (x <= range[0]) return 0.0;
    double zeta = par[1], t = (std::log(x) - par[0]) / zeta;
    return std::exp(-0.5 * t * t) / (zeta * std::sqrt(6.283185307179586) * x);
}
double Lognormal::cdf(double x)
{
    if (std::isnan(x)) return x;
    return x <= range[0] ? 0.0 : NormalCDF((std::log(x) - par[0]) / par[1]);
}
double Lognormal::quantile(double p)
{
    double q;
    if (quantileOutside("Lognormal", p, &q)) return q;
    if (p == 0.0 || p == 1.0) return supportEnd(p);
    // The normal quantile is carried through the exponential, so p = 0.5 gives the median e^lambda
    // whatever zeta is.
    return std::exp(par[0] + par[1] * NormalQuantile(p));
}
double Lognormal::mean()
{
    return std::exp(par[0] + 0.5 * par[1] * par[1]);
}
double Lognormal::stdv()
{
    double zeta2 = par[1] * par[1];
    // The first factor is the mean. With lambda = 0 and zeta = 0.5 the result is 1.1331 * 0.5329 =
    // 0.604.
    return std::exp(par[0] + 0.5 * zeta2) * std::sqrt(std::exp(zeta2) - 1.0);
}

// ---------------------------------------------------------------- Normal

void Normal::set_par(dVector p)
{
    double mu = p[0], sigma = p[1];
    if (!(FiniteParameters(p, 2) && sigma > 0)) return VarErrorReport("Normal", "Invalid parameters.");
    par[0] = mu, par[1] = sigma;
}
double Normal::random(RNGenerator& g)
{
    return quantile(g.random());
}
double Normal::pdf(double x)
{
    if (std::isnan(x)) return x;
    // The second division by sigma turns the density of the standardized variable into a density
    // in x; without it the area would be sigma instead of 1.
    return NormalPDF((x - par[0]) / par[1]) / par[1];
}
double Normal::cdf(double x)
{
    if (std::isnan(x)) return x;
    return NormalCDF((x - par[0]) / par[1]);
}
double Normal::quantile(double p)
{
    double q;
    if (quantileOutside("Normal", p, &q)) return q;
    if (p == 0.0 || p == 1.0) return supportEnd(p);
    return par[0] + par[1] * NormalQuantile(p);
}
double Normal::mean()
{
    return par[0];
}
double Normal::stdv()
{
    return par[1];
}

// ---------------------------------------------------------------- Rayleigh

void Rayleigh::set_par(dVector p)
{
    double sigma = p[0];
    if (!(FiniteParameters(p, 1) && sigma > 0)) return VarErrorReport("Rayleigh", "Invalid parameters.");
    par[0] = sigma;
}
double Rayleigh::random(RNGenerator& g)
{
    return quantile(g.random());
}
double Rayleigh::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (x <= range[0]) return 0.0;
    double s2 = par[0] * par[0];
    return (x / s2) * std::exp(-x * x / (2 * s2));
}
double Rayleigh::cdf(double x)
{
    if (std::isnan(x)) return x;
    return x <= range[0] ? 0.0 : 1.0 - std::exp(-x * x / (2 * par[0] * par[0]));
}
double Rayleigh::quantile(double p)
{
    double q;
    if (quantileOutside("Rayleigh", p, &q)) return q;
    // Inverts 1 - exp(-x^2 / (2 sigma^2)). With sigma = 2 and p = 0.5 it gives 2 * sqrt(1.3863) =
    // 2.355.
    return par[0] * std::sqrt(-2.0 * std::log(1.0 - p));
}
// pi/2 and (4 - pi)/2.
double Rayleigh::mean()
{
    return par[0] * std::sqrt(1.5707963267948966);
}
double Rayleigh::stdv()
{
    return par[0] * std::sqrt(0.42920367320510344);
}

// ---------------------------------------------------------------- t_dist

void t_dist::set_par(dVector p)
{
    double nu = p[0];
    if (!(FiniteParameters(p, 1) && nu > 0 && nu <= MAX_SHAPE))
        return VarErrorReport("t_dis", "Invalid parameter.");
    par[0] = nu;
}
double t_dist::random(RNGenerator& g)
{
    return quantile(g.random());
}
double t_dist::pdf(double x)
{
    if (std::isnan(x)) return x;
    return Student_tPDF(x, par[0]);
}
double t_dist::cdf(double x)
{
    if (std::isnan(x)) return x;
    return Student_tDistCDF(x, par[0]);
}
double t_dist::quantile(double p)
{
    double q;
    if (quantileOutside("t_dis", p, &q)) return q;
    if (p == 0.0 || p == 1.0) return supportEnd(p);
    return Student_tQuantile(p, par[0]);
}
double t_dist::mean()
{
    return 0.0;
}
double t_dist::stdv()
{
    double nu = par[0];
    // The variance is finite only above 2 degrees of freedom. At or below that the error is
    // reported and 0 stands in for the value.
    if (nu <= 2) {
        VarErrorReport("t_dis", "Standard deviation is not available for parameter less than 2.0.");
        return 0.0;
    }
    return std::sqrt(nu / (nu - 2));
}

// ---------------------------------------------------------------- Uniform

void Uniform::set_par(dVector p)
{
    double a = p[0], b = p[1];
    // The strict a < b keeps the width positive, and pdf, cdf and ccdf all divide by it.
    if (!(FiniteParameters(p, 2) && a < b))
        return VarErrorReport("Uniform", "Invalid parameters for Uniform.");
    par[0] = a, par[1] = b;
}
double Uniform::random(RNGenerator& g)
{
    return quantile(g.random());
}
double Uniform::pdf(double x)
{
    if (std::isnan(x)) return x;
    return par[0] <= x && x <= par[1] ? 1.0 / (par[1] - par[0]) : 0.0;
}
double Uniform::cdf(double x)
{
    if (std::isnan(x)) return x;
    if (x < par[0]) return 0.0;
    if (x > par[1]) return 1.0;
    return (x - par[0]) / (par[1] - par[0]);
}
double Uniform::quantile(double p)
{
    double q;
    if (quantileOutside("Uniform", p, &q)) return q;
    return par[0] + (par[1] - par[0]) * p;
}
double Uniform::mean()
{
    return 0.5 * (par[0] + par[1]);
}
double Uniform::stdv()
{
    return (par[1] - par[0]) / std::sqrt(12.0);
}

// ---------------------------------------------------------------- Weibull

void Weibull::set_par(dVector p)
{
    double k = p[0], lambda = p[1];
    if (!(FiniteParameters(p, 2) && k > 0 && lambda > 0))
        return VarErrorReport("Weibull", "Invalid parameters.");
    par[0] = k, par[1] = lambda;
}
double Weibull::random(RNGenerator& g)
{
    return quantile(g.random());
}
double Weibull::pdf(double x)
{
    if (std::isnan(x)) return x;
    return WeibullPDF(x, par[0], par[1]);
}
double Weibull::cdf(double x)
{
    if (std::isnan(x)) return x;
    return WeibullCDF(x, par[0], par[1]);
}
double Weibull::quantile(double p)
{
    double q;
    if (quantileOutside("Weibull", p, &q)) return q;
    return WeibullQuantile(p, par[0], par[1]);
}
double Weibull::mean()
{
    return WeibullMean(par[0], par[1]);
}
double Weibull::stdv()
{
    return WeibullStdv(par[0], par[1]);
}

// ---------------------------------------------------------------- tails
//
// Both tails need forms of their own. In the upper tail 1 - cdf(x) rounds to
// 0; in the lower tail cdf(x) is a tiny number a double could hold, but the
// ordinary routines reach only single precision there, or round it to 0, or
// (the Gamma quantile) give up.

// A tail probability that is I_t(a, b) at t, by the continued fraction where
// t is below the fraction's switch, else the value the caller has.
static double betaTail(double a, double b, double t, double otherwise)
{
    // The value in otherwise has already been computed by the caller, even when the fraction is
    // used. With a = 2 and b = 3 the switch is 3/7 = 0.43, so t = 0.1 takes the fraction and t =
    // 0.6 the caller's value.
    if (t < (a + 1.0) / (a + b + 2.0)) return std::exp(logBetaLowerTail(a, b, t));
    return otherwise;
}

double Beta::ccdf(double x)
{
    if (x < range[0]) return 1.0;
    if (x >= range[1]) return 0.0;
    // Uses 1 - I_x(a, b) = I_(1-x)(b, a), hence the exchanged shapes. With a = 2, b = 3 and x =
    // 0.9 it evaluates I_0.1(3, 2) = 0.0037 directly.
    return betaTail(par[1], par[0], 1.0 - x, 1.0 - cdf(x));
}
// Finds the distance from 1 by the same reflection as ccdf, so the shapes must be exchanged here
// as well.
double Beta::upperQuantile(double q)
{
    return 1.0 - argBetaLowerTail(q, par[1], par[0]);
}

// A chi-square variable is twice a gamma variable of shape nu/2. That is why x is halved here and
// the inverse below is doubled.
double ChiSquare::ccdf(double x)
{
    return x < range[0] ? 1.0 : std::exp(logGammaUpperTail(0.5 * par[0], 0.5 * x));
}
double ChiSquare::upperQuantile(double q)
{
    return 2.0 * argGammaUpperTail(q, 0.5 * par[0]);
}

double Exponential::ccdf(double x)
{
    // The exponential is itself the tail: with lambda = 1 and x = 50 it gives 1.9e-22, where 1 -
    // cdf(x) would be 0.
    return x <= range[0] ? 1.0 : std::exp(-par[0] * x);
}
double Exponential::upperQuantile(double q)
{
    return -std::log(q) / par[0];
}

// P(F > x) = I_t(n/2, m/2) with t = n/(n + m x), degrees of freedom truncated
// as the distribution function takes them.
double F_dist::ccdf(double x)
{
    if (x < range[0]) return 1.0;
    double m = static_cast<int>(par[0]), n = static_cast<int>(par[1]);
    return betaTail(0.5 * n, 0.5 * m, n / (n + m * x), 1.0 - cdf(x));
}
double F_dist::upperQuantile(double q)
{
    // The degrees of freedom must be truncated exactly as in ccdf, or this would not be its
    // inverse: 5.7 counts as 5 in both.
    double m = static_cast<int>(par[0]), n = static_cast<int>(par[1]);
    double t = argBetaLowerTail(q, 0.5 * n, 0.5 * m);
    // Solves t = n/(n + m x) for x. With m = 4, n = 10 and t = 0.5 it gives 1 * 10/4 = 2.5. A t
    // that has come out as 0 cannot be divided by and gives the upper end of the range.
    return t > 0 ? (1.0 / t - 1.0) * n / m : range[1];
}

double Gamma::ccdf(double x)
{
    return x < range[0] ? 1.0 : std::exp(logGammaUpperTail(par[0], x / par[1]));
}
double Gamma::upperQuantile(double q)
{
    return par[1] * argGammaUpperTail(q, par[0]);
}

double LargestValue::ccdf(double x)
{
    // For a tiny s = exp(-alpha (x - u)), 1 - e^-s is about s. The form with expm1 keeps it, while
    // the plain subtraction rounds to 0 once s is below about 1e-16.
    return x <= range[0] ? 1.0 : -std::expm1(-std::exp(-par[0] * (x - par[1])));
}
double LargestValue::upperQuantile(double q)
{
    return par[1] - std::log(-std::log1p(-q)) / par[0];
}

// By the symmetry of the normal law the upper tail is the lower tail at the negated standardized
// value, so one routine serves both sides.
double Lognormal::ccdf(double x)
{
    return x <= range[0] ? 1.0 : NormalLowerTail(-(std::log(x) - par[0]) / par[1]);
}
double Lognormal::lowerCdf(double x)
{
    return x <= range[0] ? 0.0 : NormalLowerTail((std::log(x) - par[0]) / par[1]);
}
double Lognormal::lowerQuantile(double p)
{
    return std::exp(par[0] + par[1] * NormalTailQuantile(p));
}
// NormalTailQuantile yields the lower point for its probability; subtracting it instead of adding
// it reflects that point to the upper side.
double Lognormal::upperQuantile(double q)
{
    return std::exp(par[0] - par[1] * NormalTailQuantile(q));
}

double Normal::ccdf(double x)
{
    // With mu = 10, sigma = 2 and x = 30 this is the lower tail at -10, a probability far too
    // small to survive in 1 - cdf(x).
    return NormalLowerTail(-(x - par[0]) / par[1]);
}
double Normal::lowerCdf(double x)
{
    return NormalLowerTail((x - par[0]) / par[1]);
}
double Normal::lowerQuantile(double p)
{
    return par[0] + par[1] * NormalTailQuantile(p);
}
double Normal::upperQuantile(double q)
{
    return par[0] - par[1] * NormalTailQuantile(q);
}

double Rayleigh::ccdf(double x)
{
    return x <= range[0] ? 1.0 : std::exp(-x * x / (2 * par[0] * par[0]));
}
double Rayleigh::upperQuantile(double q)
{
    return par[0] * std::sqrt(-2.0 * std::log(q));
}

// Here the upper tail is the plain exponential and the lower one needs expm1, the reverse of
// LargestValue.
double SmallestValue::ccdf(double x)
{
    return x <= range[0] ? 1.0 : std::exp(-std::exp(par[0] * (x - par[1])));
}
double SmallestValue::upperQuantile(double q)
{
    return par[1] + std::log(-std::log(q)) / par[0];
}

// P(T > x) = I_t(nu/2, 1/2) / 2 with t = nu/(nu + x^2), for x > 0. Far out
// (x above 1e100, where x^2 may overflow) I_t is its leading term
// t^a / (a B(a, 1/2)), a = nu/2, to double precision: the next is t times
// smaller. It is formed in logarithms, ln t = ln nu - 2 ln x.
static double lnLeadingStudentTerm(double a)
{
    // This is ln(a B(a, 1/2)) with the beta function written out in gamma functions. For nu = 1, a
    // = 1/2 and the value is ln(pi/2), which makes the far tail 1/(pi x).
    return std::log(a) + logGammaFnc(a) + logGammaFnc(0.5) - logGammaFnc(a + 0.5);
}

// Requires x > 0. The argument otherwise must be the probability of both sides together, 2 P(T >
// x), because the result of betaTail is halved. With nu = 1 and x = 1, t = 0.5 is not below the
// switch 0.5, so otherwise = 0.5 is taken and the result is 0.25.
static double studentTail(double nu, double x, double otherwise)
{
    double a = 0.5 * nu;
    if (x > 1e100) return 0.5 * std::exp(a * (std::log(nu) - 2.0 * std::log(x)) - lnLeadingStudentTerm(a));
    return betaTail(a, 0.5, nu / (nu + x * x), otherwise) / 2.0;
}

// The x > 0 with P(T > x) = q. Below 2 degrees of freedom t can fall below
// the smallest normal double while x is still a double (Cauchy's x at
// q = 1e-300 is 3e299): there the leading term inverts in logarithms. end
// where x overflows.
static double studentTailQuantile(double nu, double q, double end)
{
    double a = 0.5 * nu;
    // q is doubled because I_t covers both sides, so q must not exceed 0.5. With nu = 1 and q =
    // 0.25, I_t = 0.5 gives t = 0.5, and the next line gives x = 1.
    double t = argBetaLowerTail(2.0 * q, a, 0.5);
    if (t > 0) return std::sqrt(nu * (1.0 / t - 1.0));
    double lnt = (std::log(2.0 * q) + lnLeadingStudentTerm(a)) / a;
    // For such a small t, x^2 = nu/t to double precision. Halving ln t before the exponential
    // yields 1/sqrt(t) without ever forming the t that underflows.
    double x = std::sqrt(nu) * std::exp(-0.5 * lnt);
    return std::isfinite(x) ? x : end;
}

double t_dist::ccdf(double x)
{
    // On this side the tail is at least one half, so the subtraction loses nothing, and
    // studentTail, which sees only x^2, could not tell the sign of x.
    if (x <= 0) return 1.0 - cdf(x);
    return studentTail(par[0], x, 2.0 * (1.0 - cdf(x)));
}
double t_dist::upperQuantile(double q)
{
    return studentTailQuantile(par[0], q, range[1]);
}

double Uniform::ccdf(double x)
{
    if (x < par[0]) return 1.0;
    if (x > par[1]) return 0.0;
    // Measured from the upper end, so a point close to b keeps its small probability instead of
    // losing it in 1 - cdf(x).
    return (par[1] - x) / (par[1] - par[0]);
}
double Uniform::upperQuantile(double q)
{
    return par[1] - (par[1] - par[0]) * q;
}

double Weibull::ccdf(double x)
{
    // The test for x <= 0 must come first: pow of a negative base with a fractional shape is NaN.
    return x <= 0 ? 1.0 : std::exp(-std::pow(x / par[1], par[0]));
}
double Weibull::upperQuantile(double q)
{
    // With k = 2, lambda = 3 and q = e^-4 this gives 3 * sqrt(4) = 6, and ccdf(6) returns e^-4.
    return par[1] * std::pow(-std::log(q), 1.0 / par[0]);
}

// The lower tails, for probabilities below LOWER_TAIL_SWITCH.

double Beta::lowerCdf(double x)
{
    if (x < range[0]) return 0.0;
    if (x > range[1]) return 1.0;
    // The lower tail is I_x(a, b) as it stands, so unlike in ccdf the shapes keep their order.
    return betaTail(par[0], par[1], x, cdf(x));
}
double Beta::lowerQuantile(double p)
{
    return argBetaLowerTail(p, par[0], par[1]);
}

// Must not call cdf: cdf falls back on this method where its own routine gives up, and the two
// would call each other without end.
double ChiSquare::lowerCdf(double x)
{
    return x < range[0] ? 0.0 : std::exp(logGammaLowerTail(0.5 * par[0], 0.5 * x));
}
double ChiSquare::lowerQuantile(double p)
{
    return 2.0 * argGammaLowerTail(p, 0.5 * par[0]);
}

// 1 - e^-t and its inverse by expm1 and log1p: the plain forms round to 0
// below t = 1e-16.
double Exponential::lowerCdf(double x)
{
    return x <= range[0] ? 0.0 : -std::expm1(-par[0] * x);
}
double Exponential::lowerQuantile(double p)
{
    return -std::log1p(-p) / par[0];
}

// P(F <= x) = I_t(m/2, n/2) with t = m x/(m x + n).
double F_dist::lowerCdf(double x)
{
    if (x < range[0]) return 0.0;
    double m = static_cast<int>(par[0]), n = static_cast<int>(par[1]);
    return betaTail(0.5 * m, 0.5 * n, m * x / (m * x + n), cdf(x));
}
double F_dist::lowerQuantile(double p)
{
    double m = static_cast<int>(par[0]), n = static_cast<int>(par[1]);
    double t = argBetaLowerTail(p, 0.5 * m, 0.5 * n);
    // Solves t = m x/(m x + n) for x: with m = 4, n = 10 and t = 0.5 it gives 5/2 = 2.5.
    return n * t / (m * (1.0 - t));
}

double Gamma::lowerCdf(double x)
{
    return x < range[0] ? 0.0 : std::exp(logGammaLowerTail(par[0], x / par[1]));
}
double Gamma::lowerQuantile(double p)
{
    return par[1] * argGammaLowerTail(p, par[0]);
}

// exp(-exp(-t)) is as accurate as its argument in the lower tail, and so is
// its inverse through ln p.
double LargestValue::lowerCdf(double x)
{
    return cdf(x);
}
double LargestValue::lowerQuantile(double p)
{
    return par[1] - std::log(-std::log(p)) / par[0];
}

double Rayleigh::lowerCdf(double x)
{
    // With sigma = 1 and x = 1e-10 this gives 5e-21, where 1 - exp of the same argument is 0.
    return x <= range[0] ? 0.0 : -std::expm1(-x * x / (2 * par[0] * par[0]));
}
double Rayleigh::lowerQuantile(double p)
{
    return par[0] * std::sqrt(-2.0 * std::log1p(-p));
}

double SmallestValue::lowerCdf(double x)
{
    return x <= range[0] ? 0.0 : -std::expm1(-std::exp(par[0] * (x - par[1])));
}
double SmallestValue::lowerQuantile(double p)
{
    // log1p(-p) keeps a small p that 1.0 - p would round away. The plain form would then take the
    // logarithm of 0 and return minus infinity.
    return par[1] + std::log(-std::log1p(-p)) / par[0];
}

// The law is symmetric about 0.
double t_dist::lowerCdf(double x)
{
    return x < 0 ? ccdf(-x) : cdf(x);
}
double t_dist::lowerQuantile(double p)
{
    // The positive point is found for the upper side and negated. The end is passed negated too,
    // so that an overflow comes back as range[0] itself.
    return -studentTailQuantile(par[0], p, -range[0]);
}

double Uniform::lowerCdf(double x)
{
    // The cdf is already a distance from the lower end divided by the width, so it needs no
    // separate tail form.
    return cdf(x);
}
double Uniform::lowerQuantile(double p)
{
    return par[0] + (par[1] - par[0]) * p;
}

double Weibull::lowerCdf(double x)
{
    // As in ccdf, x <= 0 is settled before pow. For small x the result is close to (x/lambda)^k,
    // which expm1 preserves.
    return x <= 0 ? 0.0 : -std::expm1(-std::pow(x / par[1], par[0]));
}
double Weibull::lowerQuantile(double p)
{
    return par[1] * std::pow(-std::log1p(-p), 1.0 / par[0]);
}
