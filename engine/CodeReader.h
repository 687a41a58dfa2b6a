// The executor's reading of token code: the read position, the current run
// token and the primitives that step through a body. Inline because every
// statement and operand passes through them. (The lexer has a NextToken of
// its own; these are static so that the two never meet, even at link time.)
#pragma once

#include "frontend/Symbols.h"
#include "frontend/Tokens.h"

extern const Word* CodePosition;  // next word the executor reads
extern int32_t RunToken;          // the token being looked at; its word is CodePosition[-1]

static inline void NextToken() { RunToken = *CodePosition++; }
// The word after an identifier, number or chars token.
static inline Symbol* ReadSymbol() { return SymbolAt(*CodePosition++); }
static inline Word ReadWord() { return *CodePosition++; }
// A link word at p holding d designates p + d - 1.
static inline const Word* ReadTarget()
{
    const Word* p = CodePosition++;
    return p + *p - 1;
}
// RunToken is ADDRESS_MARKER: its target.
static inline const Word* ReadAddressMarker() { return ReadTarget(); }
static inline void JumpTo(const Word* target)
{
    RunToken = *target;
    CodePosition = target + 1;
}
