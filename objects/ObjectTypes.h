// The member lists of the object types (data members, the hidden obj handle,
// and method records with their numbers and hooks), registered into each
// type's struct record once per invocation by the built-in registration.
#pragma once

#include "frontend/Symbols.h"

// Each takes the type-name symbol of an empty struct type and adds its members in order.
void RegisterFileMembers(Symbol* typeName);
void RegisterVarMembers(Symbol* typeName);
void RegisterVarsMembers(Symbol* typeName);
void RegisterFncWrapperMembers(Symbol* typeName);
void RegisterVjarMembers(Symbol* typeName);
void RegisterContainerMembers(Symbol* typeName);
void RegisterRNGeneratorMembers(Symbol* typeName);

// A Container variable's own type: typeName (a fresh TypeName symbol) becomes
// a struct with the Container members. Only a fillable one may grow by fill:
// a container inside a structure or an array has its room fixed before it.
void RegisterContainerType(Symbol* typeName, bool fillable);
bool IsFillableContainer(const TypeRecord* type);
