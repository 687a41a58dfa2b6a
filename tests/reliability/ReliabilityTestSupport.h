// Helpers of the reliability-library tests: a limit state over lambdas with
// an optional exact gradient, and jars of independent catalogue variables.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "numeric/Fnc.h"
#include "prob/Vjar.h"
#include "tests/prob/ProbTestSupport.h"

// G(x) from a callable; the gradient from a second callable when given, else
// the numerical fallback. Records every point at which G is evaluated.
class LimitState : public Fnc {
public:
    using Value = std::function<double(const dVector&)>;
    using Gradient = std::function<dVector(const dVector&)>;

    explicit LimitState(Value v, Gradient g = nullptr) : value(std::move(v)), gradient(std::move(g)) {}

    std::vector<dVector> points;

    double fnc(double x) override { return fnc(Vec({x})); }
    double argfnc(double x) override { return fnc(x); }
    double fnc(const dVector& x) override
    {
        points.push_back(x);
        return value(x);
    }
    dVector dfnc(const dVector& x) override { return gradient ? gradient(x) : numericGradient(x); }

private:
    Value value;
    Gradient gradient;
};

// A jar of independent variables, each given by its catalogue name and
// parameters; the jar refers to the variables, which live here.
struct IndependentJar {
    std::vector<std::unique_ptr<Var>> vars;
    Vjar jar;
    IndependentJar(std::initializer_list<std::pair<const char*, std::vector<double>>> laws)
    {
        for (const auto& [name, par] : laws) vars.push_back(MakeVar(name, par));
        for (auto& v : vars) jar.addVar(v.get());
    }
};
