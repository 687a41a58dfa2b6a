// Whole-array arithmetic of the evaluator: elementwise sums, differences and
// negation, matrix and scalar products, division by a scalar, and the
// comparison of character arrays.
#include <cstring>

#include "engine/Evaluator.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "frontend/Explanations.h"
#include "frontend/Tokens.h"

namespace {

// The shape and data of an operand or a result. The data pointer is borrowed from the block, so an
// operand may be released only after the last element has been read through its view.
struct ArrayView {
    ArrayBlock* block;
    int32_t rows, cols, count;
    bool isFloat;
    char* data;
};

ArrayView viewOf(const Slot* s, const TypeRecord* t)
{
    // All fields start at zero, so a cell without a block gives a 0 x 0 view and the element loops
    // do not run.
    ArrayView v{};
    // Strings have no elements to compute with.
    if (IsStringType(t))
        RuntimeErrorWithMessageExplained(FW_INCOMPATIBLE_TYPES, "Incompatible types: a string has no elements to compute with");
    Handle* cell = s->cell;
    v.block = cell && *cell ? CellBlock(cell) : nullptr;
    if (v.block) {
        v.rows = v.block->rows;
        v.cols = v.block->cols;
        v.count = v.rows * v.cols;
        v.data = ArrayData(v.block);
        v.isFloat = v.block->elementSize == 8 && t->element == TypeFloat;
    }
    return v;
}

inline double elementAsFloat(const ArrayView& v, int32_t k)
{
    return v.isFloat ? LoadFloat(v.data + 8 * static_cast<int64_t>(k)) : LoadInt(v.data + 4 * static_cast<int64_t>(k));
}
inline int32_t elementAsInt(const ArrayView& v, int32_t k)
{
    return v.isFloat ? TruncateToInt(LoadFloat(v.data + 8 * static_cast<int64_t>(k)))
                     : LoadInt(v.data + 4 * static_cast<int64_t>(k));
}

// Releases an operand slot's value when it is a temporary.
void releaseIfOwned(Slot* s, TypeRecord* t)
{
    // The flag is cleared with the release, so a second call on the same slot does not release the
    // value again.
    if (SlotIsOwned(s)) {
        ReleaseSlotValue(t, s);
        SetSlotOwned(s, false);
    }
}

// A new owned cell with a block of the given shape; the caller fills it.
Handle* newResult(TypeRecord* element, int32_t rows, int32_t cols, ArrayView* out)
{
    Handle* cell = NewCell();
    // An empty shape gets a cell but no block. The view's count is then 0, which keeps the
    // caller's fill loop away from the null data pointer.
    ArrayBlock* block = rows > 0 && cols > 0 ? NewArrayBlock(cell, element, rows, cols) : nullptr;
    out->block = block;
    out->rows = block ? rows : 0;
    out->cols = block ? cols : 0;
    out->count = out->rows * out->cols;
    out->data = block ? ArrayData(block) : nullptr;
    out->isFloat = element == TypeFloat;
    return cell;
}

// Puts the result cell in the left operand's slot and drops the right one.
TypeRecord* finishBinary(Handle* result, TypeRecord* element, TypeRecord* left, TypeRecord* right)
{
    // Call this only when the result is filled, since the operands' blocks may go here. Both
    // releases come before Pop, while the two slots are still on the stack; afterwards StackTop is
    // the left operand's slot, and marking it owned makes the result a temporary for the next
    // operation to release.
    Slot* l = StackTop - 1;
    releaseIfOwned(StackTop, right);
    releaseIfOwned(l, left);
    Pop();
    StackTop->cell = result;
    MarkTopOwned();
    return ArrayTypeOf(element);
}

inline bool scalarIsFloat(const TypeRecord* t) { return t == TypeFloat; }

}  // namespace

