// The instruction form of a body: its token code translated once per
// invocation into typed instructions that one dispatch loop runs. Operand
// addresses are resolved to (frame hops, slot) pairs and the static types pick
// the instructions, so running a statement reads no token and decodes no
// symbol. The instructions use the operand stack exactly as the token path
// does (the same slots pushed in the same order), so frames, temporaries and
// the depth at which recursion overflows the stack are the same on both.
//
// A statement or expression that the translation does not cover is run as
// token code from its start (its extent is recorded by the compiler), and the
// instructions go on after it.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/Symbols.h"

enum Opcode : int32_t {
    OP_LINE,          // CurrentLine := a
    OP_PUSH,          // push operand x
    OP_PUSH_BINARY,   // push x (op a, kind b) y: the fused form of "x op y"
    OP_PUSH_ELEMENT,  // push element x-index y of array variable v (element kind b)
    OP_PUSH_CELL,     // push the cell pointer of array variable v
    OP_PUSH_ADDRESS,  // push the storage address of variable v (reference argument)
    OP_INDEX_VALUE,   // pop the index (type t, null: dynamic) into index register a
    OP_INDEX,  // the top cell's element address: first index x (a = 1) or register 0, second (b = 1) register
               // 1
    OP_LOAD,   // the top address loaded as kind b
    OP_TO_FLOAT,  // slot top - a converted from int to float
    OP_TRUNCATE,  // slot top converted from float to int
    OP_ADD_I,
    OP_SUB_I,
    OP_MUL_I,
    OP_ADD_F,
    OP_SUB_F,
    OP_MUL_F,
    OP_DIV_F,
    OP_COMPARE_I,  // relation a
    OP_COMPARE_F,
    OP_AND,
    OP_OR,
    OP_NEGATE_I,
    OP_NEGATE_F,
    OP_NOT_I,
    OP_NOT_F,
    OP_TOKEN_EXPRESSION,  // evaluate the token expression at a; its type is the dynamic type
    OP_TOKEN_STATEMENT,   // run the token statement at a; break goes to b (-1: the body's end)
    OP_STORE,             // pop into variable x (same kind)
    OP_STORE_REFERENCE,   // pop into the scalar reference parameter x designates, from type t (null: dynamic)
    OP_STORE_CONVERT,     // pop into variable v, converted from kind b to the variable's kind
    OP_STORE_GENERIC,     // StoreValue into variable v's storage from a value of type t (null: dynamic)
    OP_TARGET,            // pop the top address into the target register
    OP_STORE_TARGET,      // store the top (type t, null: dynamic) into the target register's element type u
    OP_DEFER_BEGIN,
    OP_DEFER_END,
    OP_POP_VALUE,      // pop the top value of type t (null: dynamic), releasing a temporary
    OP_JUMP,           // to a
    OP_JUMP_FALSE,     // pop the condition; to a when it is 0
    OP_BREAK,          // to a (-1: the body's end)
    OP_RETURN,         // the top (type t, null: dynamic) is the result; the body ends
    OP_CALL_BEGIN,     // the linkage of a call of function f
    OP_BIND,           // the argument on the top (type t, null: dynamic) becomes parameter u's value
    OP_CALL,           // run f in the frame made by OP_CALL_BEGIN; a: holds deferred frees
    OP_STACK_CHECK,    // a target's address is pushed and popped: the stack check only
    OP_FOR_BOUND,      // pop an int bound (kind b) into loop register a
    OP_FOR_TEST,       // loop a: when ended, to c; else the variable v := counter
    OP_FOR_STEP,       // loop a: counter += step; while it runs, x := counter and to c, else to b
    OP_STORE_BINARY,   // variable z := x (op a, kind b) y, the fused form's value stored without the slot
    OP_HOLD_FLOAT,     // pow's first argument (type t, null: dynamic) popped into the held register
    OP_ELEMENTARY,     // the top (type t, null: dynamic) replaced by function a of it (pow: of held and it)
    OP_PUSH_MEMBER,    // push member (offset a, kind b) of structure variable x
    OP_MEMBER_TARGET,  // the target register := member offset a of structure variable x (the address pushed
                       // and popped)
    OP_END,
    OP_COUNT,
};

// Scalar kinds of typed instructions.
enum ValueKind : int32_t { KIND_INT = 0, KIND_FLOAT = 1, KIND_BOOLEAN = 2 };

// An operand: a literal or a variable's slot, hops frames out.
struct Operand {
    int32_t hops = -1;  // -1: a literal in value
    int32_t slot = 0;
    union {
        int32_t i;
        double d;
    } value = {0};
    int32_t kind = KIND_INT;
    bool indirect = false;           // a reference parameter: the slot holds the address
    const Symbol* symbol = nullptr;  // the variable, for the disassembly
};

struct Instruction {
    int32_t op = OP_END;
    int32_t a = 0, b = 0, c = 0;
    Operand x, y, z;
    TypeRecord* t = nullptr;
    TypeRecord* u = nullptr;
    Symbol* f = nullptr;  // the called function; the variable of a store
    const Word* code = nullptr;
};

struct CompiledBody {
    Symbol* owner = nullptr;
    std::vector<Instruction> code;
    int loops = 0;  // the for loops' registers needed
};

// The body of f translated (once per invocation), or null on the reference
// path (TOLVANE_REFERENCE=1 in the environment).
CompiledBody* InstructionsOf(Symbol* f);
CompiledBody* TranslateBody(Symbol* f);
// Runs the body in the frame ExecuteBody made; locals are allocated.
void RunInstructions(CompiledBody* body);
// Whether bodies run as instructions; read from the environment at the start of a run.
void ChooseExecutionPath();
// Forgets every translation (the program model they point into is going).
void ReleaseInstructions();
// Prints every body's instructions (for --dump-code).
void DumpInstructions(Symbol* main);
