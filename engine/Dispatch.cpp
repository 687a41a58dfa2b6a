// The dispatch loop of the instruction form, and the per-invocation cache of
// translated bodies. Each instruction does what the token path does at the
// same step, with the same checks, messages and stack use.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/Errors.h"
#include "base/RunControl.h"
#include "engine/BuiltinCalls.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/Executor.h"
#include "engine/Instructions.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "frontend/Tokens.h"

namespace {

// Runs translated function bodies by jumping from one instruction handler to the next, and keeps
// those bodies in a table filled on first use. A body is fetched through InstructionsOf and run by
// RunInstructions, or entered in a frame already made through EnterTranslated and its lending
// form. Where an instruction stands for token code, the loop hands the shared stack top and code
// position to the evaluator and picks both up again afterwards. Built-ins and methods go the other
// way: they read their arguments by calling EvaluateTranslatedArgument, which runs a range of the
// calling body's instructions. StackTop, FrameBase, ScopeLevel and CodePosition are shared by both
// paths, so each handover depends on their being current.
bool instructionsOn = true;
// The table owns its bodies. A null entry means the function has not been translated yet; an entry
// whose code is empty means translation was tried and gave no instructions.
std::vector<CompiledBody*> bodies;  // indexed by the function's handle

inline Slot* frameOut(int hops)
{
    // Each hop follows one static link outwards, so hops of 2 reach the frame two scopes out. The
    // chain is walked from FrameBase, which must be the running body's own frame.
    Slot* frame = FrameBase;
    for (; hops > 0; --hops) frame = static_cast<Slot*>(frame[FRAME_STATIC_LINK].p);
    return frame;
}

inline Slot* slotOf(const Operand& o)
{
    return (o.hops == 0 ? FrameBase : frameOut(o.hops)) + o.slot;
}

inline Slot valueOf(const Operand& o)
{
    // Negative hops mark a literal held in the operand itself; there is no slot to read, and
    // slotOf must not be called on such an operand.
    if (o.hops < 0) {
        Slot s;
        if (o.kind == KIND_FLOAT)
            s.d = o.value.d;
        else
            s.i = o.value.i;
        return s;
    }
    Slot* s = slotOf(o);
    // An indirect operand's slot holds the address of the value, so the value is read through it.
    if (o.indirect) {
        Slot v = *s;
        if (o.kind == KIND_FLOAT)
            v.d = LoadFloat(s->p);
        else
            v.i = LoadInt(s->p);
        return v;
    }
    return *s;
}

template <typename T>
inline bool compare(int op, T a, T b)
{
    switch (op) {
        case TOKEN_EQUAL:
            return a == b;
        case TOKEN_NOT_EQUAL:
            return a != b;
        case TOKEN_LESS:
            return a < b;
        case TOKEN_LESS_EQUAL:
            return a <= b;
        case TOKEN_GREATER:
            return a > b;
        // Any token not listed above compares as >=, so callers must pass a comparison token.
        default:
            return a >= b;
    }
}

inline int32_t intOf(const Slot& s, int kind)
{
    return kind == KIND_FLOAT ? TruncateToInt(s.d) : s.i;
}
inline double floatOf(const Slot& s, int kind)
{
    return kind == KIND_FLOAT ? s.d : s.i;
}

[[noreturn]] void divisionByZero(double x)
{
    ReportDivisionByZero(x);
}

[[noreturn]] void outOfRange(int32_t i, int32_t j, bool two, const ArrayBlock* block)
{
    // A cell with no array is reported as having 0 rows and 0 columns.
    ReportIndexOutOfRange(i, j, two, block ? block->rows : 0, block ? block->cols : 0);
}

// "x op y" for two simple operands, as the token path's fused form computes it.
// sp is the dispatch loop's stack top, written back before an error is reported.
inline Slot binary(const Instruction& in, Slot* sp)
{
    Slot a = valueOf(in.x), b = valueOf(in.y);
    Slot r = a;
    int op = in.a;
    // in.b is the kind the operation is done in, not that of either operand. Division is handled
    // only in the other branch: with KIND_INT a slash would reach the default and be taken as a
    // comparison, so a division must come with a different kind.
    if (in.b == KIND_INT) {
        switch (op) {
            case TOKEN_PLUS:
                r.i = WrapAdd(a.i, b.i);
                break;
            case TOKEN_MINUS:
                r.i = WrapSubtract(a.i, b.i);
                break;
            case TOKEN_TIMES:
                r.i = WrapMultiply(a.i, b.i);
                break;
            default:
                r.i = compare(op, a.i, b.i);
                break;
        }
    } else {
        // Each operand is widened by its own kind, so int 7 over float 2.0 gives 3.5. A comparison
        // of floats still leaves its 0 or 1 in the int member.
        double x = floatOf(a, in.x.kind), y = floatOf(b, in.y.kind);
        switch (op) {
            case TOKEN_PLUS:
                r.d = x + y;
                break;
            case TOKEN_MINUS:
                r.d = x - y;
                break;
            case TOKEN_TIMES:
                r.d = x * y;
                break;
            case TOKEN_SLASH:
                // Negative zero equals 0.0 as well, so both zeros are reported before the division
                // is done.
                if (y == 0.0) [[unlikely]] {
                    StackTop = sp;
                    divisionByZero(x);
                }
                r.d = x / y;
                break;
            default:
                r.i = compare(op, x, y);
                break;
        }
    }
    return r;
}

// The storage address of an element, from the cell and the indices.
inline char* elementAt(Handle* cell, int32_t i, int32_t j, bool two, Slot* sp)
{
    // The cell pointer and the handle in it may each be null; both cases leave block null and end
    // in the out-of-range report.
    ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
    if (!block || i < 1 || i > block->rows || j < 1 || j > block->cols) [[unlikely]] {
        StackTop = sp;
        outOfRange(i, j, two, block);
    }
    // Indices count from 1 and rows are stored one after another. Element (2, 3) of a block with 4
    // columns and 8-byte elements lies at (1 * 4 + 2) * 8 = 48 bytes. The product is formed in 64
    // bits so that a large array cannot overflow an int.
    return ArrayData(block) + (static_cast<int64_t>(i - 1) * block->cols + (j - 1)) * block->elementSize;
}

inline void load(Slot* s, int kind)
{
    // The address is taken out first because the value read replaces it in the same slot.
    void* p = s->p;
    if (kind == KIND_FLOAT)
        s->d = LoadFloat(p);
    else
        s->i = LoadInt(p);
}

// The registers of a body that needs more than the dispatch loop keeps on the machine stack.
struct SpilledRegisters {
    // These vectors are sized once, in spillRegisters. The loop holds bare pointers into them, so
    // they must not grow while the body runs.
    std::vector<int32_t> index;
    std::vector<TypeRecord*> types;
    std::vector<int64_t> loops;
};

// Redirects only those register sets that are too large for the local arrays; the others keep
// pointing at the machine stack. The caller must hold the returned object for as long as it uses
// the pointers.
[[gnu::cold, gnu::noinline]] std::unique_ptr<SpilledRegisters> spillRegisters(const CompiledBody* body,
                                                                             int32_t** index,
                                                                             TypeRecord*** types,
                                                                             int64_t** loops)
{
    auto spilled = std::make_unique<SpilledRegisters>();
    if (body->indexRegisters > LOCAL_INDEX_REGISTERS) {
        spilled->index.resize(static_cast<size_t>(body->indexRegisters));
        *index = spilled->index.data();
    }
    if (body->typeRegisters > LOCAL_TYPE_REGISTERS) {
        spilled->types.resize(static_cast<size_t>(body->typeRegisters));
        *types = spilled->types.data();
    }
    if (body->loops > LOCAL_LOOP_REGISTERS) {
        // A loop takes three entries in a row: counter, limit and step. A body with 5 loops needs
        // 15.
        spilled->loops.resize(3 * static_cast<size_t>(body->loops));
        *loops = spilled->loops.data();
    }
    return spilled;
}

// An operand type of a generic instruction: static, or from its type register.
inline TypeRecord* typeIn(TypeRecord* t, int reg, TypeRecord* const* types)
{
    // A null static type means the type became known during the run; its register must have been
    // written by an earlier instruction.
    return t ? t : types[reg];
}

// A push onto the dispatch loop's stack top, with PushSlot's check.
inline Slot* push(Slot*& sp)
{
    // The slot at StackLimit is already out of bounds. sp is moved only after the check, so the
    // error is raised with the old top.
    Slot* s = sp + 1;
    if (s >= StackLimit) [[unlikely]] {
        StackTop = sp;
        RuntimeError(RUNTIME_STACK_OVERFLOW);
    }
    sp = s;
    // The slot may still carry the flag of an earlier value; without the reset a plain value could
    // be taken for one that owns storage.
    OwnedFlag(s) = 0;
    return s;
}

// The translated body of f, or null when it has none yet.
inline CompiledBody* translatedBody(const Symbol* f)
{
    // Only looks the body up and never translates, so a function that has not passed through
    // InstructionsOf is not found here.
    size_t handle = static_cast<size_t>(f->handle);
    CompiledBody* b = handle < bodies.size() ? bodies[handle] : nullptr;
    return b && !b->code.empty() ? b : nullptr;
}

// ExecuteBody for translated body of f, whose result needs no fix-up, in the
// frame made at frame (FrameBase and ScopeLevel already set, the return
// address stored): locals made, the body run, the frame released and left.
inline void runTranslated(CompiledBody* body, const Symbol* f, Slot* frame, const Symbol* kept = nullptr,
                          const Symbol* alsoKept = nullptr)
{
    // The position moves to the callee's own code; the caller's was saved in the frame as the
    // return address and is put back below.
    CodePosition = f->kind.code;
    AllocateLocals(body);
    RunInstructions(body);
    // Locals are released while FrameBase still points at this frame. The two optional symbols are
    // handed on so that the release can treat them apart from the other locals.
    ReleaseFrame(body, frame, kept, alsoKept);
    CodePosition = frame[FRAME_RETURN_ADDRESS].code;
    // The result sits in the frame's first slot, which becomes the caller's stack top: a call thus
    // replaces linkage, arguments and locals by one value. ScopeLevel is not restored here and
    // stays the caller's concern.
    StackTop = frame;
    FrameBase = static_cast<Slot*>(frame[FRAME_DYNAMIC_LINK].p);
    OwnedFlag(frame) = 0;
}

// The block of the one-index element i of the array in cell, checked as
// push.element checks it; sp is the stack top to report an error with.
inline const ArrayBlock* resolvedElements(Handle* cell, int32_t i, Slot* sp)
{
    ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
    // With one index the column is taken as 1, so a block without columns fails even when the row
    // is in range.
    if (!block || i < 1 || i > block->rows || block->cols < 1) [[unlikely]] {
        StackTop = sp;
        outOfRange(i, 1, false, block);
    }
    return block;
}

// A one-index element's index: a literal or an int local.
inline int32_t elementIndex(const Operand& o, const Slot* fp)
{
    // The local is read straight from fp, without following static links or an address, so the
    // operand must be a direct local of the running frame.
    return o.hops < 0 ? o.value.i : fp[o.slot].i;
}
// Float element i (checked) of a block, by one index.
inline double elementOf(const ArrayBlock* block, int32_t i)
{
    // Index i selects the first column of row i. The caller must have checked i against this
    // block, since nothing is tested here.
    return LoadFloat(ArrayData(const_cast<ArrayBlock*>(block)) +
                     static_cast<int64_t>(i - 1) * block->cols * block->elementSize);
}

// The iterations left of a for loop with a step >= 0 whose body is one
// arithmetic store (for.store.loop): each sets the counter, the line and
// takes stop requests as the loop's instructions do, then stores. A function
// of its own, so that the loop keeps its values in registers.
template <typename Store>
[[gnu::noinline]] void storeLoop(int64_t* l, Slot* control, int32_t line, Slot* sp, Store store)
{
    // The three entries are the loop's counter, limit and step, copied into locals for the
    // duration of the loop.
    const int64_t limit = l[1], step = l[2];
    int64_t i = l[0];
    // A copy whose address never escapes: what it keeps can live in registers.
    Store body = store;
    for (;;) {
        // The step comes before the test because the iteration for the counter's present value is
        // already done. From counter 1, limit 3 and step 1 the store runs for 2 and 3, then 4 ends
        // the loop, with the control variable left at 3.
        i += step;
        if (i > limit) break;
        control->i = static_cast<int32_t>(i);
        CurrentLine = line;
        int requests = StopRequests();
        // One stop request ends an ordinary run, while in a simulation it takes two.
        if (requests > 0 && requests >= (InSimulation() ? 2 : 1)) [[unlikely]] {
            StackTop = sp;
            RuntimeErrorText(RUN_INTERRUPTED, "Run interrupted");
        }
        body();
    }
    // The counter goes back only when the loop ends normally, and holds the first value past the
    // limit.
    l[0] = i;
}

// v as a double in a register, which no compiler may fuse with the operation
// that consumes it (a multiply-add would skip the product's rounding).
inline double rounded(double v)
{
#if defined(__x86_64__)
    // The empty assembly claims to read and change v, so the compiler has to produce the rounded
    // product at this point and cannot look through it.
    asm("" : "+x"(v));
#else
    volatile double held = v;
    v = held;
#endif
    return v;
}

// Whether a call of f needs none of ExecuteBody's fix-ups of an array or structure result.
// A worksheet has no result: it needs none either.
inline bool plainResult(const Symbol* f)
{
    // In these cases the value in the frame's first slot is already the finished result. Other
    // forms, such as arrays and structures, must go through ExecuteBody.
    return !f->type || f->type->form == FormBasic || f->type->form == FormVoid;
}

// ---- calls of built-ins and methods from instructions

[[noreturn, gnu::cold]] void resultMismatch(const Symbol* f)
{
    InstructionsInternalError("the result of %s is not of the type its call was translated for", f->name);
}

// The body whose call's arguments are being read, for the length of the call.
class ArgumentScope {
public:
    // Saves the previous body rather than assuming null, because an argument may itself contain a
    // call of a built-in; when that inner call ends, the outer one must find its own body again.
    // Copying is disabled so that the restoration happens once.
    explicit ArgumentScope(const CompiledBody* body) : saved_(ArgumentBody) { ArgumentBody = body; }
    ~ArgumentScope() { ArgumentBody = saved_; }
    ArgumentScope(const ArgumentScope&) = delete;
    ArgumentScope& operator=(const ArgumentScope&) = delete;

private:
    const CompiledBody* saved_;
};

// call.builtin: the routine entered as the token path enters it, on the "(".
__attribute__((noinline)) TypeRecord* callBuiltin(const CompiledBody* body, const Instruction& in)
{
    // The scope must be set before the routine starts, as the routine asks for its arguments
    // through ArgumentBody while it runs.
    ArgumentScope scope(body);
    JumpTo(in.code);
    TypeRecord* t = CallBuiltin(in.f);
    // The instructions after the call were chosen for the type in in.u, so a different type would
    // make them misread the slot; the process is ended instead. A null in.u means no type was
    // assumed, and the result's type is found at run time.
    if (in.u && t != in.u) [[unlikely]]
        resultMismatch(in.f);
    return t;
}

// call.method: the member's address is on the top.
__attribute__((noinline)) TypeRecord* callMethod(const CompiledBody* body, const Instruction& in)
{
    ArgumentScope scope(body);
    JumpTo(in.code);
    // Bit 0 of in.a is passed on as a flag and bit 1 selects the mode: a value of 2 gives false
    // and MODE_VALUE, a value of 1 gives true and MODE_ADDRESS.
    TypeRecord* t = RunMethod(in.f, (in.a & 1) != 0, (in.a & 2) ? MODE_VALUE : MODE_ADDRESS);
    if (in.u && t != in.u) [[unlikely]]
        resultMismatch(in.f);
    return t;
}

}  // namespace