// An array and a scalar: the scalar joins every element (a - s, s - a).
static TypeRecord* scalarSumOrDifference(int op, TypeRecord* left, TypeRecord* right)
{
    bool arrayLeft = left->form == FormArray;
    Slot* l = StackTop - 1;
    Slot* arraySlot = arrayLeft ? l : StackTop;
    Slot* scalarSlot = arrayLeft ? StackTop : l;
    TypeRecord* arrayType = arrayLeft ? left : right;
    TypeRecord* scalarType = arrayLeft ? right : left;
    if (scalarType->form != FormBasic && scalarType->form != FormVoid) {
        RuntimeErrorWithMessageExplained(FW_INCOMPATIBLE_TYPES, "Incompatible types: an array and a %s",
                                         TypeDescription(scalarType).c_str());
    }
    ArrayView a = viewOf(arraySlot, arrayType);
    // The result is int only when both sides are; a float on either side makes every element
    // float.
    bool asInt = !a.isFloat && !scalarIsFloat(scalarType);
    TypeRecord* element = asInt ? TypeInt : TypeFloat;
    // A char is read from its own field and sign-extended, so the byte 0xFF counts as -1.
    int32_t intScalar = scalarType == TypeChar ? static_cast<signed char>(scalarSlot->c) : scalarSlot->i;
    double scalar = scalarIsFloat(scalarType) ? scalarSlot->d : intScalar;
    bool plus = op == TOKEN_PLUS;
    ArrayView r;
    Handle* result = newResult(element, a.rows, a.cols, &r);
    for (int32_t k = 0; k < r.count; ++k) {
        if (asInt) {
            int32_t x = elementAsInt(a, k);
            // The operand order matters for minus only: with element 5 and scalar 3, a - s gives 2
            // and s - a gives -2.
            int32_t v = plus ? WrapAdd(x, intScalar) : arrayLeft ? WrapSubtract(x, intScalar) : WrapSubtract(intScalar, x);
            StoreInt(r.data + 4 * static_cast<int64_t>(k), v);
        } else {
            double x = elementAsFloat(a, k);
            StoreFloat(r.data + 8 * static_cast<int64_t>(k), plus ? x + scalar : arrayLeft ? x - scalar : scalar - x);
        }
    }
    // The array may sit in the top slot, so it is released before Pop, and after the loop that
    // read it. The result then goes into the lower slot, whichever side the array was on.
    releaseIfOwned(arraySlot, arrayType);
    Pop();
    StackTop->cell = result;
    MarkTopOwned();
    return ArrayTypeOf(element);
}

// Takes the operands from the two top slots and leaves one owned array in their place; the
// returned type describes it. Unless both sides are arrays, the work goes to
// scalarSumOrDifference.
TypeRecord* ArraySumOrDifference(int op, TypeRecord* left, TypeRecord* right)
{
    if (left->form != FormArray || right->form != FormArray) return scalarSumOrDifference(op, left, right);
    ArrayView a = viewOf(StackTop - 1, left), b = viewOf(StackTop, right);
    // The shapes must agree, not just the counts: 2 x 3 plus 3 x 2 is refused although both hold 6
    // elements. The test comes before newResult, so a mismatch makes no result cell.
    if (a.rows != b.rows || a.cols != b.cols) {
        RuntimeErrorWithMessageExplained(FW_INCOMPATIBLE_ARRAY_SIZES, "Incompatible array sizes: %d x %d %s %d x %d",
                                         a.rows, a.cols, op == TOKEN_PLUS ? "plus" : "minus", b.rows, b.cols);
    }
    bool asFloat = a.isFloat || b.isFloat;
    TypeRecord* element = asFloat ? TypeFloat : TypeInt;
    ArrayView r;
    Handle* result = newResult(element, a.rows, a.cols, &r);
    bool plus = op == TOKEN_PLUS;
    for (int32_t k = 0; k < r.count; ++k) {
        if (asFloat) {
            double x = elementAsFloat(a, k), y = elementAsFloat(b, k);
            StoreFloat(r.data + 8 * static_cast<int64_t>(k), plus ? x + y : x - y);
        } else {
            int32_t x = elementAsInt(a, k), y = elementAsInt(b, k);
            StoreInt(r.data + 4 * static_cast<int64_t>(k), plus ? WrapAdd(x, y) : WrapSubtract(x, y));
        }
    }
    return finishBinary(result, element, left, right);
}

