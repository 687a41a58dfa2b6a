// The random-variable hierarchy: the abstract Var with its seven virtual
// operations, the mapping to and from the standard normal scale, and the
// generic algorithms (Simpson integration of the density, safeguarded Newton
// inversion of the distribution function, the interpolating distribution
// function and quantile of discrete laws, and the table draw ggdt) that
// ContinuousVar and DiscreteVar use for whatever the script does not give.
// The language objects build variables through CreateVar / CreateVarByName;
// the variable sets, the Vjar and the reliability methods use them alike.
//
// Messages are Console reports (Print) after which the operation goes on.
#pragma once

#include <climits>

#include "numeric/Fnc.h"
#include "numeric/Vector.h"

class RNGenerator;

// Type numbers of the variables.
enum VarType : int {
    VAR_UNDEFINED = 0,
    VAR_CONTINUOUS = 1,
    VAR_BETA = 2,
    VAR_CHISQUARE = 3,
    VAR_EXPONENTIAL = 4,
    VAR_F_DIST = 5,
    VAR_GAMMA = 6,
    VAR_LARGESTVALUE = 7,
    VAR_LOGNORMAL = 8,
    VAR_NORMAL = 9,
    VAR_RAYLEIGH = 10,
    VAR_SMALLESTVALUE = 11,
    VAR_T_DIST = 12,
    VAR_UNIFORM = 13,
    VAR_WEIBULL = 14,
    VAR_DISCRETE = 15,
    VAR_BERNOULLI = 16,
    VAR_BINOMIAL = 17,
    VAR_GEOMETRIC = 18,
    VAR_HYPERGEOMETRIC = 19,
    VAR_POISSON = 20,
    VAR_DISCRETEUNIFORM = 21,
};

struct VarTypeEntry {
    const char* name;  // null in the closing entry
    int number;
};
// ("Continuous", 1) ... ("DiscreteUniform", 21), then {null, 0}.
extern const VarTypeEntry VarTypeTable[];

// The probabilities beyond which the transformation to standard normal space
// works with the tails: above 1 - 1e-12 (Phi(y) at y = 7.03) with the upper
// tail, below 1e-12 (y = -7.03) with the lower tail, symmetrically. Between
// them every value is the one the ordinary quantile and distribution
// function give.
constexpr double UPPER_TAIL_SWITCH = 1.0 - 1e-12;
constexpr double LOWER_TAIL_SWITCH = 1e-12;

// Range ends standing for "no bound".
constexpr double NO_LOWER_BOUND = -1e30;
constexpr double NO_UPPER_BOUND = 1e30;

// Which function integrate evaluates.
enum class Integrand { Density, XDensity, X2Density };

class Var {
public:
    Integrand integrand = Integrand::Density;
    int typeId = VAR_UNDEFINED;
    dVector range;    // lower and upper end of the support
    dVector par;      // the distribution's parameters
    iVector parlink;  // empty, or per parameter: k >= 1 takes component k of a Vjar

    virtual ~Var() = default;
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;

    virtual void set_par(dVector p) = 0;
    virtual double random(RNGenerator& g) = 0;
    virtual double pdf(double x) = 0;
    virtual double cdf(double x) = 0;
    virtual double quantile(double p) = 0;
    virtual double mean() = 0;
    virtual double stdv() = 0;
    // P(X > x), accurate where it is tiny; by default 1 - cdf(x).
    virtual double ccdf(double x);
    // The x with P(X > x) = q for a tiny q > 0, accurate in the far upper
    // tail; by default quantile(1 - q) while 1 - q is below 1, and the upper
    // end of the range beyond.
    virtual double upperQuantile(double q);
    // Whether the law has forms of its own for the far lower tail: every law
    // of the continuous catalogue does; a law of script functions and the
    // discrete laws do not.
    virtual bool hasLowerTail() const;
    // cdf(x) for a tiny cdf, accurate down to 1e-300 where the law has the
    // form; by default cdf(x).
    virtual double lowerCdf(double x);
    // The x with cdf(x) = p for 0 < p < LOWER_TAIL_SWITCH, accurate there
    // where the law has the form (the support's lower end where x is below
    // what a double holds); by default quantile(0), the value the mapping has
    // always given where Phi(y) rounds to 0 (the first value a discrete
    // law's masses reach).
    virtual double lowerQuantile(double p);

    // quantile(NormalCDF(y)), NormalQuantile(cdf(x)), and dx/dy at y. Above
    // UPPER_TAIL_SWITCH (y about 7) the upper-tail forms take over:
    // upperQuantile(NormalCDF(-y)) and -NormalTailQuantile(ccdf(x)); below
    // LOWER_TAIL_SWITCH (y about -7) the lower-tail forms of a law that has
    // them: lowerQuantile(NormalLowerTail(y)) and
    // NormalTailQuantile(lowerCdf(x)). So the mapping stays accurate for |y|
    // up to 37; beyond the underflow of the tail (|y| = 37.5) it stays where
    // the tail is the smallest normal double. A law without lower-tail forms
    // keeps its ordinary routines while NormalCDF(y) and cdf(x) are above 0.
    // dx_dy is NormalPDF(y) / pdf(x); for a law with tail forms, a central
    // difference of x_from_y where that is not a finite positive number.
    double x_from_y(double y);
    double y_from_x(double x);
    double dx_dy(double y);
    // Links shorter than par are reported and ignored; longer ones are cut.
    void set_parlink(const iVector& links);

