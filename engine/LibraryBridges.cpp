// The built-ins that hand script values to the library: plotting,
// integration, root finding, minimisation, simulation, FORM, the KS test, the
// invocation's random numbers and the command processor.
#include <cstdio>
#include <cstdlib>

#include "engine/BuiltinCalls.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"

// system(command): the text runs through the platform's command processor
// and the call waits for it; running it is the point, so nothing is filtered.
static TypeRecord* callSystem()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    if (IsStringType(t) && StackTop->cell && *StackTop->cell) {
        fflush(stdout);
        int status = system(CellString(StackTop->cell));
        (void)status;
    }
    PopValue(t);
    NextToken();
    PushInt(0);
    return TypeInt;
}

TypeRecord* CallLibraryBridge(Symbol* f)
{
    switch (f->kind.functionId) {
    case BUILTIN_PLOT2D:
    case BUILTIN_MONTECARLO:
    case BUILTIN_LATINHYPERCUBE:
    case BUILTIN_IHLRF:
    case BUILTIN_KSTEST: return CallReliabilityBridge(f);
    case BUILTIN_SYSTEM: return callSystem();
    default: RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
    }
}
