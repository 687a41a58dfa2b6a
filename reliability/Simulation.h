// The sampling methods of the reliability library and the goodness-of-fit
// test: crude Monte Carlo with an early stop on the precision of the mean,
// Latin-hypercube sampling over a design of fixed size, and the one-sample
// Kolmogorov-Smirnov test. The language's MonteCarlo, LatinHypercube and
// KStest built-ins call them; plot2D stands in for plotting, which this
// system does not do.
//
// Statistics use the population form (division by the count). Every draw
// comes from the generator passed in, so a seeded generator repeats a run.
// Both evaluate G through the point evaluator in force (PointEvaluator.h),
// with the same results whichever it is; a stop request ends either after
// the block in hand with the statistics of the samples made so far.
// The messages of KSProbability and plot2D go to standard output, not to the
// Console.
#pragma once

#include "numeric/Fnc.h"
#include "numeric/Vector.h"
#include "prob/RNGenerator.h"
#include "prob/Vjar.h"

// Draws points of V and evaluates G until N (in) simulations are done, or
// earlier once more than 100 are done and the coefficient of variation of
// the mean has fallen below cov (in). On return N is the number done, cov the
// coefficient of variation of the mean's estimate (0 where G did not vary
// around a non-zero mean, +inf where the mean is 0, NaN where G was NaN),
// mean and stdv those of G's values; the result is N.
// With N below 1 nothing is drawn: the result is 0, mean and stdv are 0 and
// cov is the target plus 1e-06.
int MonteCarlo(Fnc& G, Vjar& V, RNGenerator& R, int& N, double& cov, double& mean, double& stdv);

// N simulations on a Latin-hypercube design: each variable's standard normal
// coordinate takes one value in each of N equal-probability strata, in the
// order of a random permutation. Returns N; with N below 1 nothing is drawn
// and mean, stdv and cov are 0.
int LatinHypercube(Fnc& G, Vjar& V, RNGenerator& R, int N, double& cov, double& mean, double& stdv);

// Fisher-Yates: row[0 .. N-1] becomes a random permutation of 1 .. N.
void randomPermutation(RNGenerator& R, int N, int row[]);

// The one-sample Kolmogorov-Smirnov test of the first n values of data
// against the distribution function F (its scalar value): d is the largest
// distance between the empirical and the hypothesised distribution function,
// prob the significance KSProbability(sqrt(n) d). n is cut to data's size.
void KStest(dVector data, int n, Fnc& F, double& d, double& prob);

// The Kolmogorov survival function Q(lambda) = 2 sum_{j>=1} (-1)^(j-1)
// exp(-2 j^2 lambda^2), summed until the terms are negligible; 1.0 when 100
// terms do not settle it. Writes "Error!" for every partial sum that is not
// positive.
double KSProbability(double lambda);

// Heapsort of a[0 .. n-1], ascending, in place.
void sortAscending(int n, double a[]);

// Draws nothing: writes a warning.
void plot2D(int n, double xs[], double ys[]);
