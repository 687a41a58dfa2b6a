// Helpers of the probability-library tests: a function object over lambdas
// (the library tested without the interpreter) and a Console recorder.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/Console.h"
#include "core/Host.h"
#include "numeric/Fnc.h"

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

// Collects everything written through TheConsole while it lives.
class ConsoleRecorder : public Host {
public:
    std::string text;
    ConsoleRecorder() { TheConsole.SetHost(this); }
    ~ConsoleRecorder() override { TheConsole.SetHost(nullptr); }
    ConsoleRecorder(const ConsoleRecorder&) = delete;
    ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;
    void AppendToLine(const char* t) override { text += t; }
    void AppendLine(const char* t) override { text += t, text += '\n'; }
    void EndLine() override { text += '\n'; }
    void ReadLine(char* buffer) override { buffer[0] = '\0'; }
    std::string take()
    {
        std::string t;
        t.swap(text);
        return t;
    }
};

inline dVector Vec(std::initializer_list<double> values)
{
    dVector v(static_cast<int>(values.size()));
    int i = 0;
    for (double x : values) v[i++] = x;
    return v;
}
