// Error codes of both phases and the one message table that holds their texts,
// and the run-time error report. A syntax error ends the compile phase by
// throwing its FWErrorCode (the report is in frontend/SyntaxError); a run-time
// error ends the run phase by throwing its RuntimeErrorCode. Only
// InterpreterMain catches them.
#pragma once

#include <cstdint>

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
    RUN_INTERRUPTED = 9,  // a second stop request (the window's Stop, Ctrl+C) reached the executor
};

// Front-end messages at 0 to 52, the run-time messages from RUNTIME_MESSAGE_BASE.
constexpr int RUNTIME_MESSAGE_BASE = 54;
extern const char* const SyntaxErrorTable[64];

// Source line of the statement marker read last; 0 before any statement ran.
extern int CurrentLine;

// Ends the line, writes ":-( Run time error in line %d: %s" and throws code.
[[noreturn]] void RuntimeError(RuntimeErrorCode code);
// The same report with a front-end message; throws UNIMPLEMENTED_RUNTIME_FEATURE
// (the value is not used).
[[noreturn]] void RuntimeErrorWithMessage(FWErrorCode code);
