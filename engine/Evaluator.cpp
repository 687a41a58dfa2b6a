#include "engine/Evaluator.h"

#include "engine/BuiltinCalls.h"
#include "engine/CodeReader.h"
#include "engine/Executor.h"
#include "engine/Instructions.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "frontend/Explanations.h"

static inline bool isFloat(const TypeRecord* t) { return t == TypeFloat; }

// Converts a scalar slot to float in place.
static inline void toFloat(Slot* s, const TypeRecord* t)
{
    if (t == TypeFloat) return;
    if (t == TypeChar)
        s->d = static_cast<signed char>(s->c);
    else
        s->d = s->i;
}

// Releases the temporaries among two operands that are about to be dropped.
static void releaseOperands(TypeRecord* left, TypeRecord* right)
{
    if (TopOwned()) {
        ReleaseSlotValue(right, StackTop);
        ClearTopOwned();
    }
    Slot* l = StackTop - 1;
    if (SlotIsOwned(l)) {
        ReleaseSlotValue(left, l);
        SetSlotOwned(l, false);
    }
}

template <typename T>
static inline bool compare(int op, T a, T b)
{
    switch (op) {
    case TOKEN_EQUAL: return a == b;
    case TOKEN_NOT_EQUAL: return a != b;
    case TOKEN_LESS: return a < b;
    case TOKEN_LESS_EQUAL: return a <= b;
    case TOKEN_GREATER: return a > b;
    default: return a >= b;
    }
}

// Chars compare as signed codes; a float on either side makes it a float
// comparison; everything else (ints, booleans) compares as 32-bit ints.
static bool compareScalars(int op, TypeRecord* left, TypeRecord* right, Slot* l, Slot* r)
{
    if (left == TypeChar) return compare(op, static_cast<signed char>(l->c), static_cast<signed char>(r->c));
    if (isFloat(left) || isFloat(right)) {
        toFloat(l, left);
        toFloat(r, right);
        return compare(op, l->d, r->d);
    }
    return compare(op, l->i, r->i);
}

// The levels below a relation are inlined into it: an expression is mostly
// one operand or two, and calls between the levels would cost more than the
// work they do. Recursion goes through the public entries.
#define EVALUATOR_INLINE inline __attribute__((always_inline))
static EVALUATOR_INLINE TypeRecord* sum();
static EVALUATOR_INLINE TypeRecord* product();
static EVALUATOR_INLINE TypeRecord* operand();

TypeRecord* EvaluateSum() { return sum(); }
TypeRecord* EvaluateProduct() { return product(); }
TypeRecord* EvaluateOperand() { return operand(); }

// Tokens that can follow an operand inside an expression; any other token
// after a lone variable or number ends the expression there.
static constexpr uint64_t continuesOperand =
    1ull << TOKEN_LEFT_PAREN | 1ull << TOKEN_LEFT_BRACKET | 1ull << TOKEN_MINUS | 1ull << TOKEN_PLUS |
    1ull << TOKEN_TIMES | 1ull << TOKEN_SLASH | 1ull << TOKEN_PERIOD | 1ull << TOKEN_ASSIGN | 1ull << TOKEN_NOT_EQUAL |
    1ull << TOKEN_LESS | 1ull << TOKEN_LESS_EQUAL | 1ull << TOKEN_GREATER | 1ull << TOKEN_GREATER_EQUAL |
    1ull << TOKEN_EQUAL | 1ull << TOKEN_OR | 1ull << TOKEN_AND;

static inline bool continues(Word token) { return token < 64 && (continuesOperand >> token & 1); }

// An int or float variable (not a reference) or number token with its
// symbol word: its value and type, or null for anything else.
static inline TypeRecord* simpleOperand(Word token, Word symbolWord, Slot* value)
{
    if (token != TOKEN_NUMBER && token != TOKEN_IDENTIFIER) return nullptr;  // no symbol word follows
    Symbol* s = SymbolAt(symbolWord);
    TypeRecord* t = s->type;
    if (t != TypeFloat && t != TypeInt) return nullptr;
    if (token == TOKEN_NUMBER) {
        if (t == TypeFloat)
            value->d = s->kind.value.d;
        else
            value->i = s->kind.value.i;
        return t;
    }
    int form = s->kind.form;
    if (form != Variable && form != ValueParameter) return nullptr;
    *value = FrameOfLevel(s->level)[s->address];
    return t;
}

