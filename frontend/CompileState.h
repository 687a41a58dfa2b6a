// What one compilation works on: the lexer with its file stack, the scope
// stack, the code segment in which bodies are assembled, the compiler's
// flags, the built-in type records and root symbols, and the program model
// that holds every record. An invocation owns one and binds it for its
// length; destroying it frees all of it, so nothing one compilation leaves
// is seen by the next, whichever way it ended.
//
// Two things stay at fixed addresses because the run phase reads them on
// every operation: ScopeLevel (the executor's frame lookups share it) and
// the pointers to the built-in type records (TypeFloat, ...), which binding
// a compile state sets from its own records and unbinding clears.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/Symbols.h"
#include "frontend/Tokens.h"

class InputChannel;

// Number kinds of a number or chars token.
enum NumberKindValue : int32_t { NUMBER_INTEGER = 1, NUMBER_FLOAT = 2, NUMBER_CHARS = 3 };

// Most source files open at once (the main file included).
constexpr int FILE_STACK_CAPACITY = 499;

constexpr int CODE_SEGMENT_WORDS = 2048;

// The lexer's registers and the stack of the files being read.
struct LexerRegisters {
    // The line last read, whole however long it is, with its line end (a line
    // ends at LF, CR LF or a lone CR, all read as LF).
    std::string line;
    size_t readOffset = 0;   // the next character of line to read
    int32_t lineNumber = 0;  // lines read from the current file
    int32_t column = 0;      // columns consumed on the current line
    char currentChar = ' ';  // the lookahead character
    FILE* file = nullptr;
    int32_t token = TOKEN_NONE;
    // Text of token; kept whole however long the token is.
    const char* tokenText = "";
    // The value of the last number or chars token.
    int32_t tokenInteger = 0;
    double tokenDouble = 0.0;
    const char* tokenChars = "";  // characters of a chars literal, NUL-terminated
    int32_t tokenCharsLength = 0;
    int32_t numberKind = NUMBER_INTEGER;
    // Token texts and literal values grow as needed, so a long literal is kept whole.
    std::string text;
    std::string chars;
    std::array<InputChannel*, FILE_STACK_CAPACITY + 1> fileStack{};  // cell 0 is never used
    int fileStackTop = 0;
};

// The code segment and the emitter's state.
struct CodeSegmentState {
    std::unique_ptr<Word[]> segment;  // CODE_SEGMENT_WORDS words, made when compiling starts
    int emitPoint = 0;                // index of the next free word
    bool emissionOn = false;          // while on, NextToken appends every token it scans
    // The extents of the body being assembled, and those of every finished
    // body by its block (RecordExtent, BodyExtents in frontend/TokenCode.h).
    std::vector<int32_t> pendingExtents;
    std::unordered_map<const Word*, std::vector<int32_t>> bodyExtents;
};

// An explanation for an error that may follow on a given line of a given file.
struct Forewarning {
    const InputChannel* source = nullptr;
    int32_t line = 0;
    std::string explanation;
};

// The compilers' flags and counts.
struct CompileFlags {
    int32_t syntaxErrors = 0;  // syntax errors reported
    // Above 0 where a function name may stand as an argument (a call's
    // arguments may be function names for the built-ins that take them).
    int functionNamesAllowed = 0;
    // The relational operator whose right side is being compiled, 0 elsewhere:
    // "a < 0 | b" fails inside that right side, and the report says why.
    int pendingComparison = 0;
    // True while a body's statement part is being assembled in the code
    // segment. A function body compiled then would start over at position 0
    // and overwrite the enclosing body, so function definitions are refused there.
    bool inStatementPart = false;
    Forewarning forewarning;  // what ExpectErrorBecause recorded
};

// The built-in type records with the names the compilers and the executor
// use for them, in the order of their fields in BuiltinRecords.
#define TOLVANE_BUILTIN_TYPE_RECORDS(X) \
    X(TypeBoolean, boolean)             \
    X(TypeChar, character)              \
    X(TypeInt, integer)                 \
    X(TypeFloat, floating)              \
    X(TypeString, string)               \
    X(TypeArray, array)                 \
    X(TypeFile, file)                   \
    X(TypeVar, var)                     \
    X(TypeVars, vars)                   \
    X(TypeFncWrapper, fncWrapper)       \
    X(TypeVjar, vjar)                   \
    X(TypeContainer, container)         \
    X(TypeRNGenerator, rnGenerator)     \
    X(TypeFORMsol, formSol)             \
    X(TypeSimulationSol, simulationSol) \
    X(TypeSORMsol, sormSol)             \
    X(TypeSystemSol, systemSol)         \
    X(TypeDataContainer, dataContainer)

// The records RegisterBuiltins makes, and the root symbols.
struct BuiltinRecords {
#define TOLVANE_BUILTIN_RECORD_FIELD(global, field) TypeRecord* field = nullptr;
    TOLVANE_BUILTIN_TYPE_RECORDS(TOLVANE_BUILTIN_RECORD_FIELD)
#undef TOLVANE_BUILTIN_RECORD_FIELD
    Symbol* main = nullptr;        // the program's root symbol
    Symbol* globalData = nullptr;  // the predefined global that holds the export records
};

struct CompileState {
    CompileState();
    ~CompileState();
    CompileState(const CompileState&) = delete;
    CompileState& operator=(const CompileState&) = delete;

    ProgramModel model;  // symbols, types, scopes and their texts; read by the run phase too
    LexerRegisters lexer;
    Scope* scopeStack[SCOPE_LEVELS] = {};
    CodeSegmentState code;
    CompileFlags flags;
    BuiltinRecords builtins;
    bool compiled = false;  // the whole program compiled
};

// Binds state (null: a state of the process, made on first use) with its
// program model and publishes its built-in records; returns the state bound
// before (null when that was the process's).
CompileState* BindCompileState(CompileState* state);

// A compile state of its own, bound for the length of the object (for a
// compilation outside an invocation: the vocabulary, tests).
class ScopedCompileState {
public:
    ScopedCompileState() : outer_(BindCompileState(&state)) {}
    ~ScopedCompileState() { BindCompileState(outer_); }
    ScopedCompileState(const ScopedCompileState&) = delete;
    ScopedCompileState& operator=(const ScopedCompileState&) = delete;

    CompileState state;

private:
    CompileState* outer_;
};

namespace compile_state_detail {
extern CompileState* bound;
[[gnu::cold]] CompileState& processState();
}  // namespace compile_state_detail

// The compile state bound now.
inline CompileState& Compiling()
{
    if (CompileState* s = compile_state_detail::bound) [[likely]]
        return *s;
    return compile_state_detail::processState();
}
inline LexerRegisters& Lex()
{
    return Compiling().lexer;
}
inline CodeSegmentState& Code()
{
    return Compiling().code;
}
inline CompileFlags& Flags()
{
    return Compiling().flags;
}
