/*
 * Builds and owns the records the compiler makes for a program: symbols held in a search tree per
 * scope, types, and the numbered table that token code indexes. Makers add each record to the
 * bound ProgramModel and hand out a plain pointer, so records are freed together when the model is
 * cleared or destroyed. SymbolTable and TypeVoid mirror the bound model, so a step that grows the
 * table, rebinds or clears must refresh them. Declare and LookUp reach the compile state's scope
 * stack through ScopeLevel.
 */
#include "frontend/Symbols.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Console.h"
#include "base/Errors.h"
#include "frontend/CompileState.h"

int ScopeLevel = 0;
Symbol** SymbolTable = nullptr;
TypeRecord* TypeVoid = nullptr;

// Records are held through unique_ptr so that their addresses stay fixed while the vectors grow;
// symbols, types and lists point at one another.
struct ProgramModel::Storage {
    std::vector<std::unique_ptr<Symbol>> symbols;
    std::vector<std::unique_ptr<TypeRecord>> types;
    std::vector<std::unique_ptr<Scope>> scopes;
    std::vector<std::unique_ptr<SymbolList>> lists;
    std::vector<void*> blocks;
    // Handle 0 is no symbol.
    std::vector<Symbol*> symbolTable{nullptr};
    TypeRecord* typeVoid = nullptr;
};

ProgramModel::ProgramModel() : storage_(std::make_unique<Storage>()) {}

// Leaves SymbolTable and TypeVoid as they were, so a caller that clears the bound model must reset
// both, as ReleaseProgramModel does.
void ProgramModel::clear()
{
    Storage& m = *storage_;
    m.symbols.clear();
    m.types.clear();
    m.scopes.clear();
    m.lists.clear();
    for (void* b : m.blocks) free(b);
    m.blocks.clear();
    m.symbolTable.assign(1, nullptr);
    m.typeVoid = nullptr;
}

namespace {
// Made on first use and never destroyed, like the process's handle table.
ProgramModel& processModel()
{
    static ProgramModel* model = new ProgramModel;
    return *model;
}

ProgramModel* bound = nullptr;

ProgramModel::Storage& model()
{
    if (!bound) bound = &processModel();
    return bound->storage();
}

TypeRecord* voidType()
{
    if (!TypeVoid) {
        model().types.push_back(std::make_unique<TypeRecord>());
        // The model keeps its own copy, from which BindProgramModel restores TypeVoid when this
        // model is bound again.
        TypeVoid = model().typeVoid = model().types.back().get();
    }
    return TypeVoid;
}
}  // namespace

ProgramModel::~ProgramModel()
{
    // Unbinding comes first, so the two globals already follow the process's model when these
    // records go.
    if (bound == this) BindProgramModel(nullptr);
    clear();
}

ProgramModel* BindProgramModel(ProgramModel* next)
{
    ProgramModel* before = bound;
    bound = next ? next : &processModel();
    SymbolTable = model().symbolTable.data();
    TypeVoid = model().typeVoid;
    // The process's model is reported as null, so the result can be passed back to this function
    // to restore the earlier binding.
    return before == &processModel() ? nullptr : before;
}

void* ModelAllocate(unsigned long bytes)
{
    // Zero bytes are raised to one, so a null result can only mean failure.
    void* block = calloc(1, bytes ? bytes : 1);
    if (!block) throw InterpreterError(ErrorKind::OutOfMemory, 0, CurrentLine, "out of memory");
    try {
        model().blocks.push_back(block);
    } catch (...) {
        free(block);
        throw;
    }
    return block;
}

Symbol* MakeSymbol(const char* name)
{
    model().symbols.push_back(std::make_unique<Symbol>());
    Symbol* s = model().symbols.back().get();
    size_t length = strlen(name);
    s->name = static_cast<char*>(ModelAllocate(length + 1));
    memcpy(s->name, name, length + 1);
    s->type = voidType();
    s->level = ScopeLevel;
    // The handle is the table's size before the append: slot 0 is taken, so a model's first symbol
    // gets 1.
    s->handle = static_cast<Word>(model().symbolTable.size());
    model().symbolTable.push_back(s);
    // The append may have moved the vector's buffer.
    SymbolTable = model().symbolTable.data();
    return s;
}

void InsertSymbol(Scope* scope, Symbol* symbol)
{
    // link addresses the pointer to be filled, so an empty tree needs no case of its own. The tree
    // is not balanced: names inserted in sorted order form a chain.
    Symbol** link = &scope->root;
    while (*link) link = strcmp(symbol->name, (*link)->name) < 0 ? &(*link)->left : &(*link)->right;
    *link = symbol;
}

Symbol* Declare(const char* name)
{
    Symbol* s = MakeSymbol(name);
    InsertSymbol(Compiling().scopeStack[ScopeLevel], s);
    return s;
}

Symbol* LookUpIn(const Scope* scope, const char* name)
{
    Symbol* s = scope ? scope->root : nullptr;
    while (s) {
        int c = strcmp(name, s->name);
        // Equal names are inserted to the right, so the one inserted first is found.
        if (c == 0) return s;
        s = c < 0 ? s->left : s->right;
    }
    return nullptr;
}

Symbol* LookUp(const char* name)
{
    // Goes from the innermost scope outwards, so an inner name hides an outer one; an empty slot
    // is passed over.
    for (int level = ScopeLevel; level >= 0; --level)
        if (Symbol* s = LookUpIn(Compiling().scopeStack[level], name)) return s;
    return nullptr;
}

