#include "engine/Executor.h"

#include <cstring>
#include <string>

#include "base/Errors.h"
#include "base/RunControl.h"
#include "engine/BuiltinCalls.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/Instructions.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"

const Word* CodePosition = nullptr;
int32_t RunToken = TOKEN_NONE;

// A condition's value, popped.
static inline bool evaluateCondition()
{
    EvaluateRelation();
    bool c = StackTop->i != 0;
    Pop();
    return c;
}

// variable ["=" expression]
static void executeAssignment(Symbol* s)
{
    TypeRecord* t = s->type;
    // A plain int or float variable assigned: straight to its slot.
    if ((t == TypeFloat || t == TypeInt) && s->kind.form != ReferenceParameter &&
        *CodePosition == TOKEN_ASSIGN) {
        Slot* target = FrameOfLevel(s->level) + s->address;
        NextToken();
        NextToken();
        TypeRecord* v = EvaluateRelation();
        if (v == t)
            *target = *StackTop;
        else
            StoreValue(target, t, v);
        PopValue(v);
        return;
    }
    t = EvaluateVariable(s, MODE_ADDRESS);
    void* target = StackTop->p;
    if (RunToken != TOKEN_ASSIGN) {
        PopValue(t);  // a method call or a bare variable
        return;
    }
    bool held = AddressThroughIndex;
    Pop();
    NextToken();
    if (held) BeginDeferredFrees();
    TypeRecord* v = EvaluateRelation();
    StoreValue(target, t, v);
    PopValue(v);
    if (held) EndDeferredFrees();
}

// "if" condition statement ["else" statement]
static void executeIf()
{
    NextToken();
    const Word* afterThen = ReadAddressMarker();
    NextToken();
    if (evaluateCondition()) {
        ExecuteStatement();
        if (RunToken == TOKEN_SEMICOLON) NextToken();
        if (RunToken == TOKEN_ELSE) {
            NextToken();
            JumpTo(ReadAddressMarker());
        }
    } else {
        JumpTo(afterThen);
        if (RunToken == TOKEN_ELSE) {
            NextToken();
            ReadAddressMarker();
            NextToken();
            ExecuteStatement();
        }
    }
}

// "while" condition statement
static void executeWhile()
{
    NextToken();
    const Word* loopExit = ReadAddressMarker();
    const Word* start = CodePosition;
    for (;;) {
        NextToken();
        if (!evaluateCondition()) {
            JumpTo(loopExit);
            return;
        }
        ExecuteStatement();
        if (RunToken == TOKEN_BREAK) {
            JumpTo(loopExit);
            return;
        }
        if (RunToken == TOKEN_RETURN) return;
        CodePosition = start;
    }
}

static int32_t evaluateInt()
{
    TypeRecord* t = EvaluateRelation();
    int32_t v = TopAsInt(t);
    PopValue(t);
    return v;
}

// "for" "(" variable "=" start ";" limit ";" step ")" statement
static void executeFor()
{
    NextToken();
    NextToken();
    const Word* loopExit = ReadAddressMarker();
    NextToken();
    Symbol* control = ReadSymbol();
    TypeRecord* t = EvaluateVariable(control, MODE_ADDRESS);
    void* variable = StackTop->p;
    Pop();
    NextToken();
    int64_t i = evaluateInt();
    NextToken();
    int64_t limit = evaluateInt();
    NextToken();
    int64_t step = evaluateInt();
    const Word* bodyStart = CodePosition;
    // The counter is separate from the variable, so the body cannot change
    // the number of iterations; it is 64 bits so that a limit near the int
    // range still ends the loop.
    while ((step >= 0 && i <= limit) || (step < 0 && i >= limit)) {
        if (t == TypeChar)
            *static_cast<char*>(variable) = static_cast<char>(i);
        else
            StoreInt(variable, static_cast<int32_t>(i));
        NextToken();
        ExecuteStatement();
        if (RunToken == TOKEN_BREAK) {
            JumpTo(loopExit);
            return;
        }
        if (RunToken == TOKEN_RETURN) return;
        i += step;
        CodePosition = bodyStart;
    }
    JumpTo(loopExit);
}

