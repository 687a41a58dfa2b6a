// The token ids shared by the lexer, the compilers and the executor, their
// names, the keyword table and the token sets. The numbers are the token-code
// format: compiled bodies are sequences of these ids with inserted words.
#pragma once

#include <cstdint>

enum TokenId : int32_t {
    TOKEN_NONE = 0,
    TOKEN_ERROR = 1,
    TOKEN_IDENTIFIER = 2,
    TOKEN_NUMBER = 3,
    TOKEN_CHARS = 4,
    TOKEN_LEFT_PAREN = 5,
    TOKEN_RIGHT_PAREN = 6,
    TOKEN_LEFT_BRACKET = 7,
    TOKEN_RIGHT_BRACKET = 8,
    TOKEN_LEFT_BRACE = 9,
    TOKEN_RIGHT_BRACE = 10,
    TOKEN_MINUS = 11,
    TOKEN_PLUS = 12,
    TOKEN_TIMES = 13,
    TOKEN_SLASH = 14,
    TOKEN_COLON = 15,
    TOKEN_SEMICOLON = 16,
    TOKEN_COMMA = 17,
    TOKEN_PERIOD = 18,
    TOKEN_ASSIGN = 19,
    TOKEN_NOT_EQUAL = 20,
    TOKEN_LESS = 21,
    TOKEN_LESS_EQUAL = 22,
    TOKEN_GREATER = 23,
    TOKEN_GREATER_EQUAL = 24,
    TOKEN_EQUAL = 25,
    TOKEN_END_OF_FILE = 26,
    TOKEN_QUIT = 27,
    TOKEN_START = 28,
    TOKEN_INCLUDE = 29,
    TOKEN_END = 30,
    TOKEN_FOR = 31,
    TOKEN_IF = 32,
    TOKEN_ELSE = 33,
    TOKEN_WHILE = 34,
    TOKEN_CASE = 35,
    TOKEN_DO = 36,
    TOKEN_UNTIL = 37,
    TOKEN_STRUCT = 38,
    TOKEN_CONST = 39,
    TOKEN_ARRAY = 40,
    TOKEN_OR = 41,
    TOKEN_AND = 42,
    TOKEN_NOT = 43,
    TOKEN_VOID = 44,
    TOKEN_BOOLEAN = 45,
    TOKEN_CHAR = 46,
    TOKEN_STRING = 47,
    TOKEN_INT = 48,
    TOKEN_FLOAT = 49,
    TOKEN_WORKSHEET = 50,
    TOKEN_RETURN = 51,
    TOKEN_BREAK = 52,
    TOKEN_EXPORT = 53,
    STATEMENT_MARKER = 54,
    ADDRESS_MARKER = 55,
    TOKEN_COUNT = 56,
};

// Indexed by token id.
extern const char* const TokenNames[TOKEN_COUNT];

// The keyword id of text (length characters), or TOKEN_IDENTIFIER. Only texts
// of 2 to 9 characters are keywords; the comparison is case-sensitive.
int LookUpKeyword(const char* text, int length);

// Token sets: lists of ids ended by 0.
extern const int DeclarationStart[];
extern const int StatementStart[];
extern const int CaseLabelStart[];
extern const int AddOperators[];
extern const int MulOperators[];
extern const int RelOperators[];

inline bool InTokenSet(const int* set, int token)
{
    for (; *set != 0; ++set)
        if (*set == token) return true;
    return false;
}
