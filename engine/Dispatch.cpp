// The dispatch loop of the instruction form, and the per-invocation cache of
// translated bodies. Each instruction does what the token path does at the
// same step, with the same checks, messages and stack use.
#include <cstdlib>

#include "base/Errors.h"
#include "base/RunControl.h"
#include "engine/BuiltinCalls.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/Executor.h"
#include "engine/Instructions.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"

namespace {

bool instructionsOn = true;
std::vector<CompiledBody*> bodies;  // indexed by the function's handle

inline Slot* frameOut(int hops)
{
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
    if (o.hops < 0) {
        Slot s;
        if (o.kind == KIND_FLOAT)
            s.d = o.value.d;
        else
            s.i = o.value.i;
        return s;
    }
    Slot* s = slotOf(o);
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
    ReportIndexOutOfRange(i, j, two, block ? block->rows : 0, block ? block->cols : 0);
}

// "x op y" for two simple operands, as the token path's fused form computes it.
inline Slot binary(const Instruction& in)
{
    Slot a = valueOf(in.x), b = valueOf(in.y);
    Slot r = a;
    int op = in.a;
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
                if (y == 0.0) divisionByZero(x);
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
inline char* elementAt(Handle* cell, int32_t i, int32_t j, bool two)
{
    ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
    if (!block || i < 1 || i > block->rows || j < 1 || j > block->cols) outOfRange(i, j, two, block);
    return ArrayData(block) + (static_cast<int64_t>(i - 1) * block->cols + (j - 1)) * block->elementSize;
}

inline void load(Slot* s, int kind)
{
    void* p = s->p;
    if (kind == KIND_FLOAT)
        s->d = LoadFloat(p);
    else
        s->i = LoadInt(p);
}

}  // namespace

void ChooseExecutionPath()
{
    const char* reference = getenv("TOLVANE_REFERENCE");
    instructionsOn = !(reference && *reference && *reference != '0');
}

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
    if (!b) b = TranslateBody(f);
    return b->code.empty() ? nullptr : b;
}