    // Simpson's rule (successive trapezoid refinement, at most 20 stages,
    // relative tolerance 1e-8) of the current integrand from range[0] to b.
    double integrate(double b);
    // The x in the range with cdf(x) = p: Newton's method with pdf as the
    // derivative, safeguarded by bisection; 30 iterations at most.
    double auto_arg_cdf(double p, double xacc);

    // Discrete laws over the integers a ... b. An end at INT_MIN or INT_MAX
    // (where a range end with no 32-bit value lands, see discreteLower and
    // discreteUpper) is open: it is taken at the furthest value that the
    // masses reach (see the .cpp).
    //
    // F(k) + pdf(k + 1) (x - k) with k = floor(x): the exact distribution
    // function at integers and the broken line through (k, F(k)) between them,
    // so monotone and the inverse of interpolatedQuantile.
    double interpolatedCdf(double x, int a, int b);
    // The inverse of that broken line; a when pdf(a) >= p, b when p >= 1.
    double interpolatedQuantile(double p, int a, int b);
    // One draw from the masses pdf(a), pdf(a + 1), ... by table look-up with
    // a guide table; N is the table's capacity, b the range's last value.
    // The table kept in memory is bounded (see the .cpp), whatever N is.
    // Problems are reported as "ggdt error: code = %d\n" (see the .cpp).
    double ggdt(RNGenerator& g, int a, int b, int N);

protected:
    explicit Var(int number);
    // Every law answers alike outside a quantile's domain [0, 1]: NaN at once
    // for a NaN probability, a reported error and NaN for one below 0 or
    // above 1. True when p is outside; *q is then the answer.
    bool quantileOutside(const char* who, double p, double* q) const;
    // The quantile at p = 0 or 1 of a law whose routine is defined only
    // inside (0, 1): the end of the support, infinite where it is open.
    double supportEnd(double p) const;
};

// True when each of the first n parameters that p holds is finite: no law
// takes an infinite or NaN parameter (its routines would loop or give nonsense).
bool FiniteParameters(const dVector& p, int n);

// Range ends as integers: truncated toward zero; beyond the 32-bit range
// (and NaN) the open ends INT_MIN and INT_MAX.
int discreteLower(double v);
int discreteUpper(double v);

// "<who> Error:\n  <message>\n" on the Console, the form of every
// parameter message of the variables.
void VarErrorReport(const char* who, const char* message);

// A variable whose density is a function object; the distribution
// function, the quantile and the moments are computed from it unless given.
class ContinuousVar : public Var {
public:
    Fnc* pdfFnc = nullptr;       // required; owned
    Fnc* cdfFnc = nullptr;       // may be null; owned
    Fnc* quantileFnc = nullptr;  // may be null; owned

    ContinuousVar();
    ~ContinuousVar() override;

    // Takes ownership of the function objects and hands them p.
    void define(double lo, double hi, const dVector& p, Fnc* pdfF, Fnc* cdfF, Fnc* quantileF);

    void set_par(dVector p) override;
    double random(RNGenerator& g) override;
    double pdf(double x) override;
    double cdf(double x) override;
    double quantile(double p) override;
    double mean() override;
    double stdv() override;
};

// A variable whose probability mass is a function object on the integers of
// its range; the rest is summed from the masses unless given.
class DiscreteVar : public Var {
public:
    Fnc* pdfFnc = nullptr;
    Fnc* cdfFnc = nullptr;
    Fnc* quantileFnc = nullptr;

    DiscreteVar();
    ~DiscreteVar() override;

    // The ends are truncated toward zero; an end beyond the 32-bit range
    // stays as given and is open (see Var).
    void define(double lo, double hi, const dVector& p, Fnc* pdfF, Fnc* cdfF, Fnc* quantileF);

    void set_par(dVector p) override;
    double random(RNGenerator& g) override;
    double pdf(double x) override;
    double cdf(double x) override;
    double quantile(double p) override;
    double mean() override;
    double stdv() override;

private:
    void moments(double& s1, double& s2);
};

// A new variable of the class of the type number; 0, 1 and unknown numbers
// give a ContinuousVar. The caller owns it.
Var* CreateVar(int number);
// The number of a type name of VarTypeTable; VAR_UNDEFINED for any other name.
int VarTypeNumber(const char* name);
// By the exact (case-sensitive) name of VarTypeTable; unknown or null names
// give a ContinuousVar.
Var* CreateVarByName(const char* name);
// The default range and parameters of the type number; for 1, 15 and unknown
// numbers (-1e30, 1e30) and no parameters.
void DefaultModel(int number, dVector& range, dVector& par);
