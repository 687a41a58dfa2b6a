// The one error type of the interpreter and its libraries, the error codes of
// both phases and the one message table that holds their texts. Every fault
// that ends an invocation (a syntax error, a run-time error, a fatal domain
// error of the numerical library, the nesting limit, an exhausted heap) is
// thrown as an InterpreterError where it is found; only InterpreterMain
// catches it, shows it (ShowError) and turns it into the exit status.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "base/Printf.h"

enum FWErrorCode : int32_t {
    FW_NO_ERROR = 0,
    FW_UNKNOWN_ERROR = 1,
    FW_SYNTAX_ERROR = 2,
    FW_INCOMPATIBLE_ASSIGNMENT = 3,
    FW_INCOMPATIBLE_TYPES = 4,
    FW_INCOMPATIBLE_ARRAY_SIZES = 5,
    FW_INVALID_ELEMENT = 6,
    FW_INVALID_EXPRESSION = 7,
    FW_INVALID_IDENTIFIER_USAGE = 8,
    FW_INVALID_NUMBER = 9,
    FW_INVALID_FRACTION = 10,
    FW_INVALID_EXPONENT = 11,
    FW_INVALID_INDEX_TYPE = 12,
    FW_INVALID_INIT = 13,
    FW_INVALID_TYPE = 14,
    FW_INVALID_TYPE_FORM = 15,
    FW_INVALID_CONSTANT = 16,
    FW_INVALID_ARRAY_OPERATION = 17,
    FW_INVALID_FUNCTION_ARGUMENT = 18,
    FW_INVALID_ACTUAL_ARGUMENT_TYPE = 19,
    FW_INVALID_FUNCTION_FOR_WRAP = 20,
    FW_INVALID_VARIABLE_ARGUMENT = 21,
    FW_UNDEFINED_STRUCT = 22,
    FW_DOUBLE_OUT_OF_RANGE = 23,
    FW_INTEGER_OUT_OF_RANGE = 24,
    FW_TOO_MANY_DIGITS = 25,
    FW_EXPECT_INTEGER = 26,
    FW_EXPECT_DOUBLE = 27,
    FW_EXPECT_CHARACTER = 28,
    FW_EXPECT_DOUBLE_ARRAY = 29,
    FW_EXPECT_INTEGER_ARRAY = 30,
    FW_EXPECT_STRING = 31,
    FW_EXPECT_FUNCTION_IDENTIFIER = 32,
    FW_MISSING_ASSIGN = 33,
    FW_MISSING_SEMICOLON = 34,
    FW_MISSING_COLON = 35,
    FW_MISSING_LEFT_PAREN = 36,
    FW_MISSING_RIGHT_PAREN = 37,
    FW_MISSING_LEFT_BRACKET = 38,
    FW_MISSING_RIGHT_BRACKET = 39,
    FW_MISSING_LEFT_BRACE = 40,
    FW_MISSING_RIGHT_BRACE = 41,
    FW_MISSING_IDENTIFIER = 42,
    FW_MISSING_TO = 43,
    FW_MISSING_DO = 44,
    FW_MISSING_CONSTANT = 45,
    FW_MISSING_WHILE = 46,
    FW_INVALID_FOR_CONTROL = 47,
    FW_UNDEFINED_IDENTIFIER = 48,
    FW_REDEFINE_IDENTIFIER = 49,
    FW_UNEXPECTED_TOKEN = 50,
    FW_UNEXPECTED_END_OF_FILE = 51,
    FW_UNIMPLEMENTED_FEATURE = 52,
};

enum RuntimeErrorCode : int32_t {
    RUNTIME_STACK_OVERFLOW = 0,
    CODE_SEGMENT_OVERFLOW = 1,
    VALUE_OUT_OF_RANGE = 2,
    DIVISION_BY_ZERO = 3,
    INVALID_STANDARD_FUNCTION_ARGUMENT = 4,
    INVALID_CASE_VALUE = 5,
    INCONSISTENT_ARRAY_SIZES = 6,
    ARRAY_INDEX_OUT_OF_RANGE = 7,
    UNIMPLEMENTED_RUNTIME_FEATURE = 8,
    LIBRARY_ERROR_REPORTED = 9,  // under --strict, the first error the library reports
    // A stop request reached the executor (the window's Stop); its message is
    // given with it, as the table's room is full.
    RUN_INTERRUPTED = 10,
};

// Front-end messages at 0 to 52, the run-time messages from RUNTIME_MESSAGE_BASE.
constexpr int RUNTIME_MESSAGE_BASE = 54;
extern const char* const SyntaxErrorTable[64];

// Source line of the statement marker read last; 0 before any statement ran.
extern int CurrentLine;

enum class ErrorKind {
    Syntax,        // the compile phase stops at the first one
    Runtime,       // a statement could not be carried out
    LibraryFatal,  // a domain error or a failure to converge in the numerical library
    NestingLimit,  // scopes nested deeper than the compiler's table
    OutOfMemory,   // the run phase could not get storage
};

class InterpreterError : public std::exception {
public:
    InterpreterError(ErrorKind errorKind, int errorCode, int scriptLine, std::string text)
        : kind(errorKind), code(errorCode), line(scriptLine), message(std::move(text))
    {
    }
    const char* what() const noexcept override { return message.c_str(); }

    ErrorKind kind;
    int code;             // an FWErrorCode for Syntax, a RuntimeErrorCode for Runtime
    int line;             // the script line (for a syntax error, of the file being read)
    std::string message;  // the text of the report, without its frame
    std::string where;    // Syntax: the file; LibraryFatal: the function
    std::string excerpt;  // Syntax: the source line as it is echoed
    int column = 0;       // Syntax: where the caret goes below the excerpt
    int characterColumn = 0;  // Syntax: the 1-based character column (tabs count one)
    std::string explanation;  // what was found and what was expected, or the shapes or values involved; or empty
};

// How a syntax error is written: the transcript's block (header, the line, a
// caret, the message, the abort line), or for editors and CI one line
// "FILE:LINE:COLUMN: error: message" with the column counted in characters.
// Either way the explaining line, when the error has one, follows.
enum class SyntaxReportStyle { Transcript, OneLine };

// Throws a run-time error at CurrentLine with the code's message.
[[noreturn]] void RuntimeError(RuntimeErrorCode code);
// The same with a front-end message (code UNIMPLEMENTED_RUNTIME_FEATURE).
[[noreturn]] void RuntimeErrorWithMessage(FWErrorCode code);
// A run-time error with a message of its own.
[[noreturn]] void RuntimeErrorText(RuntimeErrorCode code, const char* message);

// Writes the report of error as the user sees it: the transcript lines through
// the console, the library's and the heap's lines to the host's error stream
// (standard error behind the terminal), after the output so far.
void ShowError(const InterpreterError& error, SyntaxReportStyle style = SyntaxReportStyle::Transcript);
// Each report followed by a line that names the shapes or values involved
// ("Inconsistent array sizes: 2 x 3 times 2 x 3"), formatted as printf does.
[[noreturn]] void RuntimeErrorExplained(RuntimeErrorCode code, const char* format, ...) TOLVANE_PRINTF(2, 3);
[[noreturn]] void RuntimeErrorWithMessageExplained(FWErrorCode code, const char* format, ...)
    TOLVANE_PRINTF(2, 3);
