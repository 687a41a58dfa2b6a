// The thirteen continuous laws of the catalogue, each a Var with its own
// parameters, parameter check and closed forms (or the distribution kernels
// of MathFuns). Draws are by inverse transform from one uniform deviate.
// CreateVar makes them; each constructor installs its default model.
#pragma once

#include "prob/Var.h"

// The seven operations every catalogue class overrides.
#define TOLVANE_VAR_OPERATIONS              \
    void set_par(dVector p) override;       \
    double random(RNGenerator& g) override; \
    double pdf(double x) override;          \
    double cdf(double x) override;          \
    double quantile(double p) override;     \
    double mean() override;                 \
    double stdv() override

// The far upper tail, in closed form or by the tail functions of the
// Gamma and Beta laws.
#define TOLVANE_VAR_UPPER_TAIL      \
    double ccdf(double x) override; \
    double upperQuantile(double q) override

// The far lower tail, down to probabilities of 1e-300: closed forms with
// log1p and expm1 where the law has them, else the tail functions.
#define TOLVANE_VAR_LOWER_TAIL          \
    bool hasLowerTail() const override  \
    {                                   \
        return true;                    \
    }                                   \
    double lowerCdf(double x) override; \
    double lowerQuantile(double p) override

// a, b (shapes) on the range, by default (0, 1).
class Beta : public Var {
public:
    Beta() : Var(VAR_BETA) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// nu (degrees of freedom).
class ChiSquare : public Var {
public:
    ChiSquare() : Var(VAR_CHISQUARE) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// lambda (rate); the lower range end itself has no density.
class Exponential : public Var {
public:
    Exponential() : Var(VAR_EXPONENTIAL) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// nu1, nu2 (degrees of freedom).
class F_dist : public Var {
public:
    F_dist() : Var(VAR_F_DIST) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// k (shape), theta (scale).
class Gamma : public Var {
public:
    Gamma() : Var(VAR_GAMMA) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// Type I largest value (Gumbel): alpha (inverse scale), u (mode).
class LargestValue : public Var {
public:
    LargestValue() : Var(VAR_LARGESTVALUE) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// lambda, zeta: mean and standard deviation of ln X.
class Lognormal : public Var {
public:
    Lognormal() : Var(VAR_LOGNORMAL) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// mu, sigma; the range is not consulted.
class Normal : public Var {
public:
    Normal() : Var(VAR_NORMAL) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// sigma (scale).
class Rayleigh : public Var {
public:
    Rayleigh() : Var(VAR_RAYLEIGH) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// Type I smallest value: alpha (inverse scale), u (mode).
class SmallestValue : public Var {
public:
    SmallestValue() : Var(VAR_SMALLESTVALUE) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// Student t: nu (degrees of freedom); the range is not consulted.
class t_dist : public Var {
public:
    t_dist() : Var(VAR_T_DIST) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// a, b: the parameters, not the range, bound the support.
class Uniform : public Var {
public:
    Uniform() : Var(VAR_UNIFORM) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};

// k (shape), lambda (scale); the range is not consulted.
class Weibull : public Var {
public:
    Weibull() : Var(VAR_WEIBULL) {}
    TOLVANE_VAR_OPERATIONS;
    TOLVANE_VAR_UPPER_TAIL;
    TOLVANE_VAR_LOWER_TAIL;
};
