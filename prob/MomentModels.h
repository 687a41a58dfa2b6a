// The native parameters of a continuous law from its mean and standard
// deviation, for Var.init_moments: closed forms, and a bracketed solve for
// the Weibull shape. The moments are those the law's own mean() and stdv()
// give (the Type I laws use 0.5772 for Euler's constant, as they do).
#pragma once

#include "numeric/Vector.h"

enum class MomentFit {
    Fixed,       // par holds the parameters
    Impossible,  // no parameters give the pair: par holds NaNs, which the law's set_par rejects
    NotTaken,    // the law's parameters are not fixed by its first two moments
};

// The laws of the one-parameter kind (ChiSquare, Exponential, Rayleigh,
// t_dist) need a pair consistent with their one parameter to 1e-10 relative.
MomentFit ParametersFromMoments(int number, double mean, double stdv, dVector& par);

// The Weibull shape k whose coefficient of variation is cov; NaN when cov
// lies outside what k in [0.02, 1e5] reaches.
double WeibullShapeFromCov(double cov);
