#include "prob/Nataf.h"

#include <cmath>

#include "base/Diagnostics.h"
#include "numeric/LinearAlgebra.h"
#include "numeric/MathFuns.h"
#include "prob/RNGenerator.h"

namespace {

// Gauss-Hermite nodes and weights for the standard normal weight, by the
// eigenvalues of the Jacobi matrix of the probabilists' Hermite polynomials
// (Golub and Welsch, Math. Comp. 23, 1969). 64 nodes integrate polynomials to
// degree 127 exactly; the transformed variables are smooth functions of z
// whose growth (up to exp(z) for a lognormal of zeta 1) the rule follows to
// far below 1e-8. Nodes (and pairs of nodes) beyond a radius of 8 carry a
// mass of e^-32 and are left out: every transformation then stays where all
// the laws' quantiles are defined (beyond it some end the process), since
// |r0 z1 + s z2| <= |(z1, z2)| for r0^2 + s^2 = 1.
constexpr double RADIUS2 = 64.0;

struct GaussHermite {
    static constexpr int N = 64;
    dVector z, w;
    GaussHermite() : z(N), w(N)
    {
        dMatrix J(N, N);
        J.zero();
        for (int k = 1; k < N; ++k) J(k - 1, k) = J(k, k - 1) = std::sqrt(static_cast<double>(k));
        dMatrix vectors;
        eigen(J, z, vectors);
        for (int k = 0; k < N; ++k) w[k] = vectors(0, k) * vectors(0, k);
    }
};

const GaussHermite& rule()
{
    static const GaussHermite r;
    return r;
}

// Centred values of one marginal at the nodes, with the mean and standard
// deviation the rule gives: the same rule then normalises the covariance, so
// that its own error (and that of the single-precision normal quantile)
// cancels from the correlation, and rho0 = 1 gives rho = 1 for equal laws.
struct Moments {
    dVector centred;
    double mean = 0.0, sd = 0.0;
    explicit Moments(Var& v)
    {
        const GaussHermite& q = rule();
        centred.init(q.N);
        for (int a = 0; a < q.N; ++a) centred[a] = q.z[a] * q.z[a] <= RADIUS2 ? v.x_from_y(q.z[a]) : 0.0;
        for (int a = 0; a < q.N; ++a)
            if (q.z[a] * q.z[a] <= RADIUS2) mean += q.w[a] * centred[a];
        double var = 0.0;
        for (int a = 0; a < q.N; ++a) {
            if (q.z[a] * q.z[a] > RADIUS2) continue;
            centred[a] -= mean;
            var += q.w[a] * centred[a] * centred[a];
        }
        sd = std::sqrt(var);
    }
};

// The Pearson correlation of a and b under the normal correlation r0:
// z2 = r0 z1 + sqrt(1 - r0^2) w with z1, w independent, a product rule.
double pearson(const Moments& ma, Var& b, const Moments& mb, double r0)
{
    const GaussHermite& q = rule();
    double s = std::sqrt(std::fmax(0.0, 1.0 - r0 * r0)), cov = 0.0;
    for (int i = 0; i < q.N; ++i) {
        double zi2 = q.z[i] * q.z[i];
        if (zi2 > RADIUS2) continue;
        double inner = 0.0;
        if (s == 0.0) {
            inner = b.x_from_y(r0 * q.z[i]) - mb.mean;
        } else {
            for (int k = 0; k < q.N; ++k)
                if (zi2 + q.z[k] * q.z[k] <= RADIUS2)
                    inner += q.w[k] * (b.x_from_y(r0 * q.z[i] + s * q.z[k]) - mb.mean);
        }
        cov += q.w[i] * ma.centred[i] * inner;
    }
    return cov / (ma.sd * mb.sd);
}

// Cholesky factor of a symmetric matrix; false when a pivot is not positive.
bool cholesky(const dMatrix& A, dMatrix& L)
{
    int n = A.rows;
    L.init(n, n);
    L.zero();
    for (int j = 0; j < n; ++j) {
        double d = A(j, j);
        for (int k = 0; k < j; ++k) d -= L(j, k) * L(j, k);
        if (!(d > 1e-12)) return false;
        L(j, j) = std::sqrt(d);
        for (int i = j + 1; i < n; ++i) {
            double s = A(i, j);
            for (int k = 0; k < j; ++k) s -= L(i, k) * L(j, k);
            L(i, j) = s / L(j, j);
        }
    }
    return true;
}

}  // namespace

