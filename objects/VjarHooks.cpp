// The run hook of Vjar: fill gathers the library variables and sets of its
// arguments into a new library jar; the other methods draw from it and map
// points between the physical and the standard normal space.
#include <vector>

#include "base/Console.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/OperandStack.h"
#include "frontend/Builtins.h"
#include "objects/Invocation.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/Methods.h"
#include "objects/RunHooks.h"
#include "prob/Vjar.h"

namespace {

// One evaluated argument of fill. The arguments are collected first because the element array is
// sized by their number, which is known only at the closing parenthesis.
struct FillArgument {
    TypeRecord* type;
    void* value;  // a structure block, or an array's cell
};

// Adds the variable or set of one block (kept alive by the jar's record).
void addEntry(Vjar* jar, LibraryObject* jarRecord, TypeRecord* element, char* block)
{
    bool isVar = element == TypeVar;
    LibraryObject* r = ObjectRecord(element, block);
    void* object = ObjectOfKind(r, isVar ? LIBRARY_VAR : LIBRARY_VARS);
    // An undefined entry is reported and left out, and fill goes on with the next one.
    if (!object) {
        TheConsole.PrintLine(isVar ? "Vjar error: undefined Var." : "Vjar error: undefined Vars.");
        return;
    }
    if (isVar)
        jar->addVar(static_cast<Var*>(object));
    else
        jar->addVars(static_cast<Vars*>(object));
    KeepObject(r);
    jarRecord->kept.push_back(r);
}

// Reads the arguments up to the closing parenthesis, then installs the jar and fills it. The
// result is 0 even when some entries were reported as undefined.
TypeRecord* fill(const MethodCall& call)
{
    std::vector<FillArgument> arguments;
    while (RunToken != TOKEN_RIGHT_PAREN) {
        NextToken();
        TypeRecord* t = EvaluateVariable(ReadSymbol(), MODE_VALUE);
        // The value is copied from the stack top before PopValue takes it off.
        arguments.push_back({t, StackTop->p});
        PopValue(t);
    }
    Vjar* jar = new Vjar();
    // The record has to exist before the loop below, which adds handles and kept objects to it.
    LibraryObject* record = InstallObject(call.type, call.block, LIBRARY_VJAR, jar);
    int count = static_cast<int>(arguments.size());
    // The size counts arguments, not variables: one array of ten Var elements gives 1.
    StoreInt(call.block + MemberOffset(call.type, "size"), count);
    Symbol* elm = LookUpIn(call.type->members, "elm");
    Handle* elmCell = reinterpret_cast<Handle*>(call.block + elm->address);
    ArrayBlock* elements = NewArrayBlock(elmCell, elm->type->element, count, 1);
    for (int i = 0; i < count; ++i) {
        const FillArgument& a = arguments[static_cast<size_t>(i)];
        Handle h = NewHandle(a.value);
        record->elements.push_back(h);
        // Handles are stored as 32-bit integers, hence the step of 4 bytes.
        StoreInt(ArrayData(elements) + 4 * i, static_cast<int32_t>(h));
        if (a.type->form == FormStruct) {
            addEntry(jar, record, a.type, static_cast<char*>(a.value));
            continue;
        }
        Handle* cell = static_cast<Handle*>(a.value);
        // An array without a block adds no variables, though it still counts in size and has its
        // handle.
        if (!cell || !*cell) continue;
        ArrayBlock* block = CellBlock(cell);
        // Runs through rows and columns as one sequence: a 2 by 3 array gives k from 0 to 5, with
        // element k at k * elementSize bytes.
        for (int k = 0; k < block->rows * block->cols; ++k)
            addEntry(jar, record, a.type->element,
                     ArrayData(block) + static_cast<int64_t>(k) * block->elementSize);
    }
    return IntResult(call, 0);
}

}  // namespace

TypeRecord* RunVjarMethod(Symbol* member)
{
    MethodCall call = BeginMethod(member);
    // fill comes before the lookup of the built jar because it is the call that creates it.
    if (call.number == VJAR_FILL) return fill(call);
    // After this range check, a number matched by none of the tests below is taken as dx_dy.
    if (call.number < VJAR_RANDOM || call.number > VJAR_DX_DY) return InvalidMethod(call);
    LibraryObject* record = ObjectRecord(call.type, call.block);
    ObjectHold hold(record);
    Vjar* jar = static_cast<Vjar*>(BuiltObject(record, LIBRARY_VJAR, "Vjar", "fill"));
    if (call.number == VJAR_RANDOM) {
        SkipArgument();
        return VectorResult(jar ? jar->random(*InvocationGenerator()) : dVector());
    }
    dVector v;
    // The argument is read before a missing jar ends the call, just as the random branch skips its
    // argument first.
    VectorArgument(v, jar ? jar->total : 0);
    if (!jar) return VectorResult(dVector());
    if (call.number == VJAR_X_FROM_Y) return VectorResult(jar->x_from_y(v));
    if (call.number == VJAR_Y_FROM_X) return VectorResult(jar->y_from_x(v));
    return MatrixResult(jar->dx_dy(v));
}
