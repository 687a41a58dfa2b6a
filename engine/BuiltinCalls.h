// Calls of the built-in functions: the executor's entry, which finds a
// function number's run routine in the built-in table.
#pragma once

#include "frontend/Symbols.h"

// Entered with RunToken on the token after the function's name; leaves
// RunToken on the token after the call and returns the result's type.
TypeRecord* CallBuiltin(Symbol* f);