Symbol* LookUpCurrent(const char* name) { return LookUpIn(Compiling().scopeStack[ScopeLevel], name); }

void EnterScope(Scope* scope)
{
    // ScopeLevel changes only after the check, so a refused scope leaves it as it was: level 15 is
    // accepted, 16 throws.
    int level = ScopeLevel + 1;
    if (level >= SCOPE_LEVELS) {
        char message[64];
        snprintf(message, sizeof message, "Error (enter_scope): nesting level is %d. too deep.", level);
        throw InterpreterError(ErrorKind::NestingLimit, 0, CurrentLine, message);
    }
    ScopeLevel = level;
    Compiling().scopeStack[level] = scope;
}

// Only the stack slot is emptied; the scope and its symbols stay in the model, so the result
// remains usable.
Scope* LeaveScope()
{
    Scope* left = Compiling().scopeStack[ScopeLevel];
    Compiling().scopeStack[ScopeLevel] = nullptr;
    --ScopeLevel;
    return left;
}

// lastLink is the address of the list's first field or of the last symbol's next, so appending
// needs no walk. A symbol has one next and can therefore be in one list at a time.
void AppendSymbol(SymbolList* list, Symbol* symbol)
{
    *list->lastLink = symbol;
    symbol->next = nullptr;
    list->lastLink = &symbol->next;
}

Scope* NewScope()
{
    model().scopes.push_back(std::make_unique<Scope>());
    return model().scopes.back().get();
}

SymbolList* NewSymbolList()
{
    model().lists.push_back(std::make_unique<SymbolList>());
    return model().lists.back().get();
}

// An empty list's last link is its own first field, so a list is emptied in
// place: a copied SymbolList would keep the link of the copy's source.
static void emptyList(SymbolList* list)
{
    list->first = nullptr;
    list->lastLink = &list->first;
}

void ResetKindForm(SymbolKind* kind, int form)
{
    if (form == TypeName) {
        TheConsole.PrintLine("Error: type id cannot init here.");
        kind->form = TypeName;
        return;
    }
    kind->form = form;
    if (form == Function || form == Worksheet) {
        kind->functionId = 0;
        kind->paramCount = 0;
        kind->localCount = 0;
        emptyList(&kind->params);
        emptyList(&kind->locals);
        kind->scope = NewScope();
    } else if (form == Program) {
        kind->predefinedCount = 0;
        kind->globalCount = 0;
        emptyList(&kind->predefined);
        emptyList(&kind->globals);
        kind->scope = NewScope();
    }
}

void SetKindForm(Symbol* symbol, int form)
{
    if (form == TypeName) {
        symbol->kind.form = TypeName;
        symbol->type = NewTypeRecord(FormVoid, 0);
        symbol->type->owner = symbol;
        return;
    }
    ResetKindForm(&symbol->kind, form);
}

TypeRecord* NewTypeRecord(int form, int size)
{
    voidType();
    model().types.push_back(std::make_unique<TypeRecord>());
    TypeRecord* t = model().types.back().get();
    t->form = form;
    t->size = size;
    return t;
}

TypeRecord* MakeStructType()
{
    TypeRecord* t = NewTypeRecord(FormStruct, 0);
    t->members = NewScope();
    t->memberList = NewSymbolList();
    return t;
}

Symbol* AddMember(TypeRecord* structType, const char* name, int kindForm, TypeRecord* memberType)
{
    Symbol* m = MakeSymbol(name);
    InsertSymbol(structType->members, m);
    AppendSymbol(structType->memberList, m);
    if (kindForm == TypeName)
        SetKindForm(m, TypeName);
    else
        ResetKindForm(&m->kind, kindForm);
    // Members are packed without padding: sizes 4 and 8 get addresses 0 and 4, and the structure's
    // size becomes 12.
    m->address = structType->size;
    structType->size += memberType->size;
    m->type = memberType;
    return m;
}

TypeRecord* MakeArrayType(TypeRecord* element, int rows, int cols)
{
    TypeRecord* t = NewTypeRecord(FormArray, 4);
    t->element = element;
    t->rows = rows;
    t->cols = cols;
    // In 64 bits: 65536 x 65536 must not wrap around to an empty array.
    int64_t count = static_cast<int64_t>(rows) * cols;
    // A 3 x 4 array of 4-byte elements takes 4 * 12 + 16 = 64 bytes; with no elements or no
    // element type it takes 0.
    int64_t bytes = count != 0 && element ? element->size * count + 16 : 0;
    t->count = static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
    t->blockBytes = static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
    return t;
}

TypeRecord* MakeHandleType() { return NewTypeRecord(FormBasic, 4); }

TypeRecord* MakeMethodType(Symbol* ownerType, TypeRecord* result, int methodNumber, RunHook runHook,
                           CompileHook compileHook)
{
    TypeRecord* t = NewTypeRecord(FormMethod, result->form == FormVoid ? 8 : result->size);
    t->methodNumber = methodNumber;
    t->ownerType = ownerType;
    t->result = result;
    t->runHook = runHook;
    t->compileHook = compileHook;
    return t;
}

void ReleaseProgramModel()
{
    model();  // binds the process's model when none is
    bound->clear();
    SymbolTable = model().symbolTable.data();
    // The void record went with the clear; voidType makes a new one when next needed.
    TypeVoid = nullptr;
}
