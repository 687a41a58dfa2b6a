// Calls of the built-in functions: the executor's entry, which finds a
// function number's run routine in the built-in table. The table names
// routines of the library bridges in the objects layer above, so that layer
// builds it and installs it here (objects/ObjectLayer.h).
#pragma once

#include "engine/BuiltinRoutines.h"
#include "frontend/Symbols.h"

// routines has BUILTIN_NUMBER_LIMIT entries, indexed by function number.
void InstallBuiltinRoutines(const BuiltinRoutine* routines);
// The draw of random() (the invocation's generator, in the objects layer), for
// the instruction that does random() without its routine.
void InstallRandomDraw(double (*draw)());
double RandomDraw();

// Entered with RunToken on the token after the function's name; leaves
// RunToken on the token after the call and returns the result's type.
TypeRecord* CallBuiltin(Symbol* f);

// The elementary functions sin .. pow by function number (y is pow's exponent).
double ElementaryFunction(int number, double x, double y);
// binomial_coeff .. qnormal by function number, of the arguments a[0 .. 2]
// (those not given are 0).
double SpecialFunction(int number, const double* a);