TypeRecord* ArrayNegate(TypeRecord* t)
{
    ArrayView a = viewOf(StackTop, t);
    TypeRecord* element = a.isFloat ? TypeFloat : TypeInt;
    ArrayView r;
    Handle* result = newResult(element, a.rows, a.cols, &r);
    for (int32_t k = 0; k < r.count; ++k) {
        // A float is negated directly, which turns 0.0 into -0.0 as 0 - x would not. An int goes
        // through WrapSubtract because a plain minus on the smallest int overflows.
        if (a.isFloat)
            StoreFloat(r.data + 8 * static_cast<int64_t>(k), -elementAsFloat(a, k));
        else
            StoreInt(r.data + 4 * static_cast<int64_t>(k), WrapSubtract(0, elementAsInt(a, k)));
    }
    releaseIfOwned(StackTop, t);
    // With a single operand the result takes over its slot, so nothing is popped.
    StackTop->cell = result;
    MarkTopOwned();
    return ArrayTypeOf(element);
}

// Two arrays give the matrix product, not an elementwise one: 2 x 3 times 3 x 4 is 2 x 4. With one
// array, each element is multiplied by the scalar.
TypeRecord* ArrayMultiply(TypeRecord* left, TypeRecord* right)
{
    Slot* l = StackTop - 1;
    if (left->form == FormArray && right->form == FormArray) {
        ArrayView a = viewOf(l, left), b = viewOf(StackTop, right);
        if (a.cols != b.rows) {
            RuntimeErrorExplained(INCONSISTENT_ARRAY_SIZES, "Inconsistent array sizes: %d x %d times %d x %d", a.rows,
                                  a.cols, b.rows, b.cols);
        }
        bool asInt = !a.isFloat && !b.isFloat;
        TypeRecord* element = asInt ? TypeInt : TypeFloat;
        ArrayView r;
        Handle* result = newResult(element, a.rows, b.cols, &r);
        for (int32_t i = 0; i < r.rows; ++i) {
            for (int32_t j = 0; j < r.cols; ++j) {
                // Int products are summed in double as well, so partial sums may pass the int
                // range; only the finished sum is turned into an int.
                double sum = 0.0;
                // Row i of a meets column j of b. For 2 x 3 times 3 x 4 with i = 1, j = 1, k = 2,
                // that is element 1 * 3 + 2 = 5 of a and 2 * 4 + 1 = 9 of b.
                for (int32_t k = 0; k < a.cols; ++k)
                    sum += elementAsFloat(a, i * a.cols + k) * elementAsFloat(b, k * b.cols + j);
                int64_t at = static_cast<int64_t>(i) * r.cols + j;
                if (asInt)
                    StoreInt(r.data + 4 * at, TruncateToInt(sum));
                else
                    StoreFloat(r.data + 8 * at, sum);
            }
        }
        return finishBinary(result, element, left, right);
    }
    // An array and a scalar, in either order.
    bool arrayLeft = left->form == FormArray;
    Slot* arraySlot = arrayLeft ? l : StackTop;
    Slot* scalarSlot = arrayLeft ? StackTop : l;
    TypeRecord* arrayType = arrayLeft ? left : right;
    TypeRecord* scalarType = arrayLeft ? right : left;
    ArrayView a = viewOf(arraySlot, arrayType);
    bool asInt = !a.isFloat && !scalarIsFloat(scalarType);
    TypeRecord* element = asInt ? TypeInt : TypeFloat;
    double factor = scalarIsFloat(scalarType) ? scalarSlot->d : scalarSlot->i;
    // Used only when asInt holds; for a float scalar the loop takes factor instead.
    int32_t intFactor = scalarSlot->i;
    ArrayView r;
    Handle* result = newResult(element, a.rows, a.cols, &r);
    for (int32_t k = 0; k < r.count; ++k) {
        if (asInt)
            StoreInt(r.data + 4 * static_cast<int64_t>(k), WrapMultiply(elementAsInt(a, k), intFactor));
        else
            StoreFloat(r.data + 8 * static_cast<int64_t>(k), elementAsFloat(a, k) * factor);
    }
    releaseIfOwned(arraySlot, arrayType);
    Pop();
    StackTop->cell = result;
    MarkTopOwned();
    return ArrayTypeOf(element);
}

