// The stage of the trapezoid rule that Simpson's rule refines, shared by the
// one-dimensional integration of a variable's density and the nested
// integration of the variable sets. Each integration (each level of a nested
// one) owns its own stage state, so an integrand may start another one.
#pragma once

struct TrapezoidStages {
    int count = 0;          // points added by the last stage
    double estimate = 0.0;  // the running trapezoid estimate

    // Stage n (called 1, 2, 3, ... in order) of the integral of f over [a, b].
    template <class F>
    double stage(F& f, double a, double b, int n)
    {
        if (n == 1) {
            count = 1;
            estimate = 0.5 * (b - a) * (f(a) + f(b));
            return estimate;
        }
        double step = (b - a) / count;
        double x = a + 0.5 * step, sum = 0.0;
        for (int i = 0; i < count; ++i, x += step) sum += f(x);
        count *= 2;
        estimate = 0.5 * (estimate + step * sum);
        return estimate;
    }
};
