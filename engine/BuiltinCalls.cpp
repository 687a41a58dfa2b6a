/*
 * Runs the built-in functions for arithmetic, arrays, linear algebra and console input and output.
 * CallBuiltin looks the function's number up in the installed table and calls the routine found
 * there, which evaluates its arguments from the token code and works on the shared operand stack.
 * The argument helpers step over the token before an argument, and the result helpers step over
 * the closing one and push the answer. What a routine needs from an argument must be read before
 * that argument is popped.
 */
#include "engine/BuiltinCalls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/BuiltinRoutines.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/FormattedIO.h"
#include "frontend/Builtins.h"
#include "numeric/LinearAlgebra.h"
#include "numeric/MathFuns.h"
#include "engine/ArrayConversions.h"

namespace {

// A number argument: steps over the "(" or "," before it; popped.
double numberArgument()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    double v = TopAsFloat(t);
    PopValue(t);
    return v;
}

// An integer argument is evaluated as a float first, so a script may pass either kind of number.
int32_t intArgument() { return TruncateToInt(numberArgument()); }

// Leaves a float result and steps over the ")".
TypeRecord* floatResult(double v)
{
    NextToken();
    PushFloat(v);
    return TypeFloat;
}

TypeRecord* intResult(int32_t v)
{
    NextToken();
    PushInt(v);
    return TypeInt;
}

// An array argument: its value stays on the top (a cell); the caller pops it with PopValue.
TypeRecord* arrayArgument()
{
    NextToken();
    return EvaluateRelation();
}

// Null for a value that is not an array, for a string and for an empty cell. The block belongs to
// the value on the top, so use it before PopValue.
ArrayBlock* topBlock(TypeRecord* t)
{
    if (t->form != FormArray || IsStringType(t)) return nullptr;
    Handle* cell = StackTop->cell;
    return cell && *cell ? CellBlock(cell) : nullptr;
}

double elementAsFloat(const ArrayBlock* b, int k)
{
    // The elements start right behind the block's header.
    const char* data = reinterpret_cast<const char*>(b) + sizeof(ArrayBlock);
    return b->elementSize == 8 ? LoadFloat(data + 8 * static_cast<int64_t>(k))
                               : LoadInt(data + 4 * static_cast<int64_t>(k));
}

TypeRecord* elementary(int number)
{
    double x = numberArgument();
    // The arguments must be read in the order they stand in the token code, x before y; only pow
    // has a second one to read.
    double y = number == BUILTIN_POW ? numberArgument() : 0.0;
    return floatResult(ElementaryFunction(number, x, y));
}

TypeRecord* special(int number)
{
    double a[3] = {0.0, 0.0, 0.0};
    int n = 0;
    do {
        double v = numberArgument();
        // Arguments past the third are still evaluated, so that the read position reaches the
        // closing token, but their values are dropped.
        if (n < 3) a[n] = v;
        ++n;
    } while (RunToken == TOKEN_COMMA);
    return floatResult(SpecialFunction(number, a));
}

}  // namespace

double SpecialFunction(int number, const double* a)
{
    double r;
    switch (number) {
    case BUILTIN_BINOMIAL_COEFF: r = BinomialCoeffFnc(TruncateToInt(a[0]), TruncateToInt(a[1])); break;
    case BUILTIN_FACTORIAL: r = FactorialFnc(TruncateToInt(a[0])); break;
    case BUILTIN_GAMMAFNC: r = GammaFnc(a[0]); break;
    case BUILTIN_IGAMMAFNC: r = IncompleteGammaFnc(a[0], a[1]); break;
    case BUILTIN_BETAFNC: r = BetaFnc(a[0], a[1]); break;
    case BUILTIN_IBETAFNC: r = IncompleteBetaFnc(a[0], a[1], a[2]); break;
    case BUILTIN_ERF: r = ErfFnc(a[0]); break;
    case BUILTIN_AERF: r = arg_erf(a[0]); break;
    case BUILTIN_ERFC: r = ErfcFnc(a[0]); break;
    case BUILTIN_AERFC: r = arg_erfc(a[0]); break;
    case BUILTIN_BESSELJ0: r = BesselJ0Fnc(a[0]); break;
    case BUILTIN_BESSELJ1: r = BesselJ1Fnc(a[0]); break;
    case BUILTIN_BESSELY0: r = BesselY0Fnc(a[0]); break;
    case BUILTIN_BESSELY1: r = BesselY1Fnc(a[0]); break;
    // The script gives the order second, while bessy wants it first.
    case BUILTIN_BESSELYN: r = bessy(TruncateToInt(a[1]), a[0]); break;
    case BUILTIN_DNORMAL: r = NormalPDF(a[0]); break;
    case BUILTIN_PNORMAL: r = NormalCDF(a[0]); break;
    default: r = NormalQuantile(a[0]); break;
    }
    return r;
}

