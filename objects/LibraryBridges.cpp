// The built-ins that hand script values to the library: integration, root
// finding, minimisation, the invocation's random numbers and the command
// processor; the reliability methods have a unit of their own.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Console.h"
#include "base/RunControl.h"
#include "engine/BuiltinRoutines.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "numeric/Numerics.h"
#include "objects/FncWrapper.h"
#include "objects/Invocation.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/ObjectLayer.h"
#include "prob/RNGenerator.h"

namespace {

constexpr double DEFAULT_TOLERANCE = 0.001;

bool systemCommandsEnabled = true;

// system(command): the text runs through the platform's command processor
// and the call waits for it; running it is the point, so nothing is filtered.
TypeRecord* callSystem()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    if (systemCommandsEnabled && IsStringType(t) && StackTop->cell && *StackTop->cell) {
        fflush(stdout);
        int status = RunCommand(CellString(StackTop->cell));
        (void)status;
    }
    PopValue(t);
    NextToken();
    PushInt(0);
    return TypeInt;
}

TypeRecord* floatResult(double v)
{
    FinishCall();
    PushFloat(v);
    return TypeFloat;
}

// The FncWrapper argument: its structure block, popped (a variable's block
// outlives the call).
char* wrapperArgument()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    char* block = t == TypeFncWrapper ? StackTop->block : nullptr;
    PopValue(t);
    return block;
}

double optionalTolerance()
{
    return RunToken == TOKEN_COMMA ? NumberArgument() : DEFAULT_TOLERANCE;
}

// Simpson and Romberg keep their stage state in the library's module
// storage, so an integrand that starts another integration of the same rule
// would corrupt the outer one; a nested integration of one variable goes
// through the box rule instead, which keeps its state on the stack.
int simpsonDepth = 0;
int rombergDepth = 0;

class DepthCount {
public:
    explicit DepthCount(int& depth) : depth_(depth) { ++depth_; }
    ~DepthCount() { --depth_; }
    DepthCount(const DepthCount&) = delete;
    DepthCount& operator=(const DepthCount&) = delete;

private:
    int& depth_;
};

double boxIntegral(FncWrapper& f, int n, const dVector& a, const dVector& b, double tol)
{
    dMatrix box(n, 2);
    iVector flags(n);
    flags.zero();
    for (int k = 0; k < n; ++k) {
        box(k, 0) = a[k];
        box(k, 1) = b[k];
    }
    return multiSimpson(n, f, box, flags, tol);
}

// Simpson, Romberg, Integrator (f, a, b [, tol]): a and b are numbers for a
// wrapper of size below 2, arrays (the box's corners) otherwise.
TypeRecord* integrate(int number)
{
    char* block = wrapperArgument();
    LibraryObject* record = ObjectRecord(TypeFncWrapper, block);
    ObjectHold hold(record);
    FncWrapper* f = static_cast<FncWrapper*>(ObjectOfKind(record, LIBRARY_WRAPPER));
    int n = block ? LoadInt(block + MemberOffset(TypeFncWrapper, "size")) : 0;
    dVector a, b;
    if (n < 2) {
        a.init(1);
        b.init(1);
        a.data[0] = NumberArgument();
        b.data[0] = NumberArgument();
    } else {
        VectorArgument(a, n);
        VectorArgument(b, n);
    }
    double tol = optionalTolerance();
    if (!f) {
        ReportUnbuilt("FncWrapper", "wrap");
        return floatResult(0.0);
    }
    if (n >= 2) return floatResult(boxIntegral(*f, n, a, b, tol));
    bool romberg = number == BUILTIN_ROMBERG;
    int& depth = romberg ? rombergDepth : simpsonDepth;
    if (depth > 0) return floatResult(boxIntegral(*f, 1, a, b, tol));
    DepthCount nested(depth);
    double r = romberg ? Romberg(*f, a.data[0], b.data[0], tol) : Simpson(*f, a.data[0], b.data[0], tol);
    return floatResult(r);
}

