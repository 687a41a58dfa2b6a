// The choice of run forms: after a body is translated, each instruction whose
// operands have a common shape (a scalar local of the running frame, a
// literal) is replaced in place by the form of it that reads them directly,
// and a few frequent sequences by one instruction that does the whole
// sequence. Indices never move, so jump targets stay; a fused form is chosen
// only where nothing jumps into the sequence it covers.
#include <vector>

#include "engine/Instructions.h"
#include "frontend/Builtins.h"
#include "frontend/Tokens.h"

namespace {

const int Generals[OP_COUNT] = {
#define TOLVANE_GENERAL_SELF(op, name) OP_##op,
    TOLVANE_INSTRUCTIONS(TOLVANE_GENERAL_SELF)
#undef TOLVANE_GENERAL_SELF
};

// A scalar local of the running frame read as it is: no hop, no reference.
bool local(const Operand& o, int kind)
{
    return o.hops == 0 && !o.indirect && o.kind == kind;
}
bool literal(const Operand& o, int kind)
{
    return o.hops < 0 && o.kind == kind;
}
// S or L, the second operand's shapes; 0 for S, 1 for L, -1 for neither.
int shape(const Operand& o, int kind)
{
    return local(o, kind) ? 0 : literal(o, kind) ? 1 : -1;
}

// A literal's eight bytes as the slot it is pushed into: an int's upper half zero.
void prepareLiteral(Operand* o)
{
    if (o->kind == KIND_FLOAT) return;
    int32_t v = o->value.i;
    o->value.d = 0.0;
    o->value.i = v;
}

// The run form of "x op y" of kind for operation op, in the family starting at add.i.ss, or -1.
int arithmetic(int addIntSS, int op, int kind, int yShape)
{
    int k;
    switch (op) {
        case TOKEN_PLUS:
            k = 0;
            break;
        case TOKEN_MINUS:
            k = 1;
            break;
        case TOKEN_TIMES:
            k = 2;
            break;
        case TOKEN_SLASH:
            k = 3;
            break;
        default:
            return -1;
    }
    if (kind == KIND_INT) {
        if (k == 3) return -1;
    } else {
        k += 3;
    }
    return addIntSS + 2 * k + yShape;
}

// The compare-and-branch form of relation op, or -1.
int branch(int op, int kind, int yShape)
{
    int k;
    switch (op) {
        case TOKEN_LESS:
            k = 0;
            break;
        case TOKEN_LESS_EQUAL:
            k = 1;
            break;
        case TOKEN_GREATER:
            k = 2;
            break;
        case TOKEN_GREATER_EQUAL:
            k = 3;
            break;
        case TOKEN_EQUAL:
            k = 4;
            break;
        case TOKEN_NOT_EQUAL:
            k = 5;
            break;
        default:
            return -1;
    }
    return (kind == KIND_INT ? OP_UNLESS_LT_I_SS : OP_UNLESS_LT_F_SS) + 2 * k + yShape;
}

// Every instruction index that some jump goes to.
std::vector<bool> jumpTargets(const std::vector<Instruction>& code)
{
    std::vector<bool> targeted(code.size() + 1, false);
    auto mark = [&](int k) {
        if (k >= 0 && static_cast<size_t>(k) < targeted.size()) targeted[static_cast<size_t>(k)] = true;
    };
    for (const Instruction& in : code) switch (in.op) {
            case OP_JUMP:
            case OP_JUMP_FALSE:
            case OP_BREAK:
            case OP_TOKEN_STATEMENT:
                mark(in.a);
                break;
            case OP_FOR_TEST:
            case OP_CASE_ARM:
            case OP_CALL_BUILTIN:
            case OP_CALL_METHOD:
                mark(in.c);
                break;
            case OP_ARGUMENT_END:  // its argument range starts at b
                mark(in.b);
                break;
            case OP_FOR_STEP:
                mark(in.b);
                mark(in.c);
                break;
            default:
                break;
        }
    return targeted;
}

class Specialiser {
public:
    explicit Specialiser(CompiledBody* body) : body_(body), code_(body->code), targeted_(jumpTargets(code_))
    {
    }

    void run()
    {
        for (size_t k = 0; k < code_.size(); ++k) choose(k);
    }

private:
    CompiledBody* body_;
    std::vector<Instruction>& code_;
    std::vector<bool> targeted_;

    // Whether instructions k + 1 .. k + n exist and none of them is a jump target.
    bool straight(size_t k, size_t n) const
    {
        if (k + n >= code_.size()) return false;
        for (size_t j = k + 1; j <= k + n; ++j)
            if (targeted_[j]) return false;
        return true;
    }
    int op(size_t k) const { return k < code_.size() ? code_[k].op : OP_END; }

