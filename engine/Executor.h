// The statement executor: runs a body's token code with a recursive descent
// that mirrors the statement compiler. Each routine enters with RunToken on
// its construct's first token and leaves with RunToken on the first token
// after it; `return` and `break` are never consumed by a statement: every
// enclosing construct stops and hands them on, until a loop consumes `break`
// or the body runner consumes `return`.
#pragma once

#include "engine/OperandStack.h"

void ExecuteStatement();
void ExecuteBlock();
// A call of a user function; RunToken is the token after the function's
// name. Leaves the result slot on the stack and returns its type.
TypeRecord* CallFunction(Symbol* f);
// User or built-in: whichever f is.
TypeRecord* CallAnyFunction(Symbol* f);
// Runs f's body in the frame just made (parameters pushed, FrameBase set).
void ExecuteBody(Symbol* f);
void RunWorksheet(Symbol* worksheet);
// The return statement of f's body: its expression (the read position is on
// the token after "return") stored into the result slot.
void ExecuteReturn(Symbol* f);
// Gives a value parameter's slot (the argument's value, of type t, on the
// top) its own copy converted to the parameter's type pt.
void BindValueParameter(TypeRecord* pt, TypeRecord* t);
// Copies variable v's current value into a field (of type fieldType) of an export record.
void CopyIntoExportField(char* field, TypeRecord* fieldType, Symbol* v);