// a op b for two int or float values, as the general path computes it.
static inline TypeRecord* combineSimple(Word op, TypeRecord* ta, TypeRecord* tb, Slot* a, Slot b)
{
    bool ints = ta == TypeInt && tb == TypeInt;
    if (ints && op != TOKEN_SLASH) {
        int32_t x = a->i, y = b.i;
        switch (op) {
        case TOKEN_PLUS: a->i = WrapAdd(x, y); return TypeInt;
        case TOKEN_MINUS: a->i = WrapSubtract(x, y); return TypeInt;
        case TOKEN_TIMES: a->i = WrapMultiply(x, y); return TypeInt;
        default: a->i = compare(op, x, y); return TypeBoolean;
        }
    }
    double x = ta == TypeFloat ? a->d : a->i;
    double y = tb == TypeFloat ? b.d : b.i;
    switch (op) {
    case TOKEN_PLUS: a->d = x + y; return TypeFloat;
    case TOKEN_MINUS: a->d = x - y; return TypeFloat;
    case TOKEN_TIMES: a->d = x * y; return TypeFloat;
    case TOKEN_SLASH:
        if (y == 0.0) RuntimeErrorExplained(DIVISION_BY_ZERO, "Division by zero: %g / 0", x);
        a->d = x / y;
        return TypeFloat;
    default: a->i = compare(op, x, y); return TypeBoolean;
    }
}

// The general relation, kept out of line: its inlined levels need many
// registers, which the fast paths below should not pay for.
static __attribute__((noinline)) TypeRecord* relation();

// sum [relational-operator sum]
TypeRecord* EvaluateRelation()
{
    // An argument that a built-in or method called from instructions reads.
    if (ArgumentBody || InstructionsOnly) [[unlikely]]
        if (TypeRecord* t = EvaluateTranslatedArgument()) return t;
    // The commonest expressions are one int or float variable or number (an
    // index, an argument) or two joined by one operator (n - 1, i < n, s + x):
    // those are taken without the descent, with the same arithmetic.
    if (RunToken == TOKEN_IDENTIFIER || RunToken == TOKEN_NUMBER) {
        Slot a;
        TypeRecord* ta = simpleOperand(RunToken, CodePosition[0], &a);
        if (ta) {
            Word next = CodePosition[1];
            if (!continues(next)) {
                *PushSlot() = a;
                CodePosition += 2;
                RunToken = next;
                return ta;
            }
            Slot b;
            TypeRecord* tb;
            // The second operand is checked before the word after it is read:
            // only an operand with its symbol word guarantees that word exists.
            if ((next == TOKEN_PLUS || next == TOKEN_MINUS || next == TOKEN_TIMES || next == TOKEN_SLASH ||
                 (next >= TOKEN_NOT_EQUAL && next <= TOKEN_EQUAL)) &&
                (tb = simpleOperand(CodePosition[2], CodePosition[3], &b)) && !continues(CodePosition[4])) {
                Word after = CodePosition[4];
                TypeRecord* t = combineSimple(next, ta, tb, &a, b);
                *PushSlot() = a;
                CodePosition += 5;
                RunToken = after;
                return t;
            }
        }
    }
    return relation();
}

static TypeRecord* relation()
{
    TypeRecord* left = sum();
    int op = RunToken;
    if (op < TOKEN_NOT_EQUAL || op > TOKEN_EQUAL) return left;
    NextToken();
    TypeRecord* right = sum();
    return CompareTopValues(op, left, right);
}

TypeRecord* CompareTopValues(int op, TypeRecord* left, TypeRecord* right)
{
    bool result;
    if (left->form == FormArray) {
        int c = CompareCharArrays(left, right);
        releaseOperands(left, right);
        result = compare(op, c, 0);
    } else {
        result = compareScalars(op, left, right, StackTop - 1, StackTop);
    }
    Pop();
    StackTop->i = result ? 1 : 0;
    SetSlotOwned(StackTop, false);
    return TypeBoolean;
}

// -x of type t on the top.
static EVALUATOR_INLINE TypeRecord* negate(TypeRecord* t)
{
    if (t->form == FormArray) return ArrayNegate(t);
    if (isFloat(t))
        StackTop->d = -StackTop->d;
    else
        StackTop->i = WrapSubtract(0, StackTop->i);
    return t;
}

