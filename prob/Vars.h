// Variable sets: n random variables with one joint law, and their
// transformations to and from the space of n independent standard normal
// variables. JointVars takes its joint density from a function object on a
// box (the Rosenblatt transformation by nested Simpson integrals);
// Multinormals is the multivariate normal law with means, standard
// deviations and a correlation matrix (the spectral transformation). The
// language objects build them through CreateVars / CreateVarsByName; the Vjar
// and the reliability methods use them through the virtual operations.
//
// Messages are Console reports (Print) after which the operation goes on.
#pragma once

#include <vector>

#include "numeric/Fnc.h"
#include "numeric/Vector.h"

class RNGenerator;

enum VarsType : int {
    VARS_INDEPENDENT = 1,  // named, but without a class
    VARS_JOINT = 2,
    VARS_MULTINORMALS = 3,
    VARS_NATAF = 4,
};

struct VarsTypeEntry {
    const char* name;  // null in the closing entry
    int number;
};
// ("IndependentVars", 1), ("JointVars", 2), ("Multinormals", 3), ("Nataf", 4),
// {null, 0}.
extern const VarsTypeEntry VarsTypeTable[];

// One dimension's range, and its integration limits.
struct Bound {
    double lower = 0.0;
    double upper = 0.0;
};

class Vars {
public:
    int typeId = 0;
    dVector par;
    iVector parlink;  // as for a single variable
    int size;         // n, fixed at construction
    std::vector<Bound> bounds;

    explicit Vars(int n);
    virtual ~Vars() = default;
    Vars(const Vars&) = delete;
    Vars& operator=(const Vars&) = delete;

    virtual void set_par(const dVector& p) = 0;
    virtual double pdf(const dVector& x) = 0;
    virtual double cdf(const dVector& x) = 0;
    virtual dVector mean() = 0;
    virtual dVector stdv() = 0;
    virtual dVector y_from_x(const dVector& x) = 0;
    virtual dVector x_from_y(const dVector& y) = 0;
    // Element (i, j): the derivative of x_i with respect to y_j.
    virtual dMatrix dx_dy(const dVector& y) = 0;
    virtual dVector random(RNGenerator& g) = 0;

    // Links shorter than par are reported and ignored; longer ones are cut.
    void set_parlink(const iVector& links);
};

class JointVars : public Vars {
public:
    Fnc* pdfFnc = nullptr;  // the joint density at a vector of n; owned
    Fnc* cdfFnc = nullptr;  // may be null; owned

    explicit JointVars(int n);
    ~JointVars() override;

    // par = p when p has elements; takes ownership of the function objects and
    // hands them par; bounds[i] = (a[i], b[i]).
    void define(const dVector& p, const dVector& a, const dVector& b, Fnc* pdfF, Fnc* cdfF);

    void set_par(const dVector& p) override;
    double pdf(const dVector& x) override;
    double cdf(const dVector& x) override;
    // Not available: a report and n NaN values.
    dVector mean() override;
    dVector stdv() override;
    dVector y_from_x(const dVector& x) override;
    dVector x_from_y(const dVector& y) override;
    // Forward differences of x_from_y, steps |y_j| 1e-3, at least 1e-4.
    dMatrix dx_dy(const dVector& y) override;
    dVector random(RNGenerator& g) override;

private:
    double integral(const dMatrix& limits, const iVector& flags);
    dMatrix boundsBox() const;
    dVector inverse(const dVector& targets, bool normal);
    double NewtonRaphson(int i, double target, double x1, double x2, double xacc, dMatrix& limits,
                         iVector& flags);
};

class Multinormals : public Vars {
public:
    dMatrix rho;              // the correlation matrix R
    dVector rootEigenvalues;  // square roots of the covariance's eigenvalues
    dMatrix eigenvectors;     // the covariance's eigenvectors, in the columns
    double detRoot = 0.0;     // product of rootEigenvalues

    explicit Multinormals(int n);

    // rho = R, then set_par(p).
    void define(const dVector& p, const dMatrix& R);

    // p = (mu_1 ... mu_n, sigma_1 ... sigma_n); decomposes the covariance.
    void set_par(const dVector& p) override;
    double pdf(const dVector& x) override;
    // Nested Simpson from -8 in every dimension (tolerance 0.001); 0 when a
    // coordinate is -8 or below.
    double cdf(const dVector& x) override;
    dVector mean() override;
    dVector stdv() override;
    dVector y_from_x(const dVector& x) override;
    dVector x_from_y(const dVector& y) override;
    dMatrix dx_dy(const dVector& y) override;
    dVector random(RNGenerator& g) override;
};

// 2: a new JointVars (n), 3: a new Multinormals (n), 4: a new Nataf (n,
// prob/Nataf.h); otherwise a report and
// null. The caller owns the set.
Vars* CreateVars(int number, int n);
// By the exact name of VarsTypeTable; unknown names are reported (null).
Vars* CreateVarsByName(const char* name, int n);