    void choose(size_t k)
    {
        Instruction& in = code_[k];
        switch (in.op) {
            case OP_PUSH:
                if (in.x.hops == 0 && !in.x.indirect) {
                    in.op = OP_PUSH_LOCAL;
                    accumulation(k);
                } else if (in.x.hops < 0) {
                    prepareLiteral(&in.x);
                    in.op = OP_PUSH_LITERAL;
                }
                break;
            case OP_PUSH_ELEMENT:
                if (in.x.hops == 0) {
                    int s = shape(in.y, KIND_INT);
                    if (s >= 0) in.op = s == 0 ? OP_PUSH_ELEMENT_S : OP_PUSH_ELEMENT_L;
                }
                break;
            case OP_PUSH_CELL:
                elementOfTwo(k);
                break;
            case OP_PUSH_BINARY:
                pushBinary(k);
                break;
            case OP_STORE_BINARY: {
                if (!local(in.x, in.b) || in.z.hops != 0 || in.z.indirect) break;
                int s = shape(in.y, in.b);
                if (s < 0) break;
                int form = arithmetic(OP_STORE_ADD_I_SS, in.a, in.b, s);
                if (form >= 0) in.op = form;
                break;
            }
            case OP_MUL_F: {
                // s = s + a * b: the product and the sum stored, in one.
                const Instruction& next = code_[k + 1];
                if (straight(k, 1) && next.op == OP_STORE_ARITHMETIC && next.a == OP_ADD_F &&
                    next.x.hops == 0 && !next.x.indirect) {
                    in.x = next.x;
                    in.op = OP_STORE_MULADD_F;
                }
                break;
            }
            case OP_STORE_ARITHMETIC:
                if (in.x.hops != 0 || in.x.indirect) break;
                if (in.a == OP_ADD_F) in.op = OP_STORE_ARITH_ADD_F;
                if (in.a == OP_SUB_F) in.op = OP_STORE_ARITH_SUB_F;
                if (in.a == OP_MUL_F) in.op = OP_STORE_ARITH_MUL_F;
                if (in.a == OP_ADD_I) in.op = OP_STORE_ARITH_ADD_I;
                break;
            case OP_FOR_STEP:
                forStep(k);
                break;
            case OP_RETURN:
                if (in.t && in.t == in.u && (in.u == TypeInt || in.u == TypeFloat)) in.op = OP_RETURN_SCALAR;
                break;
            case OP_CALL_BEGIN:
                callBegin(k);
                break;
            case OP_CALL:
                if (in.f->type->form == FormBasic || in.f->type->form == FormVoid) in.op = OP_CALL_FAST;
                break;
            default:
                break;
        }
    }

    void pushBinary(size_t k)
    {
        Instruction& in = code_[k];
        if (!local(in.x, in.b)) return;
        int s = shape(in.y, in.b);
        if (s < 0) return;
        if (in.a >= TOKEN_NOT_EQUAL && in.a <= TOKEN_EQUAL) {
            // A condition: fused with the jump that pops it.
            if (op(k + 1) != OP_JUMP_FALSE || !straight(k, 1)) return;
            in.c = code_[k + 1].a;
            in.op = branch(in.a, in.b, s);
            return;
        }
        int form = arithmetic(OP_PUSH_ADD_I_SS, in.a, in.b, s);
        if (form >= 0) in.op = form;
    }

    // push s, push.element a[i] (float), store.arith s := add.f: s = s + a[i]
    // for a float local s and a local array a, in one.
    void accumulation(size_t k)
    {
        Instruction& in = code_[k];
        if (in.x.kind != KIND_FLOAT || !straight(k, 2)) return;
        const Instruction& element = code_[k + 1];
        const Instruction& store = code_[k + 2];
        if (element.op != OP_PUSH_ELEMENT || element.x.hops != 0 || element.b != KIND_FLOAT ||
            shape(element.y, KIND_INT) < 0)
            return;
        if (store.op != OP_STORE_ARITHMETIC || store.a != OP_ADD_F || !local(store.x, KIND_FLOAT) ||
            store.x.slot != in.x.slot)
            return;
        in.y = element.y;
        in.z = element.x;
        in.op = OP_ACCUMULATE_ELEMENT;
    }

    // push s, push.element a[i], push.element b[j] (floats, local arrays),
    // store.muladd.f s: the term s = s + a[i] * b[j] of an inner product.
    bool innerProduct(size_t k) const
    {
        if (!straight(k, 4) || code_[k].op != OP_PUSH_LOCAL || code_[k].x.kind != KIND_FLOAT) return false;
        for (size_t e = k + 1; e <= k + 2; ++e) {
            const Instruction& element = code_[e];
            if (element.op != OP_PUSH_ELEMENT_S && element.op != OP_PUSH_ELEMENT_L) return false;
            if (element.b != KIND_FLOAT) return false;
        }
        const Instruction& sum = code_[k + 3];
        return sum.op == OP_STORE_MULADD_F && sum.x.slot == code_[k].x.slot;
    }