// left op right (+, -, |, *, /, &) on the two top slots, replaced by the result.
static EVALUATOR_INLINE TypeRecord* combine(int op, TypeRecord* left, TypeRecord* right)
{
    Slot* l = StackTop - 1;
    if (op == TOKEN_OR || op == TOKEN_AND) {
        l->i = (op == TOKEN_OR ? (l->i != 0 || StackTop->i != 0) : (l->i != 0 && StackTop->i != 0)) ? 1 : 0;
        left = TypeBoolean;
    } else if (op == TOKEN_PLUS || op == TOKEN_MINUS) {
        if (left->form == FormArray || right->form == FormArray) return ArraySumOrDifference(op, left, right);
        if (!isFloat(left) && !isFloat(right)) {
            l->i = op == TOKEN_PLUS ? WrapAdd(l->i, StackTop->i) : WrapSubtract(l->i, StackTop->i);
            left = TypeInt;
        } else {
            toFloat(l, left);
            toFloat(StackTop, right);
            l->d = op == TOKEN_PLUS ? l->d + StackTop->d : l->d - StackTop->d;
            left = TypeFloat;
        }
    } else if (op == TOKEN_TIMES) {
        if (left->form == FormArray || right->form == FormArray) return ArrayMultiply(left, right);
        if (!isFloat(left) && !isFloat(right)) {
            l->i = WrapMultiply(l->i, StackTop->i);
            left = TypeInt;
        } else {
            toFloat(l, left);
            toFloat(StackTop, right);
            l->d *= StackTop->d;
            left = TypeFloat;
        }
    } else {
        if (left->form == FormArray) return ArrayDivide(left, right);
        toFloat(l, left);
        toFloat(StackTop, right);
        if (StackTop->d == 0.0) RuntimeErrorExplained(DIVISION_BY_ZERO, "Division by zero: %g / 0", l->d);
        l->d /= StackTop->d;
        left = TypeFloat;
    }
    Pop();
    return left;
}

TypeRecord* NegateTopValue(TypeRecord* t) { return negate(t); }
TypeRecord* NotTopValue(TypeRecord* t)
{
    if (isFloat(t))
        StackTop->d = 1.0 - StackTop->d;
    else
        StackTop->i = WrapSubtract(1, StackTop->i);
    return t;
}
TypeRecord* CombineTopValues(int op, TypeRecord* left, TypeRecord* right) { return combine(op, left, right); }

// [+|-] product {(+|-|or) product}
static EVALUATOR_INLINE TypeRecord* sum()
{
    int sign = 0;
    if (RunToken == TOKEN_PLUS || RunToken == TOKEN_MINUS) {
        sign = RunToken;
        NextToken();
    }
    TypeRecord* left = product();
    if (sign == TOKEN_MINUS) left = negate(left);
    while (RunToken == TOKEN_PLUS || RunToken == TOKEN_MINUS || RunToken == TOKEN_OR) {
        int op = RunToken;
        NextToken();
        TypeRecord* right = product();
        left = combine(op, left, right);
    }
    return left;
}

// operand {(*|/|and) operand}
static EVALUATOR_INLINE TypeRecord* product()
{
    TypeRecord* left = operand();
    while (RunToken == TOKEN_TIMES || RunToken == TOKEN_SLASH || RunToken == TOKEN_AND) {
        int op = RunToken;
        NextToken();
        TypeRecord* right = operand();
        left = combine(op, left, right);
    }
    return left;
}

// "[" expression {("," | ";") expression} "]": rows separated by ";".
static TypeRecord* evaluateArrayLiteral()
{
    int n = 0, rowLength = 0, firstRowLength = -1, separators = 0;
    bool anyFloat = false, ragged = false, invalid = false, empty = false;
    do {
        NextToken();
        TypeRecord* t = EvaluateRelation();
        if (t == TypeVoid && n == 0 && RunToken == TOKEN_RIGHT_BRACKET) {
            empty = true;  // "[]": no elements at all
            Pop();
            break;
        }
        if (isFloat(t)) {
            anyFloat = true;
        } else if (t->form == FormBasic || t->form == FormVoid) {
            toFloat(StackTop, t);
        } else {
            PopValue(t);
            PushFloat(0.0);
            invalid = true;
        }
        ++n;
        ++rowLength;
        if (RunToken == TOKEN_SEMICOLON) {
            ++separators;
            if (firstRowLength < 0) firstRowLength = rowLength;
            if (rowLength != firstRowLength) ragged = true;
            rowLength = 0;
        }
    } while (RunToken == TOKEN_COMMA || RunToken == TOKEN_SEMICOLON);
    if (separators > 0 && rowLength != firstRowLength) ragged = true;
    return FinishArrayLiteral(n, separators, anyFloat, invalid, ragged, empty);
}

