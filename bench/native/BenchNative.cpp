// bench_native NAME runs the native twin of bench/scripts/NAME.tvl and prints
// what the script prints; bench_native --has NAME answers with status 0 when
// a twin exists. Each twin calls the library as the built-in does (the same
// generator, seed, jar and algorithm), so script and twin print the same
// numbers and their times differ only by the cost of the script side.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Console.h"
#include "numeric/Fnc.h"
#include "prob/RNGenerator.h"
#include "prob/Var.h"
#include "prob/Vjar.h"
#include "reliability/Simulation.h"

namespace {

// A limit state as a plain C++ function of the point.
class NativeFnc : public Fnc {
public:
    explicit NativeFnc(double (*f)(const dVector&)) : f_(f) {}
    double fnc(double) override { return 0.0; }
    double argfnc(double) override { return 0.0; }
    double fnc(const dVector& x) override { return f_(x); }

private:
    double (*f_)(const dVector&);
};

struct Variable {
    const char* name;
    double p1, p2;
};

// One million draws with a target coefficient of 0, so every draw is made.
void runMonteCarlo(const std::vector<Variable>& variables, double (*g)(const dVector&))
{
    std::vector<std::unique_ptr<Var>> vars;
    Vjar jar;
    for (const Variable& v : variables) {
        vars.emplace_back(CreateVarByName(v.name));
        dVector p(2);
        p[0] = v.p1;
        p[1] = v.p2;
        vars.back()->set_par(p);
        jar.addVar(vars.back().get());
    }
    RNGenerator R;
    R.init(12345);
    NativeFnc G(g);
    int n = 1000000;
    double cov = 0.0, mean = 0.0, stdv = 0.0;
    MonteCarlo(G, jar, R, n, cov, mean, stdv);
    // The lines of the script's writeln: a string in a field of 8, a float "%18.11f".
    printf("simulations %8d\nmean    %18.11f\nstdv    %18.11f\n", n, mean, stdv);
}

double resistanceMinusLoad(const dVector& x)
{
    return x.data[0] - x.data[1];
}

double lognormalProducts(const dVector& x)
{
    return x.data[0] * x.data[1] - x.data[2] * x.data[3] * x.data[4] / x.data[5];
}

void mcNormal()
{
    runMonteCarlo({{"Normal", 200, 20}, {"Normal", 150, 30}}, resistanceMinusLoad);
}

void mcLognormal()
{
    runMonteCarlo({{"Lognormal", 3.0, 0.1},
                   {"Lognormal", 1.0, 0.05},
                   {"Lognormal", 2.0, 0.2},
                   {"Lognormal", 1.0, 0.1},
                   {"Lognormal", 1.5, 0.15},
                   {"Lognormal", 1.0, 0.05}},
                  lognormalProducts);
}

// x1 - (x2 + ... + x20), summed in a loop as the script's limit state does.
double loopOverTwenty(const dVector& x)
{
    double s = 0.0;
    for (int k = 1; k < 20; ++k) s = s + x.data[k];
    return x.data[0] - s;
}

void mcLoop20()
{
    std::vector<Variable> variables(20, Variable{"Normal", 10.0, 2.0});
    variables[0] = Variable{"Normal", 400.0, 40.0};
    runMonteCarlo(variables, loopOverTwenty);
}

struct Twin {
    const char* name;
    void (*run)();
};
const Twin twins[] = {
    {"mc_normal", mcNormal},
    {"mc_lognormal", mcLognormal},
    {"mc_loop20", mcLoop20},
};

const Twin* find(const char* name)
{
    for (const Twin& t : twins)
        if (strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--has") == 0) return find(argv[2]) ? 0 : 1;
    const Twin* t = argc == 2 ? find(argv[1]) : nullptr;
    if (!t) {
        fprintf(stderr, "usage: bench_native NAME | --has NAME\n");
        return 2;
    }
    t->run();
    return 0;
}