// Runs f in the frame at FrameBase if it has a translated body and a plain result. On false
// nothing has been touched, and the caller can still run f another way.
bool EnterTranslated(Symbol* f)
{
    CompiledBody* body = translatedBody(f);
    if (!body || !plainResult(f)) return false;
    runTranslated(body, f, FrameBase);
    return true;
}

// Makes the same test as EnterTranslated but runs nothing. A caller that means to lend arguments
// has to ask here first, since the lending entry does not fall back.
bool HasTranslatedEntry(const Symbol* f)
{
    return translatedBody(f) && plainResult(f);
}

// Passes the lent symbols on as the ones ReleaseFrame is told to keep. With the arguments already
// lent there is no other way to run the call, so a function without a translated entry ends the
// process.
void EnterTranslatedLending(Symbol* f, const Symbol* lent, const Symbol* alsoLent)
{
    CompiledBody* body = translatedBody(f);
    if (!body || !plainResult(f)) [[unlikely]]
        InstructionsInternalError("a lent argument for %s, which has no translated entry", f->name);
    runTranslated(body, f, FrameBase, lent, alsoLent);
}

// Set by ArgumentScope during a call of a built-in or method; null means that no instruction is
// waiting for arguments.
const CompiledBody* ArgumentBody = nullptr;