TypeRecord* FinishArrayLiteral(int n, int separators, bool anyFloat, bool invalid, bool ragged, bool empty)
{
    Slot* first = StackTop - n + 1;
    if (invalid) RuntimeErrorWithMessage(FW_INCOMPATIBLE_TYPES);
    if (ragged) RuntimeError(INCONSISTENT_ARRAY_SIZES);
    TypeRecord* element = anyFloat ? TypeFloat : TypeInt;
    int rows = separators > 0 ? separators + 1 : n;
    int cols = separators > 0 ? n / (separators + 1) : 1;
    Handle* cell = NewCell();
    if (!empty) {
        ArrayBlock* block = NewArrayBlock(cell, element, rows, cols);
        char* data = ArrayData(block);
        for (int k = 0; k < n; ++k) {
            if (anyFloat)
                StoreFloat(data + 8 * k, first[k].d);
            else
                StoreInt(data + 4 * k, static_cast<int32_t>(first[k].d));
        }
    }
    StackTop = first - 1;
    PushSlot()->cell = cell;
    MarkTopOwned();
    return ArrayTypeOf(element);
}

// The index and the shape it missed, for the report's second line.
// Out of line and marked cold: the index checks sit on the hottest paths, and
// the reports' formatting kept inline there slows every indexing.
[[noreturn, gnu::cold, gnu::noinline]] static void indexOutOfRange(int32_t i, int32_t j, bool twoIndices,
                                                                   int32_t rows, int32_t cols)
{
    if (twoIndices)
        RuntimeErrorExplained(ARRAY_INDEX_OUT_OF_RANGE, "Array index out of range: [%d, %d] of a %d x %d array", i, j,
                              rows, cols);
    RuntimeErrorExplained(ARRAY_INDEX_OUT_OF_RANGE, "Array index out of range: [%d] of a %d x %d array", i, rows, cols);
}

[[noreturn, gnu::cold, gnu::noinline]] static void stringIndexOutOfRange(int32_t i, int32_t length)
{
    RuntimeErrorExplained(ARRAY_INDEX_OUT_OF_RANGE, "Array index out of range: [%d] of a string of %d characters", i,
                          length);
}

[[noreturn, gnu::cold, gnu::noinline]] static void tooManyIndices()
{
    RuntimeErrorExplained(ARRAY_INDEX_OUT_OF_RANGE, "Array index out of range: an array has at most two indices");
}

void ReportStringIndexOutOfRange(int32_t i, int32_t length) { stringIndexOutOfRange(i, length); }
void ReportTooManyIndices() { tooManyIndices(); }

// An int or float element by one simple index, a[k] with nothing after the
// bracket that goes on selecting: pushed at once, with the same index check.
// Null when the operand has any other form.
static inline TypeRecord* indexedElement(Symbol* s)
{
    TypeRecord* e = s->type->element;
    if (e != TypeFloat && e != TypeInt) return nullptr;
    Slot index;
    TypeRecord* it = simpleOperand(CodePosition[1], CodePosition[2], &index);
    if (!it || CodePosition[3] != TOKEN_RIGHT_BRACKET) return nullptr;
    Word after = CodePosition[4];
    if (after == TOKEN_LEFT_BRACKET || after == TOKEN_PERIOD) return nullptr;
    int32_t i = it == TypeFloat ? TruncateToInt(index.d) : index.i;
    Handle* cell = VariableSlot(s)->cell;
    ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
    if (!block || i < 1 || i > block->rows || block->cols < 1)
        indexOutOfRange(i, 1, false, block ? block->rows : 0, block ? block->cols : 0);
    if (block->elementSize != e->size) return nullptr;  // not the declared layout: the general path decides
    const char* at = ArrayData(block) + static_cast<int64_t>(i - 1) * block->cols * block->elementSize;
    Slot* v = PushSlot();
    if (e == TypeFloat)
        v->d = LoadFloat(at);
    else
        v->i = LoadInt(at);
    CodePosition += 5;
    RunToken = after;
    return e;
}

