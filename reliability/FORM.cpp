#include "reliability/FORM.h"

#include <cmath>

#include "base/Diagnostics.h"
#include "numeric/MathFuns.h"

static double evalLimitState(Vjar& V, Fnc& G, const dVector& y)
{
    dVector x = V.x_from_y(y);
    return G.fnc(x);
}

// The gradient in y is the transposed Jacobian of the jar's mapping times
// the gradient in x; J(j, i) = dx_j/dy_i.
static void limitStateAndGradient(Vjar& V, Fnc& G, const dVector& y, double& g, dVector& grad, double& gg)
{
    dVector x = V.x_from_y(y);
    g = G.fnc(x);
    dVector gx = G.dfnc(x);
    dMatrix J = V.dx_dy(y);
    int n = y.size;
    grad.init(n);
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int j = 0; j < n; ++j) s += J(j, i) * gx[j];
        grad.data[i] = s;
    }
    gg = dot(grad, grad);
}

static void evalLimitStateAndGradient(Vjar& V, Fnc& G, const dVector& y, double& g, dVector& grad, double& gg)
{
    limitStateAndGradient(V, G, y, g, grad, gg);
    // Written as a negated comparison so that NaN is caught as well.
    if (!(gg > 0.0)) LibraryError("iHLRF Error: %s\n", "gradient of G(y) is zero.");
}

// The penalty c of the merit m(y) = 0.5 |y|^2 + c |G(y)|: large enough that
// the HLRF direction d descends the merit. Near the surface (|g| <= gTol) the
// second bound would blow up and is dropped.
static double meritPenalty(const dVector& y, double yy, double g, double gg, const dVector& d, double gTol)
{
    double c1 = std::sqrt(yy / gg + 1e-10);
    double c2 = std::fabs(g) > gTol ? 0.5 * std::pow(norm2(y + d), 2.0) / std::fabs(g) : 0.0;
    return std::fmax(c1, c2);
}

// Armijo's rule on the merit: the full step first, then up to ten halvings,
// each accepted when the merit falls by at least a quarter of what its slope
// promises. When none is accepted the shortest step is taken all the same.
static void armijoStep(Vjar& V, Fnc& G, dVector& y, double g, const dVector& grad, const dVector& d, double c)
{
    double s = MathFuns::fsign(g);
    double slope = dot(d, grad) * s * c + dot(d, y);
    double m0 = std::fabs(g) * c + 0.5 * dot(y, y);
    dVector y1 = y + d;
    double g1 = evalLimitState(V, G, y1);
    if (std::fabs(g1) * c + 0.5 * dot(y1, y1) - m0 > 0.25 * slope) {
        for (int k = 1; k <= 10; ++k) {
            double lambda = std::pow(0.5, k);
            y1 = y + d * lambda;
            g1 = evalLimitState(V, G, y1);
            if (std::fabs(g1) * c + 0.5 * dot(y1, y1) - m0 <= 0.25 * lambda * slope + 1e-10) break;
        }
    }
    y = y1;
}

// Beyond |y| = 37.5 the standard normal tail is below the smallest normal
// double: the transformation stays at its last point there and gives no
// gradient. A step that would carry a coordinate out of that box (on a
// strongly curved limit state the first HLRF step can overshoot by far) is
// shortened, in its own direction, to the box's face. Steps inside, and
// coordinates already outside, are left as they are.
static constexpr double Y_BOUND = 37.5;

static dVector stepWithinBounds(const dVector& y, const dVector& d)
{
    double t = 1.0;
    for (int i = 0; i < y.size; ++i) {
        double end = y[i] + d[i];
        if (std::fabs(y[i]) <= Y_BOUND && std::fabs(end) > Y_BOUND)
            t = std::fmin(t, (std::copysign(Y_BOUND, end) - y[i]) / d[i]);
    }
    return t < 1.0 ? d * t : d;
}

int iHLRF(Vjar& V, Fnc& G, const dVector& x0, double tol, int maxit, dVector& x, dVector& y, double& beta)
{
    if (tol <= 0) tol = 0.002;
    if (maxit < 1) maxit = 60;
    dVector yk = V.y_from_x(x0);
    double g = 0.0, gg = 0.0;
    dVector grad;
    limitStateAndGradient(V, G, yk, g, grad, gg);
    // A limit state that is NaN or infinite where the search starts gives it
    // no direction at all: one report, and no index.
    if (!std::isfinite(g)) {
        LibraryError("iHLRF Error: G is not a finite number at the start point.\n");
        x = V.x_from_y(yk);
        y = yk;
        beta = std::nan("");
        return 0;
    }
    if (!(gg > 0.0)) LibraryError("iHLRF Error: %s\n", "gradient of G(y) is zero.");
    double gTol = std::sqrt(gg) * tol;

    double gy = 0.0;
    int k = 0;
    while (k < maxit) {
        double yy = dot(yk, yk);
        gy = dot(grad, yk);
        // The HLRF step: to the projection of the origin onto the surface
        // linearised at yk.
        dVector d = grad * ((gy - g) / gg) - yk;
        double dn = norm2(d);
        if (dn < tol || std::isnan(dn)) break;
        d = stepWithinBounds(yk, d);
        double c = meritPenalty(yk, yy, g, gg, d, gTol);
        armijoStep(V, G, yk, g, grad, d, c);
        evalLimitStateAndGradient(V, G, yk, g, grad, gg);
        ++k;
    }
    x = V.x_from_y(yk);
    y = yk;
    // After a converged pass gy and gg belong to the same point; at the
    // iteration limit gy is that of the point before the last update.
    beta = -gy / std::sqrt(gg);
    if (k == maxit) LibraryWarning("iHLRF Warning: iteration exeeds limit. max =%3d\n", maxit);
    return k;
}

dVector LimitStateGradient(Vjar& V, Fnc& G, const dVector& y, double& g)
{
    dVector grad;
    double gg = 0.0;
    evalLimitStateAndGradient(V, G, y, g, grad, gg);
    return grad;
}