// "do" statements "until" condition
static void executeDo()
{
    const Word* start = CodePosition;
    for (;;) {
        NextToken();
        while (RunToken != TOKEN_UNTIL && RunToken != TOKEN_BREAK && RunToken != TOKEN_RETURN) ExecuteStatement();
        // A break has no loop end recorded here: it is handed on to the enclosing loop.
        if (RunToken != TOKEN_UNTIL) return;
        NextToken();
        if (evaluateCondition()) return;
        CodePosition = start;
    }
}

// "case" "(" selector ")" "{" arms "}"
static void executeCase()
{
    NextToken();
    const Word* table = ReadAddressMarker();
    ReadWord();
    NextToken();
    int32_t selector = evaluateInt();
    JumpTo(table);
    int32_t count = ReadWord();
    const Word* arm = nullptr;
    for (int32_t k = 0; k < count; ++k) {
        int32_t value = ReadWord();
        const Word* target = ReadTarget();
        if (!arm && value == selector) arm = target;
    }
    if (!arm) {
        NextToken();
        return;
    }
    JumpTo(arm);
    ExecuteStatement();
    // return and break leave the arm unfinished and are handed on.
    if (RunToken == TOKEN_RETURN || RunToken == TOKEN_BREAK) return;
    if (RunToken == ADDRESS_MARKER) JumpTo(ReadAddressMarker());
}

// The current storage of a variable: a scalar's address, an array's cell, a structure's block.
static void* storageOf(Symbol* v)
{
    Slot* slot = VariableSlot(v);
    if (v->type->form == FormArray || v->type->form == FormStruct) return slot->p;
    return v->kind.form == ReferenceParameter ? slot->p : slot;
}

void CopyIntoExportField(char* field, TypeRecord* fieldType, Symbol* v)
{
    void* from = storageOf(v);
    TypeRecord* vt = v->type;
    if (fieldType->form == FormArray && vt->form == FormArray) {
        CopyArray(reinterpret_cast<Handle*>(field), fieldType, static_cast<Handle*>(from), vt);
    } else if (fieldType->form == FormStruct && vt->form == FormStruct) {
        CopyStruct(field, fieldType, static_cast<char*>(from), vt);
    } else if (fieldType == TypeChar) {
        *field = *static_cast<char*>(from);
    } else if (fieldType == TypeFloat) {
        memcpy(field, from, 8);
    } else {
        memcpy(field, from, 4);
    }
}

// "export" names ";": copies the named records' variables into GlobalData.
static void executeExport()
{
    Symbol* globalData = ReadSymbol();
    char* base = VariableSlot(globalData)->block;
    do {
        NextToken();
        Symbol* record = ReadSymbol();  // the export record itself (0: unknown, reported when compiling)
        NextToken();
        if (!record || !record->type->memberList) continue;
        for (Symbol* f = record->type->memberList->first; f; f = f->next) {
            Symbol* v = ReadSymbol();
            if (v && base) CopyIntoExportField(base + record->address + f->address, f->type, v);
        }
    } while (RunToken == TOKEN_COMMA);
}

void ExecuteBlock()
{
    NextToken();
    while (RunToken != TOKEN_RIGHT_BRACE) {
        if (RunToken == TOKEN_RETURN || RunToken == TOKEN_BREAK) return;
        ExecuteStatement();
    }
    NextToken();
}

