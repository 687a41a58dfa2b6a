#include "reliability/SORM.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "base/Diagnostics.h"
#include "numeric/LinearAlgebra.h"
#include "numeric/MathFuns.h"

static const double NaN = std::numeric_limits<double>::quiet_NaN();

// The finite-difference step in standard normal space. The jar's mapping
// goes through the normal quantile of single precision: its error is smooth
// (a few 1e-7 in y) apart from the rounding of Phi(y) near 1, which moves y
// by 1e-16/phi(y), about 1e-8 at y = 6 and 1e-5 just below the switch to the
// upper-tail forms at 7. A second difference turns a disturbance d of g
// into 4 d/h^2, so h = 0.1 keeps the curvature error from the transformation
// near 4e-5 (1e-7 in y) and below 5e-3 in the worst spot, while the
// truncation error h^2/12 g'''' stays below 1e-3 of the curvature for
// surfaces that change over a unit of y.
static const double STEP = 0.1;

namespace {

// g(y) = G(x_from_y(y)), counting the calls.
struct LimitStateInY {
    Vjar& V;
    Fnc& G;
    int calls = 0;
    double operator()(const dVector& y)
    {
        ++calls;
        return G.fnc(V.x_from_y(y));
    }
};

// An orthonormal basis whose last row is alpha: Gram-Schmidt on the unit
// vectors, starting with alpha, dropping the one closest to alpha.
dMatrix rotationTo(const dVector& alpha)
{
    int n = alpha.size;
    int skip = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(alpha[i]) > std::fabs(alpha[skip])) skip = i;
    dMatrix R(n, n);
    for (int j = 0; j < n; ++j) R(n - 1, j) = alpha[j];
    int row = 0;
    for (int k = 0; k < n; ++k) {
        if (k == skip) continue;
        dVector v(n);
        v.zero();
        v[k] = 1.0;
        for (int pass = 0; pass < 2; ++pass) {  // twice, for orthogonality to rounding
            for (int r = -1; r < row; ++r) {
                int rr = r < 0 ? n - 1 : r;
                double c = 0.0;
                for (int j = 0; j < n; ++j) c += R(rr, j) * v[j];
                for (int j = 0; j < n; ++j) v[j] -= c * R(rr, j);
            }
        }
        double len = norm2(v);
        for (int j = 0; j < n; ++j) R(row, j) = v[j] / len;
        ++row;
    }
    return R;
}

// Gradient and Hessian of g at y by central differences (2 n^2 + 1 calls
// with the centre).
void differences(LimitStateInY& g, const dVector& y, double g0, dVector& grad, dMatrix& H)
{
    int n = y.size;
    double h = STEP;
    grad.init(n);
    H.init(n, n);
    dVector p = y;
    for (int i = 0; i < n; ++i) {
        p[i] = y[i] + h;
        double up = g(p);
        p[i] = y[i] - h;
        double down = g(p);
        p[i] = y[i];
        grad[i] = (up - down) / (2 * h);
        H(i, i) = (up - 2 * g0 + down) / (h * h);
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            double s = 0.0;
            for (int corner = 0; corner < 4; ++corner) {
                double si = corner & 1 ? -1.0 : 1.0, sj = corner & 2 ? -1.0 : 1.0;
                p[i] = y[i] + si * h;
                p[j] = y[j] + sj * h;
                s += si * sj * g(p);
            }
            p[i] = y[i];
            p[j] = y[j];
            H(i, j) = H(j, i) = s / (4 * h * h);
        }
}

SORMResult notANumber(int n)
{
    SORMResult r{NaN, NaN, NaN, NaN, dVector(n > 1 ? n - 1 : 0), 0};
    for (int i = 0; i < r.curvatures.size; ++i) r.curvatures[i] = NaN;
    return r;
}

}  // namespace

