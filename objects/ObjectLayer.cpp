/*
 * Builds the table of built-in run routines and the registry of object-type functions as
 * constants, then hands their addresses and a random-draw callback to the layers below.
 */
#include "objects/ObjectLayer.h"

#include <array>

#include "engine/BuiltinCalls.h"
#include "frontend/Builtins.h"
#include "objects/Invocation.h"
#include "objects/ObjectTypes.h"
#include "prob/RNGenerator.h"

namespace {

constexpr std::array<BuiltinRoutine, BUILTIN_NUMBER_LIMIT> makeRunTable()
{
    // A number that the built-in list leaves out keeps its value-initialised entry.
    std::array<BuiltinRoutine, BUILTIN_NUMBER_LIMIT> routines{};
#define TOLVANE_BUILTIN_ROUTINE(e, name, number, rule, result, run) routines[number] = run;
    TOLVANE_BUILTINS(TOLVANE_BUILTIN_ROUTINE)
#undef TOLVANE_BUILTIN_ROUTINE
    return routines;
}
constexpr std::array<BuiltinRoutine, BUILTIN_NUMBER_LIMIT> runTable = makeRunTable();

// Filled by position, so the order here must follow the fields of ObjectTypeRegistry.
constexpr ObjectTypeRegistry objectTypes = {
    RegisterFileMembers, RegisterVarMembers,       RegisterVarsMembers,        RegisterFncWrapperMembers,
    RegisterVjarMembers, RegisterContainerMembers, RegisterRNGeneratorMembers, RegisterContainerType,
};

}  // namespace

void InstallObjectLayer()
{
    InstallBuiltinRoutines(runTable.data());
    // The generator is looked up at each draw rather than captured once at installation.
    InstallRandomDraw([] { return InvocationGenerator()->random(); });
    InstallObjectTypes(&objectTypes);
}
