// The explaining line of a syntax-error report: what was found and what was
// expected, in words (the undefined name and the declared names nearest to
// it, argument counts, the two types that do not fit, operator precedence).
// The compilers call these where they find the fault; each reports and throws.
#pragma once

#include <string>

struct Symbol;
struct TypeRecord;

// "int", "float array 3 x 1", "Var", ... for a type as the language writes it.
std::string TypeDescription(const TypeRecord* t);

// The current identifier (Lex().tokenText) is not declared: 48 with the nearest
// declared names.
[[noreturn]] void ReportUndefinedName();
// A for variable that is not an int or a char.
[[noreturn]] void ReportForVariable(const Symbol* control);
// A user call gives given arguments (atLeast: the count is a lower bound)
// where f takes its parameter count; reported as code.
[[noreturn]] void ReportArgumentCount(int code, const Symbol* f, int given, bool atLeast);
// The most arguments of a call that takes any number from its least on.
constexpr int ANY_MORE_ARGUMENTS = -1;
// A call of name gives given arguments (atLeast: a lower bound) where it
// takes least to most of them (most ANY_MORE_ARGUMENTS: no upper bound).
[[noreturn]] void ReportArgumentRange(int code, const std::string& name, int least, int most, int given,
                                      bool atLeast);
// Argument position (1-based) of f has the wrong type.
[[noreturn]] void ReportArgumentType(const Symbol* f, int position, const TypeRecord* parameter,
                                     const TypeRecord* given);
// Operands of op (a token) that do not combine; comparison is the relational
// operator whose right side is being compiled (0 when none), for the
// precedence trap of "&" and "|".
[[noreturn]] void ReportOperands(int op, const TypeRecord* left, const TypeRecord* right, int comparison);
// A value of type given where expected is needed (assignment, condition, ...).
[[noreturn]] void ReportTypeMismatch(int code, const char* what, const TypeRecord* expected,
                                     const TypeRecord* given);
// The extra arguments in the current line from the lookahead on: the
// commas at depth 0 up to the matching ")", and whether it was found.
int ArgumentsAhead(bool* closed);

// The declared names nearest to name in every open scope, at most three,
// best first; names within a small edit distance only.
std::string NearestNames(const char* name);
