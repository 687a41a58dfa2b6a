// The front end's model of a program: types, symbols, their kinds, scopes and
// the scope stack. The compiler builds it; the executor reads kinds, types,
// levels and addresses while it runs. Every record lives in the bound
// ProgramModel (the invocation's) until it is cleared or destroyed.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Handles.h"

using Word = int32_t;  // one word of token code

struct Symbol;
struct Scope;
struct TypeRecord;

// A method's hooks: the compile hook compiles a call's arguments (entered on
// the token after the member's name), the run hook executes a call (entered
// with the member's storage address on top of the operand stack).
using CompileHook = TypeRecord* (*)(Symbol* member);
using RunHook = TypeRecord* (*)(Symbol* member);
// A struct type's release hook disposes of what a value of the type owns
// beyond its members (the library object of a Var, say) when the executor
// releases the value; block is the value's storage.
using ReleaseHook = void (*)(TypeRecord* type, char* block);

enum TypeForm : int32_t {
    FormVoid = 0,
    FormBasic = 1,
    FormArray = 2,
    FormStruct = 3,
    FormMethod = 4,
};

// A list of symbols in declaration order, linked through Symbol::next.
struct SymbolList {
    Symbol* first = nullptr;
    Symbol** lastLink = &first;
};

struct TypeRecord {
    int32_t form = FormVoid;
    int32_t size = 0;       // bytes taken inside a structure
    int32_t temporary = 0;  // kept for the record layout; temporaries are marked per value
    Symbol* owner = nullptr;
    // FormArray
    int32_t blockBytes = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    int32_t count = 0;  // rows x cols, at most INT32_MAX (a larger block can never be made)
    TypeRecord* element = nullptr;
    int32_t line = 0;  // the source line of the declaration that gave the shape, 0 if none
    // FormStruct
    bool fillable = false;  // a Container variable's own type that may grow by fill
    Scope* members = nullptr;
    SymbolList* memberList = nullptr;
    ReleaseHook releaseHook = nullptr;
    // FormMethod
    int32_t methodNumber = 0;
    Symbol* ownerType = nullptr;
    TypeRecord* result = nullptr;
    CompileHook compileHook = nullptr;
    RunHook runHook = nullptr;
    // The array type without shape whose elements are of this type; made on
    // first use by the executor for temporaries, so that each temporary
    // carries its own element type.
    TypeRecord* arrayOfThis = nullptr;
};

enum KindForm : int32_t {
    KindNone = 0,
    TypeName = 1,
    ReferenceParameter = 2,
    ValueParameter = 3,
    Variable = 4,
    Function = 5,
    Worksheet = 6,
    Program = 7,
};

struct SymbolKind {
    int32_t form = KindNone;
    // Function and Worksheet
    int32_t functionId = 0;  // 1 user, 2 to 68 built-in, 0 while being set up
    int32_t paramCount = 0;
    int32_t localCount = 0;
    SymbolList params;
    SymbolList locals;
    Scope* scope = nullptr;  // also the program-level scope of a Program
    Word* code = nullptr;    // the body's code block, null until compiled
    int32_t codeLength = 0;
    // Program
    int32_t predefinedCount = 0;
    int32_t globalCount = 0;
    SymbolList predefined;
    SymbolList globals;
    // A Variable that is a literal constant; a string constant's cell holds
    // the handle of its characters, so a string value can point at it.
    union {
        int32_t i;
        double d;
        char c;
        Handle cell;
    } value = {0};
};

struct Symbol {
    char* name = nullptr;
    Symbol* left = nullptr;
    Symbol* right = nullptr;
    Symbol* next = nullptr;
    SymbolKind kind;
    TypeRecord* type = nullptr;
    int32_t level = 0;
    int32_t address = 0;
    Word handle = 0;  // the word that stands for this symbol in token code
};

struct Scope {
    Symbol* root = nullptr;
};

constexpr int SCOPE_LEVELS = 16;
// The level of the innermost scope; the scopes on the stack are the bound
// compile state's. The executor keeps the level of the running body here,
// read on every frame lookup, so it stays at a fixed address.
extern int ScopeLevel;

// Token code holds a symbol as its handle, an index into this table.
extern Symbol** SymbolTable;
inline Symbol* SymbolAt(Word handle) { return SymbolTable[handle]; }

// The void type: default type of a new symbol; made before any other record.
extern TypeRecord* TypeVoid;

// Makes a symbol (kind form 0, type void, level ScopeLevel, address 0).
Symbol* MakeSymbol(const char* name);
// Inserts into the search tree; an equal name goes right (no redefinition check).
void InsertSymbol(Scope* scope, Symbol* symbol);
// MakeSymbol and insert into the scope at ScopeLevel.
Symbol* Declare(const char* name);
Symbol* LookUp(const char* name);
Symbol* LookUpCurrent(const char* name);
Symbol* LookUpIn(const Scope* scope, const char* name);
// Raises ScopeLevel; beyond level 15 the process ends with exit code -16.
void EnterScope(Scope* scope);
Scope* LeaveScope();
void AppendSymbol(SymbolList* list, Symbol* symbol);

// Sets the kind's form and resets its fields; TypeName also makes the
// symbol's TypeRecord (form 0, owner the symbol).
void SetKindForm(Symbol* symbol, int form);
// Resets a kind's form without a symbol (TypeName is refused with a message).
void ResetKindForm(SymbolKind* kind, int form);

Scope* NewScope();
SymbolList* NewSymbolList();
TypeRecord* NewTypeRecord(int form, int size);
TypeRecord* MakeStructType();
Symbol* AddMember(TypeRecord* structType, const char* name, int kindForm, TypeRecord* memberType);
TypeRecord* MakeArrayType(TypeRecord* element, int rows, int cols);
TypeRecord* MakeHandleType();
TypeRecord* MakeMethodType(Symbol* ownerType, TypeRecord* result, int methodNumber, RunHook runHook,
                           CompileHook compileHook);
// Allocates a block that lives as long as the program model (code blocks,
// literal texts); freed by ReleaseProgramModel.
void* ModelAllocate(unsigned long bytes);

// The storage of one program model: every record the compiler makes, freed
// together. An invocation owns one and binds it for its length; without one
// bound, a model of the process serves.
class ProgramModel {
public:
    ProgramModel();
    ~ProgramModel();
    ProgramModel(const ProgramModel&) = delete;
    ProgramModel& operator=(const ProgramModel&) = delete;
    // Frees every record.
    void clear();
    struct Storage;  // the records, in the source file
    Storage& storage() { return *storage_; }

private:
    std::unique_ptr<Storage> storage_;
};

// Binds model (null: the process's); returns the model bound before (null
// when that was the process's). SymbolTable and TypeVoid follow the binding.
ProgramModel* BindProgramModel(ProgramModel* model);

// Frees every record of the bound model.
void ReleaseProgramModel();
