// The code segment in which a function or worksheet body is assembled as
// token code, and the emission operations. A word is 32 bits: a token id, a
// number, or a symbol's handle (Symbol::handle, an index into SymbolTable).
// Links hold distances, not positions, so moving a body out of the segment
// keeps them valid: a link at position p holding d designates p + d - 1.
#pragma once

// The segment and the emit point are the bound compile state's (Code()).
#include "frontend/CompileState.h"
#include "frontend/Symbols.h"

// Makes the bound state's code segment, empty, with emission off.
void CreateCodeSegment();

// Each append is refused with "Code segment overflow" when the emit point is 2047 or more.
void EmitToken();
void EmitWord(Word word);
inline void EmitSymbol(const Symbol* symbol) { EmitWord(symbol->handle); }
// Replaces the last word (the current token) by STATEMENT_MARKER, line, token.
void MarkStatement();
// Replaces the last word by ADDRESS_MARKER, link, token; returns the link's position.
int MarkAddress(Word link);
// Stores the emit point - p at p; returns what the word held before.
Word PatchAddress(int position);
// Appends target - (position of the new word).
void EmitRelative(int target);
// Moves words 0 .. emit point - 1 into a block of their own; the emit point := 0.
Word* FinishBody(int32_t* length);
