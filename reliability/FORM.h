// The first-order reliability method: the design point of a limit-state
// function over a variable jar, found in standard normal space by the
// improved Hasofer-Lind-Rackwitz-Fiessler iteration (the HLRF direction with
// an Armijo line search on a merit function, so that every step lowers the
// merit). The language's iHLRF built-in calls it and fills a FORMsol record.
//
// Messages go to the Console and the iteration carries on.
#pragma once

#include "numeric/Fnc.h"
#include "numeric/Vector.h"
#include "prob/Vjar.h"

// Searches from x0 (physical space) the point of G = 0 nearest to the origin
// of y-space. tol <= 0 means 0.002, maxit < 1 means 60. On return x and y are
// the point reached in both spaces and beta the reliability index there; the
// result is the number of completed updates. x may be the same vector as x0.
int iHLRF(Vjar& V, Fnc& G, const dVector& x0, double tol, int maxit, dVector& x, dVector& y, double& beta);

// The gradient in y of G(x_from_y(y)); g receives the value. A zero
// gradient is reported as iHLRF reports it.
dVector LimitStateGradient(Vjar& V, Fnc& G, const dVector& y, double& g);
