// Maximum-likelihood fits of the catalogue's laws to a sample, in the
// parameters each law's set_par takes. Var.fit calls FitLaw and builds the
// variable from the result; the goodness-of-fit tests and AIC rankings of a
// script use the log-likelihood it returns.
//
// Closed forms: Normal, Lognormal, Exponential, Rayleigh, Uniform (the
// sample's range), Poisson, Geometric, Bernoulli. The others solve their
// likelihood equations numerically from the method-of-moments estimate:
// Gamma, Weibull, LargestValue, SmallestValue and ChiSquare by one profile
// equation (Newton kept in a bracket by bisection), t_dist by its score
// equation in nu, Beta and F_dist by Newton's method in the logarithms of the
// two parameters with a backtracking line search. Each stops where the
// parameters no longer change in about 13 digits, so the log-likelihood is
// maximal far inside 1e-8.
//
// Data that the law cannot fit (a value outside its support, NaN, fewer
// values than parameters, no spread, no finite maximum) are reported as one
// "fit Error: ..." line through the diagnostics sink.
#pragma once

#include "numeric/Vector.h"

// The number of parameters FitLaw estimates for the type number; 0 when the
// law cannot be fitted.
int FittedParameterCount(int number);

// The log-likelihood of x[0 .. n-1] under the law with the given
// parameters, from the law's density (mass for the discrete laws) in closed
// form; -infinity when a value lies outside the support.
double LogLikelihood(int number, const dVector& par, const double* x, int n);

// Fits the law named (a VarTypeTable name) to x[0 .. n-1]: number receives its
// type number (-1 for an unknown name), par its parameters. Returns the
// maximised log-likelihood, or NaN after a report, par then empty.
double FitLaw(const char* name, const double* x, int n, int& number, dVector& par);
