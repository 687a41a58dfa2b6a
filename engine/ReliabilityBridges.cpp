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
#include "objects/ArrayConversions.h"
#include "objects/FncWrapper.h"
#include "objects/Invocation.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "reliability/FORM.h"
#include "reliability/Simulation.h"

namespace {

// A variable named in the code, in the given mode, stepping over the "(" or
// "," before it; its value stays on the top. (The number and array readers
// are those of the object methods.)
TypeRecord* variableArgument(int mode)
{
    NextToken();
    Symbol* s = ReadSymbol();
    return EvaluateVariable(s, mode);
}

// The library object behind an object argument on the top of the stack; a
// jar never filled or a wrapper never wrapped has none, and the method cannot
// run without it.
LibraryObject* objectOnTop(TypeRecord* t, TypeRecord* expected, int kind)
{
    LibraryObject* r = t == expected ? ObjectRecord(t, StackTop->block) : nullptr;
    if (!ObjectOfKind(r, kind)) RuntimeError(INVALID_STANDARD_FUNCTION_ARGUMENT);
    return r;
}

// An object argument whose library object is kept alive from its reading to
// the end of the call: the library runs script code that might re-fill or
// re-wrap it, and a temporary value would let go of it when popped.
class KeptArgument {
public:
    // A variable (reference mode) or an expression, as the code holds it.
    KeptArgument(bool asVariable, TypeRecord* expected, int kind)
    {
        TypeRecord* t = asVariable ? variableArgument(MODE_REFERENCE) : (NextToken(), EvaluateRelation());
        record = objectOnTop(t, expected, kind);
        KeepObject(record);
        PopValue(t);
    }
    ~KeptArgument() { DropObject(record); }
    KeptArgument(const KeptArgument&) = delete;
    KeptArgument& operator=(const KeptArgument&) = delete;

    LibraryObject* record;
};

// The jar and the limit state of a call, read in this order.
struct JarAndFunction {
    KeptArgument jarArgument, wrapperArgument;
    explicit JarAndFunction(bool asVariables)
        : jarArgument(asVariables, TypeVjar, LIBRARY_VJAR),
          wrapperArgument(asVariables, TypeFncWrapper, LIBRARY_WRAPPER)
    {
    }
    Vjar& jar() const { return *static_cast<Vjar*>(jarArgument.record->object); }
    Fnc& function() const { return *static_cast<FncWrapper*>(wrapperArgument.record->object); }
};

char* newResultBlock(TypeRecord* t)
{
    NextToken();  // the ")"
    char* block = NewStruct(t);
    PushSlot()->block = block;
    MarkTopOwned();
    return block;
}

void storeIntMember(TypeRecord* t, char* block, const char* name, int32_t v)
{
    StoreInt(block + MemberOffset(t, name), v);
}

void storeFloatMember(TypeRecord* t, char* block, const char* name, double v)
{
    StoreFloat(block + MemberOffset(t, name), v);
}

TypeRecord* simulationResult(int count, double mean, double stdv, double cov)
{
    TypeRecord* t = TypeSimulationSol;
    char* block = newResultBlock(t);
    storeIntMember(t, block, "simulations", count);
    storeFloatMember(t, block, "mean", mean);
    storeFloatMember(t, block, "stdv", stdv);
    storeFloatMember(t, block, "cov", cov);
    return t;
}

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
    return simulationResult(count, mean, stdv, cov);
}

// LatinHypercube(V, G, N)
TypeRecord* callLatinHypercube()
{
    JarAndFunction a(true);
    int n = IntArgument();
    double cov = 0.0, mean = 0.0, stdv = 0.0;
    int count = LatinHypercube(a.function(), a.jar(), *InvocationGenerator(), n, cov, mean, stdv);
    return simulationResult(count, mean, stdv, cov);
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

    TypeRecord* t = TypeFORMsol;
    char* block = newResultBlock(t);
    storeIntMember(t, block, "size", total);
    storeFloatMember(t, block, "beta", beta);
    storeIntMember(t, block, "iterations", iterations);
    DVectorToArray(x, reinterpret_cast<Handle*>(block + MemberOffset(t, "x")));
    DVectorToArray(y, reinterpret_cast<Handle*>(block + MemberOffset(t, "y")));
    return t;
}

// KStest(n, data, F, d): d receives the statistic, the result is the probability.
TypeRecord* callKStest()
{
    int n = IntArgument();
    dVector data;
    VectorArgument(data);
    KeptArgument wrapper(true, TypeFncWrapper, LIBRARY_WRAPPER);
    TypeRecord* td = variableArgument(MODE_REFERENCE);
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
    if (xs.size != ys.size) RuntimeError(INCONSISTENT_ARRAY_SIZES);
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
