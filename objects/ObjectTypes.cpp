/*
 * Fills the struct record of each object type with its members, in the order of the calls. The
 * data helper adds a typed field, and methods turns a row table into members whose method type
 * carries the number, the run hook and the compile hook; BeginMethod reads the number and the
 * owner type back from it at run time. Types with an obj handle also get a release hook, which
 * ties the library object to the life of the value.
 */
#include "objects/ObjectTypes.h"

#include "frontend/Builtins.h"
#include "objects/CompileHooks.h"
#include "objects/LibraryObjects.h"
#include "objects/Methods.h"
#include "objects/RunHooks.h"

namespace {

// Run code finds fields by these names through MemberOffset, so a renamed field must be renamed
// there too.
void data(Symbol* typeName, const char* name, TypeRecord* type)
{
    AddMember(typeName->type, name, Variable, type);
}

// A method's result type is read at registration, when the built-in types exist.
struct MethodRow {
    const char* name;
    int number;
    // Holds the address of a global such as TypeFloat, not its value: the tables are built once,
    // while each invocation makes new type records.
    TypeRecord* const* result;
    CompileHook compile;
};

// The number comes from the enumerator, not the number column: the pdf row of Var becomes {"pdf",
// 2, &TypeFloat, nullptr}.
#define TOLVANE_METHOD_ROW(e, name, number, result, compile) {name, e, &result, compile},
const MethodRow rnGeneratorMethods[] = {TOLVANE_RNGENERATOR_METHODS(TOLVANE_METHOD_ROW)};
const MethodRow varMethods[] = {TOLVANE_VAR_METHODS(TOLVANE_METHOD_ROW)};
const MethodRow varsMethods[] = {TOLVANE_VARS_METHODS(TOLVANE_METHOD_ROW)};
const MethodRow fncWrapperMethods[] = {TOLVANE_FNCWRAPPER_METHODS(TOLVANE_METHOD_ROW)};
const MethodRow vjarMethods[] = {TOLVANE_VJAR_METHODS(TOLVANE_METHOD_ROW)};
const MethodRow fileMethods[] = {TOLVANE_FILE_METHODS(TOLVANE_METHOD_ROW)};
const MethodRow containerMethods[] = {TOLVANE_CONTAINER_METHODS(TOLVANE_METHOD_ROW)};
#undef TOLVANE_METHOD_ROW

// N is deduced from the table, so a new row needs no count changed. All rows share one run hook,
// and the number tells them apart.
template <size_t N>
void methods(Symbol* typeName, const MethodRow (&rows)[N], RunHook run)
{
    for (const MethodRow& row : rows)
        AddMember(typeName->type, row.name, Variable,
                  MakeMethodType(typeName, *row.result, row.number, run, row.compile));
}

TypeRecord* floatArray()
{
    return MakeArrayType(TypeFloat, 0, 0);
}
TypeRecord* intArray()
{
    return MakeArrayType(TypeInt, 0, 0);
}

}  // namespace

void RegisterRNGeneratorMembers(Symbol* t)
{
    // The hook finds the object through the obj member, so a type that sets it must also add obj.
    t->type->releaseHook = DestroyLibraryObject;
    data(t, "obj", MakeHandleType());
    data(t, "seed", TypeFloat);
    methods(t, rnGeneratorMethods, RunRNGeneratorMethod);
}

void RegisterVarMembers(Symbol* t)
{
    t->type->releaseHook = DestroyLibraryObject;
    data(t, "name", TypeString);
    data(t, "x", TypeFloat);
    data(t, "range", MakeArrayType(TypeFloat, 2, 1));
    data(t, "par", floatArray());
    data(t, "parlink", intArray());
    data(t, "obj", MakeHandleType());
    methods(t, varMethods, RunVarMethod);
}

void RegisterVarsMembers(Symbol* t)
{
    t->type->releaseHook = DestroyLibraryObject;
    data(t, "name", TypeString);
    data(t, "size", TypeInt);
    data(t, "par", floatArray());
    data(t, "parlink", intArray());
    data(t, "a", floatArray());
    data(t, "b", floatArray());
    data(t, "rho", floatArray());
    data(t, "obj", MakeHandleType());
    methods(t, varsMethods, RunVarsMethod);
}

void RegisterFncWrapperMembers(Symbol* t)
{
    t->type->releaseHook = DestroyLibraryObject;
    data(t, "size", TypeInt);
    data(t, "par", floatArray());
    data(t, "obj", MakeHandleType());
    methods(t, fncWrapperMethods, RunFncWrapperMethod);
}

void RegisterVjarMembers(Symbol* t)
{
    t->type->releaseHook = DestroyLibraryObject;
    data(t, "elm", MakeArrayType(MakeHandleType(), 0, 0));
    data(t, "obj", MakeHandleType());
    data(t, "size", TypeInt);
    methods(t, vjarMethods, RunVjarMethod);
}

// A file keeps its state in plain fields and has no obj, so no release hook is set.
void RegisterFileMembers(Symbol* t)
{
    data(t, "name", TypeString);
    data(t, "type", TypeInt);
    data(t, "unit", TypeInt);
    methods(t, fileMethods, RunFileMethod);
}

// Also called by RegisterContainerType, so a container variable's own type gets the same members
// in the same order.
void RegisterContainerMembers(Symbol* t)
{
    data(t, "size", TypeInt);
    methods(t, containerMethods, RunContainerMethod);
}

void RegisterContainerType(Symbol* typeName, bool fillable)
{
    TypeRecord* type = typeName->type;
    // The form, scope and member list must be in place before members are added to them.
    type->form = FormStruct;
    type->members = NewScope();
    type->memberList = NewSymbolList();
    RegisterContainerMembers(typeName);
    // The flag sits on the type record, so two container variables can differ in it only because
    // each has its own type.
    type->fillable = fillable;
}

bool IsFillableContainer(const TypeRecord* type)
{
    return type->fillable;
}