void ExecuteStatement()
{
    if (RunToken == STATEMENT_MARKER) {
        CurrentLine = ReadWord();
        NextToken();
        // A stop request ends the run here, before the next statement; inside
        // a simulation the first one is the simulation's (it ends at its
        // block with the estimate so far, and takes the request), so there
        // it takes a second one.
        if (int requests = StopRequests(); requests > 0 && requests >= (InSimulation() ? 2 : 1))
            RuntimeErrorText(RUN_INTERRUPTED, "Run interrupted");
    }
    switch (RunToken) {
    case TOKEN_IDENTIFIER: {
        Symbol* s = ReadSymbol();
        if (s->kind.form == TypeName) {
            NextToken();
        } else if (s->kind.form == Function) {
            NextToken();
            PopValue(CallAnyFunction(s));
        } else {
            executeAssignment(s);
        }
        break;
    }
    case TOKEN_LEFT_BRACE: ExecuteBlock(); break;
    case TOKEN_RIGHT_BRACE:
    case TOKEN_SEMICOLON:
    case TOKEN_RETURN:
    case TOKEN_BREAK: break;
    case TOKEN_FOR: executeFor(); break;
    case TOKEN_IF: executeIf(); break;
    case TOKEN_WHILE: executeWhile(); break;
    case TOKEN_CASE: executeCase(); break;
    case TOKEN_DO: executeDo(); break;
    case TOKEN_EXPORT: executeExport(); break;
    default:
        if (!InTokenSet(DeclarationStart, RunToken)) RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
        NextToken();
        break;
    }
    while (RunToken == TOKEN_SEMICOLON) NextToken();
}

// Gives a value parameter's slot (the argument's value, of type t, on the
// top) its own copy converted to the parameter's type.
void BindValueParameter(TypeRecord* pt, TypeRecord* t)
{
    Slot* s = StackTop;
    bool owned = TopOwned();
    if (pt->form == FormArray) {
        if (t->form != FormArray) {
            s->cell = NewCell();
        } else if (owned && !IsStringType(pt) && !IsStringType(t) && pt->element == t->element) {
            // A temporary argument becomes the parameter's own value.
        } else {
            Handle* cell = NewCell();
            CopyArray(cell, pt, s->cell, t);
            if (owned) ReleaseSlotValue(t, s);
            s->cell = cell;
        }
    } else if (pt->form == FormStruct) {
        char* block = NewStruct(pt);
        if (t->form == FormStruct) {
            CopyStruct(block, pt, s->block, t);
            if (owned) ReleaseSlotValue(t, s);
        }
        s->block = block;
    } else if (pt == TypeFloat) {
        s->d = TopAsFloat(t);
    } else if (pt == TypeChar) {
        char c = t == TypeChar ? s->c : static_cast<char>(TopAsInt(t));
        s->d = 0.0;
        s->c = c;
    } else if (pt->form == FormBasic) {
        s->i = TopAsInt(t);
    } else if (t->form == FormArray || t->form == FormStruct) {
        if (owned) ReleaseSlotValue(t, s);
        s->d = 0.0;
    }
    ClearTopOwned();
}

TypeRecord* CallFunction(Symbol* f)
{
    int callerLevel = ScopeLevel;
    int level = f->level + 1;
    Slot* remembered = StackTop;
    MakeLinkage(callerLevel, level);
    // A reference argument that points into an array's block is held for the
    // whole call, so the block is not freed under it.
    bool held = false;
    if (RunToken == TOKEN_LEFT_PAREN) {
        Symbol* p = f->kind.params.first;
        if (!p) NextToken();  // "()": step over both parentheses
        for (; p; p = p->next) {
            NextToken();
            if (p->kind.form == ValueParameter) {
                BindValueParameter(p->type, EvaluateRelation());
            } else {
                EvaluateVariable(ReadSymbol(), MODE_REFERENCE);
                if (AddressThroughIndex && !held) {
                    held = true;
                    BeginDeferredFrees();
                }
            }
        }
        NextToken();
    }
    ScopeLevel = level;
    FrameBase = remembered + 1;
    FrameBase[FRAME_RETURN_ADDRESS].code = CodePosition - 1;
    ExecuteBody(f);
    if (held) EndDeferredFrees();
    ScopeLevel = callerLevel;
    NextToken();
    return f->type;
}

