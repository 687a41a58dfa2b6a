// Newton's method kept inside a bracket by bisection (rtsafe of Numerical
// Recipes), shared by the inversion of a variable's distribution function and
// the inverse Rosenblatt transformation of a joint density.
#pragma once

#include <cmath>

// The root of g in [x1, x2] with g' = dg: a Newton step where it stays in
// the bracket and at least halves the step, else bisection; done when a step
// is below xacc or changes nothing. notBracketed runs when g(x1) and g(x2)
// have the same sign (the search goes on), exhausted after maxIterations;
// the last point is returned.
template <class G, class DG, class R1, class R2>
double safeguardedNewton(G&& g, DG&& dg, double x1, double x2, double xacc, int maxIterations,
                         R1&& notBracketed, R2&& exhausted)
{
    double fl = g(x1), fh = g(x2);
    if (fl * fh > 0) notBracketed();
    double xl = x1, xh = x2;
    if (!(fl < 0)) {
        xl = x2;
        xh = x1;
    }
    double r = 0.5 * (x1 + x2);
    double dxold = std::fabs(x2 - x1), dx = dxold;
    double f = g(r), df = dg(r);
    for (int j = 1; j <= maxIterations; ++j) {
        if (((r - xh) * df - f) * ((r - xl) * df - f) >= 0 || std::fabs(2.0 * f) > std::fabs(dxold * df)) {
            dxold = dx;
            dx = 0.5 * (xh - xl);
            r = xl + dx;
            if (r == xl) return r;
        } else {
            dxold = dx;
            dx = f / df;
            double t = r;
            r -= dx;
            if (r == t) return r;
        }
        if (std::fabs(dx) < xacc) return r;
        f = g(r);
        df = dg(r);
        if (f < 0)
            xl = r;
        else
            xh = r;
    }
    exhausted();
    return r;
}
