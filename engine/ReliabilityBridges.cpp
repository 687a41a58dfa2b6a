// The built-ins that run the reliability methods on a script's jar and
// limit-state function: plot2D, MonteCarlo, LatinHypercube, iHLRF, KStest.
// Each reads its arguments from the code, hands the jar, the wrapper and the
// invocation's generator to the library and leaves one result slot.
//
// The FORMsol and SimulationSol results are new blocks marked owned on their
// slot, so that an assignment consumes them and a call whose value is not
// used releases them.
#include <cstring>

#include "core/Errors.h"
#include "engine/BuiltinCalls.h"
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

// The jar and the limit state of a call, kept alive while the library runs
// script code that might re-fill or re-wrap them.
struct JarAndFunction {
    LibraryObject* jarRecord;
    LibraryObject* wrapperRecord;
    Vjar& jar() const { return *static_cast<Vjar*>(jarRecord->object); }
    Fnc& function() const { return *static_cast<FncWrapper*>(wrapperRecord->object); }
};

// A Vjar and a FncWrapper argument, read as the code holds them (variables
// or expressions alike: a structure gives its block in either mode).
JarAndFunction jarAndFunction(bool asVariables)
{
    JarAndFunction a{};
    TypeRecord* tv = asVariables ? variableArgument(MODE_REFERENCE) : (NextToken(), EvaluateRelation());
    a.jarRecord = objectOnTop(tv, TypeVjar, LIBRARY_VJAR);
    PopValue(tv);
    TypeRecord* tg = asVariables ? variableArgument(MODE_REFERENCE) : (NextToken(), EvaluateRelation());
    a.wrapperRecord = objectOnTop(tg, TypeFncWrapper, LIBRARY_WRAPPER);
    PopValue(tg);
    return a;
}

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
    JarAndFunction a = jarAndFunction(true);
    double cov = 0.05;
    int n = 1000000;
    if (RunToken == TOKEN_COMMA) cov = NumberArgument();
    if (RunToken == TOKEN_COMMA) n = IntArgument();
    ObjectHold holdJar(a.jarRecord), holdWrapper(a.wrapperRecord);
    double mean = 0.0, stdv = 0.0;
    int count = MonteCarlo(a.function(), a.jar(), *InvocationGenerator(), n, cov, mean, stdv);
    return simulationResult(count, mean, stdv, cov);
}

// LatinHypercube(V, G, N)
TypeRecord* callLatinHypercube()
{
    JarAndFunction a = jarAndFunction(true);
    int n = IntArgument();
    ObjectHold holdJar(a.jarRecord), holdWrapper(a.wrapperRecord);
    double cov = 0.0, mean = 0.0, stdv = 0.0;
    int count = LatinHypercube(a.function(), a.jar(), *InvocationGenerator(), n, cov, mean, stdv);
    return simulationResult(count, mean, stdv, cov);
}

// iHLRF(V, G, tol, maxit, x0): the design point goes back into x0 as well.
TypeRecord* callIHLRF()
{
    JarAndFunction a = jarAndFunction(false);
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
        ObjectHold holdJar(a.jarRecord), holdWrapper(a.wrapperRecord);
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
    TypeRecord* tf = variableArgument(MODE_VALUE);
    LibraryObject* wrapper = objectOnTop(tf, TypeFncWrapper, LIBRARY_WRAPPER);
    PopValue(tf);
    TypeRecord* td = variableArgument(MODE_REFERENCE);
    void* target = StackTop->p;
    Pop();
    double d = 0.0, prob = 0.0;
    {
        ObjectHold hold(wrapper);
        KStest(data, n, *static_cast<FncWrapper*>(wrapper->object), d, prob);
    }
    if (td == TypeFloat) StoreFloat(target, d);
    NextToken();
    PushFloat(prob);
    return TypeFloat;
}

// plot2D(xs, ys)
TypeRecord* callPlot2D()
{
    dVector xs, ys;
    VectorArgument(xs);
    VectorArgument(ys);
    if (xs.size != ys.size) RuntimeError(INCONSISTENT_ARRAY_SIZES);
    plot2D(xs.size, xs.data, ys.data);
    NextToken();
    PushInt(0);
    return TypeVoid;
}

}  // namespace

TypeRecord* CallReliabilityBridge(Symbol* f)
{
    switch (f->kind.functionId) {
        case BUILTIN_PLOT2D:
            return callPlot2D();
        case BUILTIN_MONTECARLO:
            return callMonteCarlo();
        case BUILTIN_LATINHYPERCUBE:
            return callLatinHypercube();
        case BUILTIN_IHLRF:
            return callIHLRF();
        case BUILTIN_KSTEST:
            return callKStest();
        default:
            RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
    }
}
