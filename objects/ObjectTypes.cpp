#include "objects/ObjectTypes.h"

#include <algorithm>
#include <vector>

#include "frontend/Builtins.h"
#include "objects/CompileHooks.h"
#include "objects/RunHooks.h"

namespace {

std::vector<const TypeRecord*> fillableContainers;

void data(Symbol* typeName, const char* name, TypeRecord* type)
{
    AddMember(typeName->type, name, Variable, type);
}

void method(Symbol* typeName, const char* name, int number, TypeRecord* result, RunHook run,
            CompileHook compile = nullptr)
{
    AddMember(typeName->type, name, Variable, MakeMethodType(typeName, result, number, run, compile));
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
    data(t, "obj", MakeHandleType());
    data(t, "seed", TypeFloat);
    method(t, "init", 1, TypeFloat, RunRNGeneratorMethod, CompileRNGeneratorInit);
    method(t, "random", 2, TypeFloat, RunRNGeneratorMethod, CompileRNGeneratorRandom);
}

void RegisterVarMembers(Symbol* t)
{
    data(t, "name", TypeString);
    data(t, "x", TypeFloat);
    data(t, "range", MakeArrayType(TypeFloat, 2, 1));
    data(t, "par", floatArray());
    data(t, "parlink", intArray());
    data(t, "obj", MakeHandleType());
    method(t, "init", 1, TypeInt, RunVarMethod, CompileVarInit);
    method(t, "pdf", 2, TypeFloat, RunVarMethod);
    method(t, "cdf", 3, TypeFloat, RunVarMethod);
    method(t, "quantile", 4, TypeFloat, RunVarMethod);
    method(t, "mean", 5, TypeFloat, RunVarMethod);
    method(t, "stdv", 6, TypeFloat, RunVarMethod);
    method(t, "random", 7, TypeFloat, RunVarMethod);
    method(t, "x_from_y", 8, TypeFloat, RunVarMethod);
    method(t, "y_from_x", 9, TypeFloat, RunVarMethod);
    method(t, "dx_dy", 10, TypeFloat, RunVarMethod);
    method(t, "set_par", 11, TypeInt, RunVarMethod);
    method(t, "set_parlink", 12, TypeInt, RunVarMethod);
    method(t, "init_moments", 13, TypeInt, RunVarMethod);
}

void RegisterVarsMembers(Symbol* t)
{
    data(t, "name", TypeString);
    data(t, "size", TypeInt);
    data(t, "par", floatArray());
    data(t, "parlink", intArray());
    data(t, "a", floatArray());
    data(t, "b", floatArray());
    data(t, "rho", floatArray());
    data(t, "obj", MakeHandleType());
    method(t, "init", 1, TypeInt, RunVarsMethod);
    method(t, "pdf", 2, TypeFloat, RunVarsMethod);
    method(t, "cdf", 3, TypeFloat, RunVarsMethod);
    method(t, "mean", 4, TypeArray, RunVarsMethod);
    method(t, "stdv", 5, TypeArray, RunVarsMethod);
    method(t, "random", 6, TypeArray, RunVarsMethod);
    method(t, "x_from_y", 7, TypeArray, RunVarsMethod);
    method(t, "y_from_x", 8, TypeArray, RunVarsMethod);
    method(t, "dx_dy", 9, TypeArray, RunVarsMethod);
    method(t, "set_par", 10, TypeInt, RunVarsMethod);
    method(t, "set_parlink", 11, TypeInt, RunVarsMethod);
}

void RegisterFncWrapperMembers(Symbol* t)
{
    data(t, "size", TypeInt);
    data(t, "par", floatArray());
    data(t, "obj", MakeHandleType());
    method(t, "wrap", 1, TypeInt, RunFncWrapperMethod, CompileFncWrapperWrap);
    method(t, "set_par", 2, TypeInt, RunFncWrapperMethod, CompileFncWrapperSetPar);
    method(t, "fnc", 3, TypeFloat, RunFncWrapperMethod);
    method(t, "dfnc", 4, TypeVoid, RunFncWrapperMethod);
    method(t, "Hfnc", 5, TypeVoid, RunFncWrapperMethod);
    method(t, "argfnc", 6, TypeFloat, RunFncWrapperMethod);
}

void RegisterVjarMembers(Symbol* t)
{
    data(t, "elm", MakeArrayType(MakeHandleType(), 0, 0));
    data(t, "obj", MakeHandleType());
    data(t, "size", TypeInt);
    method(t, "fill", 1, TypeInt, RunVjarMethod, CompileVjarFill);
    method(t, "random", 3, TypeArray, RunVjarMethod);
    method(t, "x_from_y", 4, TypeArray, RunVjarMethod);
    method(t, "y_from_x", 5, TypeArray, RunVjarMethod);
    method(t, "dx_dy", 6, TypeArray, RunVjarMethod);
}

void RegisterFileMembers(Symbol* t)
{
    data(t, "name", TypeString);
    data(t, "type", TypeInt);
    data(t, "unit", TypeInt);
    method(t, "open", 1, TypeInt, RunFileMethod);
    method(t, "close", 2, TypeInt, RunFileMethod);
    method(t, "read", 3, TypeInt, RunFileMethod, CompileFileRead);
    method(t, "readln", 4, TypeInt, RunFileMethod, CompileFileRead);
    method(t, "write", 5, TypeInt, RunFileMethod, CompileFileWrite);
    method(t, "writeln", 6, TypeInt, RunFileMethod, CompileFileWrite);
    method(t, "eof", 7, TypeInt, RunFileMethod);
}

void RegisterContainerMembers(Symbol* t)
{
    data(t, "size", TypeInt);
    method(t, "fill", 1, TypeInt, RunContainerMethod, CompileContainerFill);
}

void RegisterContainerType(Symbol* typeName, bool fillable)
{
    TypeRecord* type = typeName->type;
    type->form = FormStruct;
    type->members = NewScope();
    type->memberList = NewSymbolList();
    RegisterContainerMembers(typeName);
    if (fillable) fillableContainers.push_back(type);
}

bool IsFillableContainer(const TypeRecord* type)
{
    return std::find(fillableContainers.begin(), fillableContainers.end(), type) != fillableContainers.end();
}

void ResetContainerTypes()
{
    fillableContainers.clear();
}