void RunInstructions(CompiledBody* body)
{
    Symbol* owner = body->owner;
    const Instruction* code = body->code.data();
    const Instruction* pc = code;
    TypeRecord* dynamic = TypeVoid;  // the type of the last token expression
    int32_t index[2] = {0, 0};
    void* target = nullptr;
    double held = 0.0;  // pow's first argument
    int64_t loops[3 * 16];
    // Threaded dispatch: each instruction jumps to the next one's handler
    // itself, so that the branch predictor sees one jump per handler.
    static void* const handlers[OP_COUNT] = {
#define TOLVANE_HANDLER(op, name) &&L_OP_##op,
        TOLVANE_INSTRUCTIONS(TOLVANE_HANDLER)
#undef TOLVANE_HANDLER
    };
    const Instruction* in;
#define NEXT()                  \
    do {                        \
        in = pc++;              \
        goto* handlers[in->op]; \
    } while (0)
    NEXT();
    {
        {
        L_OP_LINE:
            CurrentLine = in->a;
            // Stop requests are taken between statements, as on the token path.
            if (int requests = StopRequests(); requests > 0 && requests >= (InSimulation() ? 2 : 1))
                [[unlikely]]
                RuntimeErrorText(RUN_INTERRUPTED, "Run interrupted");
            NEXT();
        L_OP_PUSH:
            *PushSlot() = valueOf(in->x);
            NEXT();
        L_OP_PUSH_BINARY:
            *PushSlot() = binary(*in);
            NEXT();
        L_OP_PUSH_ELEMENT : {
            Slot k = valueOf(in->y);
            int32_t i = intOf(k, in->y.kind);
            Handle* cell = slotOf(in->x)->cell;
            ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
            if (!block || i < 1 || i > block->rows || block->cols < 1) outOfRange(i, 1, false, block);
            const char* at =
                ArrayData(block) + static_cast<int64_t>(i - 1) * block->cols * block->elementSize;
            Slot* v = PushSlot();
            if (in->b == KIND_FLOAT)
                v->d = LoadFloat(at);
            else
                v->i = LoadInt(at);
            NEXT();
        }
        L_OP_PUSH_CELL:
            PushPointer(slotOf(in->x)->p);
            NEXT();
        L_OP_PUSH_ADDRESS : {
            Slot* s = slotOf(in->x);
            PushPointer(in->b ? s->p : s);
            NEXT();
        }
        L_OP_INDEX_VALUE:
            index[in->a] = TopAsInt(in->t ? in->t : dynamic);
            Pop();
            NEXT();
        L_OP_INDEX : {
            int32_t i = in->a ? intOf(valueOf(in->x), in->x.kind) : index[0];
            int32_t j = in->b ? index[1] : 1;
            StackTop->p = elementAt(StackTop->cell, i, j, in->b != 0);
            NEXT();
        }
        L_OP_LOAD:
            load(StackTop, in->b);
            NEXT();
        L_OP_TO_FLOAT : {
            Slot* s = StackTop - in->a;
            s->d = s->i;
            NEXT();
        }
        L_OP_TRUNCATE:
            StackTop->i = TruncateToInt(StackTop->d);
            NEXT();
        L_OP_ADD_I:
            StackTop[-1].i = WrapAdd(StackTop[-1].i, StackTop->i);
            Pop();
            NEXT();
        L_OP_SUB_I:
            StackTop[-1].i = WrapSubtract(StackTop[-1].i, StackTop->i);
            Pop();
            NEXT();
        L_OP_MUL_I:
            StackTop[-1].i = WrapMultiply(StackTop[-1].i, StackTop->i);
            Pop();
            NEXT();
        L_OP_ADD_F:
            StackTop[-1].d += StackTop->d;
            Pop();
            NEXT();
        L_OP_SUB_F:
            StackTop[-1].d -= StackTop->d;
            Pop();
            NEXT();
        L_OP_MUL_F:
            StackTop[-1].d *= StackTop->d;
            Pop();
            NEXT();
        L_OP_DIV_F:
            if (StackTop->d == 0.0) divisionByZero(StackTop[-1].d);
            StackTop[-1].d /= StackTop->d;
            Pop();
            NEXT();
        L_OP_COMPARE_I : {
            bool r = compare(in->a, StackTop[-1].i, StackTop->i);
            Pop();
            StackTop->i = r ? 1 : 0;
            NEXT();
        }
        L_OP_COMPARE_F : {
            bool r = compare(in->a, StackTop[-1].d, StackTop->d);
            Pop();
            StackTop->i = r ? 1 : 0;
            NEXT();
        }
        L_OP_AND:
            StackTop[-1].i = (StackTop[-1].i != 0 && StackTop->i != 0) ? 1 : 0;
            Pop();
            NEXT();
        L_OP_OR:
            StackTop[-1].i = (StackTop[-1].i != 0 || StackTop->i != 0) ? 1 : 0;
            Pop();
            NEXT();
        L_OP_NEGATE_I:
            StackTop->i = WrapSubtract(0, StackTop->i);
            NEXT();
        L_OP_NEGATE_F:
            StackTop->d = -StackTop->d;
            NEXT();
        L_OP_NOT_I:
            StackTop->i = WrapSubtract(1, StackTop->i);
            NEXT();
        L_OP_NOT_F:
            StackTop->d = 1.0 - StackTop->d;
            NEXT();
        L_OP_TOKEN_EXPRESSION:
            JumpTo(in->code);
            dynamic = EvaluateRelation();
            NEXT();
        L_OP_TOKEN_STATEMENT:
            JumpTo(in->code);
            ExecuteStatement();
            if (RunToken == TOKEN_RETURN) {
                if (CodePosition < owner->kind.code + owner->kind.codeLength) ExecuteReturn(owner);
                return;
            }
            if (RunToken == TOKEN_BREAK) pc = code + in->a;
            NEXT();
        L_OP_STORE:
            *slotOf(in->x) = *StackTop;
            Pop();
            NEXT();
        L_OP_STORE_CONVERT : {
            Slot* s = slotOf(in->x);
            if (in->x.kind == KIND_FLOAT)
                StoreFloat(s, floatOf(*StackTop, in->b));
            else
                StoreInt(s, intOf(*StackTop, in->b));
            Pop();
            NEXT();
        }
        L_OP_STORE_GENERIC : {
            TypeRecord* v = in->t ? in->t : dynamic;
            Slot* s = slotOf(in->x);
            if (v == in->u)
                *s = *StackTop;
            else
                StoreValue(s, in->u, v);
            PopValue(v);
            NEXT();
        }
        L_OP_TARGET:
            target = StackTop->p;
            Pop();
            NEXT();
        L_OP_STORE_TARGET : {
            TypeRecord* v = in->t ? in->t : dynamic;
            StoreValue(target, in->u, v);
            PopValue(v);
            NEXT();
        }
        L_OP_DEFER_BEGIN:
            BeginDeferredFrees();
            NEXT();
        L_OP_DEFER_END:
            EndDeferredFrees();
            NEXT();
        L_OP_POP_VALUE:
            PopValue(in->t ? in->t : dynamic);
            NEXT();
        L_OP_JUMP:
            pc = code + in->a;
            NEXT();
        L_OP_JUMP_FALSE : {
            bool c = StackTop->i != 0;
            Pop();
            if (!c) pc = code + in->a;
            NEXT();
        }
        L_OP_BREAK:
            pc = code + in->a;
            NEXT();
        L_OP_RETURN : {
            TypeRecord* v = in->t ? in->t : dynamic;
            if (v == in->u)
                *FrameBase = *StackTop;
            else
                StoreValue(FrameBase, in->u, v);
            PopValue(v);
            return;
        }
        L_OP_CALL_BEGIN:
            MakeLinkage(ScopeLevel, in->f->level + 1);
            NEXT();
        L_OP_BIND:
            BindValueParameter(in->u, in->t ? in->t : dynamic);
            NEXT();
        L_OP_CALL : {
            int callerLevel = ScopeLevel;
            Symbol* f = in->f;
            Slot* frame = StackTop - in->a - 3;
            ScopeLevel = f->level + 1;
            FrameBase = frame;
            frame[FRAME_RETURN_ADDRESS].code = CodePosition;
            ExecuteBody(f);
            ScopeLevel = callerLevel;
            NEXT();
        }
        L_OP_STORE_REFERENCE : {
            TypeRecord* v = in->t ? in->t : dynamic;
            StoreValue(slotOf(in->x)->p, in->u, v);
            PopValue(v);
            NEXT();
        }
        L_OP_STACK_CHECK:
            PushSlot();
            Pop();
            NEXT();
        L_OP_FOR_BOUND : {
            TypeRecord* t = in->t ? in->t : dynamic;
            loops[in->a] = TopAsInt(t);
            PopValue(t);
            NEXT();
        }
        L_OP_FOR_TEST : {
            int64_t* l = loops + 3 * in->a;
            int64_t i = l[0], limit = l[1], step = l[2];
            if ((step >= 0 && i <= limit) || (step < 0 && i >= limit)) {
                StoreInt(slotOf(in->x), static_cast<int32_t>(i));
            } else {
                pc = code + in->c;
            }
            NEXT();
        }
        L_OP_FOR_STEP : {
            int64_t* l = loops + 3 * in->a;
            int64_t i = l[0] += l[2], limit = l[1], step = l[2];
            if ((step >= 0 && i <= limit) || (step < 0 && i >= limit)) {
                StoreInt(slotOf(in->x), static_cast<int32_t>(i));
                pc = code + in->c;
            } else {
                pc = code + in->b;
            }
            NEXT();
        }
        L_OP_STORE_BINARY : {
            // The token path pushes the value and pops it into the variable.
            Slot v = binary(*in);
            if (StackTop + 1 >= StackLimit) RuntimeError(RUNTIME_STACK_OVERFLOW);
            *slotOf(in->z) = v;
            NEXT();
        }
        L_OP_HOLD_FLOAT : {
            TypeRecord* t = in->t ? in->t : dynamic;
            held = TopAsFloat(t);
            PopValue(t);
            NEXT();
        }
        L_OP_ELEMENTARY : {
            // The token path pops the argument and pushes the result into the same slot.
            double x = TopAsFloat(in->t ? in->t : dynamic);
            StackTop->d =
                in->a == BUILTIN_POW ? ElementaryFunction(in->a, held, x) : ElementaryFunction(in->a, x, 0.0);
            ClearTopOwned();
            NEXT();
        }
        L_OP_PUSH_MEMBER : {
            const char* p = slotOf(in->x)->block + in->a;
            Slot* v = PushSlot();
            v->p = const_cast<char*>(p);
            load(v, in->b);
            NEXT();
        }
        L_OP_MEMBER_TARGET:
            target = PushSlot()->block = slotOf(in->x)->block + in->a;
            Pop();
            NEXT();
        L_OP_STORE_ARITHMETIC : {
            Slot r = StackTop[-1];
            switch (in->a) {
                case OP_ADD_F:
                    r.d += StackTop->d;
                    break;
                case OP_SUB_F:
                    r.d -= StackTop->d;
                    break;
                case OP_MUL_F:
                    r.d *= StackTop->d;
                    break;
                case OP_ADD_I:
                    r.i = WrapAdd(r.i, StackTop->i);
                    break;
                case OP_SUB_I:
                    r.i = WrapSubtract(r.i, StackTop->i);
                    break;
                default:
                    r.i = WrapMultiply(r.i, StackTop->i);
                    break;
            }
            StackTop -= 2;
            *slotOf(in->x) = r;
            NEXT();
        }
        L_OP_END:
            return;
        }
    }
}
#undef NEXT
