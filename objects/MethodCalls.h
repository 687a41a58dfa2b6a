// The protocol every method run hook follows, in small steps: find the
// object's block from the method member's address on the top of the stack,
// read the call's arguments from the code (each after its "(" or ","), and
// leave the result (in the member's storage, or a temporary array in place of
// the address) with the run token after the call. Shared by the run hooks of
// all object types and by the library bridges.
#pragma once

#include "base/Handles.h"
#include "frontend/Symbols.h"
#include "numeric/Vector.h"

class RNGenerator;
struct LibraryObject;

struct MethodCall {
    Symbol* member;
    char* storage;  // the method member's storage
    char* block;    // the object's structure block
    TypeRecord* type;
    int number;  // the method number
};

// Pops the member's storage address.
MethodCall BeginMethod(Symbol* member);

// One argument, stepping over the "(" or "," before it; popped. A missing
// argument (the empty operand) reads as 0.
double NumberArgument();
int32_t IntArgument();
// Evaluates and drops one argument.
void SkipArgument();
// An array argument as a vector; a number is a vector of one, a missing
// argument missingSize zeros. False when the argument was no array.
bool VectorArgument(dVector& v, int missingSize = 0);
bool MatrixArgument(dMatrix& m);
// A string argument copied into the string cell (a char gives one character).
void StringArgument(Handle* cell);

// Seeds g from the argument (a number), or from the clock when the call has
// none; returns the seed, as given.
double SeedArgument(RNGenerator& g);

// The object of the record when it is of that kind; otherwise a report that
// typeName was used before builder, and null.
void* BuiltObject(LibraryObject* record, int kind, const char* typeName, const char* builder);

// Steps over any arguments the method does not take and the closing ")".
void FinishCall();

// Results: each finishes the call and returns the result's type.
TypeRecord* FloatResult(const MethodCall& call, double value);
TypeRecord* IntResult(const MethodCall& call, int32_t value);
// The member's address goes back; the evaluator loads nothing.
TypeRecord* VoidResult(const MethodCall& call);
// A temporary float array in place of the address.
TypeRecord* VectorResult(const dVector& v);
TypeRecord* MatrixResult(const dMatrix& m);

// "Error: invalid element usage." for a method number a hook does not serve.
TypeRecord* InvalidMethod(const MethodCall& call);
// The message for a method called before its object was built.
void ReportUnbuilt(const char* typeName, const char* builder);
