// Goodness-of-fit tests of a sample against a distribution function given as
// a function object (its scalar value), beside KStest of Simulation.h whose
// sort they share: Anderson-Darling, Cramer-von Mises, the chi-square test
// on equiprobable classes, the exact Kolmogorov-Smirnov test, and
// Lilliefors' test of normality with estimated mean and deviation. The
// language's ADtest, CvMtest, ChiSquareTest, KSexact and Lilliefors
// built-ins call them.
//
// Each test takes the first n values of data (n cut to data's size), sets
// the statistic and returns the p-value, the probability of a statistic at
// least as large under the hypothesis. A sample too small for the test, or a
// distribution function that is not a probability, is reported as one
// "<test> Error: ..." line; statistic and p-value are then NaN.
#pragma once

#include "numeric/Fnc.h"
#include "numeric/Vector.h"

// Anderson-Darling A^2 = -n - (1/n) sum (2i-1) [ln z_i + ln(1 - z_(n+1-i))]
// over the sorted z_i = F(x_i); the p-value from ADDistribution.
double ADtest(dVector data, int n, Fnc& F, double& a2);
// P(A^2 <= z) for a sample of n under a fully specified F: the limit law
// (the series of Anderson and Darling, to 1e-12) plus the finite-n
// correction of Marsaglia and Marsaglia (2004, errfix); within 1e-4 in the
// upper tail and 2e-4 elsewhere against simulation for n >= 5.
double ADDistribution(int n, double z);
double ADLimitDistribution(double z);

// Cramer-von Mises W^2 = 1/(12n) + sum (z_i - (2i-1)/(2n))^2.
double CvMtest(dVector data, int n, Fnc& F, double& w2);
// P(W^2 <= z) for a sample of n: the Csorgo-Faraway expansion V(z) +
// psi1(z)/n, within about 0.035/n^2 (1e-4 from n = 20 on).
double CvMDistribution(int n, double z);
// The limit law of W^2 (Anderson and Darling 1952), to about 1e-12.
double CvMLimitDistribution(double z);

// Pearson's X^2 over k classes of probability 1/k each under F (a value
// falls in class ceil(k F(x))), with k - 1 - m degrees of freedom when m
// parameters were estimated from the data; the p-value is the chi-square
// upper tail, to about 1e-14 relative.
double ChiSquareTest(dVector data, int n, Fnc& F, int k, int m, double& x2);
// The upper tail Q(df/2, x/2) of the chi-square law, to about 1e-14 relative.
double ChiSquareUpperTail(double x, double df);

// The two-sided Kolmogorov-Smirnov statistic with the exact p-value for
// finite n.
double KSexact(dVector data, int n, Fnc& F, double& d);
// P(D_n < d) by the matrix method of Marsaglia, Tsang and Wang (2003), to
// about 1e-13 absolute; their tail formula below p = 3e-8 (within 3e-9) and
// beyond n d = 250 (n above 6900) the limit law with the 1/(6 sqrt n) shift
// of its argument, within 2e-5 (see the .cpp).
double KSExactDistribution(int n, double d);

// Lilliefors: the KS distance from the normal law with the sample's mean
// and standard deviation (divisor n - 1); needs n >= 5. The p-value by
// Dallal and Wilkinson (1986) up to 0.1 and above it by the fit to Stephens'
// (1974) modified statistic (see the .cpp).
double Lilliefors(dVector data, int n, double& d);
double LillieforsProbability(int n, double d);
