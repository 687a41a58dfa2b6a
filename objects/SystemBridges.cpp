// The built-ins of system reliability, sensitivities and the multi-start
// FORM: SystemFORM, SystemMonteCarlo, Sensitivity, SensitivityPar and
// FORMstarts. Each reads its arguments from the code (expressions of any
// type, checked here), calls the library and leaves one result slot.
#include <cstring>
#include <vector>

#include "base/Errors.h"
#include "engine/ArrayConversions.h"
#include "engine/BuiltinRoutines.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "objects/FncWrapper.h"
#include "objects/Invocation.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/ReliabilityArguments.h"
#include "reliability/Sensitivity.h"
#include "reliability/SystemReliability.h"

namespace {

// The wrappers of an array of FncWrapper, each kept alive for the call
// (the limit states run script code that could re-wrap them). The count of
// those used comes after the array in the code, so all are read and the
// first m checked once m is known.
class KeptWrappers {
public:
    KeptWrappers()
    {
        NextToken();
        TypeRecord* t = EvaluateRelation();
        if (t->form != FormArray || t->element != TypeFncWrapper || !StackTop->cell)
            RuntimeErrorExplained(INVALID_STANDARD_FUNCTION_ARGUMENT,
                                  "the limit states are an array of FncWrapper");
        ArrayBlock* block = CellBlock(StackTop->cell);
        int count = block ? block->rows * block->cols : 0;
        const char* data = block ? ArrayData(block) : nullptr;
        for (int k = 0; k < count; ++k) {
            LibraryObject* r =
                ObjectRecord(TypeFncWrapper, data + static_cast<size_t>(k) * block->elementSize);
            KeepObject(r);
            records.push_back(r);
        }
        PopValue(t);
    }
    ~KeptWrappers()
    {
        for (LibraryObject* r : records) DropObject(r);
    }
    KeptWrappers(const KeptWrappers&) = delete;
    KeptWrappers& operator=(const KeptWrappers&) = delete;

    // The first m, each of which must be wrapped.
    std::vector<Fnc*> first(int m) const
    {
        if (m > static_cast<int>(records.size()))
            RuntimeErrorExplained(INCONSISTENT_ARRAY_SIZES, "%d limit states asked for, the array holds %d",
                                  m, static_cast<int>(records.size()));
        std::vector<Fnc*> functions;
        for (int k = 0; k < m; ++k) {
            if (!ObjectOfKind(records[k], LIBRARY_WRAPPER))
                RuntimeErrorExplained(INVALID_STANDARD_FUNCTION_ARGUMENT, "limit state %d is not wrapped",
                                      k + 1);
            functions.push_back(static_cast<FncWrapper*>(records[k]->object));
        }
        return functions;
    }

private:
    std::vector<LibraryObject*> records;
};

// V, Gs, m, kind: the common head of the two system built-ins.
struct SystemArguments {
    KeptArgument jarArgument{false, TypeVjar, LIBRARY_VJAR};
    KeptWrappers wrappers;
    std::vector<Fnc*> functions;
    SystemKind kind = SystemKind::Series;

    SystemArguments()
    {
        int m = IntArgument();
        if (m < 1)
            RuntimeErrorExplained(INVALID_STANDARD_FUNCTION_ARGUMENT,
                                  "a system has at least one limit state");
        functions = wrappers.first(m);
        readKind();
    }
    Vjar& jar() const { return *static_cast<Vjar*>(jarArgument.record->object); }

private:
    void readKind()
    {
        NextToken();
        TypeRecord* t = EvaluateRelation();
        const char* text = IsStringType(t) && StackTop->cell ? CellString(StackTop->cell) : nullptr;
        bool series = text && std::strcmp(text, "series") == 0;
        bool parallel = text && std::strcmp(text, "parallel") == 0;
        PopValue(t);
        if (!series && !parallel)
            RuntimeErrorExplained(INVALID_STANDARD_FUNCTION_ARGUMENT,
                                  "the kind of a system is \"series\" or \"parallel\"");
        kind = series ? SystemKind::Series : SystemKind::Parallel;
    }
};

// SystemFORM(V, Gs, m, kind)
TypeRecord* callSystemFORM()
{
    SystemArguments a;
    SystemResult r;
    SystemFORM(a.jar(), a.functions, a.kind, r);
    TypeRecord* t = TypeSystemSol;
    char* block = NewResultBlock(t);
    StoreIntMember(t, block, "size", r.betas.size);
    StoreFloatMember(t, block, "pf", r.pf);
    StoreFloatMember(t, block, "lower", r.lower);
    StoreFloatMember(t, block, "upper", r.upper);
    DVectorToArray(r.betas, reinterpret_cast<Handle*>(block + MemberOffset(t, "betas")));
    DMatrixToArray(r.rho, reinterpret_cast<Handle*>(block + MemberOffset(t, "rho")));
    return t;
}

// SystemMonteCarlo(V, Gs, m, kind, cov, N)
TypeRecord* callSystemMonteCarlo()
{
    SystemArguments a;
    double cov = NumberArgument();
    int n = IntArgument();
    double mean = 0.0, stdv = 0.0;
    int count = SystemMonteCarlo(a.functions, a.kind, a.jar(), *InvocationGenerator(), n, cov, mean, stdv);
    return SimulationResult(count, mean, stdv, cov);
}

// The design point of a FORMsol argument, which must be of the jar's size.
dVector designPoint(const Vjar& V)
{
    FormArgument form = ReadFormArgument();
    if (form.x.size != V.total)
        RuntimeErrorExplained(INCONSISTENT_ARRAY_SIZES,
                              "the design point has %d coordinates, the jar %d variables", form.x.size,
                              V.total);
    return form.x;
}

// Sensitivity(V, G, form) and SensitivityPar(V, G, form)
TypeRecord* callSensitivity(bool ofParameters)
{
    JarAndFunction a(false);
    dVector x = designPoint(a.jar());
    dVector d =
        ofParameters ? SensitivityPar(a.jar(), a.function(), x) : Sensitivity(a.jar(), a.function(), x);
    return VectorResult(d);  // it steps over the ")"
}

// FORMstarts(V, G, tol, maxit, starts): one start point per row.
TypeRecord* callFORMstarts()
{
    JarAndFunction a(false);
    double tol = NumberArgument();
    int maxit = IntArgument();
    dMatrix starts;
    MatrixArgument(starts);
    if (starts.rows < 1 || starts.cols != a.jar().total)
        RuntimeErrorExplained(INCONSISTENT_ARRAY_SIZES,
                              "the start points are rows of %d coordinates, one per start", a.jar().total);
    dVector x, y;
    double beta = 0.0;
    int iterations = FORMstarts(a.jar(), a.function(), starts, tol, maxit, x, y, beta);
    return FormResult(a.jar().total, beta, iterations, x, y);
}

}  // namespace

TypeRecord* RunSystemFORM(int)
{
    return callSystemFORM();
}
TypeRecord* RunSystemMonteCarlo(int)
{
    return callSystemMonteCarlo();
}
TypeRecord* RunSensitivity(int)
{
    return callSensitivity(false);
}
TypeRecord* RunSensitivityPar(int)
{
    return callSensitivity(true);
}
TypeRecord* RunFORMstarts(int)
{
    return callFORMstarts();
}
