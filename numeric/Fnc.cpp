/*
 * Estimates derivatives by forward differences for functions that give no formula of their own.
 * The vector forms shift one coordinate at a time in a copy of the point. The second-order forms
 * take differences of dfnc, which by default falls back to the first-order ones here.
 */
#include "numeric/Fnc.h"

#include <cmath>

double Fnc::differenceStep(double v)
{
    // For v = -2 the step is -2e-4; for v = 0 the floor gives 1e-7.
    double h = std::fabs(v) * 1e-4;
    if (h < 1e-7) h = 1e-7;
    return v < 0 ? -h : h;
}

double Fnc::numericDerivative(double x)
{
    double h = differenceStep(x);
    double shifted = fnc(x + h);
    return (shifted - fnc(x)) / h;
}

double Fnc::numericSecondDerivative(double x)
{
    double h = differenceStep(x);
    double shifted = dfnc(x + h);
    return (shifted - dfnc(x)) / h;
}

dVector Fnc::numericGradient(const dVector& x)
{
    dVector g(x.size);
    dVector shifted(x);
    for (int i = 0; i < x.size && i < shifted.size && i < g.size; i++) {
        double h = differenceStep(x.data[i]);
        shifted.data[i] = x.data[i] + h;
        double up = fnc(shifted);
        // Put back, so that the next quotient moves one coordinate only.
        shifted.data[i] = x.data[i];
        g.data[i] = (up - fnc(x)) / h;
    }
    return g;
}

dMatrix Fnc::numericHessian(const dVector& x)
{
    int n = x.size;
    dMatrix H(n, n);
    dVector g0 = dfnc(x);
    dVector shifted(x);
    for (int j = 0; j < n && j < shifted.size && H.rows == n; j++) {
        double h = differenceStep(x.data[j]);
        shifted.data[j] = x.data[j] + h;
        dVector g1 = dfnc(shifted);
        shifted.data[j] = x.data[j];
        for (int i = 0; i < n; i++) H.data[i][j] = (g1[i] - g0[i]) / h;
    }
    return H;
}