// Breitung (J. Eng. Mech. 110, 1984), Hohenbichler and Rackwitz (J. Eng.
// Mech. 114, 1988) and Tvedt's three-term formula (J. Eng. Mech. 116, 1990):
// A1 = Phi(-b) P(b), A2 = (b Phi(-b) - phi(b)) (P(b) - P(b + 1)),
// A3 = (b + 1)(b Phi(-b) - phi(b)) (P(b) - Re P(b + i)), with
// P(t) = prod (1 + t k)^(-1/2).
SORMProbabilities sormProbabilities(double beta, const dVector& kappa)
{
    double Phi = NormalLowerTail(-beta), phi = NormalPDF(beta);
    double ratio = phi / Phi;
    double pb = 1.0, pb1 = 1.0, phr = 1.0;
    std::complex<double> pbi = 1.0;
    bool breitungOk = true, tvedtShift = true, hohenbichlerOk = true;
    for (int i = 0; i < kappa.size; ++i) {
        double k = kappa[i];
        if (!(1.0 + beta * k > 0)) breitungOk = false;
        if (!(1.0 + (beta + 1.0) * k > 0)) tvedtShift = false;
        if (!(1.0 + ratio * k > 0)) hohenbichlerOk = false;
        if (breitungOk) pb /= std::sqrt(1.0 + beta * k);
        if (tvedtShift) pb1 /= std::sqrt(1.0 + (beta + 1.0) * k);
        if (hohenbichlerOk) phr /= std::sqrt(1.0 + ratio * k);
        pbi /= std::sqrt(std::complex<double>(1.0 + beta * k, k));
    }
    SORMProbabilities r{NaN, NaN, NaN, ""};
    auto fail = [&r](const char* what) {
        r.failed += r.failed.empty() ? "" : "; ";
        r.failed += what;
    };
    if (breitungOk) {
        r.breitung = Phi * pb;
    } else {
        fail("Breitung and Tvedt not evaluated (a factor 1 + beta*kappa is not positive)");
    }
    if (hohenbichlerOk)
        r.hohenbichler = Phi * phr;
    else
        fail("Hohenbichler-Rackwitz not evaluated (a factor 1 + phi(beta)/Phi(-beta)*kappa is not positive)");
    if (breitungOk) {
        double c = beta * Phi - phi;
        double t = Phi * pb;
        if (tvedtShift) t += c * (pb - pb1) + (beta + 1.0) * c * (pb - pbi.real());
        if (!tvedtShift)
            fail("Tvedt not evaluated (a factor 1 + (beta+1)*kappa is not positive)");
        else if (!(t >= 0))
            fail("Tvedt not evaluated (its sum is negative)");
        else
            r.tvedt = t;
    }
    return r;
}

SORMResult SORM(Vjar& V, Fnc& G, const dVector& y, double beta)
{
    int n = V.total;
    if (y.size != n) {
        LibraryError("SORM Error: the FORM result has %d variables, the jar %d.\n", y.size, n);
        return notANumber(n);
    }
    if (std::isnan(beta)) {
        LibraryError("SORM Error: the FORM result has no reliability index (beta is NaN).\n");
        return notANumber(n);
    }
    LimitStateInY g{V, G};
    double g0 = g(y);
    ++g.calls;
    double gMean = G.fnc(V.mean());
    if (std::fabs(g0) > 1e-3 * std::fabs(gMean))
        LibraryWarning("SORM Warning: the design point is not on the limit state (G = %g)\n", g0);

    dVector grad;
    dMatrix H;
    differences(g, y, g0, grad, H);
    double gn = norm2(grad);
    SORMResult r = notANumber(n);
    r.beta = beta;
    if (!(gn > 0) || !std::isfinite(gn)) {
        LibraryError("SORM Error: %s\n", "gradient of G(y) is zero at the design point.");
        r.evaluations = g.calls;
        return r;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!std::isfinite(H(i, j))) {
                LibraryError("SORM Error: %s\n", "G is not a finite number near the design point.");
                r.evaluations = g.calls;
                return r;
            }
    // alpha = y/beta points from the origin to the design point along -grad;
    // at beta = 0 only the gradient tells the direction.
    dVector alpha = beta != 0 ? y / beta : grad / -gn;
    dMatrix R = rotationTo(alpha / norm2(alpha));
    // A = R H R^T / |grad|, its leading (n - 1) block.
    int m = n - 1;
    dMatrix A(m > 0 ? m : 0, m > 0 ? m : 0);
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b) {
            double s = 0.0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) s += R(a, i) * H(i, j) * R(b, j);
            A(a, b) = s / gn;
        }
    dVector kappa(m > 0 ? m : 0);
    if (m > 0) {
        dMatrix vectors;
        eigen(A, kappa, vectors);
        std::sort(kappa.data, kappa.data + m);
    }
    SORMProbabilities p = sormProbabilities(beta, kappa);
    if (!p.failed.empty()) LibraryWarning("SORM Warning: %s\n", p.failed.c_str());
    r.pfBreitung = p.breitung;
    r.pfHohenbichler = p.hohenbichler;
    r.pfTvedt = p.tvedt;
    r.curvatures = kappa;
    r.evaluations = g.calls;
    return r;
}

dVector importanceFactors(const dVector& y)
{
    dVector a(y.size);
    double yy = dot(y, y);
    for (int i = 0; i < y.size; ++i) a[i] = yy > 0 ? y[i] * y[i] / yy : 0.0;
    return a;
}
