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

#include "engine/OperandStack.h"
#include "frontend/Symbols.h"

// The forms the dispatch loop runs in place of a general instruction where its
// operands have the common shape, chosen once a body is translated
// (SpecialiseBody). S is a scalar local of the running frame (no hop, not a
// reference), L a literal. A run form keeps its general instruction's fields
// and the stack use, checks and messages of it; --dump-code shows the general
// instruction. A fused form runs the instructions after it too and skips them.
#define TOLVANE_RUN_FORMS(X)                                                                                \
    X(PUSH_LOCAL, "push.local")         /* push S x */                                                      \
    X(PUSH_LITERAL, "push.literal")     /* push L x (all eight bytes prepared) */                           \
    X(PUSH_ELEMENT_S, "push.element.s") /* push.element of a local array, index S */                        \
    X(PUSH_ELEMENT_L, "push.element.l") /* push.element of a local array, index L */                        \
    X(PUSH_ELEMENT2, "push.element2")   /* push.cell x, push y, index.value, index z, load b: 5 in one */   \
    X(PUSH_ELEMENT2_F_SS, "push.element2.f.ss") /* the same, a float element, both indices S */             \
    X(STORE_MULADD_F, "store.muladd.f") /* mul.f and store.arith add.f into S x in one */                   \
    X(ACCUMULATE_ELEMENT, "accumulate.element") /* push S x, push.element z[y] (float), store.arith x := add.f */ \
    X(INNER_PRODUCT_TERM, "inner.product.term") /* push S x, two push.element, store.muladd.f: a loop's body only */ \
    TOLVANE_RUN_ARITHMETIC(X, PUSH, "push")   /* push x op y, x S, y S or L */                              \
    TOLVANE_RUN_ARITHMETIC(X, STORE, "store") /* z := x op y (store.binary), x S, y S or L */               \
    TOLVANE_RUN_BRANCH(X, I, "i")             /* push.binary x rel y and jump.false -> c in one, ints */    \
    TOLVANE_RUN_BRANCH(X, F, "f")             /* the same for floats */                                     \
    X(STORE_ARITH_ADD_F, "store.arith.add.f") /* store.arith into S x */                                    \
    X(STORE_ARITH_SUB_F, "store.arith.sub.f")                                                               \
    X(STORE_ARITH_MUL_F, "store.arith.mul.f")                                                               \
    X(STORE_ARITH_ADD_I, "store.arith.add.i")                                                               \
    X(FOR_STEP_UP, "for.step.up")           /* for.step with a literal step >= 0 and control S */           \
    X(FOR_STEP_UP_LINE, "for.step.up.line") /* the same, and the line instruction at c */                   \
    X(FOR_STORE_LOOP, "for.store.loop") /* the same, the body one arithmetic store: the rest of the loop */ \
    X(RETURN_SCALAR, "return.scalar")   /* return of an int or float value of the result's type */          \
    X(CALL_BEGIN_FAST, "call.begin.fast") /* call.begin, the static link b hops out */                      \
    X(CALL_FAST, "call.fast")             /* call of a translated function of a scalar or no result */

