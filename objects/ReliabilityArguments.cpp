/*
 * Reads the arguments of the reliability built-ins and builds their results. A KeptArgument
 * evaluates one argument, checks that a built library object stands behind it, keeps that object
 * and only then pops the value; JarAndFunction does this for a jar and a wrapper in turn. The
 * result builders step over the ")", push one owned block and fill its members by name, so they
 * run after the last argument has been read and popped.
 */
#include "objects/ReliabilityArguments.h"

#include "base/Errors.h"
#include "engine/ArrayConversions.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "objects/FncWrapper.h"
#include "objects/LibraryObjects.h"

// The code holds a symbol at this point, which is read directly; the caller must pop the value.
TypeRecord* VariableArgument(int mode)
{
    NextToken();
    Symbol* s = ReadSymbol();
    return EvaluateVariable(s, mode);
}

// The library object behind an object argument on the top of the stack; a
// jar never filled or a wrapper never wrapped has none, and the method cannot
// run without it.
static LibraryObject* objectOnTop(TypeRecord* t, TypeRecord* expected, int kind)
{
    // The type is compared first, since only a value of the expected type is known to hold the obj
    // looked up here. A wrong type and an unbuilt object both end in the test below.
    LibraryObject* r = t == expected ? ObjectRecord(t, StackTop->block) : nullptr;
    if (!ObjectOfKind(r, kind)) {
        const char* name = expected && expected->owner ? expected->owner->name : "object";
        // The error unwinds out of the function, so the second message is reached only when the
        // type is right but the object was never built.
        if (t != expected)
            RuntimeErrorExplained(INVALID_STANDARD_FUNCTION_ARGUMENT,
                                  "Invalid standard function argument: a %s is needed here", name);
        RuntimeErrorExplained(INVALID_STANDARD_FUNCTION_ARGUMENT,
                              "Invalid standard function argument: the %s was never %s", name,
                              kind == LIBRARY_VJAR ? "filled" : kind == LIBRARY_WRAPPER ? "wrapped" : "built");
    }
    return r;
}

KeptArgument::KeptArgument(bool asVariable, TypeRecord* expected, int kind)
{
    TypeRecord* t = asVariable ? VariableArgument(MODE_REFERENCE) : (NextToken(), EvaluateRelation());
    record = objectOnTop(t, expected, kind);
    // Kept only after the checks pass: if objectOnTop raises an error, the constructor has not
    // finished, the destructor does not run, and no keeper is dropped that was never added.
    KeepObject(record);
    PopValue(t);
}

KeptArgument::~KeptArgument()
{
    DropObject(record);
}

// The jar is read first because members are initialised in declaration order. If reading the
// wrapper raises an error, the finished jarArgument is destroyed and lets its jar go.
JarAndFunction::JarAndFunction(bool asVariables)
    : jarArgument(asVariables, TypeVjar, LIBRARY_VJAR),
      wrapperArgument(asVariables, TypeFncWrapper, LIBRARY_WRAPPER)
{
}

Vjar& JarAndFunction::jar() const
{
    return *static_cast<Vjar*>(jarArgument.record->object);
}

Fnc& JarAndFunction::function() const
{
    // The void pointer must go back to FncWrapper before it converts to Fnc, as a direct cast to
    // the base could give a wrong address.
    return *static_cast<FncWrapper*>(wrapperArgument.record->object);
}

char* NewResultBlock(TypeRecord* t)
{
    NextToken();  // the ")"
    char* block = NewStruct(t);
    PushSlot()->block = block;
    // The mark applies to the top slot, so the block must be pushed first.
    MarkTopOwned();
    return block;
}

// The name must be a member of t: MemberOffset gives -1 for an unknown one, which is no usable
// offset.
void StoreIntMember(TypeRecord* t, char* block, const char* name, int32_t v)
{
    StoreInt(block + MemberOffset(t, name), v);
}

void StoreFloatMember(TypeRecord* t, char* block, const char* name, double v)
{
    StoreFloat(block + MemberOffset(t, name), v);
}

TypeRecord* SimulationResult(int count, double mean, double stdv, double cov)
{
    TypeRecord* t = TypeSimulationSol;
    char* block = NewResultBlock(t);
    StoreIntMember(t, block, "simulations", count);
    StoreFloatMember(t, block, "mean", mean);
    StoreFloatMember(t, block, "stdv", stdv);
    StoreFloatMember(t, block, "cov", cov);
    return t;
}

TypeRecord* FormResult(int size, double beta, int iterations, const dVector& x, const dVector& y)
{
    TypeRecord* t = TypeFORMsol;
    char* block = NewResultBlock(t);
    StoreIntMember(t, block, "size", size);
    StoreFloatMember(t, block, "beta", beta);
    StoreIntMember(t, block, "iterations", iterations);
    // The x and y members are array cells inside the block, so the vectors are converted straight
    // into them.
    DVectorToArray(x, reinterpret_cast<Handle*>(block + MemberOffset(t, "x")));
    DVectorToArray(y, reinterpret_cast<Handle*>(block + MemberOffset(t, "y")));
    return t;
}

FormArgument ReadFormArgument()
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    // Checked before the block is read, as the offsets below hold only for a FORMsol.
    if (t != TypeFORMsol) RuntimeError(INVALID_STANDARD_FUNCTION_ARGUMENT);
    const char* block = StackTop->block;
    FormArgument f;
    f.size = LoadInt(block + MemberOffset(t, "size"));
    f.beta = LoadFloat(block + MemberOffset(t, "beta"));
    ArrayToDVector(reinterpret_cast<const Handle*>(block + MemberOffset(t, "x")), f.x);
    ArrayToDVector(reinterpret_cast<const Handle*>(block + MemberOffset(t, "y")), f.y);
    PopValue(t);
    return f;
}