// An expression with nothing in it (an argument left out) pushes a 0 without any descent.
static bool startsOperand(int32_t token)
{
    switch (token) {
        case TOKEN_IDENTIFIER:
        case TOKEN_NUMBER:
        case TOKEN_CHARS:
        case TOKEN_LEFT_PAREN:
        case TOKEN_LEFT_BRACKET:
        case TOKEN_NOT:
        case TOKEN_PLUS:
        case TOKEN_MINUS:
            return true;
        default:
            return false;
    }
}

// A function with parameters named alone where a method may take a function
// (at the identifier's symbol word): a routine that reads a value there gets
// the evaluator's missing argument, which no instruction needs to make.
static bool functionNamedAlone(const Word* symbolWord)
{
    // The first word names the symbol and the second is the token after it. Only a comma or right
    // parenthesis there shows that the name stands alone; anything else, such as a left
    // parenthesis, makes it part of a larger expression.
    const Symbol* s = SymbolAt(symbolWord[0]);
    return s && s->kind.form == Function && s->kind.functionId == BUILTIN_USER && s->kind.params.first &&
           (symbolWord[1] == TOKEN_COMMA || symbolWord[1] == TOKEN_RIGHT_PAREN);
}

static int32_t argumentRangeAt(const CompiledBody* body, const Word* start)
{
    if (!body) return -1;
    const Word* code = body->owner->kind.code;
    // Worked out on unsigned addresses because start may lie in some other code array. A start
    // before this body's code wraps to a huge index, and the bound below then rejects it like one
    // past the end.
    uintptr_t at = (reinterpret_cast<uintptr_t>(start) - reinterpret_cast<uintptr_t>(code)) / sizeof(Word);
    return at < body->argumentAt.size() ? body->argumentAt[at] : -1;
}

