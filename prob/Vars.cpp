/*
 * Builds and evaluates joint distributions of several variables: density, distribution function,
 * sampling, and the map between the variables' own space and independent standard normals.
 * JointVars starts from a density function object and handles the dimensions in index order, each
 * as a one-dimensional conditional problem over nested integrals. The limits matrix and the flags
 * vector carry its state, recording which dimensions are already fixed and where. Multinormals
 * needs no such search, since set_par factors the covariance matrix once and the maps, the density
 * and the draws reuse that factor. In both classes define has to run before anything is evaluated.
 */
#include "prob/Vars.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/Diagnostics.h"
#include "numeric/LinearAlgebra.h"
#include "numeric/MathFuns.h"
#include "numeric/Numerics.h"
#include "prob/Nataf.h"
#include "prob/RNGenerator.h"
#include "prob/SafeguardedNewton.h"
#include "prob/TrapezoidStages.h"
#include "prob/Var.h"

// The closing null name ends the search in CreateVarsByName, so new entries go before it.
const VarsTypeEntry VarsTypeTable[] = {
    {"IndependentVars", VARS_INDEPENDENT},
    {"JointVars", VARS_JOINT},
    {"Multinormals", VARS_MULTINORMALS},
    {"Nataf", VARS_NATAF},
    {nullptr, 0},
};

// The caller owns the new object. An unknown number is reported and gives null, so the result
// needs a check before use.
Vars* CreateVars(int number, int n)
{
    if (number == VARS_JOINT) return new JointVars(n);
    if (number == VARS_MULTINORMALS) return new Multinormals(n);
    if (number == VARS_NATAF) return new Nataf(n);
    LibraryError("Unknown Vars type.\n");
    return nullptr;
}

Vars* CreateVarsByName(const char* name, int n)
{
    // The match is exact and case-sensitive. A null name skips the search and ends in the same
    // report as an unknown one.
    if (name)
        for (const VarsTypeEntry* e = VarsTypeTable; e->name; ++e)
            if (std::strcmp(e->name, name) == 0) return CreateVars(e->number, n);
    LibraryError("Error: unknown Vars type name.\n");
    return nullptr;
}

// A negative n counts as 0. The length of bounds is read from size, so size has to stay declared
// before bounds in the class.
Vars::Vars(int n) : size(n > 0 ? n : 0), bounds(static_cast<size_t>(size)) {}

void Vars::set_parlink(const iVector& links)
{
    // Too few links leave the present parlink untouched; surplus ones are dropped by the copy
    // below.
    if (links.size < par.size) {
        LibraryError("Vars error: invalid vector size.\n");
        return;
    }
    parlink.init(par.size);
    for (int i = 0; i < par.size; ++i) parlink[i] = links[i];
}

