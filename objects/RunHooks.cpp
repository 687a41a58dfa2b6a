#include "objects/RunHooks.h"

#include "core/Errors.h"

// Interim bodies: the methods are not executable yet.
TypeRecord* RunRNGeneratorMethod(Symbol*)
{
    RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
}
TypeRecord* RunVarMethod(Symbol*)
{
    RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
}
TypeRecord* RunVarsMethod(Symbol*)
{
    RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
}
TypeRecord* RunFncWrapperMethod(Symbol*)
{
    RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
}
TypeRecord* RunVjarMethod(Symbol*)
{
    RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
}
TypeRecord* RunFileMethod(Symbol*)
{
    RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
}
TypeRecord* RunContainerMethod(Symbol*)
{
    RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
}