namespace {

// new T[n, m]: a temporary array of zero elements of the named type.
TypeRecord* callNew()
{
    NextToken();  // over the type's token
    if (RunToken == TOKEN_ARRAY) NextToken();
    if (RunToken != TOKEN_LEFT_BRACKET) RuntimeErrorWithMessage(FW_MISSING_LEFT_BRACKET);
    Symbol* typeName = ReadSymbol();
    int32_t rows = intArgument();
    int32_t cols = 1;
    // Without a second dimension the array is a column, n x 1. Further dimensions are evaluated
    // below only to step over them.
    if (RunToken == TOKEN_COMMA) cols = intArgument();
    while (RunToken == TOKEN_COMMA) intArgument();
    NextToken();
    TypeRecord* element = typeName ? typeName->type : TypeInt;
    Handle* cell = NewCell();
    // A zero or negative dimension makes no block: the result is then an array value whose cell is
    // empty.
    if (rows > 0 && cols > 0) NewArrayBlock(cell, element, rows, cols);
    PushPointer(cell);
    MarkTopOwned();
    return ArrayTypeOf(element);
}

// alloc_array(a, n [, m]): a gets a new zero block of n x m; the declared
// type takes the shape too, so later allocations of it have that shape.
TypeRecord* allocArray()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    // The cell is noted before Pop takes the slot away. For a string or a value that is not an
    // array it is null, and the dimensions are still read so that the call's tokens are used up.
    Handle* cell = t->form == FormArray && !IsStringType(t) ? StackTop->cell : nullptr;
    Pop();
    int32_t rows = intArgument();
    int32_t cols = 1;
    if (RunToken == TOKEN_COMMA) cols = intArgument();
    // The product is taken in 64 bits: 100000 x 100000 is 10000000000, which an int32_t cannot
    // hold.
    int64_t count = static_cast<int64_t>(rows) * cols;
    if (cell) {
        // The block first: one too large ends the run before the type changes.
        NewArrayBlock(cell, t->element ? t->element : TypeInt, rows, cols);
        if (t->element) {
            t->rows = rows;
            t->cols = cols;
            t->count = static_cast<int32_t>(count);
            // With 8-byte elements, 10 x 3 gives 8 * 30 + 16 = 256 bytes; an empty shape gives 0.
            t->blockBytes = count > 0 ? static_cast<int32_t>(t->element->size * count + 16) : 0;
            t->line = 0;  // the shape is no longer the declaration's
        }
    }
    // The script gets the element count as an int, held at the int limits, so 10000000000 would be
    // returned as 2147483647.
    return intResult(static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX)));
}

TypeRecord* shapeOf(int number)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    ArrayBlock* b = topBlock(t);
    // The shape is copied out before PopValue, after which the block may be gone. A value without
    // a block counts as 0 x 0.
    int32_t rows = b ? b->rows : 0, cols = b ? b->cols : 0;
    PopValue(t);
    return intResult(number == BUILTIN_ROWS ? rows : number == BUILTIN_COLS ? cols : rows * cols);
}

// The block of an array value in slot s, or null.
ArrayBlock* blockIn(const Slot* s, TypeRecord* t)
{
    if (t->form != FormArray || IsStringType(t)) return nullptr;
    return s->cell && *s->cell ? CellBlock(s->cell) : nullptr;
}

TypeRecord* dotProduct()
{
    TypeRecord* ta = arrayArgument();
    TypeRecord* tb = arrayArgument();
    // Both arrays stay on the stack during the sum, the first one slot below the second, which is
    // why blockIn takes a slot and the pops run in reverse order.
    ArrayBlock* a = blockIn(StackTop - 1, ta);
    ArrayBlock* b = blockIn(StackTop, tb);
    double sum = 0.0;
    if (a) {
        int count = a->rows * a->cols;
        int countB = b ? b->rows * b->cols : 0;
        if (count != countB)
            RuntimeErrorExplained(INCONSISTENT_ARRAY_SIZES, "Inconsistent array sizes: dot of %d and %d elements", count,
                                  countB);
        for (int k = 0; k < count; ++k) sum += elementAsFloat(a, k) * elementAsFloat(b, k);
    }
    PopValue(tb);
    PopValue(ta);
    return floatResult(sum);
}