// Newton, Brent, RootFinder (f, x1, x2 [, tol]): one safeguarded Newton method.
TypeRecord* findRoot()
{
    char* block = wrapperArgument();
    LibraryObject* record = ObjectRecord(TypeFncWrapper, block);
    ObjectHold hold(record);
    FncWrapper* f = static_cast<FncWrapper*>(ObjectOfKind(record, LIBRARY_WRAPPER));
    double x1 = NumberArgument();
    double x2 = NumberArgument();
    double tol = optionalTolerance();
    if (!f) {
        ReportUnbuilt("FncWrapper", "wrap");
        return floatResult(0.0);
    }
    return floatResult(NewtonRaphson(*f, x1, x2, tol));
}

// Minimizer (f or array of wrappers, x0 [, tol [, maxit [, solver]]]): steepest
// descent for one wrapper; feasible directions with the array's first
// element the objective and the others the constraints.
TypeRecord* minimize()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    std::vector<char*> blocks;
    bool several = false;
    if (t == TypeFncWrapper) {
        blocks.push_back(StackTop->block);
    } else if (t->form == FormArray && t->element == TypeFncWrapper) {
        several = true;
        Handle* cell = StackTop->cell;
        if (cell && *cell) {
            ArrayBlock* array = CellBlock(cell);
            for (int k = 0; k < array->rows * array->cols; ++k)
                blocks.push_back(ArrayData(array) + static_cast<int64_t>(k) * array->elementSize);
        }
    }
    PopValue(t);
    dVector x0;
    VectorArgument(x0);
    double tol = optionalTolerance();
    int maxit = RunToken == TOKEN_COMMA ? IntArgument() : 100;
    int solver = several && RunToken == TOKEN_COMMA ? IntArgument() : 0;

    std::vector<Fnc*> functions;
    std::vector<LibraryObject*> records;
    for (char* b : blocks) {
        LibraryObject* r = ObjectRecord(TypeFncWrapper, b);
        FncWrapper* f = static_cast<FncWrapper*>(ObjectOfKind(r, LIBRARY_WRAPPER));
        if (!f) break;
        records.push_back(r);
        functions.push_back(f);
    }
    dVector x = x0;
    if (functions.empty() || functions.size() != blocks.size()) {
        ReportUnbuilt("FncWrapper", "wrap");
        return VectorResult(x);
    }
    for (LibraryObject* r : records) KeepObject(r);
    try {
        if (several)
            constrainedMinimize(functions.data(), static_cast<int>(functions.size()) - 1, x0, tol, &maxit,
                                solver, 0.5, 0.5, 1.0, x);
        else
            steepestDescentMinimize(*functions[0], x0, tol, &maxit, 0.5, 0.5, x);
    } catch (...) {
        for (LibraryObject* r : records) DropObject(r);
        throw;
    }
    for (LibraryObject* r : records) DropObject(r);
    return VectorResult(x);
}

// init_rn_generator([seed]): the seed used, from the clock without one.
TypeRecord* initGenerator()
{
    return floatResult(SeedArgument(*InvocationGenerator()));
}

// random([n]): one number, or a temporary n x 1 array.
TypeRecord* randomNumbers()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    bool counted = t->form == FormBasic;
    int32_t n = counted ? TopAsInt(t) : 0;
    PopValue(t);
    RNGenerator* g = InvocationGenerator();
    if (counted) return VectorResult(g->random(n));
    return floatResult(g->random());
}

}  // namespace

void SetSystemCommandsEnabled(bool on)
{
    systemCommandsEnabled = on;
}

TypeRecord* RunIntegral(int number) { return integrate(number); }
TypeRecord* RunRootFinder(int) { return findRoot(); }
TypeRecord* RunMinimizer(int) { return minimize(); }
TypeRecord* RunInitRnGenerator(int) { return initGenerator(); }
TypeRecord* RunRandom(int) { return randomNumbers(); }
TypeRecord* RunSystem(int) { return callSystem(); }
