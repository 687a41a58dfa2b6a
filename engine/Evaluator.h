// The expression evaluator: re-reads an expression's token code with four
// routines that mirror the compiler's levels (relation, sum, product,
// operand). Each enters on the expression's first token, leaves on the first
// token after it, leaves its value in the top slot of the operand stack and
// returns the value's type. A temporary result (an array made for this use)
// is marked owned on its slot; whoever consumes it releases it.
#pragma once

#include <cstring>

#include "engine/OperandStack.h"

enum EvaluationMode {
    MODE_VALUE = 0,      // scalars are loaded; arrays, strings, structures stay pointers
    MODE_ADDRESS = 1,    // the storage: a scalar's address, an array's cell, a structure's block
    MODE_REFERENCE = 2,  // as address, for reference arguments and read
};

TypeRecord* EvaluateRelation();
TypeRecord* EvaluateSum();
TypeRecord* EvaluateProduct();
TypeRecord* EvaluateOperand();
// Entered with the symbol's word read (CodePosition on the word after it).
TypeRecord* EvaluateVariable(Symbol* s, int mode);
// Set by EvaluateVariable when the address it left was reached through an
// index: it points into an array's block, which script code may reallocate.
extern bool AddressThroughIndex;
// Method member m called, the address of its storage on the top and RunToken
// on the "(" after its name (indexed: the object is an array element); the
// result as EvaluateVariable leaves it in mode.
TypeRecord* RunMethod(Symbol* m, bool indexed, int mode);

// The store rule: the value of type valueType on the top slot goes into the
// storage at target (address mode) of type targetType. The value stays on the
// stack; a temporary value is released by the store (and its slot unmarked).
void StoreValue(void* target, TypeRecord* targetType, TypeRecord* valueType);


// Loads and stores of scalars in structure and array storage, whose members
// need not be aligned for their type.
inline int32_t LoadInt(const void* p)
{
    int32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}
inline double LoadFloat(const void* p)
{
    double v;
    memcpy(&v, p, sizeof v);
    return v;
}
inline void StoreInt(void* p, int32_t v) { memcpy(p, &v, sizeof v); }
inline void StoreFloat(void* p, double v) { memcpy(p, &v, sizeof v); }
// Truncation toward zero that is defined for every double (NaN gives 0,
// values beyond the int range are clamped).
inline int32_t TruncateToInt(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}
inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMultiply(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Integer division truncating toward zero; INT32_MIN / -1 wraps.
inline int32_t WrapDivide(int32_t a, int32_t b) { return b == -1 ? WrapSubtract(0, a) : a / b; }

#include "frontend/Builtins.h"

// Scalar reads of the top slot with the language's conversions.
inline int32_t TopAsInt(const TypeRecord* t)
{
    if (t == TypeFloat) return TruncateToInt(StackTop->d);
    if (t == TypeChar) return static_cast<signed char>(StackTop->c);
    return StackTop->i;
}
inline double TopAsFloat(const TypeRecord* t)
{
    if (t == TypeFloat) return StackTop->d;
    if (t == TypeChar) return static_cast<signed char>(StackTop->c);
    return StackTop->i;
}

// Elementwise and matrix operations on the two top slots (left below right);
// the result replaces the left operand and one slot is popped.
TypeRecord* ArraySumOrDifference(int op, TypeRecord* left, TypeRecord* right);
TypeRecord* ArrayNegate(TypeRecord* t);
TypeRecord* ArrayMultiply(TypeRecord* left, TypeRecord* right);
TypeRecord* ArrayDivide(TypeRecord* left, TypeRecord* right);
// The reports of the index checks and of a division by zero (x / 0), for
// every path that indexes or divides.
[[noreturn, gnu::cold]] void ReportIndexOutOfRange(int32_t i, int32_t j, bool twoIndices, int32_t rows, int32_t cols);
[[noreturn, gnu::cold]] void ReportDivisionByZero(double x);
[[noreturn, gnu::cold]] void ReportStringIndexOutOfRange(int32_t i, int32_t length);
[[noreturn, gnu::cold]] void ReportTooManyIndices();
// The end of an array literal: its n elements, already floats, on the top
// slots (separators ";" among them) replaced by the new array; the errors of
// an element that is no scalar and of rows of different lengths first.
TypeRecord* FinishArrayLiteral(int n, int separators, bool anyFloat, bool invalid, bool ragged, bool empty);
// Lexicographic comparison of two char arrays or strings (top two slots).
int CompareCharArrays(TypeRecord* left, TypeRecord* right);
// The relation op between the two top slots (left below right), either of
// them a char array, string or scalar: both are replaced by the boolean
// result, temporaries released.
TypeRecord* CompareTopValues(int op, TypeRecord* left, TypeRecord* right);
// The other operators on the top slots, whatever their types: left op right
// (+, -, |, *, /, &) replaced by the result, -x and !x in place.
TypeRecord* CombineTopValues(int op, TypeRecord* left, TypeRecord* right);
TypeRecord* NegateTopValue(TypeRecord* t);
TypeRecord* NotTopValue(TypeRecord* t);
