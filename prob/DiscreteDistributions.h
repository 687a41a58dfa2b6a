// The six discrete laws of the catalogue. Their pdf is the probability mass,
// defined for every real argument; most leave the distribution function and
// the quantile to Var's interpolating routines and draw through Var::ggdt.
#pragma once

#include "prob/ContinuousDistributions.h"
#include "prob/Var.h"

// p (success probability) on the values 0 and 1.
class Bernoulli : public Var {
public:
    Bernoulli() : Var(VAR_BERNOULLI) {}
    TOLVANE_VAR_OPERATIONS;
};

// p (success probability), n (number of trials).
class Binomial : public Var {
public:
    Binomial() : Var(VAR_BINOMIAL) {}
    TOLVANE_VAR_OPERATIONS;
};

// p: the number of trials up to and including the first success (from 1).
class Geometric : public Var {
public:
    Geometric() : Var(VAR_GEOMETRIC) {}
    TOLVANE_VAR_OPERATIONS;
};

// N (population), M (marked items), n (sample size): the marked items in the sample.
class Hypergeometric : public Var {
public:
    Hypergeometric() : Var(VAR_HYPERGEOMETRIC) {}
    TOLVANE_VAR_OPERATIONS;
};

// lambda (mean).
class Poisson : public Var {
public:
    Poisson() : Var(VAR_POISSON) {}
    TOLVANE_VAR_OPERATIONS;
};

// a, b (smallest and largest value): the parameters, not the range, bound the support.
class DiscreteUniform : public Var {
public:
    DiscreteUniform() : Var(VAR_DISCRETEUNIFORM) {}
    TOLVANE_VAR_OPERATIONS;
};