// identifier suffixes | number | chars | "(" expression ")" | array literal | "!" operand | empty
static EVALUATOR_INLINE TypeRecord* operand()
{
    switch (RunToken) {
    case TOKEN_IDENTIFIER: {
        Symbol* s = ReadSymbol();
        int form = s->kind.form;
        if (form == Function) {
            NextToken();
            // A function with parameters named alone stands where a method
            // may take a function (the compiler admits it nowhere else). A
            // method that reads a value there reads a missing argument: the
            // function cannot run with its parameters unbound.
            if (RunToken != TOKEN_LEFT_PAREN && s->kind.functionId == BUILTIN_USER && s->kind.params.first) {
                PushInt(0);
                return TypeVoid;
            }
            return CallAnyFunction(s);
        }
        TypeRecord* t = s->type;
        // A plain int or float variable: its slot is its value.
        if ((t == TypeFloat || t == TypeInt) && form != ReferenceParameter && *CodePosition != TOKEN_LEFT_BRACKET &&
            *CodePosition != TOKEN_PERIOD) {
            NextToken();
            Slot v = FrameOfLevel(s->level)[s->address];
            *PushSlot() = v;
            return t;
        }
        if (t->form == FormArray && t->element && *CodePosition == TOKEN_LEFT_BRACKET) {
            TypeRecord* e = indexedElement(s);
            if (e) return e;
        }
        return EvaluateVariable(s, MODE_VALUE);
    }
    case TOKEN_NUMBER: {
        Symbol* s = ReadSymbol();
        if (s->type == TypeFloat)
            PushFloat(s->kind.value.d);
        else
            PushInt(s->kind.value.i);
        NextToken();
        return s->type;
    }
    case TOKEN_CHARS: {
        Symbol* s = ReadSymbol();
        if (s->type == TypeChar) {
            Slot* slot = PushSlot();
            slot->d = 0.0;
            slot->c = s->kind.value.c;
        } else {
            PushPointer(&s->kind.value.cell);
        }
        NextToken();
        return s->type;
    }
    case TOKEN_LEFT_PAREN: {
        NextToken();
        TypeRecord* t = EvaluateRelation();
        NextToken();
        return t;
    }
    case TOKEN_LEFT_BRACKET: {
        TypeRecord* t = evaluateArrayLiteral();
        NextToken();
        return t;
    }
    case TOKEN_NOT: {
        NextToken();
        return NotTopValue(EvaluateOperand());  // recursion through the public entry
    }
    default:
        PushInt(0);
        return TypeVoid;
    }
}

// "[" index ["," index] "]" on the cell (or string) on the top.
static TypeRecord* evaluateIndex(TypeRecord* t)
{
    NextToken();
    // A lone index (x[1], x[k]) skips the call: in a script function that a
    // simulation evaluates a million times, the indexing is most of the work.
    Slot first;
    TypeRecord* it = simpleOperand(RunToken, CodePosition[0], &first);
    int32_t i;
    if (it && !continues(CodePosition[1])) {
        i = it == TypeFloat ? TruncateToInt(first.d) : first.i;
        RunToken = CodePosition[1];
        CodePosition += 2;
    } else {
        it = EvaluateRelation();
        i = TopAsInt(it);
        Pop();
    }
    int32_t j = 1;
    bool extra = false;
    bool twoIndices = RunToken == TOKEN_COMMA;
    if (RunToken == TOKEN_COMMA) {
        NextToken();
        it = EvaluateRelation();
        j = TopAsInt(it);
        Pop();
        while (RunToken == TOKEN_COMMA) {  // a third index has no meaning
            NextToken();
            EvaluateRelation();
            Pop();
            extra = true;
        }
    }
    Handle* cell = StackTop->cell;
    if (IsStringType(t)) {
        char* text = cell && *cell ? CellString(cell) : nullptr;
        int32_t length = text ? static_cast<int32_t>(strlen(text)) : 0;
        if (extra || i < 1 || i > length || j != 1) stringIndexOutOfRange(i, length);
        StackTop->p = text + (i - 1);
        NextToken();
        return TypeChar;
    }
    ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
    int32_t rows = block ? block->rows : 0, cols = block ? block->cols : 0;
    if (extra || i < 1 || i > rows || j < 1 || j > cols) {
        if (extra) tooManyIndices();
        indexOutOfRange(i, j, twoIndices, rows, cols);
    }
    StackTop->p = ArrayData(block) + (static_cast<int64_t>(i - 1) * cols + (j - 1)) * block->elementSize;
    NextToken();
    return t->element ? t->element : TypeVoid;
}

bool AddressThroughIndex = false;

static TypeRecord* loadSelected(TypeRecord* t);

