// The code segment in which a function or worksheet body is assembled as
// token code, and the emission operations. A word is 32 bits: a token id, a
// number, or a symbol's handle (Symbol::handle, an index into SymbolTable).
// Links hold distances, not positions, so moving a body out of the segment
// keeps them valid: a link at position p holding d designates p + d - 1.
#pragma once

#include <vector>

// The segment, the emit point and the extents are the bound compile state's (Code()).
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
// Stores EmitPoint - p at p; returns what the word held before.
Word PatchAddress(int position);
// Appends target - (position of the new word).
void EmitRelative(int target);
// Moves words 0 .. emit point - 1 into a block of their own; the emit point := 0.
// The extents recorded since the last body go with it.
Word* FinishBody(int32_t* length);

// Extents of the statements and expressions of the body being assembled,
// for the executor's translation into instructions: a construct that the
// translator does not cover runs as token code, and the translation goes on
// after it. start is the position of the construct's first word (its
// statement marker, its "{" or its first token); the end is the position of
// the first word after it, the emit point - 1 when it is recorded. Nothing is
// recorded while emission is off.
void RecordExtent(int start);
// The pairs (start, end) recorded for code, a block FinishBody returned;
// null when none were.
const std::vector<int32_t>* BodyExtents(const Word* code);
