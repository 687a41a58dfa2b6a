// The library objects that values of the object types own through their
// `obj` member, and their release when the value is released.
#pragma once

#include "frontend/Symbols.h"

// Destroys the library object that a structure block of type t owns, when t
// is an object type that owns one (Var, Vars, Vjar, FncWrapper); otherwise
// does nothing.
void DestroyLibraryObject(TypeRecord* t, char* block);
