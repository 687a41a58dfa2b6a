// The argument and result helpers of the reliability built-ins: the jar and
// limit-state arguments, kept alive for the length of a call, and the result
// records (FORMsol, SORMsol, SimulationSol) made as owned blocks on the top
// of the stack, so that an assignment consumes them and a call whose value is
// not used releases them.
#pragma once

#include <cstdint>

#include "frontend/Symbols.h"
#include "numeric/Fnc.h"
#include "numeric/Vector.h"
#include "prob/Vjar.h"

struct LibraryObject;

// A variable named in the code, in the given mode, stepping over the "(" or
// "," before it; its value stays on the top.
TypeRecord* VariableArgument(int mode);

// An object argument whose library object is kept alive from its reading to
// the end of the call: the library runs script code that might re-fill or
// re-wrap it, and a temporary value would let go of it when popped. A
// missing or unbuilt object is INVALID_STANDARD_FUNCTION_ARGUMENT.
class KeptArgument {
public:
    // A variable (reference mode) or an expression, as the code holds it.
    KeptArgument(bool asVariable, TypeRecord* expected, int kind);
    ~KeptArgument();
    KeptArgument(const KeptArgument&) = delete;
    KeptArgument& operator=(const KeptArgument&) = delete;

    LibraryObject* record;
};

// The jar and the limit state of a call, read in this order.
struct JarAndFunction {
    KeptArgument jarArgument, wrapperArgument;
    explicit JarAndFunction(bool asVariables);
    Vjar& jar() const;
    Fnc& function() const;
};

// Steps over the ")" and pushes a new owned block of the structure t.
char* NewResultBlock(TypeRecord* t);
void StoreIntMember(TypeRecord* t, char* block, const char* name, int32_t v);
void StoreFloatMember(TypeRecord* t, char* block, const char* name, double v);
// A SimulationSol with these members.
TypeRecord* SimulationResult(int count, double mean, double stdv, double cov);
// A FORMsol with these members.
TypeRecord* FormResult(int size, double beta, int iterations, const dVector& x, const dVector& y);

// What a FORMsol argument holds, copied out before the value is popped (a
// temporary record, such as a call of iHLRF, is released then). Stepping
// over the "(" or "," before it; anything but a FORMsol is
// INVALID_STANDARD_FUNCTION_ARGUMENT.
struct FormArgument {
    int size = 0;
    double beta = 0.0;
    dVector x, y;
};
FormArgument ReadFormArgument();
