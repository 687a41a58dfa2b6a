// Calls of the built-in functions (numbers 2 to 68): each reads its own
// arguments from the token code, computes, and leaves exactly one result
// slot on the operand stack.
#pragma once

#include "frontend/Symbols.h"

// Entered with RunToken on the token after the function's name; leaves
// RunToken on the token after the call and returns the result's type.
TypeRecord* CallBuiltin(Symbol* f);
// job(): the number of the process that runs it (engine/JobBuiltin.cpp).
TypeRecord* CallJob();

// The library bridges (numbers 54 to 68), in their own unit.
TypeRecord* CallLibraryBridge(Symbol* f);
// The reliability bridges among them: plot2D, MonteCarlo, LatinHypercube, iHLRF, KStest.
TypeRecord* CallReliabilityBridge(Symbol* f);
