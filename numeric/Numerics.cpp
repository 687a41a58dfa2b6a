/*
 * Integrates, interpolates, finds roots and minimises for callers that hand in their function as
 * an Fnc object. The integrators pair a stage function, which halves or thirds the step and reuses
 * the points already summed, with a driver that extrapolates the stages until the estimate
 * settles; Romberg does so through polint. Stages must run in order from j = 1, since the first
 * resets the running state. Both minimisers loop over a direction, a search on the integer
 * exponent q of stepLength and a test of the step relative to the size of x. The constrained one
 * takes its direction from directionByKKT or directionByHull and judges step lengths with Trial.
 */
#include "numeric/Numerics.h"

#include <cfloat>
#include <cmath>

#include "base/Diagnostics.h"
#include "numeric/LinearAlgebra.h"

void NumericsErrorReport(const char* routine, const char* message)
{
    LibraryError("Error in << %s >>:\n  error message: %s\n", routine, message);
}

// ---------------------------------------------------------------- interpolation

// Neville's algorithm (Numerical Recipes, polint): the tableaux of
// differences c and d, walked from the abscissa nearest to x.
void polint(const double* xa, const double* ya, int n, double x, double* y, double* dy)
{
    // 33 slots serve n up to 32 because the arrays are addressed from 1, so Romberg's two-point
    // calls need no allocation.
    double cBuffer[33], dBuffer[33];
    dVector cStore, dStore;
    double* c = cBuffer;
    double* d = dBuffer;
    if (n > 32) {
        cStore.init(n + 1);
        dStore.init(n + 1);
        if (cStore.size != n + 1 || dStore.size != n + 1) return;
        c = cStore.data;
        d = dStore.data;
    }
    // ns ends as the index of the abscissa nearest to x. Starting from that ordinate keeps the
    // corrections added later small.
    int ns = 1;
    double dif = std::fabs(x - xa[1]);
    for (int i = 1; i <= n; i++) {
        double dift = std::fabs(x - xa[i]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        c[i] = ya[i];
        d[i] = ya[i];
    }
    *y = ya[ns--];
    *dy = 0.0;
    // Pass m turns c and d into the corrections that raise each m-point polynomial to m + 1
    // points, and ns picks the one nearest the middle of the tableau. With abscissas 1 and 1/9 and
    // x = 0, the start is ya[2] and the single correction is d[1] = (ya[2] - ya[1]) / 8.
    for (int m = 1; m < n; m++) {
        for (int i = 1; i <= n - m; i++) {
            double ho = xa[i] - x, hp = xa[i + m] - x;
            double w = c[i + 1] - d[i];
            double den = ho - hp;
            if (den == 0.0) NumericsErrorReport("polint", "Error");
            den = w / den;
            d[i] = hp * den;
            c[i] = ho * den;
        }
        *dy = 2 * ns < n - m ? c[ns + 1] : d[ns--];
        *y += *dy;
    }
}

// ---------------------------------------------------------------- one-dimensional integration

// The stage count and running sum of each refinement live between calls.
static int trapezoidCount;
static double trapezoidSum;
static int midpointCount;
static double midpointSum;

// Stage j > 1 adds the midpoints of the current intervals and averages them with the old sum, so
// no point is evaluated twice. f, a and b must stay the same from stage 1 on. For x^2 on [0, 1]
// stage 1 gives 0.5 and stage 2 gives 0.5 (0.5 + 0.25) = 0.375.
double trapezoidRefinement(Fnc& f, double a, double b, int j)
{
    if (j == 1) {
        trapezoidCount = 1;
        trapezoidSum = 0.5 * (b - a) * (f.fnc(a) + f.fnc(b));
        return trapezoidSum;
    }
    double del = (b - a) / trapezoidCount;
    double x = a + 0.5 * del, sum = 0.0;
    for (int k = 0; k < trapezoidCount; k++, x += del) sum += f.fnc(x);
    trapezoidSum = 0.5 * (trapezoidSum + del * sum);
    trapezoidCount *= 2;
    return trapezoidSum;
}

// Cutting each cell in three leaves its old midpoint as the midpoint of the middle third, so only
// the two outer thirds need new values; hence the alternating strides of 2 del and del. On [0, 1]
// stage 2 adds 1/6 and 5/6 to the 1/2 of stage 1. Halving the cells would lose the old points.
double midpointRefinement(Fnc& f, double a, double b, int j)
{
    if (j == 1) {
        midpointCount = 1;
        midpointSum = (b - a) * f.fnc(0.5 * (a + b));
        return midpointSum;
    }
    double del = (b - a) / (3.0 * midpointCount), ddel = del + del;
    double x = a + 0.5 * del, sum = 0.0;
    for (int k = 0; k < midpointCount; k++) {
        sum += f.fnc(x);
        x += ddel;
        sum += f.fnc(x);
        x += del;
    }
    midpointSum = (midpointSum + (b - a) * sum / midpointCount) / 3.0;
    midpointCount *= 3;
    return midpointSum;
}

// At this limit the trapezoid rule has used 2^19 + 1 points in one dimension.
static const int MAX_STAGES = 20;

double Simpson(Fnc& f, double a, double b, double eps)
{
    if (a == b) return 0.0;
    // ost has no real value until stage 2, so the s of stage 1 is meaningless, about 3e29.
    double os = -1e30, ost = -1e30, s = 0.0;
    for (int j = 1; j <= MAX_STAGES; j++) {
        double st = trapezoidRefinement(f, a, b, j);
        // Cancels the h^2 error term of the trapezoid rule, which yields Simpson's rule: stages
        // 0.5 and 0.375 for x^2 on [0, 1] give (1.5 - 0.5) / 3 = 1/3.
        s = (4.0 * st - ost) / 3.0;
        // Stage 3 is the first with two real estimates to compare. The test is <= so that an
        // integrand that is zero throughout passes with 0 <= 0.
        if (j > 2 && std::fabs(s - os) <= eps * std::fabs(os)) return s;
        os = s;
        ost = st;
    }
    NumericsErrorReport("Simpson", "Too many steps");
    return s;
}

// Romberg extrapolation of the midpoint rule: each stage divides the step by
// 3, so the error expansion in h^2 runs in powers of 1/9.
namespace {
// Passes evaluations on and keeps the largest magnitude seen, the scale of
// the integrand that rounding in the stage sums is measured against.
class MagnitudeTracker : public Fnc {
public:
    explicit MagnitudeTracker(Fnc& f) : f_(f) {}
    double fnc(double x) override
    {
        double y = f_.fnc(x);
        if (std::fabs(y) > largest) largest = std::fabs(y);
        return y;
    }
    double argfnc(double x) override { return f_.argfnc(x); }
    double fnc(const dVector& x) override { return f_.fnc(x); }
    double largest = 0.0;

private:
    Fnc& f_;
};
}  // namespace

double Romberg(Fnc& f, double a, double b, double eps)
{
    if (a == b) return 0.0;  // every stage would be 0 and never pass the relative test
    // An integral that cancels to zero (an odd integrand over a symmetric
    // interval) never passes the relative test, and the stages grow by three
    // times each: it would run for 3^19 evaluations. An extrapolation whose
    // change is down at the rounding level of the integrand's own size has
    // converged all the same.
    MagnitudeTracker tracked(f);
    // h[j] is the square of the step relative to b - a, the variable in which the error is nearly
    // linear. The last stage still writes h[j + 1], hence the extra slot; slot 0 is not used.
    double h[MAX_STAGES + 2], s[MAX_STAGES + 1];
    double ss = 0.0, dss = 0.0;
    h[1] = 1.0;
    for (int j = 1; j <= MAX_STAGES; j++) {
        s[j] = midpointRefinement(tracked, a, b, j);
        if (j >= 2) {
            // polint addresses from 1, so a pointer to element j - 2 hands it stages j - 1 and j,
            // extrapolated to step 0.
            polint(&h[j - 2], &s[j - 2], 2, 0.0, &ss, &dss);
            if (std::fabs(dss) < eps * std::fabs(ss)) return ss;
            // Both the change and the value must be this small, so an integral of ordinary size
            // still has to meet eps.
            double roundingLevel = 64 * DBL_EPSILON * std::fabs(b - a) * tracked.largest;
            if (std::fabs(dss) <= roundingLevel && std::fabs(ss) <= roundingLevel) return ss;
        }
        h[j + 1] = h[j] / 9.0;
    }
    NumericsErrorReport("Romberg", "Too many steps");
    return ss;
}

// ---------------------------------------------------------------- integration over a box

namespace {

// Simpson's rule dimension by dimension; each level keeps its own trapezoid
// stage state, so integrands may nest further integrations.
class BoxIntegral {
public:
    BoxIntegral(int n, Fnc& F, const dMatrix& box, const iVector& flags, double eps)
        : n_(n), F_(F), box_(box), flags_(flags), eps_(eps), x_(n)
    {
    }
    double dimension(int k);

private:
    // x_ is shared by all the levels: when F is called, each outer dimension has already stored
    // its coordinate, and this level overwrites only its own.
    double value(int k, double t)
    {
        x_[k] = t;
        return k == n_ - 1 ? F_.fnc(x_) : dimension(k + 1);
    }
    // count and sum belong to the calling level, so the inner integrals run by value() between two
    // points cannot disturb them.
    double trapezoidStage(int k, double lo, double hi, int j, int* count, double* sum);

    int n_;
    Fnc& F_;
    const dMatrix& box_;
    const iVector& flags_;
    double eps_;
    dVector x_;
};

double BoxIntegral::trapezoidStage(int k, double lo, double hi, int j, int* count, double* sum)
{
    if (j == 1) {
        *count = 1;
        // Held in its own statement so that the lower end is evaluated first; C++ leaves the order
        // of the operands of + open.
        double flo = value(k, lo);
        *sum = 0.5 * (hi - lo) * (flo + value(k, hi));
        return *sum;
    }
    double del = (hi - lo) / *count, t = lo + 0.5 * del, total = 0.0;
    for (int i = 0; i < *count; i++, t += del) total += value(k, t);
    *sum = 0.5 * (*sum + del * total);
    *count *= 2;
    return *sum;
}

// Integrates over dimensions k to n_ - 1 with the earlier coordinates fixed in x_. Every point
// taken here costs a full integral over the remaining dimensions: with eps below 1 an integrated
// dimension needs at least three stages, that is 5 points, so three such dimensions need at least
// 125 evaluations.
double BoxIntegral::dimension(int k)
{
    // A held dimension contributes no factor of length; its lower limit is not read.
    if (flags_[k] != 0) {
        x_[k] = box_(k, 1);
        return k == n_ - 1 ? F_.fnc(x_) : dimension(k + 1);
    }
    double lo = box_(k, 0), hi = box_(k, 1);
    if (lo == hi) return 0.0;
    int count = 0;
    double sum = 0.0, os = -1e30, ost = -1e30, s = 0.0;
    for (int j = 1; j <= MAX_STAGES; j++) {
        double st = trapezoidStage(k, lo, hi, j, &count, &sum);
        s = (4.0 * st - ost) / 3.0;
        if (std::fabs(s - os) <= eps_ * std::fabs(os)) return s;
        os = s;
        ost = st;
    }
    NumericsErrorReport("multiSimpson", "Too many steps");
    return s;
}

}  // namespace

double multiSimpson(int n, Fnc& F, const dMatrix& box, const iVector& flags, double eps)
{
    if (n < 1) return 0.0;
    BoxIntegral integral(n, F, box, flags, eps);
    return integral.dimension(0);
}

// ---------------------------------------------------------------- root finding

// Numerical Recipes' rtsafe: Newton steps while they stay inside the bracket
// and shrink fast enough, bisection otherwise.
double NewtonRaphson(Fnc& f, double x1, double x2, double xacc)
{
    if (xacc <= 0) xacc = 0.0001;
    double fl = f.fnc(x1), fh = f.fnc(x2);
    if (fl * fh > 0) NumericsErrorReport("NewtonRaphson", "Root must be bracketed");
    double xl, xh;
    // The bracket is ordered by the sign of f, not by position: where f falls from x1 to x2, xl
    // lies to the right of xh.
    if (fl < 0) {
        xl = x1;
        xh = x2;
    } else {
        xh = x1;
        xl = x2;
    }
    double rts = 0.5 * (x1 + x2), dxold = std::fabs(x2 - x1), dx = dxold;
    double fv = f.fnc(rts), df = f.dfnc(rts);
    for (int j = 1; j <= 30; j++) {
        // The product is >= 0 when the Newton point falls outside the bracket; the second test
        // rejects a step that does not at least halve the one before last. A zero slope makes the
        // product fv^2, so the division by df below is not reached. For x^2 - 2 on [1, 2], at 1.5
        // the product is -1.75 * 1.25 and 0.5 <= 3, so Newton moves to 1.4167.
        if (((rts - xh) * df - fv) * ((rts - xl) * df - fv) >= 0 || std::fabs(2.0 * fv) > std::fabs(dxold * df)) {
            dxold = dx;
            dx = 0.5 * (xh - xl);
            rts = xl + dx;
            // The step no longer changes rts in double precision, so further iterations could not
            // improve it.
            if (xl == rts) return rts;
        } else {
            dxold = dx;
            dx = fv / df;
            double previous = rts;
            rts -= dx;
            if (previous == rts) return rts;
        }
        if (std::fabs(dx) < xacc) return rts;
        fv = f.fnc(rts);
        df = f.dfnc(rts);
        if (fv < 0)
            xl = rts;
        else
            xh = rts;
    }
    NumericsErrorReport("NewtonRaphson", "Maximum number of iterations exceeded");
    return rts;
}

// ---------------------------------------------------------------- minimisation

// beta^q by repeated squaring; 1 / beta^(-q) for negative q.
static double stepLength(double beta, int q)
{
    // Each set bit of n multiplies in the matching square: for q = 5, binary 101, the result is
    // beta * beta^4. With beta below 1 a positive q shortens the step and a negative one lengthens
    // it: 0.5^-2 = 4.
    unsigned n = q < 0 ? -q : q;
    double result = 1.0, square = beta;
    while (n) {
        if (n & 1) result *= square;
        square *= square;
        n >>= 1;
    }
    return q < 0 ? 1.0 / result : result;
}

double steepestDescentMinimize(Fnc& F, const dVector& x0, double tol, int* maxit, double alpha, double beta,
                               dVector& x)
{
    x = x0;
    int k = 0;
    double f = 0.0, lambda = 1.0;
    dVector d, xn;
    do {
        k++;
        f = F.fnc(x);
        dVector g = F.dfnc(x);
        d = g * -1.0;
        // Equals -|g|^2, so subtracting alpha * lambda * gd demands a decrease proportional to the
        // step. For F = x^2 at x = 1 with alpha 0.1 and beta 0.5, the unit step reaches -1 and t =
        // 0.4 fails; q = 1 reaches 0 with t = -0.8 and is taken.
        double gd = dot(d, g);
        // Armijo's test t <= 0, from the unit step: shrink while it fails,
        // grow while it passes and keep the last step that passed.
        int q = 0;
        lambda = 1.0;
        xn = x + d;
        double t = F.fnc(xn) - alpha * lambda * gd - f;
        if (t > 0) {
            while (t > 0) {
                q++;
                lambda = stepLength(beta, q);
                xn = x + d * lambda;
                t = F.fnc(xn) - alpha * lambda * gd - f;
            }
        } else {
            while (t < 0) {
                q--;
                lambda = stepLength(beta, q);
                xn = x + d * lambda;
                t = F.fnc(xn) - alpha * lambda * gd - f;
            }
            // The loop ended on the first length that did not pass, so one step back recovers the
            // last that did.
            q++;
            lambda = stepLength(beta, q);
            xn = x + d * lambda;
        }
        x = xn;
        f = F.fnc(xn);
        lambda = stepLength(beta, q);
    } while (!(lambda * norm2(d) / norm2(x) <= tol || k >= *maxit));
    return f;
}

double maxConstraint(const dVector& fval, int m)
{
    if (m < 1) return 0.0;
    // Starts from a constraint, not from 0 or the objective in fval[0], so a strictly feasible
    // point gives a negative maximum.
    double psi = fval[1];
    for (int j = 2; j <= m; j++)
        if (fval[j] > psi) psi = fval[j];
    return psi;
}

// Finds weights mu with sum 1 that make c.mu + |A mu|^2 / 2 stationary, where c_0 = gamma psiPlus
// and c_j = psiPlus - f_j; then d = -A mu and theta is minus that value. The extra row and column
// of ones impose the sum, and mu[m + 1] is its multiplier. With m = 0 this gives mu[0] = 1, d = -g
// and theta = -|g|^2 / 2.
double directionByKKT(int n, int m, const dVector& fval, const dMatrix& A, double psiPlus, double gamma, dVector& d)
{
    int N = m + 2;
    dMatrix Q(N, N);
    dVector mu(N);
    iVector indx(N);
    if (Q.rows != N || mu.size != N || indx.size != N) return 0.0;
    for (int i = 0; i <= m; i++)
        for (int j = 0; j <= m; j++) {
            double sum = 0.0;
            for (int k = 0; k < n; k++) sum += A.data[k][i] * A.data[k][j];
            Q.data[i][j] = sum;
        }
    for (int j = 0; j <= m; j++) Q.data[m + 1][j] = Q.data[j][m + 1] = 1.0;
    Q.data[m + 1][m + 1] = 0.0;
    mu[0] = -gamma * psiPlus;
    for (int j = 1; j <= m; j++) mu[j] = fval[j] - psiPlus;
    mu[m + 1] = 1.0;
    double sign;
    luDecompose(Q.data, N, indx.data, &sign);
    // mu goes in as the right-hand side -c with the sum 1 and comes back as the weights.
    luSolve(Q.data, N, indx.data, mu.data);

    d.init(n);
    d.zero();
    for (int j = 0; j <= m; j++)
        for (int k = 0; k < n; k++) d.data[k] -= mu[j] * A.data[k][j];
    double theta = -0.5 * dot(d, d) - mu[0] * gamma * psiPlus;
    for (int j = 1; j <= m; j++) theta -= mu[j] * (psiPlus - fval[j]);
    return theta;
}

// The minimum-norm point of the convex hull of p_j = (c_j, g_j) by a
// conditional-gradient (Frank-Wolfe) iteration with exact line search.
double directionByHull(int n, int m, const dVector& fval, const dMatrix& A, double psiPlus, double gamma,
                       dVector& d)
{
    // The offsets c_j enter linearly: the quantity minimised is c + |g|^2 / 2 over convex mixtures
    // of the pairs, held in wc and wg. A constraint well below psiPlus has a large c_j and so gets
    // little weight.
    auto c = [&](int j) { return j == 0 ? gamma * psiPlus : psiPlus - fval[j]; };
    dVector wg(n);
    for (int k = 0; k < n; k++) wg[k] = A.data[k][0];
    double wc = c(0), v = 0.0, vprev = 0.0;
    for (int it = 0; it < 100; it++) {
        // Picks the vertex with the least linearised value c_j + wg.g_j, the one towards which the
        // quantity falls fastest.
        int best = 0;
        double bestValue = 0.0;
        for (int j = 0; j <= m; j++) {
            double value = c(j);
            for (int k = 0; k < n; k++) value += wg.data[k] * A.data[k][j];
            if (j == 0 || value < bestValue) {
                best = j;
                bestValue = value;
            }
        }
        double cj = c(best), num = wc - cj, den = 0.0, gg = 0.0, ww = 0.0;
        for (int k = 0; k < n; k++) {
            double gk = A.data[k][best], diff = wg.data[k] - gk;
            num += gk * diff;
            den += diff * diff;
            gg += gk * gk;
            ww += wg.data[k] * wg.data[k];
        }
        // t is the weight kept by the old point, so t = 1 means no move. With zero offsets, g0 =
        // (2, 0) and g1 = (0, 2), the first pass has num = -4 and den = 8, so t = 0.5, wg = (1, 1)
        // and v = 1.
        double t = den > 0 ? -num / den : -1.0;  // coincident points: compare the ends
        if (t < 0 || t > 1) t = cj + 0.5 * gg <= wc + 0.5 * ww ? 0.0 : 1.0;
        wc = t * wc + (1 - t) * cj;
        for (int k = 0; k < n; k++) wg.data[k] = t * wg.data[k] + (1 - t) * A.data[k][best];
        v = wc + 0.5 * dot(wg, wg);
        // vprev starts at 0, which makes the first ratio 1, so at least two passes are made.
        if (std::fabs((v - vprev) / v) <= 0.001) break;
        vprev = v;
    }
    d = wg * -1.0;
    return -v;
}

namespace {

// The trial step of the feasible-directions method: the constraint maximum
// and, where needed, the objective at x + beta^q d.
struct Trial {
    // x and d are references, so x must not move until the search on q is over.
    Fnc* const* F;
    int m;
    const dVector& x;
    const dVector& d;
    double alpha, beta, theta, psi, f0;

    double test(int q) const
    {
        double lambda = stepLength(beta, q);
        dVector xn = x + d * lambda;
        // With m = 0 this stays at minus infinity and the final fmax leaves the objective test
        // alone.
        double psin = -HUGE_VAL;
        for (int j = 1; j <= m; j++) psin = std::fmax(psin, F[j]->fnc(xn));
        // From an infeasible point only the constraint maximum has to fall; the objective is not
        // evaluated and may rise.
        if (psi > 0) return psin - alpha * theta * lambda - psi;
        double f0n = F[0]->fnc(xn);
        // From a feasible point a value <= 0 needs both a sufficient fall of the objective and a
        // new point that violates no constraint.
        return std::fmax(f0n - alpha * theta * lambda - f0, psin);
    }
};

}  // namespace

double constrainedMinimize(Fnc* const* F, int m, const dVector& x0, double tol, int* maxit, int solver, double alpha,
                           double beta, double gamma, dVector& x)
{
    x = x0;
    // q is kept from one iteration to the next, so each search starts from the length last
    // accepted rather than from the unit step.
    int n = x0.size, k = 0, q = 0;
    dVector fval(m + 1), d;
    dMatrix A(n, m + 1);
    double lambda = 1.0;
    do {
        k++;
        for (int j = 0; j <= m; j++) {
            fval[j] = F[j]->fnc(x);
            dVector g = F[j]->dfnc(x);
            for (int i = 0; i < n; i++) A.data[i][j] = g[i];
        }
        double f0 = fval[0];
        double psi = maxConstraint(fval, m);
        double psiPlus = std::fmax(psi, 0.0);
        double theta = solver == 0 ? directionByKKT(n, m, fval, A, psiPlus, gamma, d)
                                   : directionByHull(n, m, fval, A, psiPlus, gamma, d);
        Trial trial{F, m, x, d, alpha, beta, theta, psi, f0};
        double t = trial.test(q);
        if (t > 0) {
            do {
                q++;
                t = trial.test(q);
            } while (t > 0 && q <= 10);
        } else {
            // Lengthens the step while it passes. The search ends at q = -5 at the latest and q++
            // then steps back, so beta^-4 is the longest step taken: 16 for beta = 0.5.
            do {
                q--;
                t = trial.test(q);
            } while (t <= 0 && q >= -4);
            q++;
        }
        lambda = stepLength(beta, q);
        x = x + d * lambda;
    } while (!(lambda * norm2(d) / norm2(x) <= tol || k >= *maxit));
    *maxit = k;
    return fval[0];
}
