// Probabilities of the multivariate standard normal law over half-open boxes:
// P(X_1 <= b_1, ..., X_m <= b_m) for X ~ N(0, R), R a correlation matrix,
// and its complement, each computed directly so that a small value keeps its
// relative accuracy. System reliability (the linearised union and
// intersection of FORM events) is their main user.
//
// m = 1 and m = 2 are exact to rounding: Phi, and the bivariate algorithm of
// Drezner and Wesolowsky (1990) as refined by Genz (2004). Up to m = 6
// Plackett's identity (1954) reduces the probability to one-dimensional
// integrals of probabilities of two variables fewer, recursively (Genz's
// trivariate method of 2004 is its m = 3 case): exact to about 1e-12, and
// the complement by inclusion and exclusion over the exceedances. From m = 7
// on a one-factor matrix (R_ij = l_i l_j, the equicorrelated one among
// them) is one-dimensional given the common factor and is integrated
// adaptively to about 1e-12 in P and the complement alike, and so is a
// matrix of rank 2 (directions in a plane), integrated over the first
// variable between the points where the bounds on the second cross. Any other
// matrix goes to Genz's separation of variables (1992) with the variable
// ordering of Genz and Bretz (2002, 2009), integrated by a deterministic
// quasi-Monte Carlo rule: a Kronecker (Richtmyer) sequence with square roots
// of primes, the tent transform, antithetic pairs and 12 fixed shifts whose
// spread estimates the error; points are added until three standard errors
// fall below 1e-6 of the value or 3.1 million integrand values are spent.
// The complement, and P unless it is small, come from the sum over the
// components of the probability of failing first, whose first six terms
// are exact and whose rest are small and smooth: measured within 4e-7 of
// independent references for m <= 10, mostly within a fraction of a second.
// A small P (a parallel system) keeps the product integrand, about 2e-6 at
// the point budget. A singular R (more components than variables, or
// dependent ones) is handled exactly: a correlation of 1 merges two
// variables, and the factorisation folds each dependent row into a bound on
// the last variable it involves, so the integrand stays smooth.
#pragma once

#include "numeric/Vector.h"

struct MultiNormalResult {
    double p = 0.0;      // P(X <= b)
    double q = 0.0;      // 1 - p, computed without cancellation
    double error = 0.0;  // estimated absolute error of the value asked for (0 when exact)
    int points = 0;      // integrand evaluations (0 when exact)
};

// P(X <= h, Y <= k) for standard normals with correlation r in [-1, 1];
// infinite limits are allowed.
double BivariateNormalCDF(double h, double k, double r);

// P(X <= b) and its complement for X ~ N(0, R). R must be an m x m symmetric
// positive semi-definite matrix with unit diagonal; b may hold +-infinity.
// complement chooses which of p and q the stopping rule aims at.
MultiNormalResult MultiNormalCDF(const dMatrix& R, const dVector& b, bool complement);

// The standard normal quantile to double precision: the library's
// single-precision quantile refined by one Halley step on NormalCDF.
double PreciseNormalQuantile(double p);
