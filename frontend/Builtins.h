// The built-in names: the root symbol "main", the built-in types and object
// types, the built-in functions with their function numbers (the contract with
// the executor's dispatch) and argument rules, and the predefined globals.
#pragma once

#include "frontend/BuiltinTable.h"
#include "frontend/CompileState.h"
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
};
void InstallObjectTypes(const ObjectTypeRegistry* registry);
// The registry in force; null until one is installed.
const ObjectTypeRegistry* ObjectTypes();

// The built-in type records of the bound compile state, where the executor
// compares with them on every operation: BindCompileState sets them, and
// RegisterBuiltins as it makes them. Null while no records are bound.
#define TOLVANE_BUILTIN_RECORD_DECLARATION(global, field) extern TypeRecord* global;
TOLVANE_BUILTIN_TYPE_RECORDS(TOLVANE_BUILTIN_RECORD_DECLARATION)
#undef TOLVANE_BUILTIN_RECORD_DECLARATION

// Sets the pointers above from records.
void PublishBuiltinRecords(const BuiltinRecords& records);

// Makes "main" and fills the program-level scope of the bound compile
// state, recording the records in its BuiltinRecords; returns "main".
Symbol* RegisterBuiltins();
// The argument rule of f's number, entered on the token after f's name; returns the result type.
TypeRecord* CompileBuiltinCall(Symbol* f);
// The argument lists of read and write, shared with the File methods of the
// same names: entered on "(", they leave on the token after ")".
void CompileReadArguments();
void CompileWriteArguments();