    // push.cell a, push j, index.value r1 (int), index i r1, load: an element
    // of a local array by two local or literal int indices, in one.
    void elementOfTwo(size_t k)
    {
        Instruction& cell = code_[k];
        if (cell.x.hops != 0 || !straight(k, 4)) return;
        const Instruction& column = code_[k + 1];
        const Instruction& value = code_[k + 2];
        const Instruction& index = code_[k + 3];
        const Instruction& load = code_[k + 4];
        if (column.op != OP_PUSH || shape(column.x, KIND_INT) < 0) return;
        if (value.op != OP_INDEX_VALUE || value.a != 1 || value.t != TypeInt) return;
        if (index.op != OP_INDEX || index.a != 1 || index.b != 1 || shape(index.x, KIND_INT) < 0) return;
        if (load.op != OP_LOAD) return;
        cell.y = column.x;
        cell.z = index.x;
        cell.b = load.b;
        cell.op = OP_PUSH_ELEMENT2;
        if (cell.b == KIND_FLOAT && local(cell.y, KIND_INT) && local(cell.z, KIND_INT))
            cell.op = OP_PUSH_ELEMENT2_F_SS;
    }

    // A for.step whose step is a literal >= 0 (pushed alone just before its
    // for.bound) and whose control variable is a local.
    void forStep(size_t k)
    {
        Instruction& in = code_[k];
        if (in.x.hops != 0 || in.x.indirect || in.c < 3) return;
        size_t test = static_cast<size_t>(in.c) - 1;
        const Instruction& step = code_[test - 1];
        const Instruction& push = code_[test - 2];
        if (code_[test].op != OP_FOR_TEST || step.op != OP_FOR_BOUND || step.a != 3 * in.a + 2 ||
            step.t != TypeInt)
            return;
        if (push.op != OP_PUSH && push.op != OP_PUSH_LITERAL) return;
        if (!literal(push.x, KIND_INT) || push.x.value.i < 0) return;
        size_t body = static_cast<size_t>(in.c);
        if (op(body) != OP_LINE) {
            in.op = OP_FOR_STEP_UP;
            return;
        }
        in.y.value.i = code_[body].a;  // the line, read here instead of at c
        in.op = OP_FOR_STEP_UP_LINE;
        // A body of one arithmetic store: the whole loop in one instruction.
        int store = op(body + 1);
        if (body + 2 == k && !targeted_[body + 1] && store >= OP_STORE_ADD_I_SS && store <= OP_STORE_DIV_F_SL)
            in.op = OP_FOR_STORE_LOOP;
        if (body + 4 == k && store == OP_ACCUMULATE_ELEMENT && straight(body, 3)) in.op = OP_FOR_STORE_LOOP;
        if (body + 6 == k && innerProduct(body + 1)) {
            code_[body + 1].op = OP_INNER_PRODUCT_TERM;
            in.op = OP_FOR_STORE_LOOP;
        }
    }

    // The static link of the callee's frame: as many hops out from the
    // running frame as the callee's level is above the caller's, plus one.
    void callBegin(size_t k)
    {
        Instruction& in = code_[k];
        int current = body_->owner->level + 1;
        int callee = in.f->level + 1;
        int hops = current - callee + 1;
        if (hops < 0) return;
        in.b = hops;
        in.op = OP_CALL_BEGIN_FAST;
    }
};

}  // namespace

void SpecialiseBody(CompiledBody* body)
{
    Specialiser(body).run();
}

int GeneralOpcode(int op)
{
    if (op < 0 || op >= OP_COUNT) return op;
    static const std::vector<int> general = [] {
        std::vector<int> g(Generals, Generals + OP_COUNT);
        g[OP_PUSH_LOCAL] = g[OP_PUSH_LITERAL] = OP_PUSH;
        g[OP_PUSH_ELEMENT_S] = g[OP_PUSH_ELEMENT_L] = OP_PUSH_ELEMENT;
        g[OP_PUSH_ELEMENT2] = g[OP_PUSH_ELEMENT2_F_SS] = OP_PUSH_CELL;
        g[OP_STORE_MULADD_F] = OP_MUL_F;
        g[OP_ACCUMULATE_ELEMENT] = g[OP_INNER_PRODUCT_TERM] = OP_PUSH;
        for (int k = OP_PUSH_ADD_I_SS; k <= OP_PUSH_DIV_F_SL; ++k) g[k] = OP_PUSH_BINARY;
        for (int k = OP_STORE_ADD_I_SS; k <= OP_STORE_DIV_F_SL; ++k) g[k] = OP_STORE_BINARY;
        for (int k = OP_UNLESS_LT_I_SS; k <= OP_UNLESS_NE_F_SL; ++k) g[k] = OP_PUSH_BINARY;
        for (int k = OP_STORE_ARITH_ADD_F; k <= OP_STORE_ARITH_ADD_I; ++k) g[k] = OP_STORE_ARITHMETIC;
        g[OP_FOR_STEP_UP] = g[OP_FOR_STEP_UP_LINE] = g[OP_FOR_STORE_LOOP] = OP_FOR_STEP;
        g[OP_RETURN_SCALAR] = OP_RETURN;
        g[OP_CALL_BEGIN_FAST] = OP_CALL_BEGIN;
        g[OP_CALL_FAST] = OP_CALL;
        return g;
    }();
    return general[static_cast<size_t>(op)];
}