TypeRecord* norm()
{
    TypeRecord* t = arrayArgument();
    ArrayBlock* b = topBlock(t);
    double sum = 0.0;
    if (b)
        for (int k = 0; k < b->rows * b->cols; ++k) sum += elementAsFloat(b, k) * elementAsFloat(b, k);
    PopValue(t);
    while (RunToken == TOKEN_COMMA) PopValue(arrayArgument());
    return floatResult(sum > 0.0 ? sqrt(sum) : 0.0);
}

TypeRecord* transpose()
{
    TypeRecord* t = arrayArgument();
    ArrayBlock* b = topBlock(t);
    // A value that is not an array, or has no element type, gives an array typed as int.
    TypeRecord* element = t->element && t->form == FormArray ? t->element : TypeInt;
    Handle* cell = NewCell();
    if (b) {
        ArrayBlock* r = NewArrayBlock(cell, element, b->cols, b->rows);
        int size = b->elementSize;
        // Elements are moved as raw bytes, so they keep their type. In a 2 x 3 array, row 0 column
        // 2 is element 2 and lands at 2 * 2 + 0 = 4 of the 3 x 2 result.
        for (int i = 0; i < b->rows; ++i)
            for (int j = 0; j < b->cols; ++j)
                memcpy(ArrayData(r) + (static_cast<int64_t>(j) * b->rows + i) * size,
                       ArrayData(b) + (static_cast<int64_t>(i) * b->cols + j) * size, static_cast<size_t>(size));
    }
    // The argument goes only after its elements are copied, and the result is pushed after the
    // pops, which would otherwise take it instead.
    PopValue(t);
    while (RunToken == TOKEN_COMMA) PopValue(arrayArgument());
    NextToken();
    PushPointer(cell);
    MarkTopOwned();
    return ArrayTypeOf(element);
}

// A square matrix argument as the library's matrix (n from its rows).
TypeRecord* matrixArgument(dMatrix& m)
{
    TypeRecord* t = arrayArgument();
    // The elements are copied into m, so a routine that overwrites its matrix, as the
    // decomposition in determinant does, leaves the script's array alone.
    if (t->form == FormArray && !IsStringType(t)) ArrayToDMatrix(StackTop->cell, m);
    PopValue(t);
    return t;
}

TypeRecord* pushFloatArray(Handle* cell)
{
    NextToken();
    PushPointer(cell);
    MarkTopOwned();
    return ArrayTypeOf(TypeFloat);
}

// The matrix built-ins take A's row count as n; a matrix that is not
// square (or a right side of another length) is an inconsistent size.
void requireSquare(const dMatrix& a)
{
    if (a.rows != a.cols)
        RuntimeErrorExplained(INCONSISTENT_ARRAY_SIZES, "Inconsistent array sizes: %d x %d is not square", a.rows,
                              a.cols);
}

TypeRecord* eigenOf(int number)
{
    dMatrix a;
    matrixArgument(a);
    requireSquare(a);
    dVector values;
    dMatrix vectors;
    // The library computes values and vectors together; the function's number only picks which of
    // the two is handed back.
    if (a.rows > 0) eigen(a, values, vectors);
    Handle* cell = NewCell();
    if (number == BUILTIN_EIGENVALUE)
        DVectorToArray(values, cell);
    else
        DMatrixToArray(vectors, cell);
    return pushFloatArray(cell);
}

TypeRecord* inverseOf()
{
    dMatrix a;
    matrixArgument(a);
    requireSquare(a);
    int n = a.rows;
    dMatrix y(n, n);
    if (n > 0) invertMatrix(n, a.data, y.data);
    Handle* cell = NewCell();
    DMatrixToArray(y, cell);
    return pushFloatArray(cell);
}

TypeRecord* linearEquations()
{
    dMatrix a;
    matrixArgument(a);
    requireSquare(a);
    dVector b;
    TypeRecord* tb = arrayArgument();
    if (tb->form == FormArray && !IsStringType(tb)) ArrayToDVector(StackTop->cell, b);
    PopValue(tb);
    int n = a.rows;
    // This must come before the product below, which reads b up to n.
    if (b.size != n)
        RuntimeErrorExplained(INCONSISTENT_ARRAY_SIZES, "Inconsistent array sizes: %d x %d with a right side of %d",
                              n, n, b.size);
    // The system is solved by multiplying b with the inverse. For a diagonal matrix of 2 and 4 and
    // a right side of 6 and 8, x is 3 and 2.
    dMatrix inv(n, n);
    if (n > 0) invertMatrix(n, a.data, inv.data);
    dVector x(n);
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int j = 0; j < n; ++j) s += inv.data[i][j] * b.data[j];
        x.data[i] = s;
    }
    Handle* cell = NewCell();
    DVectorToArray(x, cell);
    return pushFloatArray(cell);
}