// x op y for the six arithmetic operations, with the S S and S L operand shapes.
#define TOLVANE_RUN_ARITHMETIC(X, P, p) \
    X(P##_ADD_I_SS, p ".add.i.ss")      \
    X(P##_ADD_I_SL, p ".add.i.sl")      \
    X(P##_SUB_I_SS, p ".sub.i.ss")      \
    X(P##_SUB_I_SL, p ".sub.i.sl")      \
    X(P##_MUL_I_SS, p ".mul.i.ss")      \
    X(P##_MUL_I_SL, p ".mul.i.sl")      \
    X(P##_ADD_F_SS, p ".add.f.ss")      \
    X(P##_ADD_F_SL, p ".add.f.sl")      \
    X(P##_SUB_F_SS, p ".sub.f.ss")      \
    X(P##_SUB_F_SL, p ".sub.f.sl")      \
    X(P##_MUL_F_SS, p ".mul.f.ss")      \
    X(P##_MUL_F_SL, p ".mul.f.sl")      \
    X(P##_DIV_F_SS, p ".div.f.ss")      \
    X(P##_DIV_F_SL, p ".div.f.sl")
// The six relations of a compare-and-branch, with the S S and S L operand shapes.
#define TOLVANE_RUN_BRANCH(X, K, k)             \
    X(UNLESS_LT_##K##_SS, "unless.lt." k ".ss") \
    X(UNLESS_LT_##K##_SL, "unless.lt." k ".sl") \
    X(UNLESS_LE_##K##_SS, "unless.le." k ".ss") \
    X(UNLESS_LE_##K##_SL, "unless.le." k ".sl") \
    X(UNLESS_GT_##K##_SS, "unless.gt." k ".ss") \
    X(UNLESS_GT_##K##_SL, "unless.gt." k ".sl") \
    X(UNLESS_GE_##K##_SS, "unless.ge." k ".ss") \
    X(UNLESS_GE_##K##_SL, "unless.ge." k ".sl") \
    X(UNLESS_EQ_##K##_SS, "unless.eq." k ".ss") \
    X(UNLESS_EQ_##K##_SL, "unless.eq." k ".sl") \
    X(UNLESS_NE_##K##_SS, "unless.ne." k ".ss") \
    X(UNLESS_NE_##K##_SL, "unless.ne." k ".sl")

// Every instruction: X(name, disassembly name), in opcode order.
#define TOLVANE_INSTRUCTIONS(X)                                                                              \
    X(LINE, "line")                 /* CurrentLine := a; stop requests are taken */                          \
    X(PUSH, "push")                 /* push operand x */                                                     \
    X(PUSH_BINARY, "push.binary")   /* push x (op a, kind b) y: the fused form of "x op y" */                \
    X(PUSH_ELEMENT, "push.element") /* push element y of array variable x (element kind b) */                \
    X(PUSH_CELL, "push.cell")       /* push the cell pointer of array variable x */                          \
    X(PUSH_ADDRESS, "push.address") /* push the storage address of variable x (a reference argument) */      \
    X(INDEX_VALUE, "index.value")   /* pop the index (type t, null: dynamic) into index register a */        \
    X(INDEX,                                                                                                 \
      "index") /* the top cell's element: first index x (a = 1) or register 0, second register 1 (b = 1) */  \
    X(LOAD, "load")         /* the top address loaded as kind b */                                           \
    X(TO_FLOAT, "to.float") /* slot top - a converted from int to float */                                   \
    X(TRUNCATE, "truncate") /* the top converted from float to int */                                        \
    X(ADD_I, "add.i")       /* int arithmetic with wrap-around */                                            \
    X(SUB_I, "sub.i")                                                                                        \
    X(MUL_I, "mul.i")                                                                                        \
    X(ADD_F, "add.f") /* float arithmetic */                                                                 \
    X(SUB_F, "sub.f")                                                                                        \
    X(MUL_F, "mul.f")                                                                                        \
    X(DIV_F, "div.f")         /* with the division-by-zero report */                                         \
    X(COMPARE_I, "compare.i") /* relation a */                                                               \
    X(COMPARE_F, "compare.f")                                                                                \
    X(AND, "and")                                                                                            \
    X(OR, "or")                                                                                              \
    X(NEGATE_I, "negate.i")                                                                                  \
    X(NEGATE_F, "negate.f")                                                                                  \
    X(NOT_I, "not.i")                                                                                        \
    X(NOT_F, "not.f")                                                                                        \
    X(TOKEN_EXPRESSION,                                                                                      \
      "token.expr") /* evaluate the token expression at code; its type becomes the dynamic type */           \
    X(TOKEN_STATEMENT, "token.stmt")      /* run the token statement at code; its break goes to a */         \
    X(STORE, "store")                     /* pop into variable x (the same type) */                          \
    X(STORE_REFERENCE, "store.reference") /* pop into the scalar that reference parameter x designates */    \
    X(STORE_CONVERT, "store.convert")     /* pop into variable x, converted from kind b */                   \
    X(STORE_GENERIC,                                                                                         \
      "store.generic")  /* the store rule into variable x of type u from type t (null: dynamic) */           \
    X(TARGET, "target") /* pop the top address into the target register */                                   \
    X(STORE_TARGET, "store.target") /* the store rule into the target register (type u) from type t */       \
    X(DEFER_BEGIN, "defer.begin")                                                                            \
    X(DEFER_END, "defer.end")                                                                                \
    X(POP_VALUE, "pop.value")   /* pop the top of type t (null: dynamic), releasing a temporary */           \
    X(JUMP, "jump")             /* to a */                                                                   \
    X(JUMP_FALSE, "jump.false") /* pop the condition; to a when it is 0 */                                   \
    X(BREAK, "break")           /* to a */                                                                   \
    X(RETURN, "return")         /* the top (type t, null: dynamic) is the result of type u; the body ends */ \
    X(CALL_BEGIN, "call.begin") /* the linkage of a call of f */                                             \
    X(BIND, "bind") /* the argument on the top (type t) becomes the value of a parameter of type u */        \
    X(CALL, "call") /* run f in the frame made by call.begin, a arguments */                                 \
    X(STACK_CHECK, "stack.check") /* a target's address pushed and popped: the stack check only */           \
    X(FOR_BOUND, "for.bound")     /* pop an int bound into loop register a */                                \
    X(FOR_TEST, "for.test")       /* loop a: ended, to c; else variable x := counter */                      \
    X(FOR_STEP, "for.step") /* loop a: counter += step; while it runs, x := counter and to c, else to b */   \
    X(STORE_BINARY, "store.binary") /* variable z := x (op a, kind b) y, without the slot */                 \
    X(HOLD_FLOAT, "hold.float")     /* pow's first argument popped into the held register */                 \
    X(ELEMENTARY, "elementary") /* the top replaced by elementary function a of it (pow: of held and it) */  \
    X(PUSH_MEMBER, "push.member")     /* push member (offset a, kind b) of structure variable x */           \
    X(MEMBER_TARGET, "member.target") /* the target register := member offset a of structure variable x */   \
    X(STORE_ARITHMETIC,                                                                                      \
      "store.arith") /* variable x := the two top slots combined by arithmetic a, both popped */             \
    X(PUSH_CHARS, "push.chars")      /* push chars literal f: a char's code, or a string's cell */           \
    X(MEMBER, "member")              /* the top structure address moved to its member at offset a */         \
    X(INDEX_HOLD, "index.hold")      /* index register a := int of operand x (read where the token path reads it) */ \
    X(INDEX_ANY,                                                                                             \
      "index.any") /* element of the top (array or string t): index x (a & 1) or register c, second register c + 1 (a & 2), more (a & 4) */ \
    X(LOAD_VALUE, "load.value")      /* the top address loaded as type u (char with the slot cleared; void: 0) */ \
    X(CHAR_TO_FLOAT, "char.to.float") /* slot top - a converted from char to float */                        \
    X(COMPARE_ANY, "compare.any")    /* relation a of the two top values of types t, u (null: type registers b, c) */ \
    X(ARRAY_SUM, "array.sum")        /* a (+ or -) of the two top values, an array among them (types as compare.any); the result's type into register x.slot */ \
    X(ARRAY_NEGATE, "array.negate")  /* the array on the top negated (type as compare.any's left) */          \
    X(ARRAY_MULTIPLY, "array.multiply")                                                                      \
    X(ARRAY_DIVIDE, "array.divide")                                                                          \
    X(LITERAL_ELEMENT, "literal.element") /* an array literal's element of type t (null: register b) that is no scalar: 0.0 */ \
    X(ARRAY_LITERAL, "array.literal") /* the a top floats made an array literal with b ";"; flags x.slot */     \
    X(DYNAMIC_TYPE, "dynamic.type")  /* the dynamic type := type register a */                               \
    X(CASE, "case")                  /* pop the selector (type t, null: dynamic) into the case register */   \
    X(CASE_ARM, "case.arm")          /* to c when the case register holds a */                               \
    X(RETURN_PREPARE, "return.prepare") /* the result slot gets an empty value of array or structure type u */ \
    X(RETURN_VALUE, "return.value")  /* the top (type t, null: dynamic) stored into the result of type u; the body ends */ \
    X(EXPORT_FIELD, "export.field")  /* field offset a of structure variable x := variable f (field type u) */ \
    X(HOLD_TYPE, "type.hold")        /* type register a := the dynamic type (a call's result that is an operand) */ \
    X(COMBINE_ANY, "combine.any")    /* a (+ - | * / &) of the two top values as the token path does it (types as compare.any); the result's type into register x.slot */ \
    X(NEGATE_ANY, "negate.any")      /* -x of the top (type as compare.any's left), the result's type into register x.slot */ \
    X(NOT_ANY, "not.any")            /* !x of the top, likewise */                                           \
    X(UNIMPLEMENTED, "unimplemented") /* reports code that cannot run (a body that was never given) */    \
    X(UNBRACKETED_NEW, "new.unbracketed") /* reports a new written with parentheses */                   \
    X(CALL_BUILTIN, "call.builtin") /* run built-in f, its code reader on code; go on at c (dynamic result) */ \
    X(CALL_METHOD,                                                                                           \
      "call.method") /* method f of the object whose address (+ b) is on the top, code reader on code */      \
    X(ARGUMENT_END, "argument.end") /* the end of the argument range b .. here of the call (type t) */        \
    X(HOLD_ARGUMENT, "hold.argument") /* the top (type t) popped as a float into argument register a */      \
    X(SPECIAL, "special") /* the top replaced by special function a of registers and it, b arguments */      \
    X(PUSH_SOURCE, "push.source") /* push random() or job(), by function number a */                         \
    X(END, "end")    /* the body ends */                                                                     \
    TOLVANE_RUN_FORMS(X)

enum Opcode : int32_t {
#define TOLVANE_OPCODE(op, name) OP_##op,
    TOLVANE_INSTRUCTIONS(TOLVANE_OPCODE)
#undef TOLVANE_OPCODE
        OP_COUNT,
};

// Registers of a running body: index registers, two for each level of index
// expressions nested in one another after the two of index.value's r0 and r1,
// and type registers for the values of one statement whose type is known
// only when it runs. A body that needs more registers than are kept on the
// machine stack, or loops nested deeper, takes them from the heap.
constexpr int LOCAL_INDEX_REGISTERS = 2 + 2 * 8;
constexpr int LOCAL_TYPE_REGISTERS = 32;
constexpr int LOCAL_LOOP_REGISTERS = 16;
// Flags of array.literal.
enum LiteralFlags : int32_t { LITERAL_FLOAT = 1, LITERAL_INVALID = 2, LITERAL_RAGGED = 4, LITERAL_EMPTY = 8 };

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

// What a call does around the body, worked out once from the parameter and
// local lists, so that a call walks no list.
struct FrameLayout {
    int scalarLocals = 0;                 // locals that are all scalars: this many zero slots
    std::vector<TypeRecord*> locals;      // otherwise every local's type, in order
    std::vector<const Symbol*> released;  // the parameters and locals that own a value, in order
};

struct CompiledBody {
    Symbol* owner = nullptr;
    std::vector<Instruction> code;
    int loops = 0;           // the for loops' registers needed
    int indexRegisters = 2;  // the index registers needed
    int typeRegisters = 0;   // the type registers needed
    bool spills = false;     // more of them than the machine-stack ones
    FrameLayout frame;
    // By token-code position: the argument.end instruction of the translated
    // argument expression that starts there, or -1 (empty when the body has none).
    std::vector<int32_t> argumentAt;
};

// The body of f translated (once per invocation), or null on the reference
// path (TOLVANE_REFERENCE=1 in the environment).
CompiledBody* InstructionsOf(Symbol* f);
CompiledBody* TranslateBody(Symbol* f);
// Replaces instructions of the common operand shapes by their run forms (the
// TOLVANE_RUN_FORMS rows), in place: the indices and jump targets stay.
void SpecialiseBody(CompiledBody* body);
// The general instruction a run form stands for (op itself for a general one).
int GeneralOpcode(int op);
// Runs the body in the frame ExecuteBody made; locals are allocated. From
// start (an argument range), the run ends at its argument.end, with the
// value's type in *result.
void RunInstructions(CompiledBody* body, const Instruction* start = nullptr, TypeRecord** result = nullptr);
// The direct entry of a call: f's translated body run in the frame just made
// (linkage and parameters pushed, FrameBase and ScopeLevel set), as
// ExecuteBody runs it. False, with nothing done, when f has no translated
// body yet or its result needs ExecuteBody's fix-ups: then ExecuteBody runs it.
bool EnterTranslated(Symbol* f);
// Whether EnterTranslated would run f (it has a translated body, and a plain result).
bool HasTranslatedEntry(const Symbol* f);
// EnterTranslated for a call whose value parameters lent and alsoLent (either
// may be null) hold the caller's own array cells instead of copies (the caller
// guarantees that nothing else writes them during the call): the frame's end
// leaves those cells alone. Only for an f with HasTranslatedEntry.
void EnterTranslatedLending(Symbol* f, const Symbol* lent, const Symbol* alsoLent);
// Pushes the initial values of the body's locals (as AllocateSlot does for each).
inline void AllocateLocals(const CompiledBody* body)
{
    const FrameLayout& layout = body->frame;
    // A scalar's initial value is zero in all eight bytes, as AllocateSlot makes it.
    for (int k = 0; k < layout.scalarLocals; ++k) PushSlot()->d = 0.0;
    if (!layout.locals.empty())
        for (TypeRecord* t : layout.locals) AllocateSlot(t);
}
// Releases what the frame's parameters and locals own (as ReleaseValue does for each).
// The parameters kept (lent by the caller) are left as they are.
inline void ReleaseFrame(const CompiledBody* body, Slot* frame, const Symbol* kept = nullptr,
                         const Symbol* alsoKept = nullptr)
{
    if (!body->frame.released.empty())
        for (const Symbol* s : body->frame.released)
            if (s != kept && s != alsoKept) ReleaseSlotValue(s->type, frame + s->address);
}
// The routines of built-ins and methods read their own arguments from the
// token code. While one that instructions called runs, the body it was called
// from is here, and an argument expression of that call that has a translated
// range runs as instructions: EvaluateTranslatedArgument, entered as the
// evaluator is (RunToken on the expression's first token), runs the range,
// leaves the reader after the expression and returns the value's type; null
// when no range starts there.
extern const CompiledBody* ArgumentBody;
TypeRecord* EvaluateTranslatedArgument();
// Reports a fault of the instruction path itself on standard error
// ("internal error: ...") and ends the process with INTERNAL_ERROR_STATUS.
constexpr int INTERNAL_ERROR_STATUS = 70;
[[noreturn, gnu::cold]] void InstructionsInternalError(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// With TOLVANE_INSTRUCTIONS_ONLY=1 in the environment (and instructions on),
// anything that would run as token code (a body, a statement, an expression,
// an argument a routine evaluates without a translated range) is reported as
// an internal error instead: the check that nothing falls back.
extern bool InstructionsOnly;
// The report: what runs as token code, and the code it starts at.
[[noreturn, gnu::cold]] void ReportTokenCode(const char* what, const Word* code);
// Whether bodies run as instructions; read from the environment at the start of a run.
void ChooseExecutionPath();
// Forgets every translation (the program model they point into is going).
void ReleaseInstructions();
// Prints every body's instructions (for --dump-code).
void DumpInstructions(Symbol* main);