TypeRecord* EvaluateVariable(Symbol* s, int mode)
{
    NextToken();
    bool indexed = false;
    Slot* slot = VariableSlot(s);
    TypeRecord* t = s->type;
    if (t->form == FormArray || t->form == FormStruct)
        PushPointer(slot->p);
    else
        PushPointer(s->kind.form == ReferenceParameter ? slot->p : slot);
    for (;;) {
        if (RunToken == TOKEN_LEFT_BRACKET) {
            t = evaluateIndex(t);
            indexed = true;
        } else if (RunToken == TOKEN_PERIOD) {
            NextToken();
            Symbol* m = ReadSymbol();
            StackTop->block += m->address;
            NextToken();
            t = m->type;
            if (t->form == FormMethod) return RunMethod(m, indexed, mode);
        } else {
            break;
        }
    }
    AddressThroughIndex = indexed;
    if (mode != MODE_VALUE) return t;
    return loadSelected(t);
}

TypeRecord* RunMethod(Symbol* m, bool indexed, int mode)
{
    // The hook runs argument code with the object's address in hand.
    if (indexed) BeginDeferredFrees();
    TypeRecord* t = m->type->runHook(m);
    if (indexed) EndDeferredFrees();
    AddressThroughIndex = false;
    if (mode != MODE_VALUE || t->form == FormArray || t->form == FormStruct) return t;
    AddressThroughIndex = indexed;
    return loadSelected(t);
}

// The value of type t at the address on the top, in its place.
static TypeRecord* loadSelected(TypeRecord* t)
{
    void* p = StackTop->p;
    if (t == TypeFloat) {
        StackTop->d = LoadFloat(p);
    } else if (t == TypeChar) {
        char c = *static_cast<char*>(p);
        StackTop->d = 0.0;
        StackTop->c = c;
    } else if (t->form == FormBasic) {
        StackTop->i = LoadInt(p);
    } else if (t->form == FormVoid || t->form == FormMethod) {
        StackTop->d = 0.0;  // a call that yields nothing reads as 0
        return TypeVoid;
    }
    return t;
}

// Whether an owned array value can be moved into the target instead of copied.
static bool sameElementLayout(const TypeRecord* target, const TypeRecord* value)
{
    const TypeRecord* a = target->element;
    const TypeRecord* b = value->element;
    if (!a || !b) return false;
    if (a == b) return true;
    return a->form == FormBasic && b->form == FormBasic && a->size == b->size && a != TypeFloat && b != TypeFloat;
}

void StoreValue(void* target, TypeRecord* targetType, TypeRecord* valueType)
{
    Slot* v = StackTop;
    if (targetType->form == FormArray) {
        if (valueType->form != FormArray) return;
        Handle* cell = static_cast<Handle*>(target);
        if (TopOwned() && !IsStringType(targetType) && !IsStringType(valueType) &&
            sameElementLayout(targetType, valueType)) {
            // A temporary is moved: its block becomes the target's.
            ReleaseArray(targetType, cell);
            *cell = *v->cell;
            *v->cell = 0;
            RunFree(v->cell);
            v->cell = nullptr;
            ClearTopOwned();
            return;
        }
        CopyArray(cell, targetType, v->cell, valueType);
    } else if (targetType->form == FormStruct) {
        if (valueType->form != FormStruct) return;
        CopyStruct(static_cast<char*>(target), targetType, v->block, valueType);
    } else if (targetType->form == FormBasic && (valueType->form == FormArray || valueType->form == FormStruct)) {
        // Only a function's result is stored unchecked by the compiler: an
        // array or structure has no number to give an int, float or char.
        RuntimeErrorWithMessageExplained(FW_INCOMPATIBLE_TYPES, "Incompatible types: %s stored into %s",
                                         TypeDescription(valueType).c_str(), TypeDescription(targetType).c_str());
    } else if (targetType == TypeFloat) {
        StoreFloat(target, TopAsFloat(valueType));
        return;
    } else if (targetType == TypeChar) {
        *static_cast<char*>(target) = valueType == TypeChar ? v->c : static_cast<char>(TopAsInt(valueType));
        return;
    } else if (targetType->form == FormBasic) {
        StoreInt(target, TopAsInt(valueType));
        return;
    } else {
        return;
    }
    if (TopOwned()) {
        ReleaseSlotValue(valueType, v);
        ClearTopOwned();
    }
}

void ReportIndexOutOfRange(int32_t i, int32_t j, bool twoIndices, int32_t rows, int32_t cols)
{
    indexOutOfRange(i, j, twoIndices, rows, cols);
}

void ReportDivisionByZero(double x) { RuntimeErrorExplained(DIVISION_BY_ZERO, "Division by zero: %g / 0", x); }