TypeRecord* determinant()
{
    dMatrix a;
    matrixArgument(a);
    requireSquare(a);
    int n = a.rows;
    // The determinant of an empty matrix is 1, the empty product, and needs no decomposition.
    if (n == 0) return floatResult(1.0);
    iVector index(n);
    double d = 1.0;
    luDecompose(a.data, n, index.data, &d);
    // After the decomposition the determinant is the product of the diagonal, times the factor
    // luDecompose left in d. With d at 1 and a diagonal of 2 and 3 the result is 6.
    for (int i = 0; i < n; ++i) d *= a.data[i][i];
    return floatResult(d);
}

}  // namespace

TypeRecord* RunNew(int) { return callNew(); }
TypeRecord* RunElementary(int number) { return elementary(number); }
TypeRecord* RunSpecial(int number) { return special(number); }
TypeRecord* RunAllocArray(int) { return allocArray(); }
TypeRecord* RunShape(int number) { return shapeOf(number); }
TypeRecord* RunDot(int) { return dotProduct(); }
TypeRecord* RunNorm2(int) { return norm(); }
TypeRecord* RunTranspose(int) { return transpose(); }
TypeRecord* RunEigen(int number) { return eigenOf(number); }
TypeRecord* RunInverse(int) { return inverseOf(); }
TypeRecord* RunLinearEq(int) { return linearEquations(); }
TypeRecord* RunDet(int) { return determinant(); }

TypeRecord* RunRead(int number)
{
    ReadValues(nullptr, number == BUILTIN_READLN);
    return TypeVoid;
}

TypeRecord* RunWrite(int number)
{
    WriteValues(nullptr, number == BUILTIN_WRITELN);
    return TypeVoid;
}

// Null until the table is installed; until then CallBuiltin finds no routine for any number.
static const BuiltinRoutine* runTable = nullptr;

void InstallBuiltinRoutines(const BuiltinRoutine* routines) { runTable = routines; }

static double (*randomDraw)() = nullptr;

void InstallRandomDraw(double (*draw)()) { randomDraw = draw; }

// Gives 0.0 as long as no draw is installed.
double RandomDraw() { return randomDraw ? randomDraw() : 0.0; }

TypeRecord* CallBuiltin(Symbol* f)
{
    int number = f->kind.functionId;
    // The number is checked against both ends before it indexes the table, and an empty entry
    // counts as no routine.
    BuiltinRoutine run =
        runTable && number > BUILTIN_USER && number < BUILTIN_NUMBER_LIMIT ? runTable[number] : nullptr;
    if (run) return run(number);
    // The caller expects one result slot from each call, so a function without a routine still
    // pushes one.
    PushInt(0);
    return TypeVoid;
}

// Arguments are not checked against a function's domain; the C library's answer is passed on, such
// as NaN for sqrt(-1).
double ElementaryFunction(int number, double x, double y)
{
    switch (number) {
    case BUILTIN_SIN: return sin(x);
    case BUILTIN_COS: return cos(x);
    case BUILTIN_TAN: return tan(x);
    case BUILTIN_COT: return 1.0 / tan(x);
    case BUILTIN_SINH: return sinh(x);
    case BUILTIN_COSH: return cosh(x);
    case BUILTIN_TANH: return tanh(x);
    case BUILTIN_COTH: return 1.0 / tanh(x);
    case BUILTIN_ASIN: return asin(x);
    case BUILTIN_ACOS: return acos(x);
    case BUILTIN_ATAN: return atan(x);
    // Subtracting from pi/2 keeps the result between 0 and pi without a jump at 0: acot(-1) is
    // about 2.356, where atan(1/x) would give -0.785.
    case BUILTIN_ACOT: return 1.5707963267948966 - atan(x);
    case BUILTIN_ABS: return fabs(x);
    case BUILTIN_EXP: return exp(x);
    case BUILTIN_LOG: return log(x);
    case BUILTIN_SQRT: return sqrt(x);
    // Any number without a case above is computed as a power, so a new elementary function needs
    // its own case.
    default: return pow(x, y);
    }
}
