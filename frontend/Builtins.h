// The built-in names: the root symbol "main", the built-in types and object
// types, the built-in functions with their function numbers (the contract with
// the executor's dispatch) and argument rules, and the predefined globals.
#pragma once

#include "frontend/BuiltinTable.h"
#include "frontend/Symbols.h"

// The function number of each built-in (frontend/BuiltinTable.h); a script
// function has BUILTIN_USER.
enum BuiltinNumber : int32_t {
    BUILTIN_USER = 1,
#define TOLVANE_BUILTIN_ENUMERATOR(e, name, number, rule, result, run) BUILTIN_##e = number,
    TOLVANE_BUILTINS(TOLVANE_BUILTIN_ENUMERATOR)
#undef TOLVANE_BUILTIN_ENUMERATOR
};

// True for a number that a row of the table has.
bool IsBuiltinNumber(int number);

// The object types' member lists (data members, and methods with their run
// hooks) belong to the objects layer above the compiler; that layer installs
// them here (objects/ObjectLayer.h) before anything is compiled. Each member
// routine takes the type-name symbol of an empty struct type.
struct ObjectTypeRegistry {
    void (*fileMembers)(Symbol* typeName);
    void (*varMembers)(Symbol* typeName);
    void (*varsMembers)(Symbol* typeName);
    void (*fncWrapperMembers)(Symbol* typeName);
    void (*vjarMembers)(Symbol* typeName);
    void (*containerMembers)(Symbol* typeName);
    void (*rnGeneratorMembers)(Symbol* typeName);
    // A Container variable's own type (only a fillable one may grow by fill).
    void (*containerType)(Symbol* typeName, bool fillable);
    // Forgets the containers of the previous invocation.
    void (*resetContainerTypes)();
};
void InstallObjectTypes(const ObjectTypeRegistry* registry);
// The registry in force; null until one is installed.
const ObjectTypeRegistry* ObjectTypes();

// Built-in type records, made by RegisterBuiltins for the invocation.
extern TypeRecord* TypeBoolean;
extern TypeRecord* TypeChar;
extern TypeRecord* TypeInt;
extern TypeRecord* TypeFloat;
extern TypeRecord* TypeString;
extern TypeRecord* TypeArray;  // the generic array type
extern TypeRecord* TypeFile;
extern TypeRecord* TypeVar;
extern TypeRecord* TypeVars;
extern TypeRecord* TypeFncWrapper;
extern TypeRecord* TypeVjar;
extern TypeRecord* TypeContainer;
extern TypeRecord* TypeRNGenerator;
extern TypeRecord* TypeFORMsol;
extern TypeRecord* TypeSimulationSol;
extern TypeRecord* TypeSORMsol;
extern TypeRecord* TypeSystemSol;
extern TypeRecord* TypeDataContainer;

// The root symbol of the current invocation, and the predefined global that
// holds the export records.
extern Symbol* MainSymbol;
extern Symbol* GlobalDataSymbol;

// Makes "main" and fills the program-level scope; returns "main".
Symbol* RegisterBuiltins();
// The argument rule of f's number, entered on the token after f's name; returns the result type.
TypeRecord* CompileBuiltinCall(Symbol* f);
// The argument lists of read and write, shared with the File methods of the
// same names: entered on "(", they leave on the token after ")".
void CompileReadArguments();
void CompileWriteArguments();
