// The abstract function object through which the library evaluates functions
// it does not know: integrands, root-finding and minimisation targets, limit
// states, script-defined densities. The script-side wrapper implements it; a
// test may implement it over a lambda.
//
// An evaluation may run a script function that raises a run-time error, which
// unwinds through the library: nothing here is noexcept, and callers keep
// their storage in dVector / dMatrix.
#pragma once

#include "numeric/Vector.h"

class Fnc {
public:
    dVector par;  // the parameters the function receives

    Fnc() = default;
    Fnc(const Fnc&) = default;
    Fnc& operator=(const Fnc&) = default;
    virtual ~Fnc() = default;

    virtual void set_par(const dVector& p) { par = p; }
    // Value, first and second derivative at a number. Without their own
    // derivative functions, implementations use the numerical fallbacks.
    virtual double fnc(double x) = 0;
    virtual double dfnc(double x) { return numericDerivative(x); }
    virtual double Hfnc(double x) { return numericSecondDerivative(x); }
    // A second function of one number that the implementation supplies.
    virtual double argfnc(double x) = 0;
    // Value, gradient and Hessian at a vector.
    virtual double fnc(const dVector& x) = 0;
    virtual dVector dfnc(const dVector& x) { return numericGradient(x); }
    virtual dMatrix Hfnc(const dVector& x) { return numericHessian(x); }

    // Forward differences with the step h(v) = |v|·1e-4, at least 1e-7, and
    // negative for v < 0 (so the step moves away from zero).
    static double differenceStep(double v);
    // (fnc(x + h) - fnc(x)) / h, fnc(x + h) evaluated first.
    double numericDerivative(double x);
    // The same difference of dfnc(double).
    double numericSecondDerivative(double x);
    // g_i = (fnc(x + h_i e_i) - fnc(x)) / h_i; fnc(x) is evaluated anew for
    // every i (2n evaluations), the shifted point first.
    dVector numericGradient(const dVector& x);
    // Column j: (dfnc(x + h_j e_j) - dfnc(x)) / h_j, with dfnc(x) taken once.
    dMatrix numericHessian(const dVector& x);
};
