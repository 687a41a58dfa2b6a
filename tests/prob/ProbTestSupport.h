// Helpers of the probability-library tests: a function object over lambdas
// (the library tested without the interpreter) and a Console recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Console.h"
#include "base/Host.h"
#include "support/RecordingHosts.h"
#include "numeric/Fnc.h"
#include "prob/Var.h"

// A Fnc whose value comes from a C++ callable that sees the parameters, the
// way a script function receives its parameter vector. Counts evaluations.
class LambdaFnc : public Fnc {
public:
    using Scalar = std::function<double(double, const dVector&)>;
    using Vector = std::function<double(const dVector&, const dVector&)>;

    explicit LambdaFnc(Scalar f) : scalar(std::move(f)) {}
    explicit LambdaFnc(Vector f) : vector(std::move(f)) {}

    int calls = 0;
    int setParCalls = 0;

    void set_par(const dVector& p) override
    {
        ++setParCalls;
        par = p;
    }
    double fnc(double x) override
    {
        ++calls;
        return scalar(x, par);
    }
    double argfnc(double x) override { return fnc(x); }
    double fnc(const dVector& x) override
    {
        ++calls;
        return vector(x, par);
    }

private:
    Scalar scalar;
    Vector vector;
};

using ConsoleRecorder = ConsoleCapture;

// A catalogue variable by name, given the parameters.
inline std::unique_ptr<Var> MakeVar(const char* name, const std::vector<double>& par)
{
    std::unique_ptr<Var> v(CreateVarByName(name));
    dVector p(static_cast<int>(par.size()));
    for (int i = 0; i < p.size; ++i) p[i] = par[static_cast<size_t>(i)];
    v->set_par(p);
    return v;
}

// set_par of a new variable of the named type with the invalid values bad
// prints report and leaves the default parameters.
inline void ExpectRejected(ConsoleRecorder& console, const char* name, const std::vector<double>& bad,
                           const char* report)
{
    std::unique_ptr<Var> v(CreateVarByName(name));
    dVector before = v->par;
    dVector p(static_cast<int>(bad.size()));
    for (int i = 0; i < p.size; ++i) p[i] = bad[static_cast<size_t>(i)];
    v->set_par(p);
    EXPECT_EQ(console.take(), report) << name;
    ASSERT_EQ(v->par.size, before.size) << name;
    for (int i = 0; i < before.size; ++i) EXPECT_EQ(v->par[i], before[i]) << name;
}

inline dVector Vec(std::initializer_list<double> values)
{
    dVector v(static_cast<int>(values.size()));
    int i = 0;
    for (double x : values) v[i++] = x;
    return v;
}
