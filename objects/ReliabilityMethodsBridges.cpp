// The built-ins of the reliability methods beyond FORM and crude simulation:
// SORM and Importance on a FORMsol, ImportanceSampling and SubsetSimulation
// on a jar and a limit-state function. Each reads its arguments from the
// code (expressions of any type, checked here), calls the library and leaves
// one result slot.
#include "base/Errors.h"
#include "engine/BuiltinRoutines.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "objects/ReliabilityArguments.h"
#include "frontend/Builtins.h"
#include "engine/ArrayConversions.h"
#include "objects/Invocation.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "reliability/ImportanceSampling.h"
#include "reliability/SORM.h"
#include "reliability/SubsetSimulation.h"

namespace {

// SORM(V, G, form)
TypeRecord* callSORM()
{
    JarAndFunction a(false);
    FormArgument form = ReadFormArgument();
    // A record whose size disagrees with the jar is reported by its size.
    if (form.size != a.jar().total) {
        form.y.init(form.size > 0 ? form.size : 0);
        form.y.zero();
    }
    SORMResult r = SORM(a.jar(), a.function(), form.y, form.beta);
    TypeRecord* t = TypeSORMsol;
    char* block = NewResultBlock(t);
    StoreIntMember(t, block, "size", a.jar().total);
    StoreFloatMember(t, block, "beta", r.beta);
    StoreFloatMember(t, block, "pf_breitung", r.pfBreitung);
    StoreFloatMember(t, block, "pf_hohenbichler", r.pfHohenbichler);
    StoreFloatMember(t, block, "pf_tvedt", r.pfTvedt);
    DVectorToArray(r.curvatures, reinterpret_cast<Handle*>(block + MemberOffset(t, "curvatures")));
    StoreIntMember(t, block, "evaluations", r.evaluations);
    return t;
}

// Importance(form)
TypeRecord* callImportance()
{
    FormArgument form = ReadFormArgument();
    return VectorResult(importanceFactors(form.y));  // it steps over the ")"
}

// ImportanceSampling(V, G, y0, cov, N)
TypeRecord* callImportanceSampling()
{
    JarAndFunction a(false);
    dVector y0;
    VectorArgument(y0);
    double cov = NumberArgument();
    int n = IntArgument();
    SimulationEstimate e = ImportanceSampling(a.function(), a.jar(), *InvocationGenerator(), y0, cov, n);
    return SimulationResult(e.simulations, e.mean, e.stdv, e.cov);
}

// SubsetSimulation(V, G, N, p0)
TypeRecord* callSubsetSimulation()
{
    JarAndFunction a(false);
    int n = IntArgument();
    double p0 = NumberArgument();
    SimulationEstimate e = SubsetSimulation(a.function(), a.jar(), *InvocationGenerator(), n, p0);
    return SimulationResult(e.simulations, e.mean, e.stdv, e.cov);
}

}  // namespace

TypeRecord* RunSORM(int)
{
    return callSORM();
}
TypeRecord* RunImportance(int)
{
    return callImportance();
}
TypeRecord* RunImportanceSampling(int)
{
    return callImportanceSampling();
}
TypeRecord* RunSubsetSimulation(int)
{
    return callSubsetSimulation();
}
