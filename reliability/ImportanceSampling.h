// Importance sampling of a failure probability in standard normal space:
// points y ~ N(y0, I) around a centre (normally the FORM design point), the
// failure indicator of G(x_from_y(y)) <= 0 weighted by phi(y)/phi(y - y0).
// The language's ImportanceSampling built-in calls it.
//
// The draws come from the generator passed in (one deviate per coordinate,
// in order), and the values are taken through the point evaluator in sample
// order, so the result does not depend on how the points are evaluated.
#pragma once

#include "numeric/Fnc.h"
#include "numeric/Vector.h"
#include "prob/RNGenerator.h"
#include "prob/Vjar.h"

struct SimulationEstimate {
    int simulations = 0;
    double mean = 0.0;  // the estimate of pf
    double stdv = 0.0;  // of the weighted indicator
    double cov = 0.0;   // of the estimate
};

// Draws until N points are done, or earlier once more than 100 are done and
// the coefficient of variation of the estimate is below cov, as MonteCarlo
// stops. A centre whose size is not the jar's is reported; the estimate is
// then NaN with no draws.
SimulationEstimate ImportanceSampling(Fnc& G, Vjar& V, RNGenerator& R, const dVector& y0, double cov, int N);