TypeRecord* CallAnyFunction(Symbol* f)
{
    if (f->kind.functionId >= BUILTIN_NEW) return CallBuiltin(f);
    return CallFunction(f);
}

// "return" expression, at body level.
void ExecuteReturn(Symbol* f)
{
    // A worksheet's result is discarded: its return only ends the body.
    TypeRecord* t = f->kind.form == Function ? f->type : TypeVoid;
    Slot* result = FrameBase;
    void* target = result;
    if (t->form == FormArray) {
        result->cell = NewCell();
        target = result->cell;
    } else if (t->form == FormStruct) {
        result->block = NewStruct(t);
        target = result->block;
    }
    NextToken();
    TypeRecord* v = EvaluateRelation();
    if (v == t && (t == TypeFloat || t == TypeInt))
        *result = *StackTop;
    else if (t->form != FormVoid)
        StoreValue(target, t, v);
    PopValue(v);
    while (RunToken == TOKEN_SEMICOLON) NextToken();
}

// The body as token code, the reference path.
static void runTokenBody(Symbol* f)
{
    NextToken();
    // The body is a block run as such, not as a statement: a statement
    // would go on to skip a ";" that follows the body, and the word after
    // the body is the block's last, there only as lookahead.
    ExecuteBlock();
    // A return met inside the body has its expression after it; the
    // body's last word is only lookahead, and may be a return of the
    // next declaration's text.
    if (RunToken == TOKEN_RETURN && CodePosition < f->kind.code + f->kind.codeLength) ExecuteReturn(f);
}

void ExecuteBody(Symbol* f)
{
    if (EnterTranslated(f)) return;
    Slot* frame = FrameBase;
    bool isFunction = f->kind.form == Function;
    CompiledBody* instructions = nullptr;
    if (f->kind.code) {
        CodePosition = f->kind.code;
        // The translation (on the first call) reads only the token code, so
        // it may come before the locals, which its frame layout allocates.
        instructions = InstructionsOf(f);
        if (instructions) {
            AllocateLocals(instructions);
            RunInstructions(instructions);
        } else {
            if (InstructionsOnly) [[unlikely]]
                ReportTokenCode(("the body of " + std::string(f->name)).c_str(), f->kind.code);
            for (Symbol* l = f->kind.locals.first; l; l = l->next) AllocateSlot(l->type);
            runTokenBody(f);
        }
    } else if (isFunction) {
        RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);  // declared, never given a body
    }
    TypeRecord* t = f->type;
    // A function of array or structure type that ends without return yields
    // an empty array or a zero structure, never a null reference.
    if (isFunction && t->form == FormArray && !frame->cell) frame->cell = NewCell();
    if (isFunction && t->form == FormStruct && !frame->block) frame->block = NewStruct(t);
    if (instructions) {
        ReleaseFrame(instructions, frame);
    } else {
        // Only arrays, strings and structures own anything to release.
        for (Symbol* p = f->kind.params.first; p; p = p->next)
            if (p->type->form == FormArray || p->type->form == FormStruct) ReleaseValue(p, frame);
        for (Symbol* l = f->kind.locals.first; l; l = l->next)
            if (l->type->form == FormArray || l->type->form == FormStruct) ReleaseValue(l, frame);
    }
    CodePosition = frame[FRAME_RETURN_ADDRESS].code;
    StackTop = frame;
    FrameBase = static_cast<Slot*>(frame[FRAME_DYNAMIC_LINK].p);
    SetSlotOwned(frame, isFunction && (t->form == FormArray || t->form == FormStruct));
}

void RunWorksheet(Symbol* worksheet)
{
    int callerLevel = ScopeLevel;
    int level = worksheet->level + 1;
    Slot* remembered = StackTop;
    MakeLinkage(callerLevel, level);
    FrameBase = remembered + 1;
    ScopeLevel = level;
    ExecuteBody(worksheet);
    ScopeLevel = callerLevel;
}