TypeRecord* ArrayDivide(TypeRecord* left, TypeRecord* right)
{
    // Only the right side is tested; from here on the left operand is taken to be the array.
    if (right->form == FormArray) {
        RuntimeErrorWithMessageExplained(FW_INCOMPATIBLE_TYPES,
                                         "Incompatible types: an array divided by an array (multiply by inverse(B))");
    }
    ArrayView a = viewOf(StackTop - 1, left);
    bool asInt = !a.isFloat && !scalarIsFloat(right);
    TypeRecord* element = asInt ? TypeInt : TypeFloat;
    int32_t intDivisor = StackTop->i;
    double divisor = scalarIsFloat(right) ? StackTop->d : StackTop->i;
    // Tested once, before a result cell exists. The element count plays no part, so an empty int
    // array over int 0 is an error too. A float division has no such test and gives infinity or
    // NaN by the usual floating-point rules.
    if (asInt && intDivisor == 0)
        RuntimeErrorExplained(DIVISION_BY_ZERO, "Division by zero: a %d x %d int array / 0", a.rows, a.cols);
    ArrayView r;
    Handle* result = newResult(element, a.rows, a.cols, &r);
    for (int32_t k = 0; k < r.count; ++k) {
        if (asInt)
            StoreInt(r.data + 4 * static_cast<int64_t>(k), WrapDivide(elementAsInt(a, k), intDivisor));
        else
            StoreFloat(r.data + 8 * static_cast<int64_t>(k), elementAsFloat(a, k) / divisor);
    }
    releaseIfOwned(StackTop - 1, left);
    Pop();
    StackTop->cell = result;
    MarkTopOwned();
    return ArrayTypeOf(element);
}

// The characters of a string or of a char array, as unsigned bytes.
static int charAt(const Slot* s, const TypeRecord* t, int32_t k, int32_t* length)
{
    Handle* cell = s->cell;
    if (!cell || *cell == 0) {
        *length = 0;
        return 0;
    }
    if (IsStringType(t)) {
        const char* text = CellString(cell);
        *length = static_cast<int32_t>(strlen(text));
        // A position past the end reads as 0, which sorts below every other character. The
        // unsigned cast puts byte 233 after 'z' (122), where a signed char would put it before.
        return k < *length ? static_cast<unsigned char>(text[k]) : 0;
    }
    ArrayBlock* block = CellBlock(cell);
    *length = block->rows * block->cols;
    // Steps by the block's element size and takes the first byte of each element.
    return k < *length ? static_cast<unsigned char>(ArrayData(block)[static_cast<int64_t>(k) * block->elementSize]) : 0;
}

// Gives -1, 0 or 1 by the first difference. It only reads the two top slots: popping them and
// releasing temporaries is left to the caller. For "ab" and "abc" the loop ends after two equal
// characters and the longer right side gives -1; the other way round, 'c' meets 0 at k = 2 and
// gives 1.
int CompareCharArrays(TypeRecord* left, TypeRecord* right)
{
    const Slot* l = StackTop - 1;
    const Slot* r = StackTop;
    int32_t leftLength = 0, rightLength = 0;
    // These two calls are made for the lengths alone; the left one bounds the loop.
    charAt(l, left, 0, &leftLength);
    charAt(r, right, 0, &rightLength);
    for (int32_t k = 0; k < leftLength; ++k) {
        int a = charAt(l, left, k, &leftLength);
        int b = charAt(r, right, k, &rightLength);
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
    // The left side is exhausted: equal, unless the right goes on.
    return rightLength > leftLength ? -1 : 0;
}
