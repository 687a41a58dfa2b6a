// Sensitivities of the FORM reliability index and a FORM search from many
// starts. Both build on the design point of iHLRF; the language's
// Sensitivity, SensitivityPar and FORMstarts built-ins call them.
#pragma once

#include "numeric/Fnc.h"
#include "numeric/Vector.h"
#include "prob/Vjar.h"

// d beta / d theta for every distribution parameter theta of every entry of
// V (jar order, each entry's parameter order), at the design point x of
// index beta: alpha . d y(x; theta) / d theta, the derivative of the jar's
// transformation at fixed x projected on alpha = -grad_y G / |grad_y G|
// (first-order optimality makes this the whole derivative of beta). A
// parameter taken from another component by a link gives 0.
dVector Sensitivity(Vjar& V, Fnc& G, const dVector& x);

// d beta / d p_k for every element of G's parameter vector p:
// (dG/dp_k) / |grad_y G| at the design point x.
dVector SensitivityPar(Vjar& V, Fnc& G, const dVector& x);

// iHLRF from each row of starts (physical space); the result is that of the
// converged run of smallest beta, or the last run's when none converges (with
// its warning). When converged runs differ by more than 1e-3 in beta, one
// "FORM Warning: N design points found, beta = ..." line lists the distinct
// values ascending. Returns the chosen run's iteration count.
int FORMstarts(Vjar& V, Fnc& G, const dMatrix& starts, double tol, int maxit, dVector& x, dVector& y,
               double& beta);