// rho(r0) increases with r0 from its value at -1 to that at 1 (Liu and Der
// Kiureghian, Prob. Eng. Mech. 1, 1986); the root is bracketed there and
// found by regula falsi with the Illinois modification, which keeps the
// bracket and converges superlinearly.
double natafCorrelation(Var& a, Var& b, double rho)
{
    if (rho == 0.0) return 0.0;
    Moments ma(a), mb(b);
    double lo = -1.0, hi = 1.0;
    double flo = pearson(ma, b, mb, lo) - rho, fhi = pearson(ma, b, mb, hi) - rho;
    const double reach = 1e-10;
    if (flo > reach || fhi < -reach) return std::nan("");
    if (flo >= 0) return lo;
    if (fhi <= 0) return hi;
    int side = 0;
    double r0 = rho;
    for (int it = 0; it < 100; ++it) {
        r0 = (lo * fhi - hi * flo) / (fhi - flo);
        double f = pearson(ma, b, mb, r0) - rho;
        if (std::fabs(f) < 1e-12 || hi - lo < 1e-14) break;
        if (f < 0) {
            lo = r0, flo = f;
            if (side == -1) fhi /= 2;
            side = -1;
        } else {
            hi = r0, fhi = f;
            if (side == 1) flo /= 2;
            side = 1;
        }
    }
    return r0;
}

Nataf::Nataf(int n) : Vars(n), normal(n)
{
    typeId = VARS_NATAF;
}

bool Nataf::define(const std::vector<Var*>& marginals, const dMatrix& R)
{
    vars = marginals;
    int n = size;
    rho0.init(n, n);
    for (int i = 0; i < n; ++i) {
        rho0(i, i) = 1.0;
        for (int j = i + 1; j < n; ++j) {
            double r0 = natafCorrelation(*vars[i], *vars[j], R(i, j));
            if (std::isnan(r0)) {
                LibraryError("Nataf: correlation %g of variables %d and %d cannot be reached by their laws\n",
                             R(i, j), i + 1, j + 1);
                return false;
            }
            rho0(i, j) = rho0(j, i) = r0;
        }
    }
    if (!cholesky(rho0, L)) {
        LibraryError("Nataf: correlation matrix not positive definite\n");
        return false;
    }
    dVector p(2 * n);
    for (int i = 0; i < n; ++i) p[i] = 0.0, p[n + i] = 1.0;
    normal.define(p, rho0);
    return true;
}

void Nataf::set_par(const dVector&)
{
    LibraryError("Nataf: the parameters are those of its variables\n");
}

// z = L u, x_i = F_i^-1(Phi(z_i)).
dVector Nataf::x_from_y(const dVector& y)
{
    dVector x(size);
    for (int i = 0; i < size; ++i) {
        double z = 0.0;
        for (int j = 0; j <= i; ++j) z += L(i, j) * y[j];
        x[i] = vars[i]->x_from_y(z);
    }
    return x;
}

// u = L^-1 z by forward substitution.
dVector Nataf::y_from_x(const dVector& x)
{
    dVector u(size);
    for (int i = 0; i < size; ++i) {
        double s = vars[i]->y_from_x(x[i]);
        for (int j = 0; j < i; ++j) s -= L(i, j) * u[j];
        u[i] = s / L(i, i);
    }
    return u;
}

dMatrix Nataf::dx_dy(const dVector& y)
{
    dMatrix J(size, size);
    J.zero();
    for (int i = 0; i < size; ++i) {
        double z = 0.0;
        for (int j = 0; j <= i; ++j) z += L(i, j) * y[j];
        double d = vars[i]->dx_dy(z);
        for (int j = 0; j <= i; ++j) J(i, j) = d * L(i, j);
    }
    return J;
}

// f(x) = phi_n(z; R0) prod f_i(x_i)/phi(z_i), with z^T R0^-1 z = |u|^2 and
// |R0|^(1/2) = prod L_ii.
double Nataf::pdf(const dVector& x)
{
    double logRatio = 0.0, product = 1.0, det = 1.0;
    dVector u(size);
    for (int i = 0; i < size; ++i) {
        double z = vars[i]->y_from_x(x[i]);
        double s = z;
        for (int j = 0; j < i; ++j) s -= L(i, j) * u[j];
        u[i] = s / L(i, i);
        logRatio += 0.5 * (z * z - u[i] * u[i]);
        product *= vars[i]->pdf(x[i]);
        det *= L(i, i);
    }
    return product * std::exp(logRatio) / det;
}

double Nataf::cdf(const dVector& x)
{
    dVector z(size);
    for (int i = 0; i < size; ++i) z[i] = vars[i]->y_from_x(x[i]);
    return normal.cdf(z);
}

dVector Nataf::mean()
{
    dVector m(size);
    for (int i = 0; i < size; ++i) m[i] = vars[i]->mean();
    return m;
}

dVector Nataf::stdv()
{
    dVector s(size);
    for (int i = 0; i < size; ++i) s[i] = vars[i]->stdv();
    return s;
}

dVector Nataf::random(RNGenerator& g)
{
    dVector u = g.random(size);
    for (int j = 0; j < size; ++j) u[j] = NormalQuantile(u[j]);
    return x_from_y(u);
}
