// The far tails of the normal, Gamma and Beta laws to double precision, where
// the probabilities are far below the rounding level of 1 (upper tails) or
// below what the ordinary routines resolve (lower tails, down to 1e-300). The
// variables use them for the tails of the transformation to standard normal
// space: where NormalCDF(y) rounds to 1 (y above about 8.3) the ordinary
// quantiles, which take the probability itself, can no longer tell the points
// apart, and far below y = -7 they lose their precision or end the run.
#pragma once

// The z <= 0 with NormalCDF(z) = p, for p in (0, 0.5]: the single-precision
// quantile refined by Halley's method on the double-precision NormalCDF.
double NormalTailQuantile(double p);

// ln Q(a, x), the log of the regularised upper incomplete Gamma function, by
// its continued fraction for x > a + 1 (to double precision), else from P.
double logGammaUpperTail(double a, double x);
// The x with Q(a, x) = q for 0 < q <= 1e-6 (then x > a + 1).
double argGammaUpperTail(double q, double a);

// ln P(a, x), the log of the regularised lower incomplete Gamma function, by
// its power series for x < a + 1 (to double precision), else from Q.
double logGammaLowerTail(double a, double x);
// The x with P(a, x) = p for 0 < p <= 1e-6 (then x < a); 0 where x is below
// the smallest normal double.
double argGammaLowerTail(double p, double a);

// ln I_x(a, b) for x below the mean (a + 1)/(a + b + 2), by the continued
// fraction to double precision.
double logBetaLowerTail(double a, double b, double x);
// The x with I_x(a, b) = p for 0 < p <= 1e-6; 0 where x is below the
// smallest normal double.
double argBetaLowerTail(double p, double a, double b);
