/*
 * Holds the constant tables that turn token ids into names and words into keyword ids, and the
 * sets that InTokenSet tests. LookUpKeyword picks a bucket by word length and compares only there.
 * The names are indexed by id, while buckets and sets are scanned up to an end entry, so each of
 * those needs one.
 */
#include "frontend/Tokens.h"

#include <cstring>

// Must follow the order of TokenId: a name left out shifts the later ones down and leaves the last
// pointer null.
const char* const TokenNames[TOKEN_COUNT] = {
    "no token", "token error", "identifier", "number", "chars", "(", ")", "[", "]", "{", "}", "-", "+",
    "*", "/", ":", ";", ",", ".", "=", "!=", "<", "<=", ">", ">=", "==", "end of file", "quit",
    "start", "include", "end", "for", "if", "else", "while", "case", "do", "until", "struct",
    "const", "array", "or", "and", "!", "void", "boolean", "char", "string", "int", "float",
    "worksheet", "return", "break", "export", "STATEMENT_MARKER", "ADDRESS_MARKER",
};
static_assert(sizeof TokenNames / sizeof TokenNames[0] == TOKEN_COUNT);

namespace {
struct Keyword {
    const char* text;
    int token;
};

// One bucket per keyword length 2 to 9, each ended by an empty pair.
const Keyword length2[] = {{"if", TOKEN_IF}, {"do", TOKEN_DO}, {nullptr, 0}};
const Keyword length3[] = {{"int", TOKEN_INT}, {"end", TOKEN_END}, {"for", TOKEN_FOR}, {nullptr, 0}};
const Keyword length4[] = {{"quit", TOKEN_QUIT}, {"else", TOKEN_ELSE}, {"case", TOKEN_CASE},
                           {"void", TOKEN_VOID}, {"char", TOKEN_CHAR},   {nullptr, 0}};
const Keyword length5[] = {{"start", TOKEN_START}, {"float", TOKEN_FLOAT}, {"while", TOKEN_WHILE},
                           {"const", TOKEN_CONST}, {"array", TOKEN_ARRAY}, {"until", TOKEN_UNTIL},
                           {"break", TOKEN_BREAK}, {nullptr, 0}};
const Keyword length6[] = {{"string", TOKEN_STRING}, {"struct", TOKEN_STRUCT}, {"return", TOKEN_RETURN},
                           {"export", TOKEN_EXPORT}, {nullptr, 0}};
const Keyword length7[] = {{"boolean", TOKEN_BOOLEAN}, {"include", TOKEN_INCLUDE}, {nullptr, 0}};
// No keyword has 8 letters, but the empty bucket keeps length 9 at index 7.
const Keyword length8[] = {{nullptr, 0}};
const Keyword length9[] = {{"worksheet", TOKEN_WORKSHEET}, {nullptr, 0}};
const Keyword* const KeywordTable[8] = {length2, length3, length4, length5,
                                        length6, length7, length8, length9};
}  // namespace

int LookUpKeyword(const char* text, int length)
{
    if (length < 2 || length > 9) return TOKEN_IDENTIFIER;
    // A bucket holds words of exactly this length, so memcmp needs no terminating zero in text and
    // stays within the keyword. For "while", length 5 selects index 3.
    for (const Keyword* k = KeywordTable[length - 2]; k->text; ++k)
        if (memcmp(k->text, text, static_cast<size_t>(length)) == 0) return k->token;
    return TOKEN_IDENTIFIER;
}

// The end value 0 is TOKEN_NONE, so that id can be in no set.
const int DeclarationStart[] = {TOKEN_STRUCT, TOKEN_CONST,  TOKEN_VOID,  TOKEN_BOOLEAN,   TOKEN_CHAR,   TOKEN_STRING,
                                TOKEN_INT,    TOKEN_FLOAT, TOKEN_WORKSHEET, TOKEN_EXPORT, 0};
// TOKEN_EXPORT is also in DeclarationStart, so that token alone does not tell the two apart.
const int StatementStart[] = {TOKEN_FOR, TOKEN_IF,     TOKEN_WHILE, TOKEN_CASE,   TOKEN_DO,
                              TOKEN_IDENTIFIER, TOKEN_RETURN, TOKEN_BREAK, TOKEN_EXPORT, 0};
const int CaseLabelStart[] = {TOKEN_IDENTIFIER, TOKEN_NUMBER, TOKEN_PLUS, TOKEN_MINUS, TOKEN_CHARS, 0};
// OR is grouped with the adding operators and AND with the multiplying ones, as in Pascal.
const int AddOperators[] = {TOKEN_PLUS, TOKEN_MINUS, TOKEN_OR, 0};
const int MulOperators[] = {TOKEN_TIMES, TOKEN_SLASH, TOKEN_AND, 0};
const int RelOperators[] = {TOKEN_LESS, TOKEN_LESS_EQUAL, TOKEN_EQUAL, TOKEN_NOT_EQUAL, TOKEN_GREATER_EQUAL,
                            TOKEN_GREATER, 0};
