/*
 * Carries a method call over the operand stack: BeginMethod turns the pushed member address into a
 * MethodCall, the argument readers evaluate and pop one argument each, and a result function
 * pushes one slot and ends the call. The run token ties the steps together. A reader first steps
 * over the token before its argument and stops on the one after it, so arguments are read left to
 * right and the result function comes last.
 */
#include "objects/MethodCalls.h"

#include <cstring>

#include "base/Console.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/OperandStack.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "engine/ArrayConversions.h"
#include "objects/LibraryObjects.h"
#include "prob/RNGenerator.h"

MethodCall BeginMethod(Symbol* member)
{
    MethodCall call;
    call.member = member;
    call.storage = StackTop->block;
    Pop();
    // A member's address is its offset within the structure: storage at block + 24 with address 24
    // leads back to block.
    call.block = call.storage - member->address;
    call.type = member->type->ownerType->type;
    call.number = member->type->methodNumber;
    return call;
}

double NumberArgument()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    // A value that is not basic counts as 0.0 but is still popped, so the stack stays level.
    double v = t->form == FormBasic ? TopAsFloat(t) : 0.0;
    PopValue(t);
    return v;
}

int32_t IntArgument()
{
    return TruncateToInt(NumberArgument());
}

void SkipArgument()
{
    NextToken();
    PopValue(EvaluateRelation());
}

// Strings have the array form too; excluded here, a string given for a vector takes the
// missing-argument branch.
static bool isArrayValue(const TypeRecord* t)
{
    return t->form == FormArray && !IsStringType(t);
}

bool VectorArgument(dVector& v, int missingSize)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    bool isArray = isArrayValue(t);
    if (isArray) {
        ArrayToDVector(StackTop->cell, v);
    } else if (t->form == FormBasic) {
        // A number such as 2.5 fills one element, yet the function still returns false.
        v.init(1);
        v.data[0] = TopAsFloat(t);
    } else {
        v.init(missingSize);
        v.zero();
    }
    PopValue(t);
    return isArray;
}

bool MatrixArgument(dMatrix& m)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    bool isArray = isArrayValue(t);
    // Unlike VectorArgument, a plain number is not promoted: it gives a 0 by 0 matrix, as a
    // missing argument does.
    if (isArray)
        ArrayToDMatrix(StackTop->cell, m);
    else
        m.init(0, 0);
    PopValue(t);
    return isArray;
}

void StringArgument(Handle* cell)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    // Any other value, such as a number, leaves the cell with its old contents.
    if (t->form == FormArray && StackTop->cell) {
        CopyArray(cell, TypeString, StackTop->cell, t);
    } else if (t == TypeChar) {
        char* text = static_cast<char*>(RunAllocate(2));
        text[0] = StackTop->c;
        // The old text is released before the cell takes the new handle, which would otherwise
        // overwrite the last reference to it here.
        ReleaseArray(TypeString, cell);
        *cell = NewHandle(text);
    }
    PopValue(t);
}

double SeedArgument(RNGenerator& g)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    double seed;
    if (t->form == FormBasic) {
        seed = TopAsFloat(t);
        g.init(seed);
    } else {
        seed = g.seedFromClock();
    }
    PopValue(t);
    return seed;
}

void* BuiltObject(LibraryObject* record, int kind, const char* typeName, const char* builder)
{
    void* object = ObjectOfKind(record, kind);
    // The report does not stop the script, so the caller must test for null and still finish the
    // call.
    if (!object) ReportUnbuilt(typeName, builder);
    return object;
}

// Expects the run token on a "," or the ")". With one argument of m(a, b, c) read, b and c are
// still evaluated, so their side effects happen, and then dropped.
void FinishCall()
{
    while (RunToken == TOKEN_COMMA) SkipArgument();
    NextToken();
}

TypeRecord* FloatResult(const MethodCall& call, double value)
{
    StoreFloat(call.storage, value);
    PushPointer(call.storage);
    FinishCall();
    return TypeFloat;
}

TypeRecord* IntResult(const MethodCall& call, int32_t value)
{
    StoreInt(call.storage, value);
    PushPointer(call.storage);
    FinishCall();
    return TypeInt;
}

TypeRecord* VoidResult(const MethodCall& call)
{
    PushPointer(call.storage);
    FinishCall();
    return TypeVoid;
}

static TypeRecord* pushTemporary(Handle* cell)
{
    PushPointer(cell);
    MarkTopOwned();
    // The result is owned by the slot; its ")" is read after the mark, so
    // skipped extra arguments above it cannot disturb it.
    FinishCall();
    return ArrayTypeOf(TypeFloat);
}

TypeRecord* VectorResult(const dVector& v)
{
    Handle* cell = NewCell();
    DVectorToArray(v, cell);
    return pushTemporary(cell);
}

TypeRecord* MatrixResult(const dMatrix& m)
{
    Handle* cell = NewCell();
    DMatrixToArray(m, cell);
    return pushTemporary(cell);
}

TypeRecord* InvalidMethod(const MethodCall& call)
{
    TheConsole.PrintLine("Error: invalid element usage.");
    // Reading one argument moves the token from the "(" to the "," or ")" that FinishCall expects.
    SkipArgument();
    return VoidResult(call);
}

void ReportUnbuilt(const char* typeName, const char* builder)
{
    TheConsole.PrintLine("Error: %s used before %s.", typeName, builder);
}
