// The source reader and lexer: reads the file on top of the file stack line
// by line, turns it into tokens with one token of lookahead, and hands every
// token to the code emitter while emission is on. Process-wide state that the
// compilers, the syntax-error report and the emitter read directly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class InputChannel;

constexpr char END_OF_TEXT = 127;

// Number kinds of TokenValue.
enum NumberKindValue : int32_t { NUMBER_INTEGER = 1, NUMBER_FLOAT = 2, NUMBER_CHARS = 3 };

// The line last read, whole however long it is, with its line end (a line
// ends at LF, CR LF or a lone CR, all read as LF).
extern std::string LineBuffer;
// The rest of the line from the lookahead character (CurrentChar) on.
const char* LookaheadText();
extern int32_t LineNumber;  // lines read from the current file
extern int32_t Column;      // columns consumed on the current line
extern char CurrentChar;
extern FILE* CurrentFile;
extern int32_t CurrentToken;
// Text of CurrentToken; kept whole however long the token is.
extern const char* TokenText;
// The value of the last number or chars token.
extern int32_t TokenInteger;
extern double TokenDouble;
extern const char* TokenChars;  // characters of a chars literal, NUL-terminated
extern int32_t TokenCharsLength;
extern int32_t NumberKind;

// The lexer's state saved across an include.
struct LexerState {
    FILE* file;
    std::string line;
    size_t readOffset;
    int32_t lineNumber;
    int32_t column;
    char currentChar;
};

// Most source files open at once (the main file included).
constexpr int FILE_STACK_CAPACITY = 499;

void InitCharClasses();
// Makes a new, empty file stack (the driver, once per invocation).
void CreateFileStack();
void ReleaseFileStack();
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
