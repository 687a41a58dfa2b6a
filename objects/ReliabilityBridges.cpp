// The built-ins that run the reliability methods on a script's jar and
// limit-state function: plot2D, MonteCarlo, LatinHypercube, iHLRF, KStest.
// Each reads its arguments from the code, hands the jar, the wrapper and the
// invocation's generator to the library and leaves one result slot.
//
// The FORMsol and SimulationSol results are new blocks marked owned on their
// slot, so that an assignment consumes them and a call whose value is not
// used releases them.
#include <cstring>
#include <string>

#include "base/Console.h"
#include "base/Host.h"

#include "base/Errors.h"
#include "engine/BuiltinRoutines.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "engine/ArrayConversions.h"
#include "objects/FncWrapper.h"
#include "objects/Invocation.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/ReliabilityArguments.h"
#include "reliability/FORM.h"
#include "reliability/Simulation.h"

namespace {

// MonteCarlo(V, G [, cov [, N]])
TypeRecord* callMonteCarlo()
{
    JarAndFunction a(true);
    double cov = 0.05;
    int n = 1000000;
    if (RunToken == TOKEN_COMMA) cov = NumberArgument();
    if (RunToken == TOKEN_COMMA) n = IntArgument();
    double mean = 0.0, stdv = 0.0;
    int count = MonteCarlo(a.function(), a.jar(), *InvocationGenerator(), n, cov, mean, stdv);
    return SimulationResult(count, mean, stdv, cov);
}

// LatinHypercube(V, G, N)
TypeRecord* callLatinHypercube()
{
    JarAndFunction a(true);
    int n = IntArgument();
    double cov = 0.0, mean = 0.0, stdv = 0.0;
    int count = LatinHypercube(a.function(), a.jar(), *InvocationGenerator(), n, cov, mean, stdv);
    return SimulationResult(count, mean, stdv, cov);
}

// iHLRF(V, G, tol, maxit, x0): the design point goes back into x0 as well.
TypeRecord* callIHLRF()
{
    JarAndFunction a(false);
    double tol = NumberArgument();
    int maxit = IntArgument();
    NextToken();
    TypeRecord* tx = EvaluateRelation();
    Handle* start = tx->form == FormArray && !IsStringType(tx) ? StackTop->cell : nullptr;
    dVector x, y;
    if (start) ArrayToDVector(start, x);
    double beta = 0.0;
    int iterations, total;
    {
        iterations = iHLRF(a.jar(), a.function(), x, tol, maxit, x, y, beta);
        total = a.jar().total;
    }
    // Written back only into floats: a new float block in an int array's cell
    // would contradict the variable's element type.
    if (start && tx->element == TypeFloat) DVectorToArray(x, start);
    PopValue(tx);

    return FormResult(total, beta, iterations, x, y);
}

// KStest(n, data, F, d): d receives the statistic, the result is the probability.
TypeRecord* callKStest()
{
    int n = IntArgument();
    dVector data;
    VectorArgument(data);
    KeptArgument wrapper(true, TypeFncWrapper, LIBRARY_WRAPPER);
    TypeRecord* td = VariableArgument(MODE_REFERENCE);
    void* target = StackTop->p;
    Pop();
    double d = 0.0, prob = 0.0;
    KStest(data, n, *static_cast<FncWrapper*>(wrapper.record->object), d, prob);
    if (td == TypeFloat) StoreFloat(target, d);
    NextToken();
    PushFloat(prob);
    return TypeFloat;
}

// A text argument after its ","; a char gives one character, anything else nothing.
std::string textArgument()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    std::string text;
    if (IsStringType(t) && StackTop->cell && *StackTop->cell)
        text = CellString(StackTop->cell);
    else if (t == TypeChar)
        text.assign(1, StackTop->c);
    PopValue(t);
    return text;
}

// plot2D(xs, ys [, title [, xlabel, ylabel]]): drawn by a host that draws
// plots; otherwise the library's warning that there is no graphic environment.
TypeRecord* callPlot2D()
{
    dVector xs, ys;
    VectorArgument(xs);
    VectorArgument(ys);
    std::string texts[3];
    int given = 0;
    while (RunToken == TOKEN_COMMA && given < 3) texts[given++] = textArgument();
    if (xs.size != ys.size)
        RuntimeErrorExplained(INCONSISTENT_ARRAY_SIZES, "Inconsistent array sizes: %d x values and %d y values",
                              xs.size, ys.size);
    Host* host = TheConsole.GetHost();
    if (!host || !host->DrawsPlots()) {
        plot2D(xs.size, xs.data, ys.data);
    } else if (xs.size == 0) {
        TheConsole.PrintLine("Warning: plot2D has no points to draw.");
    } else {
        PlotCall call;
        call.xs = xs.data;
        call.ys = ys.data;
        call.count = xs.size;
        call.title = given >= 1 ? texts[0].c_str() : nullptr;
        call.xlabel = given >= 2 ? texts[1].c_str() : nullptr;
        call.ylabel = given >= 3 ? texts[2].c_str() : nullptr;
        if (!host->Plot(call))
            TheConsole.PrintLine("Warning: plot2D: a run draws at most %d plots; this one is not drawn.",
                                 HOST_PLOT_LIMIT);
    }
    NextToken();
    PushInt(0);
    return TypeVoid;
}

}  // namespace

TypeRecord* RunPlot2D(int) { return callPlot2D(); }
TypeRecord* RunMonteCarlo(int) { return callMonteCarlo(); }
TypeRecord* RunLatinHypercube(int) { return callLatinHypercube(); }
TypeRecord* RunIHLRF(int) { return callIHLRF(); }
TypeRecord* RunKStest(int) { return callKStest(); }
