// The source reader and lexer: reads the file on top of the file stack line
// by line, turns it into tokens with one token of lookahead, and hands every
// token to the code emitter while emission is on. Its registers (Lex(): the
// current token, its text and value, the line being read and where in it)
// and the file stack belong to the bound compile state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/CompileState.h"

class InputChannel;

constexpr char END_OF_TEXT = 127;

// The rest of the line from the lookahead character (Lex().currentChar) on.
const char* LookaheadText();

// The lexer's state saved across an include.
struct LexerState {
    FILE* file;
    std::string line;
    size_t readOffset;
    int32_t lineNumber;
    int32_t column;
    char currentChar;
};

// Pushes channel (its file open) and starts reading it; false when the stack is full.
bool PushSource(InputChannel* channel);
void PopSource();
int FileStackDepth();
// The channel on top of the file stack, whose file name error reports show;
// null when the stack is empty.
InputChannel* TopSource();
// The channel at depth 1 (the main file) to FileStackDepth() (the top).
InputChannel* SourceAt(int depth);
void NextChar();
// The executor has an inline NextToken of its own over token code; this one
// lives in a namespace so that the two never share a linker symbol (an
// unoptimised build would otherwise bind the executor's calls to the lexer).
namespace lexing {
void NextToken();
}
using lexing::NextToken;
// Forgets the text of the current token (the syntax-error report does it).
void ClearTokenText();
void SaveState(LexerState* state);
void RestoreState(const LexerState* state);