// Runs the instructions of the argument at the current token, leaves its value on the stack and
// returns its type. Null means that there are none and nothing was consumed, so the caller must
// evaluate the tokens itself.
TypeRecord* EvaluateTranslatedArgument()
{
    const CompiledBody* body = ArgumentBody;
    // CodePosition is already one past the current token, so the argument begins one word earlier.
    int32_t k = argumentRangeAt(body, CodePosition - 1);
    if (k < 0) {
        if (InstructionsOnly && startsOperand(RunToken) && !functionNamedAlone(CodePosition))
            ReportTokenCode("an argument", CodePosition - 1);
        return nullptr;
    }
    const Word* code = body->owner->kind.code;
    // The table gives the index of the range's last instruction, which describes the range: b is
    // the index of its first instruction and c the code offset at which tokens are read on
    // afterwards.
    const Instruction& end = body->code[static_cast<size_t>(k)];
    TypeRecord* t = nullptr;
    // This is a fresh activation with its own registers, so index, loop and held values of the
    // interrupted body are not disturbed. The type comes back through t.
    RunInstructions(const_cast<CompiledBody*>(body), body->code.data() + end.b, &t);
    JumpTo(code + end.c);
    return t;
}

void InstructionsInternalError(const char* format, ...)
{
    // Pending program output is flushed first so that it is not lost: _Exit runs no exit handlers
    // and does not flush the streams.
    fflush(stdout);
    fputs("internal error: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fputc('\n', stderr);
    fflush(stderr);
    _Exit(INTERNAL_ERROR_STATUS);
}

bool InstructionsOnly = false;

void ReportTokenCode(const char* what, const Word* code)
{
    const Word* p = code;
    int line = CurrentLine;
    // A statement marker is followed by its line number, which is more exact here than
    // CurrentLine; the token to be named comes after both words.
    if (*p == STATEMENT_MARKER) {
        line = p[1];
        p += 2;
    }
    const char* name = "?";
    if (*p == TOKEN_IDENTIFIER || *p == TOKEN_NUMBER || *p == TOKEN_CHARS) {
        const Symbol* s = SymbolAt(p[1]);
        if (s && s->name) name = s->name;
    } else if (*p >= 0 && *p < TOKEN_COUNT) {
        name = TokenNames[*p];
    }
    InstructionsInternalError("%s runs as token code, line %d, at %s", what, line, name);
}

// Must run before the first body is translated: the switch is consulted only in InstructionsOf,
// and bodies already in the table would still be found by EnterTranslated.
void ChooseExecutionPath()
{
    const char* reference = getenv("TOLVANE_REFERENCE");
    // Unset, empty or starting with 0 all count as no. The second variable has effect only while
    // instructions are on, so setting both to 1 gives the token path with InstructionsOnly false.
    instructionsOn = !(reference && *reference && *reference != '0');
    const char* only = getenv("TOLVANE_INSTRUCTIONS_ONLY");
    InstructionsOnly = instructionsOn && only && *only && *only != '0';
}

// Every CompiledBody pointer handed out earlier becomes invalid, so no translated body may be
// running. A later InstructionsOf translates afresh.
void ReleaseInstructions()
{
    for (CompiledBody* b : bodies) delete b;
    bodies.clear();
}

CompiledBody* InstructionsOf(Symbol* f)
{
    if (!instructionsOn) return nullptr;
    size_t k = static_cast<size_t>(f->handle);
    if (k >= bodies.size()) bodies.resize(k + 1, nullptr);
    CompiledBody*& b = bodies[k];
    // Translation and specialisation happen once per function. A body that came out empty stays in
    // the table, so the attempt is not repeated, and callers see null for it each time.
    if (!b) {
        b = TranslateBody(f);
        SpecialiseBody(b);
    }
    return b->code.empty() ? nullptr : b;
}

// Runs from start, or from the first instruction when start is null, until a return, an end or the
// end of an argument. result is written only by the last of these, so it must be given whenever
// start leads into an argument's range.
void RunInstructions(CompiledBody* body, const Instruction* start, TypeRecord** result)
{
    Symbol* owner = body->owner;
    const Instruction* code = body->code.data();
    const Instruction* pc = start ? start : code;
    double arguments[3] = {0.0, 0.0, 0.0};  // the special functions' held arguments
    TypeRecord* dynamic = TypeVoid;         // the type of the last token expression
    // Registers: on the machine stack, or for a body that needs more, from the heap.
    int32_t localIndex[LOCAL_INDEX_REGISTERS];     // each written before it is read
    TypeRecord* localTypes[LOCAL_TYPE_REGISTERS];  // the types of whole-array and dynamic results
    int64_t localLoops[3 * LOCAL_LOOP_REGISTERS];
    int32_t* index = localIndex;
    TypeRecord** types = localTypes;
    int64_t* loops = localLoops;
    std::unique_ptr<SpilledRegisters> spilled;
    // When set, at least one register set is too small; spilled then owns the larger storage until
    // this activation returns.
    if (body->spills) [[unlikely]]
        spilled = spillRegisters(body, &index, &types, &loops);
    void* target = nullptr;
    double held = 0.0;     // pow's first argument
    int32_t selector = 0;  // a case statement's
    // The stack top lives here while the loop runs: StackTop is written back
    // (SYNC) before anything outside the loop may read it, and read again
    // (RELOAD) after anything that may move it.
    Slot* sp = StackTop;
    // The body's own frame: calls and token code put FrameBase back before they return.
    Slot* const fp = FrameBase;
#define SYNC() (StackTop = sp)
#define RELOAD() (sp = StackTop)
    // Threaded dispatch: each instruction jumps to the next one's handler
    // itself, so that the branch predictor sees one jump per handler.
    static void* const handlers[OP_COUNT] = {
#define TOLVANE_HANDLER(op, name) &&L_OP_##op,
        TOLVANE_INSTRUCTIONS(TOLVANE_HANDLER)
#undef TOLVANE_HANDLER
    };
    const Instruction* in;
// pc is advanced before the handler runs, so a handler branches simply by assigning pc, and in
// still points at the instruction being executed.
#define NEXT()                  \
    do {                        \
        in = pc++;              \
        goto* handlers[in->op]; \
    } while (0)
    NEXT();
    {
        {
        L_OP_LINE : {
            CurrentLine = in->a;
            // Stop requests are taken between statements, as on the token path.
            int requests = StopRequests();
            // The same threshold as in storeLoop: two requests in a simulation, one otherwise.
            if (requests > 0 && requests >= (InSimulation() ? 2 : 1)) [[unlikely]] {
                SYNC();
                RuntimeErrorText(RUN_INTERRUPTED, "Run interrupted");
            }
            NEXT();
        }
        L_OP_PUSH:
            *push(sp) = valueOf(in->x);
            NEXT();
        // The value is computed before the push, so a zero divisor is reported ahead of a full
        // stack.
        L_OP_PUSH_BINARY : {
            Slot v = binary(*in, sp);
            *push(sp) = v;
            NEXT();
        }
        L_OP_PUSH_ELEMENT : {
            Slot k = valueOf(in->y);
            // A float index is truncated to an int before it is checked.
            int32_t i = intOf(k, in->y.kind);
            Handle* cell = slotOf(in->x)->cell;
            ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
            if (!block || i < 1 || i > block->rows || block->cols < 1) [[unlikely]] {
                SYNC();
                outOfRange(i, 1, false, block);
            }
            const char* at =
                ArrayData(block) + static_cast<int64_t>(i - 1) * block->cols * block->elementSize;
            Slot* v = push(sp);
            if (in->b == KIND_FLOAT)
                v->d = LoadFloat(at);
            else
                v->i = LoadInt(at);
            NEXT();
        }
        L_OP_PUSH_CELL:
            push(sp)->p = slotOf(in->x)->p;
            NEXT();
        L_OP_PUSH_ADDRESS : {
            Slot* s = slotOf(in->x);
            // When in->b is set the slot already holds an address, and that address is passed on;
            // otherwise the address of the slot itself is pushed.
            push(sp)->p = in->b ? s->p : s;
            NEXT();
        }
        // Moves an evaluated index from the stack into a register, which brings the array's cell
        // back to the top, where the indexing instruction expects it.
        L_OP_INDEX_VALUE:
            SYNC();
            index[in->a] = TopAsInt(in->t ? in->t : dynamic);
            --sp;
            NEXT();
        L_OP_INDEX : {
            // The first index comes from the operand when in->a is set, otherwise from register 0;
            // a second one is always in register 1. The element's address then replaces the cell
            // on the top.
            int32_t i = in->a ? intOf(valueOf(in->x), in->x.kind) : index[0];
            int32_t j = in->b ? index[1] : 1;
            sp->p = elementAt(sp->cell, i, j, in->b != 0, sp);
            NEXT();
        }
        L_OP_LOAD:
            load(sp, in->b);
            NEXT();
        L_OP_TO_FLOAT : {
            // in->a counts down from the top: 0 converts the top itself, and 1 the left operand
            // after the right one has been pushed.
            Slot* s = sp - in->a;
            s->d = s->i;
            NEXT();
        }
        L_OP_TRUNCATE:
            sp->i = TruncateToInt(sp->d);
            NEXT();
        L_OP_ADD_I:
            // The left operand lies below the right one, and the result takes the left one's
            // place. Subtraction and division depend on this order.
            sp[-1].i = WrapAdd(sp[-1].i, sp->i);
            --sp;
            NEXT();
        L_OP_SUB_I:
            sp[-1].i = WrapSubtract(sp[-1].i, sp->i);
            --sp;
            NEXT();
        L_OP_MUL_I:
            sp[-1].i = WrapMultiply(sp[-1].i, sp->i);
            --sp;
            NEXT();
        L_OP_ADD_F:
            sp[-1].d += sp->d;
            --sp;
            NEXT();
        L_OP_SUB_F:
            sp[-1].d -= sp->d;
            --sp;
            NEXT();
        L_OP_MUL_F:
            sp[-1].d *= sp->d;
            --sp;
            NEXT();
        L_OP_DIV_F:
            // Both operands are still on the stack when the error is raised, and the dividend is
            // what gets reported.
            if (sp->d == 0.0) [[unlikely]] {
                SYNC();
                divisionByZero(sp[-1].d);
            }
            sp[-1].d /= sp->d;
            --sp;
            NEXT();
        L_OP_COMPARE_I : {
            bool r = compare(in->a, sp[-1].i, sp->i);
            --sp;
            sp->i = r ? 1 : 0;
            NEXT();
        }
        L_OP_COMPARE_F : {
            bool r = compare(in->a, sp[-1].d, sp->d);
            --sp;
            sp->i = r ? 1 : 0;
            NEXT();
        }
        L_OP_AND:
            // Both sides are already on the stack, so neither is skipped; any nonzero value counts
            // as true and the result is exactly 0 or 1.
            sp[-1].i = (sp[-1].i != 0 && sp->i != 0) ? 1 : 0;
            --sp;
            NEXT();
        L_OP_OR:
            sp[-1].i = (sp[-1].i != 0 || sp->i != 0) ? 1 : 0;
            --sp;
            NEXT();
        L_OP_NEGATE_I:
            sp->i = WrapSubtract(0, sp->i);
            NEXT();
        L_OP_NEGATE_F:
            sp->d = -sp->d;
            NEXT();
        L_OP_NOT_I:
            // Computed as 1 minus the value, not as a test for zero: 0 gives 1 and 1 gives 0, but
            // 5 gives -4.
            sp->i = WrapSubtract(1, sp->i);
            NEXT();
        L_OP_NOT_F:
            sp->d = 1.0 - sp->d;
            NEXT();
        L_OP_TOKEN_EXPRESSION:
            if (InstructionsOnly) [[unlikely]]
                ReportTokenCode("an expression", in->code);
            SYNC();
            JumpTo(in->code);
            // The type found is kept in dynamic, where later instructions with a null static type
            // look for it.
            dynamic = EvaluateRelation();
            RELOAD();
            NEXT();
        L_OP_TOKEN_STATEMENT:
            if (InstructionsOnly) [[unlikely]]
                ReportTokenCode("a statement", in->code);
            SYNC();
            JumpTo(in->code);
            ExecuteStatement();
            RELOAD();
            // The statement reports how it ended through RunToken. A return ends this activation,
            // a break continues at in->a, and anything else goes on with the next instruction.
            if (RunToken == TOKEN_RETURN) {
                if (CodePosition < owner->kind.code + owner->kind.codeLength) ExecuteReturn(owner);
                return;
            }
            if (RunToken == TOKEN_BREAK) pc = code + in->a;
            NEXT();
        L_OP_STORE:
            *slotOf(in->x) = *sp;
            --sp;
            NEXT();
        L_OP_STORE_CONVERT : {
            Slot* s = slotOf(in->x);
            if (in->x.kind == KIND_FLOAT)
                StoreFloat(s, floatOf(*sp, in->b));
            else
                StoreInt(s, intOf(*sp, in->b));
            --sp;
            NEXT();
        }
        L_OP_STORE_GENERIC : {
            TypeRecord* v = in->t ? in->t : dynamic;
            Slot* s = slotOf(in->x);
            SYNC();
            // Equal types need only a copy of the slot; different ones go through StoreValue to be
            // converted. The value is popped after the store because the store reads it from the
            // top.
            if (v == in->u)
                *s = *StackTop;
            else
                StoreValue(s, in->u, v);
            PopValue(v);
            RELOAD();
            NEXT();
        }
        L_OP_TARGET:
            // The address is taken off the stack so that the value evaluated next can stand on the
            // top; STORE_TARGET uses it later.
            target = sp->p;
            --sp;
            NEXT();
        L_OP_STORE_TARGET : {
            TypeRecord* v = in->t ? in->t : dynamic;
            SYNC();
            StoreValue(target, in->u, v);
            PopValue(v);
            RELOAD();
            NEXT();
        }
        L_OP_DEFER_BEGIN:
            SYNC();
            BeginDeferredFrees();
            RELOAD();
            NEXT();
        L_OP_DEFER_END:
            SYNC();
            EndDeferredFrees();
            RELOAD();
            NEXT();
        L_OP_POP_VALUE:
            SYNC();
            PopValue(in->t ? in->t : dynamic);
            RELOAD();
            NEXT();
        L_OP_JUMP:
            pc = code + in->a;
            NEXT();
        L_OP_JUMP_FALSE : {
            bool c = sp->i != 0;
            --sp;
            if (!c) pc = code + in->a;
            NEXT();
        }
        L_OP_BREAK:
            pc = code + in->a;
            NEXT();
        L_OP_RETURN : {
            TypeRecord* v = in->t ? in->t : dynamic;
            SYNC();
            // FrameBase itself is the result slot, the one that runTranslated turns into the
            // caller's stack top.
            if (v == in->u)
                *FrameBase = *StackTop;
            else
                StoreValue(FrameBase, in->u, v);
            PopValue(v);
            return;
        }
        L_OP_CALL_BEGIN:
            SYNC();
            // The linkage is laid down before any argument is pushed, so the arguments land
            // directly above it, where the callee expects its parameters.
            MakeLinkage(ScopeLevel, in->f->level + 1);
            RELOAD();
            NEXT();
        L_OP_BIND:
            SYNC();
            BindValueParameter(in->u, in->t ? in->t : dynamic);
            RELOAD();
            NEXT();
        L_OP_CALL : {
            int callerLevel = ScopeLevel;
            Symbol* f = in->f;
            // The linkage takes four slots, the result's included, and in->a slots of arguments
            // follow. With 2 of them the top is frame + 5, and 5 - 2 - 3 gives the frame's start.
            Slot* frame = sp - in->a - 3;
            SYNC();
            ScopeLevel = f->level + 1;
            FrameBase = frame;
            frame[FRAME_RETURN_ADDRESS].code = CodePosition;
            ExecuteBody(f);
            RELOAD();
            // ScopeLevel is not kept by the frame's release, so the caller's value is held in a
            // local and put back here.
            ScopeLevel = callerLevel;
            NEXT();
        }
        L_OP_STORE_REFERENCE : {
            TypeRecord* v = in->t ? in->t : dynamic;
            SYNC();
            // The variable's slot holds the address of the real target, and the store goes through
            // that address.
            StoreValue(slotOf(in->x)->p, in->u, v);
            PopValue(v);
            RELOAD();
            NEXT();
        }
        L_OP_STACK_CHECK:
            // Pushes and drops at once, which leaves just the overflow check. It stands where the
            // token path would need a slot and the instructions do not.
            push(sp);
            --sp;
            NEXT();
        L_OP_FOR_BOUND : {
            TypeRecord* t = in->t ? in->t : dynamic;
            SYNC();
            // in->a is a direct entry number here, whereas FOR_TEST and FOR_STEP multiply a loop
            // number by 3. The limit of loop 2 is therefore entry 7.
            loops[in->a] = TopAsInt(t);
            PopValue(t);
            RELOAD();
            NEXT();
        }
        L_OP_FOR_TEST : {
            int64_t* l = loops + 3 * in->a;
            // The counter is kept in 64 bits: with a limit of 2147483647 and step 1 it reaches
            // 2147483648 and the loop ends, where an int would wrap. It is also separate from the
            // control variable, so assignments in the body do not change the number of iterations.
            int64_t i = l[0], limit = l[1], step = l[2];
            if ((step >= 0 && i <= limit) || (step < 0 && i >= limit)) {
                StoreInt(slotOf(in->x), static_cast<int32_t>(i));
            } else {
                // No iteration at all, as for 5 to 1 with step 1; the control variable is then
                // left unwritten.
                pc = code + in->c;
            }
            NEXT();
        }
        L_OP_FOR_STEP : {
            int64_t* l = loops + 3 * in->a;
            int64_t i = l[0] += l[2], limit = l[1], step = l[2];
            if ((step >= 0 && i <= limit) || (step < 0 && i >= limit)) {
                StoreInt(slotOf(in->x), static_cast<int32_t>(i));
                // c leads back to the body and b out of the loop. On leaving, the control variable
                // keeps the value of the last iteration.
                pc = code + in->c;
            } else {
                pc = code + in->b;
            }
            NEXT();
        }
        L_OP_STORE_BINARY : {
            // The token path pushes the value and pops it into the variable.
            Slot v = binary(*in, sp);
            if (sp + 1 >= StackLimit) [[unlikely]] {
                SYNC();
                RuntimeError(RUNTIME_STACK_OVERFLOW);
            }
            *slotOf(in->z) = v;
            NEXT();
        }
        L_OP_HOLD_FLOAT : {
            TypeRecord* t = in->t ? in->t : dynamic;
            SYNC();
            // The first argument waits here while the second is evaluated on the stack; ELEMENTARY
            // reads it for pow alone.
            held = TopAsFloat(t);
            PopValue(t);
            RELOAD();
            NEXT();
        }
        L_OP_ELEMENTARY : {
            // The token path pops the argument and pushes the result into the same slot.
            SYNC();
            double x = TopAsFloat(in->t ? in->t : dynamic);
            StackTop->d =
                in->a == BUILTIN_POW ? ElementaryFunction(in->a, held, x) : ElementaryFunction(in->a, x, 0.0);
            ClearTopOwned();
            RELOAD();
            NEXT();
        }
        L_OP_PUSH_MEMBER : {
            // The member's address is formed before the push and then overwritten by the member's
            // value in the same slot.
            const char* p = slotOf(in->x)->block + in->a;
            Slot* v = push(sp);
            v->p = const_cast<char*>(p);
            load(v, in->b);
            NEXT();
        }
        L_OP_MEMBER_TARGET:
            // The push is there for its overflow check; the slot is given up at once and only
            // target is used afterwards.
            target = push(sp)->block = slotOf(in->x)->block + in->a;
            --sp;
            NEXT();
        L_OP_STORE_ARITHMETIC : {
            Slot r = sp[-1];
            // in->a names the arithmetic opcode that was joined with the store. Any value not
            // listed is taken as integer multiplication.
            switch (in->a) {
                case OP_ADD_F:
                    r.d += sp->d;
                    break;
                case OP_SUB_F:
                    r.d -= sp->d;
                    break;
                case OP_MUL_F:
                    r.d *= sp->d;
                    break;
                case OP_ADD_I:
                    r.i = WrapAdd(r.i, sp->i);
                    break;
                case OP_SUB_I:
                    r.i = WrapSubtract(r.i, sp->i);
                    break;
                default:
                    r.i = WrapMultiply(r.i, sp->i);
                    break;
            }
            sp -= 2;
            *slotOf(in->x) = r;
            NEXT();
        }
        L_OP_PUSH_CHARS : {
            Symbol* literal = in->f;
            Slot* v = push(sp);
            if (literal->type == TypeChar) {
                // Clearing the whole double first leaves no stale bytes beside the single
                // character.
                v->d = 0.0;
                v->c = literal->kind.value.c;
            } else {
                // Points at the cell inside the literal's symbol. The push left the owned flag
                // clear, so the stack does not claim the text.
                v->p = &literal->kind.value.cell;
            }
            NEXT();
        }
        L_OP_MEMBER:
            sp->block += in->a;
            NEXT();
        L_OP_INDEX_HOLD:
            index[in->a] = intOf(valueOf(in->x), in->x.kind);
            NEXT();
        L_OP_INDEX_ANY : {
            int32_t i = in->a & 1 ? intOf(valueOf(in->x), in->x.kind) : index[in->c];
            // Bit 1 takes the first index from the operand, bit 2 means there is a second index,
            // and bit 4 means too many were given. With a value of 3 the first comes from the
            // operand and the second from register c + 1.
            bool two = in->a & 2, extra = in->a & 4;
            int32_t j = two ? index[in->c + 1] : 1;
            Handle* cell = sp->cell;
            if (IsStringType(in->t)) {
                char* text = cell && *cell ? CellString(cell) : nullptr;
                // A missing or empty string has length 0, so every index into it is out of range.
                // A string accepts a second index only if it is 1.
                int32_t length = text ? static_cast<int32_t>(strlen(text)) : 0;
                if (extra || i < 1 || i > length || j != 1) [[unlikely]] {
                    SYNC();
                    ReportStringIndexOutOfRange(i, length);
                }
                sp->p = text + (i - 1);
                NEXT();
            }
            ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
            if (extra || !block || i < 1 || i > block->rows || j < 1 || j > block->cols) [[unlikely]] {
                SYNC();
                // Too many indices are reported first, ahead of any complaint about their values.
                if (extra) ReportTooManyIndices();
                outOfRange(i, j, two, block);
            }
            sp->p =
                ArrayData(block) + (static_cast<int64_t>(i - 1) * block->cols + (j - 1)) * block->elementSize;
            NEXT();
        }
        L_OP_LOAD_VALUE : {
            const TypeRecord* t = in->u;
            void* p = sp->p;
            if (t == TypeFloat) {
                sp->d = LoadFloat(p);
            } else if (t == TypeChar) {
                // The character is read before the slot is cleared, because the slot still holds
                // the address it is read through.
                char c = *static_cast<char*>(p);
                sp->d = 0.0;
                sp->c = c;
            } else if (t->form == FormBasic) {
                sp->i = LoadInt(p);
            } else {
                sp->d = 0.0;  // a call that yields nothing reads as 0
            }
            NEXT();
        }
        L_OP_CHAR_TO_FLOAT : {
            Slot* s = sp - in->a;
            // The cast fixes the sign whatever plain char is on the platform: byte 233 becomes
            // -23.
            s->d = static_cast<signed char>(s->c);
            NEXT();
        }
        L_OP_COMPARE_ANY:
            SYNC();
            CompareTopValues(in->a, typeIn(in->t, in->b, types), typeIn(in->u, in->c, types));
            RELOAD();
            NEXT();
        L_OP_ARRAY_SUM:
            SYNC();
            // For the whole-array and generic operations x.slot is not a variable but the number
            // of the type register that receives the result's type. Operand types are read before
            // it is written, so the same register may serve for both.
            types[in->x.slot] =
                ArraySumOrDifference(in->a, typeIn(in->t, in->b, types), typeIn(in->u, in->c, types));
            RELOAD();
            NEXT();
        L_OP_ARRAY_NEGATE:
            SYNC();
            types[in->x.slot] = ArrayNegate(typeIn(in->t, in->b, types));
            RELOAD();
            NEXT();
        L_OP_ARRAY_MULTIPLY:
            SYNC();
            types[in->x.slot] = ArrayMultiply(typeIn(in->t, in->b, types), typeIn(in->u, in->c, types));
            RELOAD();
            NEXT();
        L_OP_ARRAY_DIVIDE:
            SYNC();
            types[in->x.slot] = ArrayDivide(typeIn(in->t, in->b, types), typeIn(in->u, in->c, types));
            RELOAD();
            NEXT();
        L_OP_LITERAL_ELEMENT:
            // The token path drops the value and takes 0.0 in its place, to report it at the end.
            SYNC();
            PopValue(typeIn(in->t, in->b, types));
            PushFloat(0.0);
            RELOAD();
            NEXT();
        L_OP_ARRAY_LITERAL : {
            // Here x.slot carries flag bits about the literal gathered during translation.
            int flags = in->x.slot;
            SYNC();
            FinishArrayLiteral(in->a, in->b, flags & LITERAL_FLOAT, flags & LITERAL_INVALID,
                               flags & LITERAL_RAGGED, flags & LITERAL_EMPTY);
            RELOAD();
            NEXT();
        }
        L_OP_DYNAMIC_TYPE:
            // The counterpart of HOLD_TYPE: a type kept in a register becomes the current dynamic
            // type again.
            dynamic = types[in->a];
            NEXT();
        L_OP_CASE : {
            TypeRecord* t = in->t ? in->t : dynamic;
            SYNC();
            selector = TopAsInt(t);
            PopValue(t);
            RELOAD();
            NEXT();
        }
        L_OP_CASE_ARM:
            // Each arm tests the kept selector and jumps on a match; otherwise control falls
            // through to the next arm's instruction.
            if (selector == in->a) pc = code + in->c;
            NEXT();
        L_OP_RETURN_PREPARE:
            // Anything that is not an array is made as a structure, so this must not be issued for
            // a basic or void result.
            if (in->u->form == FormArray)
                FrameBase->cell = NewCell();
            else
                FrameBase->block = NewStruct(in->u);
            NEXT();
        L_OP_RETURN_VALUE : {
            TypeRecord* v = in->t ? in->t : dynamic;
            TypeRecord* t = in->u;
            SYNC();
            // Array and structure results are stored into the storage that RETURN_PREPARE put in
            // the first slot; a basic one goes into the slot itself. For a void function nothing
            // is stored, but the value is still popped.
            void* into = t->form == FormArray    ? static_cast<void*>(FrameBase->cell)
                         : t->form == FormStruct ? static_cast<void*>(FrameBase->block)
                                                 : static_cast<void*>(FrameBase);
            if (t->form != FormVoid) StoreValue(into, t, v);
            PopValue(v);
            return;
        }
        L_OP_EXPORT_FIELD : {
            char* base = slotOf(in->x)->block;
            // A null structure pointer has no field to fill, so the instruction does nothing.
            if (base) {
                SYNC();
                CopyIntoExportField(base + in->a, in->u, in->f);
                RELOAD();
            }
            NEXT();
        }
        L_OP_HOLD_TYPE:
            // The next token expression or call would overwrite dynamic, so the type is saved
            // while the other operand is evaluated.
            types[in->a] = dynamic;
            NEXT();
        L_OP_COMBINE_ANY:
            SYNC();
            types[in->x.slot] =
                CombineTopValues(in->a, typeIn(in->t, in->b, types), typeIn(in->u, in->c, types));
            RELOAD();
            NEXT();
        L_OP_NEGATE_ANY:
            SYNC();
            types[in->x.slot] = NegateTopValue(typeIn(in->t, in->b, types));
            RELOAD();
            NEXT();
        L_OP_NOT_ANY:
            SYNC();
            types[in->x.slot] = NotTopValue(typeIn(in->t, in->b, types));
            RELOAD();
            NEXT();
        L_OP_UNIMPLEMENTED:
            SYNC();
            // No jump follows, so control must not come back from this error; otherwise it would
            // run on into the next handler.
            RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
        L_OP_UNBRACKETED_NEW:
            SYNC();
            RuntimeErrorWithMessage(FW_MISSING_LEFT_BRACKET);
        L_OP_CALL_BUILTIN:
            SYNC();
            dynamic = callBuiltin(body, *in);
            RELOAD();
            // The instructions of the arguments were run through EvaluateTranslatedArgument during
            // the call and must not be met again here; in->c is where the caller goes on.
            pc = code + in->c;
            NEXT();
        L_OP_CALL_METHOD:
            // The member's offset is added before the stack top is written back, since the method
            // expects the finished address there.
            sp->block += in->b;
            SYNC();
            dynamic = callMethod(body, *in);
            RELOAD();
            pc = code + in->c;
            NEXT();
        L_OP_ARGUMENT_END:
            SYNC();
            *result = in->t ? in->t : dynamic;
            return;
        L_OP_HOLD_ARGUMENT:
            // Arguments before the last are put aside here, with ints widened to double.
            arguments[in->a] = in->t == TypeFloat ? sp->d : sp->i;
            --sp;
            NEXT();
        L_OP_SPECIAL : {
            // As the token path: the last argument popped, the result pushed into its slot.
            if (in->b <= 3) {
                // The last argument is still on the stack and unused places are cleared of earlier
                // values. With in->b of 2, the held value is entry 0, the top becomes entry 1 and
                // entry 2 is set to 0.
                arguments[in->b - 1] = sp->d;
                for (int k = in->b; k < 3; ++k) arguments[k] = 0.0;
            }
            --sp;
            SYNC();
            double r = SpecialFunction(in->a, arguments);
            push(sp)->d = r;
            NEXT();
        }
        L_OP_PUSH_SOURCE : {
            // The push comes first, as the token path's empty argument's: an
            // overflow there draws nothing.
            Slot* v = push(sp);
            if (in->a == BUILTIN_JOB)
                v->i = CurrentJob();
            else
                v->d = RandomDraw();
            NEXT();
        }
        L_OP_END:
            // Leaves without storing a result; the stack top is written back so that the caller
            // can release the frame.
            SYNC();
            return;
#include "engine/RunForms.inc"
        }
    }
}
#undef NEXT
#undef SYNC
#undef RELOAD
