// The second-order reliability method: the principal curvatures of the
// failure surface at the FORM design point, in standard normal space, and the
// failure probabilities of Breitung, Hohenbichler-Rackwitz and Tvedt built on
// them; and the importance factors of a design point. The language's SORM
// and Importance built-ins call them.
//
// Warnings ("SORM Warning: ...") and errors go to the diagnostics sink; the
// values that cannot be formed are NaN.
#pragma once

#include <string>

#include "numeric/Fnc.h"
#include "numeric/Vector.h"
#include "prob/Vjar.h"

struct SORMResult {
    double beta;
    double pfBreitung, pfHohenbichler, pfTvedt;
    dVector curvatures;   // the n - 1 principal curvatures, ascending
    int evaluations = 0;  // calls of G
};

// The three formulas on given curvatures, each NaN where it cannot be
// evaluated; failed names the formulas that could not, and why (empty when
// all could).
struct SORMProbabilities {
    double breitung, hohenbichler, tvedt;
    std::string failed;
};
SORMProbabilities sormProbabilities(double beta, const dVector& kappa);

// SORM at the design point y with reliability index beta, as iHLRF found them
// on V and G. The Hessian of G(x_from_y(y)) is formed by central differences;
// a curvature is positive where the surface bends away from the origin.
SORMResult SORM(Vjar& V, Fnc& G, const dVector& y, double beta);

// alpha_i^2 with alpha = y/|y|: the importance factors, summing to 1; zeros
// for y = 0.
dVector importanceFactors(const dVector& y);
