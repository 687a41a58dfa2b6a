// The Nataf set: n random variables of any laws, joined by the Pearson
// correlation of their physical values through a Gaussian copula. Each
// x_i = F_i^-1(Phi(z_i)) with z ~ N(0, R0); R0, the correlation of the
// underlying normals, is solved pair by pair from the Nataf integral equation
// (Gauss-Hermite quadrature to 1e-8, a safeguarded root search), and factored
// once, R0 = L L^T, so that z = L u with u independent standard normals.
// Behind the script's Vars.init("Nataf", n, vars, rho); the jar and the
// reliability methods use it through the Vars operations.
#pragma once

#include <vector>

#include "numeric/Vector.h"
#include "prob/Var.h"
#include "prob/Vars.h"

class Nataf : public Vars {
public:
    dMatrix rho0;  // the normal correlation R0
    dMatrix L;     // its Cholesky factor

    explicit Nataf(int n);

    // The marginals (n of them, not owned: the caller keeps them alive for
    // the set's life) and the Pearson correlation R (n x n) of x. A pair that
    // no normal correlation reaches, or an R0 that is not positive definite,
    // is reported; the result is then false and the set must not be used.
    bool define(const std::vector<Var*>& marginals, const dMatrix& R);

    // The parameters are those of the marginals: a report, nothing changes.
    void set_par(const dVector& p) override;
    double pdf(const dVector& x) override;
    // Phi_n(z; R0) at z_i = Phi^-1(F_i(x_i)), by the nested Simpson rule of
    // Multinormals (for small n).
    double cdf(const dVector& x) override;
    dVector mean() override;
    dVector stdv() override;
    dVector y_from_x(const dVector& x) override;
    dVector x_from_y(const dVector& y) override;
    dMatrix dx_dy(const dVector& y) override;
    dVector random(RNGenerator& g) override;

private:
    std::vector<Var*> vars;
    Multinormals normal;  // N(0, R0), for cdf
};

// The normal correlation rho0 under which the laws of a and b have the
// Pearson correlation rho; NaN when rho lies outside what they can reach.
double natafCorrelation(Var& a, Var& b, double rho);
