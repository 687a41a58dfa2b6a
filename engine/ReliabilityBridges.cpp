// The built-ins that run the reliability methods on a script's jar and
// limit-state function: plot2D, MonteCarlo, LatinHypercube, iHLRF, KStest.
#include "core/Errors.h"
#include "engine/BuiltinCalls.h"

TypeRecord* CallReliabilityBridge(Symbol* f)
{
    (void)f;
    RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
}
