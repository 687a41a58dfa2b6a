// The run hooks of the object types' methods: each executes a call of one of
// its type's methods (entered with the method member's storage address on top
// of the operand stack and the call's "(" as the run token) and returns the
// call's result type.
#pragma once

#include "frontend/Symbols.h"

TypeRecord* RunRNGeneratorMethod(Symbol* member);
TypeRecord* RunVarMethod(Symbol* member);
TypeRecord* RunVarsMethod(Symbol* member);
TypeRecord* RunFncWrapperMethod(Symbol* member);
TypeRecord* RunVjarMethod(Symbol* member);
TypeRecord* RunFileMethod(Symbol* member);
TypeRecord* RunContainerMethod(Symbol* member);