namespace {

// The set's own nested Simpson integration of its density over a box, one
// level per dimension, each level Simpson's rule by trapezoid refinement (20
// stages at most, converged when a stage changes the estimate by at most eps
// relative). t is the point at which the innermost level evaluates f.
template <class F>
double nestedSimpson(F& f, dVector& t, const std::vector<Bound>& box, int d, double eps)
{
    const int n = t.size;
    // All levels write into the one shared t, each its own coordinate, so the point is complete
    // when the last level calls f.
    auto inner = [&](double x) {
        t.data[d] = x;
        return d == n - 1 ? f(t) : nestedSimpson(f, t, box, d + 1, eps);
    };
    const Bound& limits = box[static_cast<size_t>(d)];
    if (limits.lower == limits.upper) return 0.0;
    TrapezoidStages stages;
    // These start values keep the first two stages from passing as converged. For moderate
    // integrals stage 1 gives s near 3.3e29 against -1e30, and stage 2 is compared with that
    // 3.3e29, so stage 3 is the first that can return.
    double previousS = -1e30, previousT = -1e30, s = 0.0;
    for (int j = 1; j <= 20; ++j) {
        double st = stages.stage(inner, limits.lower, limits.upper, j);
        s = (4.0 * st - previousT) / 3.0;
        // The test is <= so that an integral of exactly 0 converges: with s and previousS both 0
        // it reads 0 <= 0.
        if (std::fabs(s - previousS) <= eps * std::fabs(previousS)) return s;
        previousS = s;
        previousT = st;
    }
    NumericsErrorReport("Multinormals::multiSimpson", "Too many steps");
    return s;
}

const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// ---------------------------------------------------------------- JointVars

JointVars::JointVars(int n) : Vars(n)
{
    typeId = VARS_JOINT;
}

JointVars::~JointVars()
{
    delete pdfFnc;
    if (cdfFnc != pdfFnc) delete cdfFnc;
}

void JointVars::define(const dVector& p, const dVector& a, const dVector& b, Fnc* pdfF, Fnc* cdfF)
{
    // An empty p keeps the present parameters. Either way par is settled before the function
    // objects receive it below.
    if (p.size > 0) par = p;
    for (Fnc* old : {pdfFnc, cdfFnc})
        if (old && old != pdfF && old != cdfF) delete old;
    pdfFnc = pdfF;
    cdfFnc = cdfF;
    for (Fnc* f : {pdfFnc, cdfFnc})
        if (f) f->set_par(par);
    for (int i = 0; i < size; ++i) bounds[static_cast<size_t>(i)] = {a[i], b[i]};
}

void JointVars::set_par(const dVector& p)
{
    // A vector of another length is refused as a whole, so par and the function objects keep
    // agreeing.
    if (p.size != par.size) {
        VarErrorReport("JointVars", "Invalid parameter size.");
        return;
    }
    par = p;
    for (Fnc* f : {pdfFnc, cdfFnc})
        if (f) f->set_par(par);
}

double JointVars::pdf(const dVector& x)
{
    if (!pdfFnc) {
        VarErrorReport("JointVars", "Density function is not defined.");
        return NOT_A_NUMBER;
    }
    return pdfFnc->fnc(x);
}

// The density integrated over the box of limits (row k: lower and upper
// limit of dimension k), flagged dimensions held at their upper limits.
double JointVars::integral(const dMatrix& limits, const iVector& flags)
{
    if (!pdfFnc) return pdf(dVector());  // the report, and NaN
    return multiSimpson(size, *pdfFnc, limits, flags, 0.005);
}

dMatrix JointVars::boundsBox() const
{
    dMatrix box(size, 2);
    for (int i = 0; i < size; ++i) {
        box(i, 0) = bounds[static_cast<size_t>(i)].lower;
        box(i, 1) = bounds[static_cast<size_t>(i)].upper;
    }
    return box;
}

double JointVars::cdf(const dVector& x)
{
    if (cdfFnc) return cdfFnc->fnc(x);
    dMatrix limits = boundsBox();
    for (int i = 0; i < size; ++i) limits(i, 1) = x[i];
    iVector flags(size);
    flags.zero();
    return integral(limits, flags);
}

// The moments are not computed: a report, and n values NaN.
static dVector notAvailable(int n, const char* message)
{
    VarErrorReport("JointVars", message);
    dVector v(n);
    for (int i = 0; i < n; ++i) v.data[i] = NOT_A_NUMBER;
    return v;
}

dVector JointVars::mean()
{
    return notAvailable(size, "mean function is not available.");
}

dVector JointVars::stdv()
{
    return notAvailable(size, "stdv function is not available.");
}

// The Rosenblatt transformation: y_i is the normal quantile of the
// distribution function of x_i given x_0 ... x_(i-1), each a ratio of two
// nested integrals of the joint density.
dVector JointVars::y_from_x(const dVector& x)
{
    dMatrix limits = boundsBox();
    iVector flags(size);
    flags.zero();
    dVector y(size);
    // D is the marginal density of the dimensions fixed so far; with none fixed it is 1, which
    // presumes a density that integrates to 1.
    double D = 1.0;
    for (int i = 0; i < size; ++i) {
        limits(i, 1) = x[i];
        y.data[i] = NormalQuantile(integral(limits, flags) / D);
        // Numerator and D differ only in this flag: dimension i is first integrated up to x[i],
        // then held there. The new D is the denominator for dimension i + 1.
        flags.data[i] = 1;
        D = integral(limits, flags);
    }
    return y;
}

// Solves the conditional distribution functions one dimension after the
// other: for normal targets the inverse Rosenblatt transformation, for
// uniform ones a draw.
dVector JointVars::inverse(const dVector& targets, bool normal)
{
    dMatrix limits = boundsBox();
    iVector flags(size);
    flags.zero();
    dVector x(size);
    double D = 1.0;
    for (int i = 0; i < size; ++i) {
        double u = normal ? NormalCDF(targets[i]) : targets[i];
        const Bound& range = bounds[static_cast<size_t>(i)];
        // Solves integral = u * D, which avoids dividing by D. With density 0.5 on [0, 2] x [0, 1]
        // and u = 0.25, 0.4: the first target 0.25 gives x0 = 0.5, then D = 0.5, and the target
        // 0.2 gives x1 = 0.4.
        x.data[i] = NewtonRaphson(i, u * D, range.lower, range.upper, 1e-4, limits, flags);
        // The search leaves its last trial point in limits and the flag at 0, so both are set here
        // before D is computed.
        limits(i, 1) = x.data[i];
        flags.data[i] = 1;
        D = integral(limits, flags);
    }
    return x;
}

dVector JointVars::x_from_y(const dVector& y)
{
    return inverse(y, true);
}

dVector JointVars::random(RNGenerator& g)
{
    return inverse(g.random(size), false);
}

// Difference quotients, one further x_from_y per column. Since x_i depends on y_0 ... y_i alone,
// the entries above the diagonal come out 0.
dMatrix JointVars::dx_dy(const dVector& y)
{
    dMatrix J(size, size);
    dVector shifted = y;
    dVector x0 = x_from_y(shifted);
    for (int j = 0; j < size; ++j) {
        double yj = shifted.data[j];
        // The step is 0.1% of |y_j|, at least 0.0001, and points away from zero: y_j = 2 gives
        // 0.002, y_j = -0.05 gives -0.0001.
        double h = std::fabs(yj) * 0.001;
        if (h < 0.0001) h = 0.0001;
        if (yj < 0) h = -h;
        shifted.data[j] = yj + h;
        dVector x1 = x_from_y(shifted);
        for (int i = 0; i < size; ++i) J(i, j) = (x1.data[i] - x0.data[i]) / h;
        // Restored so that the next column varies a single coordinate.
        shifted.data[j] = yj;
    }
    return J;
}

// G(x) = (the integral with dimension i up to x) - target, whose derivative
// is the integral with dimension i held at x.
double JointVars::NewtonRaphson(int i, double target, double x1, double x2, double xacc, dMatrix& limits,
                                iVector& flags)
{
    // A reference into limits, so each trial x is seen by integral at once. The flag of dimension
    // i must be 0 on entry; dG raises it for its own integral and lowers it again because G relies
    // on it.
    double& upper = limits(i, 1);
    auto G = [&](double x) {
        upper = x;
        return integral(limits, flags) - target;
    };
    auto dG = [&](double x) {
        upper = x;
        flags.data[i] = 1;
        double d = integral(limits, flags);
        flags.data[i] = 0;
        return d;
    };
    return safeguardedNewton(
        G, dG, x1, x2, xacc, 20, [] { NumericsErrorReport("NewtonRaphson", "Root must be bracketed"); },
        [] { NumericsErrorReport("NewtonRaphson", "Maximum number of iterations exceeded"); });
}

// ---------------------------------------------------------------- Multinormals

Multinormals::Multinormals(int n) : Vars(n), rho(size, size), rootEigenvalues(size), eigenvectors(size, size)
{
    typeId = VARS_MULTINORMALS;
    // The means fill the first half of par, the standard deviations the second.
    par.init(2 * size);
    par.zero();
    rho.zero();
    rootEigenvalues.zero();
    eigenvectors.zero();
}

void Multinormals::define(const dVector& p, const dMatrix& R)
{
    // The correlations go in first because set_par builds the covariance matrix from them.
    rho = R;
    set_par(p);
}

void Multinormals::set_par(const dVector& p)
{
    // Factors the covariance matrix K as A A^T, where column j of A is eigenvector j times the
    // root of its eigenvalue. This needs 2n values in p and positive eigenvalues, as y_from_x and
    // pdf divide by the roots. Unit deviations with correlation 0.6 give eigenvalues 1.6 and 0.4,
    // so detRoot = sqrt(0.64) = 0.8.
    const int n = size;
    for (int i = 0; i < 2 * n; ++i) par.data[i] = p[i];
    dMatrix K(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) K(i, j) = rho(i, j) * par.data[n + i] * par.data[n + j];
    dVector values(n);
    eigenvectors.init(n, n);
    eigen(K, values, eigenvectors);
    detRoot = 1.0;
    for (int j = 0; j < n; ++j) {
        rootEigenvalues.data[j] = std::sqrt(values.data[j]);
        detRoot *= rootEigenvalues.data[j];
    }
}

// Inverts x_from_y without solving a system: the eigenvectors are orthonormal, so projecting x
// minus the means on column j and dividing by its root gives y_j.
dVector Multinormals::y_from_x(const dVector& x)
{
    const int n = size;
    dVector y(n);
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int i = 0; i < n; ++i) s += (x[i] - par.data[i]) * eigenvectors.data[i][j];
        y.data[j] = s / rootEigenvalues.data[j];
    }
    return y;
}

