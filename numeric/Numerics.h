// Iterative methods over function objects: Simpson and Romberg integration,
// integration over a box (multiSimpson), Neville interpolation, a safeguarded
// Newton root finder, a steepest-descent minimiser and a constrained
// minimiser by feasible directions. The script's Integrator, Simpson,
// Romberg, RootFinder, Newton, Brent and Minimizer call them; the variable
// sets call multiSimpson.
//
// Failures are reported on the Console ("Error in << routine >>:") and the
// routine goes on or returns its last estimate; nothing stops the program.
// Simpson and Romberg keep their stage state in module storage, so an
// integrand must not itself start a Simpson or Romberg integration;
// multiSimpson keeps it on the stack and may nest.
#pragma once

#include "numeric/Fnc.h"
#include "numeric/Vector.h"

// Writes "Error in << routine >>:" and "  error message: message" on the Console.
void NumericsErrorReport(const char* routine, const char* message);

// Neville's algorithm through (xa[i], ya[i]), i = 1 .. n (arrays addressed
// from 1); *y the value at x, *dy the last correction (an error estimate).
void polint(const double* xa, const double* ya, int n, double x, double* y, double* dy);
// The j-th refinement (j = 1, 2, ...) of the trapezoid rule on [a, b].
double trapezoidRefinement(Fnc& f, double a, double b, int j);
// The j-th refinement of the open midpoint rule (f never evaluated at a or b;
// stage j adds 3^(j-1) points).
double midpointRefinement(Fnc& f, double a, double b, int j);
// Integral of f.fnc(double) over [a, b] to relative accuracy eps.
double Simpson(Fnc& f, double a, double b, double eps);
double Romberg(Fnc& f, double a, double b, double eps);
// Integral of F.fnc(dVector) over the box: box is n x 2 (row k holds the
// lower and upper limit of dimension k); a dimension whose flag is non-zero
// is held at its upper limit instead of integrated.
double multiSimpson(int n, Fnc& F, const dMatrix& box, const iVector& flags, double eps);

// Root of f in [x1, x2] by Newton's method safeguarded by bisection
// (f.fnc and f.dfnc of a double); xacc <= 0 means 0.0001.
double NewtonRaphson(Fnc& f, double x1, double x2, double xacc);

// Minimises F (fnc and dfnc of a dVector) from x0 by steepest descent with an
// Armijo step beta^q; *maxit is the iteration limit. x receives the
// minimiser; returns F there.
double steepestDescentMinimize(Fnc& F, const dVector& x0, double tol, int* maxit, double alpha, double beta,
                               dVector& x);
// Minimises F[0] subject to F[j](x) <= 0, j = 1 .. m, by a method of feasible
// directions (Polak): the direction from a quadratic sub-problem, by one
// linear system (solver 0) or a conditional-gradient iteration (otherwise).
// *maxit is the limit on entry and the iterations done on return. With m = 0
// it is an unconstrained minimiser (the constraint maximum is taken as 0).
double constrainedMinimize(Fnc* const* F, int m, const dVector& x0, double tol, int* maxit, int solver, double alpha,
                           double beta, double gamma, dVector& x);
// The direction sub-problem: fval holds f0 .. fm, column j of A (n x (m + 1))
// the gradient of fj; d receives the direction; returns theta.
double directionByKKT(int n, int m, const dVector& fval, const dMatrix& A, double psiPlus, double gamma, dVector& d);
double directionByHull(int n, int m, const dVector& fval, const dMatrix& A, double psiPlus, double gamma,
                       dVector& d);
// The largest of fval[1 .. m]; 0 when m < 1.
double maxConstraint(const dVector& fval, int m);
