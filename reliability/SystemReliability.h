// Systems of limit states over one jar: a series system fails when any
// component fails, a parallel system when all do. SystemFORM linearises
// every component at its own FORM design point and integrates the
// multinormal law of the linearised margins, with the classic bounds beside
// it; SystemMonteCarlo samples the system event directly. The language's
// SystemFORM and SystemMonteCarlo built-ins call them.
#pragma once

#include <vector>

#include "numeric/Fnc.h"
#include "numeric/Vector.h"
#include "prob/RNGenerator.h"
#include "prob/Vjar.h"

enum class SystemKind { Series, Parallel };

struct SystemResult {
    double pf = 0.0;     // of the linearised system
    double lower = 0.0;  // bounds: Ditlevsen's (series), or min / product (parallel)
    double upper = 0.0;
    dVector betas;  // the components' FORM indices
    dMatrix rho;    // alpha_i . alpha_j
};

// The linearised system of components g_i = beta_i - alpha_i . y, with
// rho(i, j) = alpha_i . alpha_j: pf from the multinormal integral, and the
// bounds. Ditlevsen's bounds take the components in order of decreasing pf;
// the product lower bound of a parallel system holds only where every
// correlation is non-negative, and is 0 otherwise.
void LinearisedSystem(const dVector& betas, const dMatrix& rho, SystemKind kind, SystemResult& out);

// iHLRF for every component from the jar's mean point (tolerance 1e-4, 100
// iterations, its messages as it writes them), then LinearisedSystem with
// the unit normals alpha_i = -grad_y g_i / |grad_y g_i| at the design points.
void SystemFORM(Vjar& V, const std::vector<Fnc*>& Gs, SystemKind kind, SystemResult& out);

// Crude Monte Carlo of the system's failure indicator with MonteCarlo's
// generator use and stopping rule (see Simulation.h): each sample draws one
// point of V, evaluates every component at it in order, and counts a
// failure when any (series) or all (parallel) values are <= 0. The points
// go through the point evaluator in force, in sample order, as MonteCarlo's
// do. Arguments and result as for MonteCarlo; mean is the estimate of pf.
int SystemMonteCarlo(const std::vector<Fnc*>& Gs, SystemKind kind, Vjar& V, RNGenerator& R, int& N,
                     double& cov, double& mean, double& stdv);