dVector Multinormals::x_from_y(const dVector& y)
{
    const int n = size;
    dVector x(n);
    for (int i = 0; i < n; ++i) {
        double s = par.data[i];
        for (int j = 0; j < n; ++j) s += eigenvectors.data[i][j] * rootEigenvalues.data[j] * y[j];
        x.data[i] = s;
    }
    return x;
}

// The map is linear, so the Jacobian is the factor A itself, the same at every y.
dMatrix Multinormals::dx_dy(const dVector&)
{
    dMatrix J(size, size);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) J(i, j) = eigenvectors.data[i][j] * rootEigenvalues.data[j];
    return J;
}

double Multinormals::pdf(const dVector& x)
{
    // The squared length of z equals the quadratic form of x in the inverse covariance matrix, so
    // K is never inverted.
    dVector z = y_from_x(x);
    // 0.15915494309189535 = 1/(2 pi)
    return std::exp(-0.5 * dot(z, z)) * std::pow(0.15915494309189535, size * 0.5) / detRoot;
}

double Multinormals::cdf(const dVector& x)
{
    for (int i = 0; i < size; ++i)
        if (x[i] <= -8.0) return 0.0;
    std::vector<Bound> box(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) box[static_cast<size_t>(i)] = {-8.0, x[i]};
    dVector t(size);
    auto density = [this](const dVector& point) { return pdf(point); };
    return nestedSimpson(density, t, box, 0, 0.001);
}

dVector Multinormals::mean()
{
    dVector m(size);
    for (int i = 0; i < size; ++i) m.data[i] = par.data[i];
    return m;
}

dVector Multinormals::stdv()
{
    dVector s(size);
    for (int i = 0; i < size; ++i) s.data[i] = par.data[size + i];
    return s;
}

dVector Multinormals::random(RNGenerator& g)
{
    dVector z = g.random(size);
    // Turns uniform draws into independent standard normals; x_from_y then gives them the means,
    // deviations and correlations.
    for (int j = 0; j < size; ++j) z.data[j] = NormalQuantile(z.data[j]);
    return x_from_y(z);
}
