// The translation of a body's token code into instructions. It walks the
// code as the executor would run it (the same token positions, the same
// decisions on the same words) and emits, for each step, the instruction that
// does what that step does, with the same pushes and pops of the operand
// stack. Anything it does not cover throws Untranslated: the innermost
// statement or expression around it whose extent the compiler recorded then
// runs as token code, and the translation goes on after that extent.
#include <algorithm>
#include <cstring>
#include <deque>

#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/Instructions.h"
#include "frontend/Builtins.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"

namespace {

// Carries no data, because the place that catches it decides the recovery. expression() and
// statement() each replace their part with one token instruction when an extent is recorded for
// its start, and otherwise rethrow to the next one outwards. If none can recover, TranslateBody
// catches it and gives up the whole body.
struct Untranslated {};

// A bit set indexed by token value: the tokens which, right after a simple operand, mean that the
// operand is not yet the whole expression. Each token listed here must have a value below 64 to
// have a bit of its own.
static constexpr uint64_t continuesOperand =
    1ull << TOKEN_LEFT_PAREN | 1ull << TOKEN_LEFT_BRACKET | 1ull << TOKEN_MINUS | 1ull << TOKEN_PLUS |
    1ull << TOKEN_TIMES | 1ull << TOKEN_SLASH | 1ull << TOKEN_PERIOD | 1ull << TOKEN_ASSIGN |
    1ull << TOKEN_NOT_EQUAL | 1ull << TOKEN_LESS | 1ull << TOKEN_LESS_EQUAL | 1ull << TOKEN_GREATER |
    1ull << TOKEN_GREATER_EQUAL | 1ull << TOKEN_EQUAL | 1ull << TOKEN_OR | 1ull << TOKEN_AND;

bool continues(Word token)
{
    // The range test comes first because shifting by a negative count or by 64 and more is
    // undefined. Tokens outside the range count as ending the operand.
    return token >= 0 && token < 64 && (continuesOperand >> token & 1);
}
bool isRelation(Word op)
{
    // A range test, so the relational tokens must stay numbered without gaps for other tokens
    // between TOKEN_NOT_EQUAL and TOKEN_EQUAL.
    return op >= TOKEN_NOT_EQUAL && op <= TOKEN_EQUAL;
}
bool isScalar(const TypeRecord* t)
{
    // Compares type records by address. A null type, which expression() returns for a token
    // expression, is not a scalar here, so callers either throw or choose an instruction that
    // receives the types.
    return t == TypeInt || t == TypeFloat || t == TypeBoolean;
}
int kindOf(const TypeRecord* t)
{
    // Whatever is neither float nor boolean becomes KIND_INT, arrays and structures included, so
    // the result says something only about a type that passed isScalar().
    return t == TypeFloat ? KIND_FLOAT : t == TypeBoolean ? KIND_BOOLEAN : KIND_INT;
}

class Translator {
public:
    Translator(Symbol* f, CompiledBody* body) : f_(f), body_(body), code_(f->kind.code), out_(body->code)
    {
        int length = f->kind.codeLength;
        // One entry more than there are words, so that a lookup at the position just behind the
        // code still finds -1, meaning no extent.
        endOf_.assign(static_cast<size_t>(length) + 1, -1);
        if (const std::vector<int32_t>* extents = BodyExtents(code_))
            for (size_t k = 0; k + 1 < extents->size(); k += 2) {
                int32_t start = (*extents)[k], end = (*extents)[k + 1];
                // Pairs that are empty, reversed or outside the code are dropped, so at_ = code_ +
                // end in the recovery paths moves forward and stays within the code. If two pairs
                // share a start, the later one wins.
                if (start >= 0 && start < length && end > start && end <= length) endOf_[start] = end;
            }
        level_ = f->level + 1;
    }

    void translate()
    {
        at_ = code_;
        if (*at_ != TOKEN_LEFT_BRACE) throw Untranslated();
        ++at_;
        const Word* limit = code_ + f_->kind.codeLength;
        while (*at_ != TOKEN_RIGHT_BRACE) {
            statement();
            if (at_ >= limit) throw Untranslated();
        }
        size_t end = out_.size();
        emit(OP_END);
        for (size_t k : bodyBreaks_) out_[k].a = static_cast<int32_t>(end);
        for (Instruction& i : out_)
            if ((i.op == OP_TOKEN_STATEMENT || i.op == OP_BREAK) && i.a < 0) i.a = static_cast<int32_t>(end);
        indexArguments();
    }

private:
    Symbol* f_;
    CompiledBody* body_;
    const Word* code_;
    std::vector<Instruction>& out_;
    std::vector<int32_t> endOf_;
    int level_ = 0;
    const Word* at_ = nullptr;  // the current token's word
    int forDepth_ = 0;
    // Open loops' break jumps, innermost last; breaks outside any loop end the body.
    std::vector<std::vector<size_t>> loopBreaks_;
    std::vector<size_t> bodyBreaks_;
    int typeRegisters_ = 0;  // in use by the current statement
    int indexDepth_ = 0;     // index expressions open around the current one
    // The statement just translated found its end itself: an export's
    // recorded extent ends among its fields' words, which follow its ";",
    // and a type name's may end on the name's word.
    bool ownEnd_ = false;

    Instruction& emit(int op)
    {
        out_.emplace_back();
        out_.back().op = op;
        return out_.back();
    }
    int here() const { return static_cast<int>(out_.size()); }
    // The argument ranges by the position of their expressions.
    void indexArguments()
    {
        for (size_t k = 0; k < out_.size(); ++k) {
            if (out_[k].op != OP_ARGUMENT_END) continue;
            if (body_->argumentAt.empty())
                body_->argumentAt.assign(static_cast<size_t>(f_->kind.codeLength), -1);
            body_->argumentAt[static_cast<size_t>(out_[k].code - code_)] = static_cast<int32_t>(k);
        }
    }
    Word token() const { return *at_; }
    Symbol* symbol() const { return SymbolAt(at_[1]); }
    int endOf(const Word* p) const { return endOf_[static_cast<size_t>(p - code_)]; }
    // A link word at p designates p + d - 1.
    static const Word* target(const Word* link) { return link + *link - 1; }
    // Stops at the end of the body's code: a statement's recorded extent may
    // reach it (a declaration the token path reads past), and nothing lies beyond.
    const Word* skipSemicolons(const Word* p) const
    {
        const Word* limit = code_ + f_->kind.codeLength;
        while (p < limit && *p == TOKEN_SEMICOLON) ++p;
        return p;
    }

    // The number of static links to follow at run time. For a function at level 1, level_ is 2: a
    // symbol of level 2 lies in the current frame with 0 hops, one of level 1 needs 1 hop.
    int hopsTo(const Symbol* s) const { return level_ - s->level; }
    // Leaves o.indirect at its default, so a caller that wants the value behind a reference
    // parameter has to set it, as operand() does.
    Operand variable(const Symbol* s) const
    {
        Operand o;
        o.hops = hopsTo(s);
        o.slot = s->address;
        o.kind = kindOf(s->type);
        o.symbol = s;
        return o;
    }

    // A token and symbol word that the token path takes as a simple operand:
    // an int or float number, or an int or float variable or value parameter.
    bool simple(const Word* p, Operand* o) const
    {
        // Each refusal returns before *o is written, so the caller's operand changes only on
        // success.
        Word t = p[0];
        if (t != TOKEN_NUMBER && t != TOKEN_IDENTIFIER) return false;
        Symbol* s = SymbolAt(p[1]);
        if (s->type != TypeFloat && s->type != TypeInt) return false;
        if (t == TOKEN_NUMBER) {
            // Negative hops mark a constant whose value lies in the operand itself; a variable of
            // this body or an enclosing one has 0 or more.
            o->hops = -1;
            o->kind = kindOf(s->type);
            if (s->type == TypeFloat)
                o->value.d = s->kind.value.d;
            else
                o->value.i = s->kind.value.i;
            return true;
        }
        // Reference parameters are refused, since their slot holds an address and the operand made
        // here carries no indirection.
        if (s->kind.form != Variable && s->kind.form != ValueParameter) return false;
        *o = variable(s);
        return true;
    }
    static TypeRecord* typeOf(const Operand& o) { return o.kind == KIND_FLOAT ? TypeFloat : TypeInt; }

    // ---- expressions: the static type, or null for a token expression's dynamic one

    TypeRecord* expression()
    {
        const Word* start = at_;
        size_t mark = out_.size();
        try {
            TypeRecord* t = relation();
            if (!isDynamic(t)) return t;
            emit(OP_DYNAMIC_TYPE).a = registerOf(t);
            return nullptr;
        } catch (const Untranslated&) {
            int end = endOf(start);
            if (end < 0) throw;
            out_.resize(mark);
            Instruction& i = emit(OP_TOKEN_EXPRESSION);
            i.code = start;
            at_ = code_ + end;
            return nullptr;
        }
    }
    TypeRecord* typedExpression()
    {
        TypeRecord* t = expression();
        if (!t) throw Untranslated();
        return t;
    }

    TypeRecord* relation()
    {
        Operand a, b;
        if (simple(at_, &a)) {
            Word next = at_[2];
            if (!continues(next)) {
                emit(OP_PUSH).x = a;
                at_ += 2;
                return typeOf(a);
            }
            if ((next == TOKEN_PLUS || next == TOKEN_MINUS || next == TOKEN_TIMES || next == TOKEN_SLASH ||
                 isRelation(next)) &&
                simple(at_ + 3, &b) && !continues(at_[5])) {
                bool ints = a.kind == KIND_INT && b.kind == KIND_INT;
                Instruction& i = emit(OP_PUSH_BINARY);
                i.x = a;
                i.y = b;
                i.a = next;
                i.b = ints && next != TOKEN_SLASH ? KIND_INT : KIND_FLOAT;
                at_ += 5;
                if (isRelation(next)) return TypeBoolean;
                return i.b == KIND_INT ? TypeInt : TypeFloat;
            }
        }
        TypeRecord* left = sum();
        Word op = token();
        if (!isRelation(op)) return left;
        ++at_;
        left = held(left);
        TypeRecord* right = held(sum());
        if (!isScalar(left) || !isScalar(right)) return compareAny(op, left, right);
        if (left == TypeFloat || right == TypeFloat) {
            if (left != TypeFloat) emit(OP_TO_FLOAT).a = 1;
            if (right != TypeFloat) emit(OP_TO_FLOAT).a = 0;
            emit(OP_COMPARE_F).a = op;
        } else {
            emit(OP_COMPARE_I).a = op;
        }
        return TypeBoolean;
    }

    // Converts the two top operands for an arithmetic operation; true when it is a float one.
    bool arithmetic(TypeRecord* left, TypeRecord* right, bool alwaysFloat)
    {
        if (!isScalar(left) || !isScalar(right)) throw Untranslated();
        if (!alwaysFloat && left != TypeFloat && right != TypeFloat) return false;
        if (left != TypeFloat) emit(OP_TO_FLOAT).a = 1;
        if (right != TypeFloat) emit(OP_TO_FLOAT).a = 0;
        return true;
    }

    TypeRecord* sum()
    {
        Word sign = 0;
        if (token() == TOKEN_PLUS || token() == TOKEN_MINUS) {
            sign = token();
            ++at_;
        }
        TypeRecord* left = product();
        if (sign == TOKEN_MINUS) {
            if (!isScalar(left))
                left = negateAny(held(left));
            else
                emit(left == TypeFloat ? OP_NEGATE_F : OP_NEGATE_I);
        }
        while (token() == TOKEN_PLUS || token() == TOKEN_MINUS || token() == TOKEN_OR) {
            Word op = token();
            ++at_;
            left = held(left);
            TypeRecord* right = held(product());
            if (!isScalar(left) || !isScalar(right)) {
                left = combineAny(op, left, right);
                continue;
            }
            if (op == TOKEN_OR) {
                emit(OP_OR);
                left = TypeBoolean;
            } else if (arithmetic(left, right, false)) {
                emit(op == TOKEN_PLUS ? OP_ADD_F : OP_SUB_F);
                left = TypeFloat;
            } else {
                emit(op == TOKEN_PLUS ? OP_ADD_I : OP_SUB_I);
                left = TypeInt;
            }
        }
        return left;
    }

    TypeRecord* product()
    {
        TypeRecord* left = operand();
        while (token() == TOKEN_TIMES || token() == TOKEN_SLASH || token() == TOKEN_AND) {
            Word op = token();
            ++at_;
            left = held(left);
            TypeRecord* right = held(operand());
            if (!isScalar(left) || !isScalar(right)) {
                left = combineAny(op, left, right);
                continue;
            }
            if (op == TOKEN_AND) {
                emit(OP_AND);
                left = TypeBoolean;
            } else if (op == TOKEN_TIMES) {
                bool floats = arithmetic(left, right, false);
                emit(floats ? OP_MUL_F : OP_MUL_I);
                left = floats ? TypeFloat : TypeInt;
            } else {
                arithmetic(left, right, true);
                emit(OP_DIV_F);
                left = TypeFloat;
            }
        }
        return left;
    }

    TypeRecord* operand()
    {
        switch (token()) {
            case TOKEN_IDENTIFIER: {
                Symbol* s = symbol();
                if (s->kind.form == Function) {
                    if (s->kind.functionId >= BUILTIN_SIN && s->kind.functionId <= BUILTIN_POW)
                        return elementaryOrBuiltin(s);
                    if (s->kind.functionId >= BUILTIN_NEW) return builtinCall(s);
                    return call(s);
                }
                if (isMethodCall(s)) return methodCall(s, true);
                TypeRecord* t = s->type;
                Word after = at_[2];
                if (isScalar(t) && after != TOKEN_LEFT_BRACKET && after != TOKEN_PERIOD) {
                    Operand o = variable(s);
                    o.indirect = s->kind.form == ReferenceParameter;
                    emit(OP_PUSH).x = o;
                    at_ += 2;
                    return t;
                }
                if (t->form == FormArray && (t->element == TypeFloat || t->element == TypeInt) &&
                    after == TOKEN_LEFT_BRACKET)
                    return element(s);
                if (Symbol* m = scalarMember(s)) {
                    Instruction& i = emit(OP_PUSH_MEMBER);
                    i.x = variable(s);
                    i.a = m->address;
                    i.b = kindOf(m->type);
                    i.f = m;
                    at_ += 5;
                    return m->type;
                }
                bool indexed;
                return access(s, MODE_VALUE, &indexed);
            }
            case TOKEN_NUMBER: {
                Operand o;
                if (!simple(at_, &o)) throw Untranslated();
                emit(OP_PUSH).x = o;
                at_ += 2;
                return typeOf(o);
            }
            case TOKEN_LEFT_PAREN: {
                ++at_;
                TypeRecord* t = relation();  // a whole-array value keeps its type register
                if (token() != TOKEN_RIGHT_PAREN) throw Untranslated();
                ++at_;
                return t;
            }
            case TOKEN_CHARS: {
                Symbol* literal = symbol();
                emit(OP_PUSH_CHARS).f = literal;
                at_ += 2;
                return literal->type;
            }
            case TOKEN_LEFT_BRACKET:
                return arrayLiteral();
            case TOKEN_NOT: {
                ++at_;
                TypeRecord* t = held(operand());
                if (isUnknown(t)) return unknownOperation(OP_NOT_ANY, TOKEN_NOT, t, nullptr);
                // A char or a missing operand's void is negated as an int,
                // its type kept, as the token path negates it.
                if (!isScalar(t) && !scalarLike(t)) throw Untranslated();
                emit(t == TypeFloat ? OP_NOT_F : OP_NOT_I);
                return t;
            }
            default:
                // No operand (a return without a value): the token path pushes
                // an int 0 of no type and reads no token.
                emit(OP_PUSH);
                return TypeVoid;
        }
    }

    // The int, float or boolean data member m of "s.m" (at[0] the identifier of
    // structure variable s) with nothing after it that goes on selecting; else null.
    Symbol* scalarMember(Symbol* s) const
    {
        // Also tried for variables that are no structures, for which it returns null. Nothing is
        // emitted or moved, so callers can test with it and go on with another form.
        if (s->type->form != FormStruct || at_[2] != TOKEN_PERIOD || at_[3] != TOKEN_IDENTIFIER)
            return nullptr;
        Symbol* m = SymbolAt(at_[4]);
        if (!m || !isScalar(m->type) || at_[5] == TOKEN_LEFT_BRACKET || at_[5] == TOKEN_PERIOD)
            return nullptr;
        return m;
    }

    // sin(x) .. sqrt(x), pow(x, y): each argument taken as a float, the value pushed.
    TypeRecord* elementary(Symbol* s)
    {
        int number = s->kind.functionId;
        at_ += 2;
        if (token() != TOKEN_LEFT_PAREN) throw Untranslated();
        ++at_;
        TypeRecord* x = expression();
        // A null type passes: the argument's type is then known only at run time, and the
        // instruction receives null in t.
        if (x && !isScalar(x)) throw Untranslated();
        if (number == BUILTIN_POW) {
            emit(OP_HOLD_FLOAT).t = x;
            if (token() != TOKEN_COMMA) throw Untranslated();
            ++at_;
            // pow(a, pow(b, c)) is refused because the inner call would overwrite the held a.
            // pow(pow(a, b), c) passes, as the inner call is finished before the outer value is
            // held.
            size_t from = out_.size();
            x = expression();
            // The first argument waits in a register that a nested pow would overwrite.
            for (size_t k = from; k < out_.size(); ++k)
                if (out_[k].op == OP_HOLD_FLOAT) throw Untranslated();
            if (x && !isScalar(x)) throw Untranslated();
        }
        if (token() != TOKEN_RIGHT_PAREN) throw Untranslated();
        ++at_;
        Instruction& i = emit(OP_ELEMENTARY);
        i.a = number;
        // For pow this is the type of the second argument, since x was reassigned; the first
        // argument's type went with OP_HOLD_FLOAT.
        i.t = x;
        i.f = s;
        return TypeFloat;
    }

    // An int or float element of an array variable, at[0] its identifier.
    TypeRecord* element(Symbol* s)
    {
        TypeRecord* e = s->type->element;
        if (e != TypeFloat && e != TypeInt) throw Untranslated();
        Operand index;
        // Matches v[i] with a simple index in six words: v in words 0 and 1, the bracket in 2, i
        // in words 3 and 4, the closing bracket in 5. Word 6 must not select further.
        if (simple(at_ + 3, &index) && at_[5] == TOKEN_RIGHT_BRACKET && at_[6] != TOKEN_LEFT_BRACKET &&
            at_[6] != TOKEN_PERIOD) {
            Instruction& i = emit(OP_PUSH_ELEMENT);
            i.x = variable(s);
            i.y = index;
            i.b = kindOf(e);
            at_ += 6;
            return e;
        }
        indexedAddress(s);
        if (token() == TOKEN_LEFT_BRACKET || token() == TOKEN_PERIOD) throw Untranslated();
        emit(OP_LOAD).b = kindOf(e);
        return e;
    }

    // The address of an element of array variable s ("[" index ["," index] "]"),
    // left on the top as the token path leaves it; at ends after the "]".
    void indexedAddress(Symbol* s)
    {
        emit(OP_PUSH_CELL).x = variable(s);
        at_ += 3;  // the identifier, its word and the "["
        Instruction index;
        index.op = OP_INDEX;
        Operand first;
        if (simple(at_, &first) && !continues(at_[2])) {
            index.a = 1;
            index.x = first;
            at_ += 2;
        } else {
            TypeRecord* t = expression();
            Instruction& i = emit(OP_INDEX_VALUE);  // the value into index register 0
            i.t = t;
            i.a = 0;
        }
        if (token() == TOKEN_COMMA) {
            ++at_;
            size_t from = out_.size();
            TypeRecord* t = expression();
            // The first index waits in a register that a nested index would overwrite.
            for (size_t k = from; k < out_.size(); ++k)
                if (out_[k].op == OP_INDEX_VALUE && out_[k].a == 0) throw Untranslated();
            if (index.a == 1 && holdFirstIndex(from, 0, index.x)) index.a = 0;
            Instruction& i = emit(OP_INDEX_VALUE);
            i.t = t;
            i.a = 1;
            index.b = 1;
        }
        if (token() != TOKEN_RIGHT_BRACKET) throw Untranslated();  // a third index: the token path reports it
        ++at_;
        out_.push_back(index);
    }

    // A call of user function s, at[0] its identifier: the linkage, each
    // argument straight into its parameter's slot, the body.
    TypeRecord* call(Symbol* s)
    {
        if (s->kind.functionId >= BUILTIN_NEW || !s->kind.code) throw Untranslated();
        at_ += 2;
        if (token() != TOKEN_LEFT_PAREN) {
            // A function without parameters named alone is called.
            if (s->kind.params.first) throw Untranslated();
            emit(OP_CALL_BEGIN).f = s;
            Instruction& i = emit(OP_CALL);
            i.f = s;
            return s->type;
        }
        emit(OP_CALL_BEGIN).f = s;
        Symbol* p = s->kind.params.first;
        if (!p) ++at_;
        int count = 0;
        bool held = false;
        for (; p; p = p->next, ++count) {
            ++at_;
            if (p->kind.form == ValueParameter) {
                bind(p->type, expression());
                continue;
            }
            if (token() != TOKEN_IDENTIFIER) throw Untranslated();
            Symbol* v = symbol();
            if (v->kind.form == Function) throw Untranslated();
            if (at_[2] == TOKEN_LEFT_BRACKET || at_[2] == TOKEN_PERIOD) {
                referenceThroughSelection(v, &held);
                continue;
            }
            Instruction& i = emit(OP_PUSH_ADDRESS);
            i.x = variable(v);
            i.b = v->type->form == FormArray || v->type->form == FormStruct ||
                  v->kind.form == ReferenceParameter;
            at_ += 2;
        }
        ++at_;
        Instruction& i = emit(OP_CALL);
        i.f = s;
        i.a = count;
        if (held) emit(OP_DEFER_END);
        return s->type;
    }

    // ---- calls of built-ins and methods. Their routines read their own
    // arguments from the token code; each argument expression of the call is
    // translated into a range of its own (run when the routine evaluates the
    // expression), followed by its argument.end. The call instruction goes on
    // after the last range.

    // sin .. pow as one instruction where elementary() covers the form, else as a call.
    TypeRecord* elementaryOrBuiltin(Symbol* s)
    {
        const Word* start = at_;
        size_t mark = out_.size();
        try {
            return elementary(s);
        } catch (const Untranslated&) {
            out_.resize(mark);
            at_ = start;
            return builtinCall(s);
        }
    }

    // The arguments that open at open (a "(", or new's "[" before its type's
    // word), up to the matching closing token: the starts of the argument
    // expressions (recorded extents outside any other) in starts; returns the
    // position after the closing token. Names and punctuation in between are
    // the routine's to read.
    // A name that stands where an argument starts (after the "(" or a ",")
    // goes into names: the routine may read it as a name or evaluate it.
    struct CallArguments {
        std::vector<const Word*> expressions, names;
    };
    const Word* argumentsOf(const Word* open, Word close, CallArguments* arguments) const
    {
        std::vector<const Word*>* starts = &arguments->expressions;
        const Word* limit = code_ + f_->kind.codeLength;
        Word opening = *open;
        int depth = 1;
        const Word* p = open + (opening == TOKEN_LEFT_BRACKET ? 2 : 1);
        bool argumentStart = true;
        while (p < limit) {
            if (int end = endOf(p); end >= 0) {
                starts->push_back(p);
                p = code_ + end;
                argumentStart = false;
                // The token after an argument expression separates it from
                // the next, whatever token it is (the routine steps over it
                // unread): one word, even a name or a number, which then has
                // no symbol word after it.
                if (depth == 1 && p < limit && *p != close) {
                    if (*p < 0 || *p >= STATEMENT_MARKER) throw Untranslated();
                    ++p;
                    argumentStart = true;
                }
                continue;
            }
            Word t = *p;
            // (A name the compiler did not find is the word 0.)
            if (argumentStart && depth == 1 && t == TOKEN_IDENTIFIER && SymbolAt(p[1]))
                arguments->names.push_back(p);
            argumentStart = depth == 1 && t == TOKEN_COMMA;
            if (t == TOKEN_IDENTIFIER && p + 5 < limit && SymbolAt(p[1]) &&
                SymbolAt(p[1])->kind.functionId == BUILTIN_NEW && SymbolAt(p[1])->kind.form == Function) {
                // new named as a variable argument: its type's token has no
                // word after it, its bracket the type's word.
                p += 3;
                if (*p == TOKEN_ARRAY) ++p;
                if (*p == opening) ++depth;
                p += 2;
                continue;
            }
            if (t == opening) ++depth;
            if (t == close && --depth == 0) return p + 1;
            if (t == TOKEN_IDENTIFIER || t == TOKEN_NUMBER || t == TOKEN_CHARS)
                p += 2;  // the symbol word
            else if (t < 0 || t >= STATEMENT_MARKER)
                throw Untranslated();
            else
                ++p;
        }
        throw Untranslated();
    }

    // An argument expression's range: its instructions and argument.end. An
    // expression that would be one token expression gets no argument.end: the
    // routine's own evaluation is the same (the token.expr left, never run,
    // shows it in the dump).
    void argumentRange(const Word* start)
    {
        size_t from = out_.size();
        at_ = start;
        TypeRecord* t = expression();
        int end = endOf(start);
        if (at_ != code_ + end) throw Untranslated();
        if (out_.size() == from + 1 && out_[from].op == OP_TOKEN_EXPRESSION) return;
        Instruction& e = emit(OP_ARGUMENT_END);
        e.code = start;
        e.t = t;
        e.b = static_cast<int32_t>(from);
        e.c = end;
    }

    // A name argument ("a", "a[i]", "s.m") evaluated by the routine as an
    // expression: its range ends where the translation stops, on the "," or
    // ")" after it. None where the name has no translated form.
    void nameRange(const Word* start)
    {
        size_t from = out_.size();
        at_ = start;
        try {
            TypeRecord* t = relation();
            if (token() != TOKEN_COMMA && token() != TOKEN_RIGHT_PAREN) throw Untranslated();
            if (isDynamic(t)) {
                emit(OP_DYNAMIC_TYPE).a = registerOf(t);
                t = nullptr;
            }
            Instruction& e = emit(OP_ARGUMENT_END);
            e.code = start;
            e.t = t;
            e.b = static_cast<int32_t>(from);
            e.c = static_cast<int32_t>(at_ - code_);
        } catch (const Untranslated&) {
            out_.resize(from);
        }
    }

    void argumentRanges(size_t call, const CallArguments& arguments)
    {
        for (const Word* start : arguments.expressions) argumentRange(start);
        for (const Word* start : arguments.names) nameRange(start);
        out_[call].c = here();
    }

    // A call of built-in s, at[0] its name.
    TypeRecord* builtinCall(Symbol* s)
    {
        int number = s->kind.functionId;
        const Word* open = at_ + 2;
        const Word* arguments = open;
        if (number == BUILTIN_NEW) {
            // new type ["array"] "[" type's word, dimensions "]"
            arguments = open + 1;
            if (*arguments == TOKEN_ARRAY) ++arguments;
            if (*arguments != TOKEN_LEFT_BRACKET) return unbracketedNew(arguments);
        } else if (*open != TOKEN_LEFT_PAREN) {
            throw Untranslated();
        }
        CallArguments starts;
        const Word* end =
            argumentsOf(arguments, number == BUILTIN_NEW ? TOKEN_RIGHT_BRACKET : TOKEN_RIGHT_PAREN, &starts);
        if (TypeRecord* t = specialCall(s, open, end, starts.expressions)) {
            at_ = end;
            return t;
        }
        if ((number == BUILTIN_RANDOM || number == BUILTIN_JOB) && end == open + 2) {
            // random() and job(): no argument to read, one instruction.
            emit(OP_PUSH_SOURCE).a = number;
            at_ = end;
            return number == BUILTIN_JOB ? TypeInt : TypeFloat;
        }
        size_t call = out_.size();
        Instruction& i = emit(OP_CALL_BUILTIN);
        i.f = s;
        i.code = open;
        // A number result is known before the run (random's is an array when counted).
        bool numberResult = (s->type == TypeFloat || s->type == TypeInt) &&
                            (number != BUILTIN_RANDOM || open[1] == TOKEN_RIGHT_PAREN);
        i.u = numberResult ? s->type : nullptr;
        TypeRecord* result = i.u;
        argumentRanges(call, starts);
        at_ = end;
        return result;
    }

    // new written with parentheses compiles, and its run ends at the "(" with
    // the report; what the expression holds after it never runs.
    TypeRecord* unbracketedNew(const Word* paren)
    {
        emit(OP_UNBRACKETED_NEW);
        if (int end = endOf(at_); end >= 0) {
            at_ = code_ + end;
            return nullptr;
        }
        // Inside a larger expression ("-new float(3)"): the translation goes
        // on after the ")", over the type's word and the dimensions' extents.
        const Word* p = paren + 2;
        for (;;) {
            int end = endOf(p);
            if (end < 0) throw Untranslated();
            p = code_ + end;
            if (*p == TOKEN_RIGHT_PAREN) break;
            if (*p != TOKEN_COMMA) throw Untranslated();
            ++p;
        }
        at_ = p + 1;
        return nullptr;
    }

    // binomial_coeff .. qnormal of int or float arguments, "(" or "," before
    // each: all but the last argument popped into registers, one instruction
    // computing from them and the top. Null when the call has another form.
    TypeRecord* specialCall(Symbol* s, const Word* open, const Word* end,
                            const std::vector<const Word*>& starts)
    {
        int number = s->kind.functionId;
        if (number < BUILTIN_BINOMIAL_COEFF || number > BUILTIN_QNORMAL || starts.empty()) return nullptr;
        const Word* p = open;
        for (const Word* start : starts) {
            if (start != p + 1 || (p != open && *p != TOKEN_COMMA)) return nullptr;
            p = code_ + endOf(start);
        }
        if (*p != TOKEN_RIGHT_PAREN || p + 1 != end) return nullptr;
        size_t mark = out_.size();
        int n = static_cast<int>(starts.size());
        for (int k = 0; k < n; ++k) {
            size_t from = out_.size();
            at_ = starts[k];
            TypeRecord* t = expression();
            // The registers hold the earlier arguments: a later one may not use them.
            bool clash = false;
            for (size_t j = from; j < out_.size(); ++j) clash |= k > 0 && out_[j].op == OP_HOLD_ARGUMENT;
            if (!isScalar(t) || clash || at_ != code_ + endOf(starts[k])) {
                out_.resize(mark);
                return nullptr;
            }
            if (k < n - 1) {
                Instruction& h = emit(k < 3 ? OP_HOLD_ARGUMENT : OP_POP_VALUE);
                h.a = k;
                h.t = t;
            } else if (t != TypeFloat) {
                emit(OP_TO_FLOAT).a = 0;
            }
        }
        Instruction& i = emit(OP_SPECIAL);
        i.a = number;
        i.b = n;
        i.f = s;
        return TypeFloat;
    }

    // The method member selected by "s [indices] {.member} .method (" with
    // at[0] s's identifier, or null: whether the object is an array element,
    // the members' addresses (the method's included) summed, and its "(".
    Symbol* selectedMethod(Symbol* s, bool* indexed, int* offset, const Word** open) const
    {
        const Word* limit = code_ + f_->kind.codeLength;
        const Word* p = at_ + 2;
        const TypeRecord* t = s->type;
        *indexed = false;
        *offset = 0;
        if (s->kind.form != Variable && s->kind.form != ValueParameter && s->kind.form != ReferenceParameter)
            return nullptr;
        if (t->form == FormArray && t->element && *p == TOKEN_LEFT_BRACKET) {
            ++p;
            for (;;) {
                if (p >= limit || endOf(p) < 0) return nullptr;
                p = code_ + endOf(p);
                if (*p == TOKEN_RIGHT_BRACKET) break;
                if (*p != TOKEN_COMMA) return nullptr;
                ++p;
            }
            ++p;
            t = t->element;
            *indexed = true;
        }
        while (t->form == FormStruct && p + 3 < limit && p[0] == TOKEN_PERIOD && p[1] == TOKEN_IDENTIFIER) {
            Symbol* m = SymbolAt(p[2]);
            if (!m) return nullptr;
            p += 3;
            *offset += m->address;
            if (m->type->form == FormMethod) {
                if (*p != TOKEN_LEFT_PAREN || !m->type->runHook) return nullptr;
                *open = p;
                return m;
            }
            t = m->type;
        }
        return nullptr;
    }

    bool isMethodCall(Symbol* s) const
    {
        bool indexed;
        int offset;
        const Word* open;
        return selectedMethod(s, &indexed, &offset, &open) != nullptr;
    }

    // A method call, at[0] the object's variable: the member's address pushed
    // as the evaluator leaves it, the call; in value mode its result loaded.
    TypeRecord* methodCall(Symbol* s, bool value)
    {
        bool indexed;
        int offset;
        const Word* open;
        Symbol* m = selectedMethod(s, &indexed, &offset, &open);
        if (!m) throw Untranslated();
        if (indexed)
            indexedAddress(s);
        else
            emit(OP_PUSH_CELL).x = variable(s);
        CallArguments starts;
        const Word* end = argumentsOf(open, TOKEN_RIGHT_PAREN, &starts);
        size_t call = out_.size();
        Instruction& i = emit(OP_CALL_METHOD);
        i.f = m;
        i.b = offset;
        i.a = (indexed ? 1 : 0) | (value ? 2 : 0);
        i.code = open;
        // A plain method's number result is its declared one; a compile hook may give another.
        TypeRecord* r = m->type->result;
        i.u = value && !m->type->compileHook && (r == TypeFloat || r == TypeInt) ? r : nullptr;
        TypeRecord* result = i.u;
        argumentRanges(call, starts);
        at_ = end;
        return result;
    }

    void bind(TypeRecord* parameter, TypeRecord* argument)
    {
        bool scalarParameter = parameter == TypeInt || parameter == TypeFloat || parameter == TypeBoolean;
        // When both types are scalars the conversion is settled now: an int for a float parameter
        // gets OP_TO_FLOAT, a float such as 2.7 for an int parameter gets OP_TRUNCATE, and equal
        // types or an int and boolean mix need nothing. Other pairs, null arguments included, are
        // left to OP_BIND with both types.
        if (scalarParameter && isScalar(argument)) {
            bool toFloat = parameter == TypeFloat && argument != TypeFloat;
            bool toInt = parameter != TypeFloat && argument == TypeFloat;
            if (toFloat) emit(OP_TO_FLOAT).a = 0;
            if (toInt) emit(OP_TRUNCATE);
            return;
        }
        Instruction& i = emit(OP_BIND);
        i.u = parameter;
        i.t = argument;
    }

    // ---- values of any type: arrays, strings, structures, chars

    // The type of a whole-array operation's result is known only when it
    // runs (an empty float array negated is an int array), so it goes into a
    // type register; while translating, the value's type is a stand-in
    // record for that register, an array type without elements to read.
    // The stand-ins are made as a statement first needs them and kept for the
    // process (a deque keeps their addresses); each carries its register's
    // number, and the marks below tell them from every real type: no array
    // type is its own element, and no real type is of form -1.
    static constexpr int32_t UNKNOWN_FORM = -1;
    static TypeRecord* standIn(std::deque<TypeRecord>* records, int k, int32_t form)
    {
        while (records->size() <= static_cast<size_t>(k)) {
            TypeRecord& t = records->emplace_back();
            t.form = form;
            t.size = static_cast<int32_t>(records->size() - 1);
            if (form == FormArray) t.element = &t;  // not a string
        }
        return &(*records)[static_cast<size_t>(k)];
    }
    static TypeRecord* registerType(int k)
    {
        static std::deque<TypeRecord> records;
        return standIn(&records, k, FormArray);
    }
    // A call's result whose type only its run knows (a method's, some
    // built-ins') goes into a type register as soon as it is an operand; its
    // stand-in is of no form, and every operation on it decides when it runs.
    static TypeRecord* unknownType(int k)
    {
        static std::deque<TypeRecord> records;
        return standIn(&records, k, UNKNOWN_FORM);
    }
    static bool isUnknown(const TypeRecord* t) { return t && t->form == UNKNOWN_FORM; }
    static bool isDynamic(const TypeRecord* t)
    {
        return isUnknown(t) || (t && t->form == FormArray && t->element == t);
    }
    static int registerOf(const TypeRecord* t) { return t->size; }
    int newTypeRegister()
    {
        body_->typeRegisters = std::max(body_->typeRegisters, typeRegisters_ + 1);
        return typeRegisters_++;
    }
    // The operand t, a call's result of the dynamic type when null, held in a type register.
    TypeRecord* held(TypeRecord* t)
    {
        if (t) return t;
        int k = newTypeRegister();
        emit(OP_HOLD_TYPE).a = k;
        return unknownType(k);
    }
    // An operation on a value of unknown type: the token path's own, with its result's type into a register.
    TypeRecord* unknownOperation(int op, int token, TypeRecord* left, TypeRecord* right)
    {
        return registerOperation(op, token, left, right, unknownType);
    }
    // Instruction op for operator token, whose result's type goes into a new
    // type register with the stand-in that stand gives for it.
    TypeRecord* registerOperation(int op, int token, TypeRecord* left, TypeRecord* right, TypeRecord* (*stand)(int))
    {
        int k = newTypeRegister();
        Instruction& i = emit(op);
        i.a = token;
        operandTypes(&i, left, right ? right : left);
        i.x.slot = k;
        return stand(k);
    }
    // A null type (the dynamic one) never reaches an operation: held() gives
    // it a register first; anything else is left to token code.
    static const TypeRecord* known(const TypeRecord* t)
    {
        if (!t) throw Untranslated();
        return t;
    }
    static bool isArray(const TypeRecord* t) { return known(t)->form == FormArray; }
    // The operand types of a generic instruction: static, or the type registers b and c.
    static void operandTypes(Instruction* i, TypeRecord* left, TypeRecord* right)
    {
        known(left);
        known(right);
        i->t = isDynamic(left) ? nullptr : left;
        i->b = isDynamic(left) ? registerOf(left) : 0;
        i->u = isDynamic(right) ? nullptr : right;
        i->c = isDynamic(right) ? registerOf(right) : 0;
    }
    // A whole-array operation: its result's type register.
    TypeRecord* arrayOperation(int op, int token, TypeRecord* left, TypeRecord* right)
    {
        return registerOperation(op, token, left, right, registerType);
    }

    // A scalar of any kind converted to float in slot top - depth, as the token path converts it.
    void toFloatAt(const TypeRecord* t, int depth)
    {
        if (t == TypeFloat) return;
        emit(t == TypeChar ? OP_CHAR_TO_FLOAT : OP_TO_FLOAT).a = depth;
    }
    static bool scalarLike(const TypeRecord* t)
    {
        return !isDynamic(known(t)) && (t->form == FormBasic || t->form == FormVoid);
    }

    TypeRecord* compareAny(Word op, TypeRecord* left, TypeRecord* right)
    {
        Instruction& i = emit(OP_COMPARE_ANY);
        i.a = op;
        operandTypes(&i, left, right);
        return TypeBoolean;
    }

    // -x where x is no int, float or boolean.
    TypeRecord* negateAny(TypeRecord* t)
    {
        if (isUnknown(t)) return unknownOperation(OP_NEGATE_ANY, TOKEN_MINUS, t, nullptr);
        if (isArray(t)) return arrayOperation(OP_ARRAY_NEGATE, TOKEN_MINUS, t, nullptr);
        if (!scalarLike(t)) throw Untranslated();
        emit(OP_NEGATE_I);  // a char or void negated as an int, its type kept
        return t;
    }

    // x op y (+, -, |, *, /, &) where x or y is no int, float or boolean.
    TypeRecord* combineAny(Word op, TypeRecord* left, TypeRecord* right)
    {
        if (isUnknown(left) || isUnknown(right)) return unknownOperation(OP_COMBINE_ANY, op, left, right);
        if (op == TOKEN_OR || op == TOKEN_AND) {
            emit(op == TOKEN_OR ? OP_OR : OP_AND);
            return TypeBoolean;
        }
        if (op == TOKEN_PLUS || op == TOKEN_MINUS) {
            if (isArray(left) || isArray(right)) return arrayOperation(OP_ARRAY_SUM, op, left, right);
        } else if (op == TOKEN_TIMES) {
            if (isArray(left) || isArray(right)) return arrayOperation(OP_ARRAY_MULTIPLY, op, left, right);
        } else if (isArray(left)) {
            return arrayOperation(OP_ARRAY_DIVIDE, op, left, right);
        }
        if (!scalarLike(left) || !scalarLike(right)) throw Untranslated();
        if (op != TOKEN_SLASH && left != TypeFloat && right != TypeFloat) {
            emit(op == TOKEN_PLUS ? OP_ADD_I : op == TOKEN_MINUS ? OP_SUB_I : OP_MUL_I);
            return TypeInt;
        }
        toFloatAt(left, 1);
        toFloatAt(right, 0);
        emit(op == TOKEN_PLUS ? OP_ADD_F : op == TOKEN_MINUS ? OP_SUB_F : op == TOKEN_TIMES ? OP_MUL_F : OP_DIV_F);
        return TypeFloat;
    }

    // "[" element {("," | ";") element} "]": the elements pushed as floats, then the array made.
    TypeRecord* arrayLiteral()
    {
        int n = 0, rowLength = 0, firstRowLength = -1, separators = 0, flags = 0;
        if (at_[1] == TOKEN_RIGHT_BRACKET) {
            // "[]": the empty operand's 0 is pushed and popped.
            emit(OP_STACK_CHECK);
            flags = LITERAL_EMPTY;
            ++at_;
        } else {
            do {
                ++at_;
                TypeRecord* t = relation();
                // An element whose type only its run knows decides the literal's type then.
                if (!t || isUnknown(t)) throw Untranslated();
                if (t == TypeVoid && n == 0 && token() == TOKEN_RIGHT_BRACKET) {
                    emit(OP_POP_VALUE).t = t;
                    flags |= LITERAL_EMPTY;
                    break;
                }
                if (t == TypeFloat) {
                    flags |= LITERAL_FLOAT;
                } else if (scalarLike(t)) {
                    toFloatAt(t, 0);
                } else {
                    Instruction& i = emit(OP_LITERAL_ELEMENT);
                    operandTypes(&i, t, t);
                    flags |= LITERAL_INVALID;
                }
                ++n;
                ++rowLength;
                if (token() == TOKEN_SEMICOLON) {
                    ++separators;
                    if (firstRowLength < 0) firstRowLength = rowLength;
                    if (rowLength != firstRowLength) flags |= LITERAL_RAGGED;
                    rowLength = 0;
                }
            } while (token() == TOKEN_COMMA || token() == TOKEN_SEMICOLON);
            if (separators > 0 && rowLength != firstRowLength) flags |= LITERAL_RAGGED;
        }
        if (token() != TOKEN_RIGHT_BRACKET) throw Untranslated();
        ++at_;
        Instruction& i = emit(OP_ARRAY_LITERAL);
        i.a = n;
        i.b = separators;
        i.x.slot = flags;
        return ArrayTypeOf(flags & LITERAL_FLOAT ? TypeFloat : TypeInt);
    }

    // Variable s with its selections (indices, members), at[0] its
    // identifier, as the token path evaluates it in mode: the storage address
    // left on the top, and in value mode a scalar loaded from it. Whether an
    // index was among the selections goes to indexed.
    TypeRecord* access(Symbol* s, int mode, bool* indexed)
    {
        if (s->kind.form == Function || s->kind.form == TypeName) throw Untranslated();
        TypeRecord* t = s->type;
        Instruction& push = emit(OP_PUSH_ADDRESS);
        push.x = variable(s);
        push.b = t->form == FormArray || t->form == FormStruct || s->kind.form == ReferenceParameter;
        at_ += 2;
        *indexed = false;
        for (;;) {
            if (token() == TOKEN_LEFT_BRACKET) {
                t = indexSelection(t);
                *indexed = true;
            } else if (token() == TOKEN_PERIOD) {
                Symbol* m = at_[1] == TOKEN_IDENTIFIER ? SymbolAt(at_[2]) : nullptr;
                // A method call is made by its hook, with the object's address in hand.
                if (!m || t->form != FormStruct || m->type->form == FormMethod) throw Untranslated();
                Instruction& i = emit(OP_MEMBER);
                i.a = m->address;
                i.f = m;
                t = m->type;
                at_ += 3;
            } else {
                break;
            }
        }
        if (mode != MODE_VALUE || t->form == FormArray || t->form == FormStruct) return t;
        emit(OP_LOAD_VALUE).u = t;
        return t->form == FormBasic ? t : TypeVoid;
    }

    // "[" index ["," index {"," index}] "]" on the array or string of type t
    // whose cell is on the top: the element's address replaces it.
    TypeRecord* indexSelection(TypeRecord* t)
    {
        if (t->form != FormArray) throw Untranslated();
        ++at_;
        Instruction index;
        index.op = OP_INDEX_ANY;
        index.t = t;
        index.c = 2 + 2 * indexDepth_;
        // This level's two, and the next level's first as the scratch of indices past the second.
        body_->indexRegisters = std::max(body_->indexRegisters, index.c + 3);
        ++indexDepth_;
        Operand first;
        if (simple(at_, &first) && !continues(at_[2])) {
            // Read without a push, where the token path reads it.
            at_ += 2;
            index.a |= 1;
            index.x = first;
        } else {
            indexValue(index.c);
        }
        if (token() == TOKEN_COMMA) {
            ++at_;
            size_t from = out_.size();
            indexValue(index.c + 1);
            if (index.a & 1 && holdFirstIndex(from, index.c, index.x)) index.a &= ~1;
            index.a |= 2;
            while (token() == TOKEN_COMMA) {  // more indices are evaluated, then reported
                ++at_;
                indexValue(index.c + 2);  // the next level's, free again once this index is read
                index.a |= 4;
            }
        }
        --indexDepth_;
        if (token() != TOKEN_RIGHT_BRACKET) throw Untranslated();
        ++at_;
        out_.push_back(index);
        if (!t->element) return TypeChar;  // a string's character
        return t->element;
    }
    // A simple first index is read where the token path reads it, before the
    // second index: when the second's instructions (from on) might change it
    // (a call, token code), it is held in register r ahead of them.
    bool holdFirstIndex(size_t from, int r, const Operand& first)
    {
        bool pure = true;
        for (size_t k = from; k < out_.size() && pure; ++k)
            pure = sideEffectFree(out_[k].op);
        if (pure) return false;
        Instruction hold;
        hold.op = OP_INDEX_HOLD;
        hold.a = r;
        hold.x = first;
        insertInstruction(from, hold);
        return true;
    }
    // Puts in at index at, and moves what the instructions after it refer to
    // beyond at along: where a call goes on, an argument range's start.
    void insertInstruction(size_t at, const Instruction& in)
    {
        out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(at), in);
        auto shift = [at](int32_t* k) {
            if (*k >= 0 && static_cast<size_t>(*k) > at) ++*k;
        };
        for (size_t k = at + 1; k < out_.size(); ++k) {
            Instruction& i = out_[k];
            if (i.op == OP_CALL_BUILTIN || i.op == OP_CALL_METHOD) shift(&i.c);
            if (i.op == OP_ARGUMENT_END && static_cast<size_t>(i.b) >= at) ++i.b;
        }
    }
    static bool sideEffectFree(int op)
    {
        switch (op) {
            case OP_PUSH: case OP_PUSH_BINARY: case OP_PUSH_ELEMENT: case OP_PUSH_CELL: case OP_PUSH_ADDRESS:
            case OP_INDEX_VALUE: case OP_INDEX: case OP_LOAD: case OP_TO_FLOAT: case OP_TRUNCATE:
            case OP_ADD_I: case OP_SUB_I: case OP_MUL_I: case OP_ADD_F: case OP_SUB_F: case OP_MUL_F:
            case OP_DIV_F: case OP_COMPARE_I: case OP_COMPARE_F: case OP_AND: case OP_OR: case OP_NEGATE_I:
            case OP_NEGATE_F: case OP_NOT_I: case OP_NOT_F: case OP_HOLD_FLOAT: case OP_ELEMENTARY:
            case OP_PUSH_MEMBER: case OP_PUSH_CHARS: case OP_MEMBER: case OP_INDEX_HOLD: case OP_INDEX_ANY:
            case OP_LOAD_VALUE: case OP_CHAR_TO_FLOAT:
                return true;
            default:
                return false;
        }
    }

    void indexValue(int target)
    {
        TypeRecord* v = expression();
        Instruction& i = emit(OP_INDEX_VALUE);
        i.t = v;
        i.a = target;
    }

    // variable [selections] ["=" expression], the general form: the store
    // rule into the address, with frees deferred while the address points
    // into an array's block.
    void assignment(Symbol* s)
    {
        bool indexed;
        TypeRecord* t = access(s, MODE_ADDRESS, &indexed);
        if (token() != TOKEN_ASSIGN) {
            emit(OP_POP_VALUE).t = t;  // a bare variable
            return;
        }
        ++at_;
        emit(OP_TARGET);
        if (indexed) emit(OP_DEFER_BEGIN);
        TypeRecord* v = expression();
        Instruction& i = emit(OP_STORE_TARGET);
        i.t = v;
        i.u = t;
        if (indexed) emit(OP_DEFER_END);
    }

    // A reference argument through indices or members (f(a[i]), f(s.x)): its
    // address; the first one through an index holds frees until the call ends.
    void referenceThroughSelection(Symbol* v, bool* held)
    {
        bool indexed;
        access(v, MODE_REFERENCE, &indexed);
        if (indexed && !*held) {
            *held = true;
            emit(OP_DEFER_BEGIN);
        }
    }

    // The return of a function whose type is no int or float.
    void returnValue(TypeRecord* t)
    {
        if (t->form == FormArray || t->form == FormStruct) emit(OP_RETURN_PREPARE).u = t;
        TypeRecord* v = expression();
        Instruction& i = emit(OP_RETURN_VALUE);
        i.t = v;
        i.u = t;
    }

    // ---- statements

    void statement()
    {
        const Word* start = at_;
        size_t mark = out_.size();
        size_t loops = loopBreaks_.size();
        int depth = forDepth_;
        int end = endOf(start);
        try {
            typedStatement();
            bool ownEnd = ownEnd_;
            ownEnd_ = false;
            if (end >= 0 && !ownEnd && skipSemicolons(at_) != skipSemicolons(code_ + end)) throw Untranslated();
        } catch (const Untranslated&) {
            if (end < 0) throw;
            out_.resize(mark);
            forDepth_ = depth;
            loopBreaks_.resize(loops);
            forget(&bodyBreaks_, mark);
            for (std::vector<size_t>& open : loopBreaks_) forget(&open, mark);
            std::vector<size_t>& open = loopBreaks_.empty() ? bodyBreaks_ : loopBreaks_.back();
            Instruction& i = emit(OP_TOKEN_STATEMENT);
            i.code = start;
            i.a = -1;
            open.push_back(out_.size() - 1);
            at_ = code_ + end;
        }
        at_ = skipSemicolons(at_);
    }

    // Drops the jumps at or after mark from a fix-up list.
    static void forget(std::vector<size_t>* jumps, size_t mark)
    {
        size_t kept = 0;
        for (size_t k : *jumps)
            if (k < mark) (*jumps)[kept++] = k;
        jumps->resize(kept);
    }

    void breakJump(int op)
    {
        // The -1 stands until endLoop() or translate() patches in the target.
        emit(op).a = -1;
        (loopBreaks_.empty() ? bodyBreaks_ : loopBreaks_.back()).push_back(out_.size() - 1);
    }

    void typedStatement()
    {
        // No whole-array value outlives its statement.
        typeRegisters_ = 0;
        if (token() == STATEMENT_MARKER) {
            emit(OP_LINE).a = at_[1];
            at_ += 2;
        }
        switch (token()) {
            case TOKEN_IDENTIFIER:
                named();
                break;
            case TOKEN_LEFT_BRACE:
                ++at_;
                while (token() != TOKEN_RIGHT_BRACE) {
                    statement();
                    if (at_ >= code_ + f_->kind.codeLength) throw Untranslated();
                }
                ++at_;
                break;
            case TOKEN_RIGHT_BRACE:
            case TOKEN_SEMICOLON:
                break;
            case TOKEN_RETURN:
                returnStatement();
                break;
            case TOKEN_BREAK:
                ++at_;
                breakJump(OP_BREAK);
                break;
            case TOKEN_IF:
                ifStatement();
                break;
            case TOKEN_WHILE:
                whileStatement();
                break;
            case TOKEN_FOR:
                forStatement();
                break;
            case TOKEN_CASE:
                caseStatement();
                break;
            case TOKEN_DO:
                doStatement();
                break;
            case TOKEN_EXPORT:
                exportStatement();
                break;
            default:
                // A token that begins no statement (a function declared
                // without a body runs into one) is reported when reached.
                if (!InTokenSet(DeclarationStart, token())) emit(OP_UNIMPLEMENTED);
                // A local declaration: its slot is made on entry, and the run
                // steps over its first token alone, as for a type's name.
                ++at_;
                ownEnd_ = true;
                break;
        }
    }

    void named()
    {
        Symbol* s = symbol();
        if (s->kind.form == TypeName) {
            // A local declaration: its slot is made on entry, and the run
            // steps over the type's name alone, whatever extent the
            // declaration's compilation recorded (a container's reaches on).
            at_ += 2;
            ownEnd_ = true;
            return;
        }
        if (s->kind.form == Function) {
            TypeRecord* result = s->kind.functionId >= BUILTIN_NEW ? builtinCall(s) : call(s);
            emit(OP_POP_VALUE).t = result;
            return;
        }
        if (isMethodCall(s)) {
            methodCall(s, false);
            if (token() == TOKEN_ASSIGN) throw Untranslated();
            emit(OP_POP_VALUE).t = nullptr;  // the type the hook returned
            return;
        }
        TypeRecord* t = s->type;
        if ((t == TypeFloat || t == TypeInt) && s->kind.form != ReferenceParameter &&
            at_[2] == TOKEN_ASSIGN) {
            at_ += 3;
            size_t mark = out_.size();
            TypeRecord* v = expression();
            if (v == t && out_.size() == mark + 1 && out_.back().op == OP_PUSH_BINARY) {
                out_.back().op = OP_STORE_BINARY;
                out_.back().z = variable(s);
                return;
            }
            int last = out_.size() > mark ? out_.back().op : OP_END;
            if (v == t && (last == OP_ADD_F || last == OP_SUB_F || last == OP_MUL_F || last == OP_ADD_I ||
                           last == OP_SUB_I || last == OP_MUL_I)) {
                // The operation's two operands go straight into the variable.
                out_.back().op = OP_STORE_ARITHMETIC;
                out_.back().a = last;
                out_.back().x = variable(s);
                return;
            }
            Instruction& i = emit(OP_STORE);
            i.x = variable(s);
            if (v != t) {
                i.op = isScalar(v) ? OP_STORE_CONVERT : OP_STORE_GENERIC;
                i.b = v ? kindOf(v) : 0;
                i.t = v;
                i.u = t;
            }
            return;
        }
        if (Symbol* m = scalarMember(s); m && at_[5] == TOKEN_ASSIGN) {
            Instruction& address = emit(OP_MEMBER_TARGET);
            address.x = variable(s);
            address.a = m->address;
            address.f = m;
            at_ += 6;
            TypeRecord* v = expression();
            Instruction& i = emit(OP_STORE_TARGET);
            i.t = v;
            i.u = m->type;
            return;
        }
        if (isScalar(t) && s->kind.form == ReferenceParameter && at_[2] == TOKEN_ASSIGN) {
            // The address is taken (a push and a pop) before the value is computed.
            emit(OP_STACK_CHECK);
            at_ += 3;
            TypeRecord* v = expression();
            Instruction& i = emit(OP_STORE_REFERENCE);
            i.x = variable(s);
            i.t = v;
            i.u = t;
            return;
        }
        if (t->form == FormArray && t->element && (t->element == TypeFloat || t->element == TypeInt) &&
            at_[2] == TOKEN_LEFT_BRACKET) {
            size_t mark = out_.size();
            const Word* start = at_;
            indexedAddress(s);
            if (token() != TOKEN_ASSIGN) {
                // An element named alone ("a[i];"): the general form takes it.
                out_.resize(mark);
                at_ = start;
                assignment(s);
                return;
            }
            ++at_;
            emit(OP_TARGET);
            emit(OP_DEFER_BEGIN);
            TypeRecord* v = expression();
            Instruction& i = emit(OP_STORE_TARGET);
            i.t = v;
            i.u = t->element;
            emit(OP_DEFER_END);
            return;
        }
        assignment(s);
    }

    void returnStatement()
    {
        ++at_;
        bool function = f_->kind.form == Function;
        TypeRecord* t = function ? f_->type : TypeVoid;
        if (function && t != TypeInt && t != TypeFloat) {
            returnValue(t);
            return;
        }
        TypeRecord* v = expression();
        if (!function) {
            // A worksheet's result is discarded: the value goes, the body ends.
            emit(OP_POP_VALUE).t = v;
            emit(OP_JUMP).a = -1;
            bodyBreaks_.push_back(out_.size() - 1);
            return;
        }
        Instruction& i = emit(OP_RETURN);
        i.t = v;
        i.u = t;
    }

    void ifStatement()
    {
        ++at_;
        if (token() != ADDRESS_MARKER) throw Untranslated();
        // The link after the marker tells where the then part ends. It is compared with the walk's
        // own position below, so a disagreement falls back to token code.
        const Word* afterThen = target(at_ + 1);
        at_ += 2;
        expression();
        size_t toElse = out_.size();
        emit(OP_JUMP_FALSE);
        statement();
        if (token() == TOKEN_SEMICOLON) ++at_;
        if (token() == TOKEN_ELSE) {
            if (at_ != afterThen) throw Untranslated();
            if (at_[1] != ADDRESS_MARKER) throw Untranslated();
            const Word* end = target(at_ + 2);
            size_t toEnd = out_.size();
            emit(OP_JUMP);
            // Taken after the OP_JUMP that ends the then part, so a false condition lands on the
            // else part. With the test at 10 and the OP_JUMP at 15, the test goes to 16; if the
            // else part ends at 19, the OP_JUMP goes to 20.
            out_[toElse].a = here();
            at_ += 3;
            statement();
            if (skipSemicolons(end) != at_) throw Untranslated();
            out_[toEnd].a = here();
            return;
        }
        if (skipSemicolons(afterThen) != skipSemicolons(at_)) throw Untranslated();
        out_[toElse].a = here();
    }

    void beginLoop() { loopBreaks_.emplace_back(); }
    void endLoop(int exit)
    {
        // Patches the innermost loop only; outer lists wait for their own endLoop(), so each
        // beginLoop() needs exactly one.
        for (size_t k : loopBreaks_.back()) out_[k].a = exit;
        loopBreaks_.pop_back();
    }

    void whileStatement()
    {
        ++at_;
        if (token() != ADDRESS_MARKER) throw Untranslated();
        const Word* loopExit = target(at_ + 1);
        at_ += 2;
        // Marks the condition, not the body, so the jump back evaluates the condition again in
        // each round.
        int start = here();
        expression();
        size_t toExit = out_.size();
        emit(OP_JUMP_FALSE);
        beginLoop();
        statement();
        emit(OP_JUMP).a = start;
        out_[toExit].a = here();
        endLoop(here());
        at_ = loopExit;
    }

    void forStatement()
    {
        at_ += 2;  // "for" "("
        if (token() != ADDRESS_MARKER) throw Untranslated();
        const Word* loopExit = target(at_ + 1);
        at_ += 2;
        if (token() != TOKEN_IDENTIFIER) throw Untranslated();
        Symbol* control = symbol();
        int form = control->kind.form;
        // A char counter is stored as an int: a char's value is its slot's
        // first byte, which that store writes, and the other bytes are never read.
        if ((control->type != TypeInt && control->type != TypeChar) || (form != Variable && form != ValueParameter) ||
            at_[2] != TOKEN_ASSIGN)
            throw Untranslated();
        int loop = forDepth_++;
        if (forDepth_ > body_->loops) body_->loops = forDepth_;
        emit(OP_STACK_CHECK);
        at_ += 3;
        for (int part = 0; part < 3; ++part) {
            TypeRecord* t = expression();
            Instruction& i = emit(OP_FOR_BOUND);
            i.a = 3 * loop + part;
            i.t = t;
            if (token() != (part < 2 ? TOKEN_SEMICOLON : TOKEN_RIGHT_PAREN)) throw Untranslated();
            ++at_;
        }
        int test = here();
        Instruction& i = emit(OP_FOR_TEST);
        i.a = loop;
        i.x = variable(control);
        beginLoop();
        statement();
        Instruction& step = emit(OP_FOR_STEP);
        step.a = loop;
        step.c = test + 1;
        step.x = variable(control);
        step.b = here();
        out_[static_cast<size_t>(test)].c = here();
        endLoop(here());
        --forDepth_;
        at_ = loopExit;
    }

    // "do" statements "until" condition. A break inside is not the do's:
    // it goes on to the loop around it, as on the token path.
    void doStatement()
    {
        ++at_;
        int start = here();
        const Word* limit = code_ + f_->kind.codeLength;
        while (token() != TOKEN_UNTIL) {
            statement();
            if (at_ >= limit) throw Untranslated();
        }
        ++at_;
        expression();
        emit(OP_JUMP_FALSE).a = start;
    }

    // "case" "(" selector ")" "{" arms "}": the selector compared with the
    // table's values in order, the first match's arm run, then the end.
    void caseStatement()
    {
        if (at_[1] != ADDRESS_MARKER || at_[3] != TOKEN_LEFT_PAREN) throw Untranslated();
        const Word* table = target(at_ + 2);
        at_ += 4;  // "case", the marker, its link and the "(" that is not looked at
        TypeRecord* t = expression();
        emit(OP_CASE).t = t;
        int32_t count = table[1];
        const Word* after = table + 2 + 2 * count;
        if (count < 0 || after > code_ + f_->kind.codeLength) throw Untranslated();
        std::vector<size_t> armJumps;
        std::vector<const Word*> arms;
        for (int32_t k = 0; k < count; ++k) {
            Instruction& i = emit(OP_CASE_ARM);
            i.a = table[2 + 2 * k];
            armJumps.push_back(out_.size() - 1);
            arms.push_back(target(table + 3 + 2 * k));
        }
        std::vector<size_t> exits = {out_.size()};
        emit(OP_JUMP);
        // Each arm's statement once, in the order of the code.
        std::vector<const Word*> order = arms;
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        for (const Word* arm : order) {
            if (arm < code_ || arm >= table) throw Untranslated();
            int entry = here();
            for (size_t k = 0; k < arms.size(); ++k)
                if (arms[k] == arm) out_[armJumps[k]].c = entry;
            at_ = arm;
            statement();
            if (token() != ADDRESS_MARKER || target(at_ + 1) != after) throw Untranslated();
            exits.push_back(out_.size());
            emit(OP_JUMP);
        }
        for (size_t k : exits) out_[k].a = here();
        at_ = after;
    }

    // "export" names ";": each known record's fields copied from the variables of their names.
    void exportStatement()
    {
        const Word* p = at_ + 1;
        Symbol* globalData = SymbolAt(*p++);
        if (!globalData) throw Untranslated();
        Word next;
        do {
            ++p;  // the name's token
            Symbol* record = SymbolAt(*p++);
            next = *p++;
            if (!record || !record->type->memberList) continue;
            for (Symbol* field = record->type->memberList->first; field; field = field->next) {
                Symbol* v = SymbolAt(*p++);
                if (!v) continue;
                Instruction& i = emit(OP_EXPORT_FIELD);
                i.x = variable(globalData);
                i.a = record->address + field->address;
                i.u = field->type;
                i.f = v;
            }
        } while (next == TOKEN_COMMA);
        // The token after the names was read before the fields' words.
        if (next != TOKEN_SEMICOLON) throw Untranslated();
        at_ = p;
        ownEnd_ = true;
    }
};

}  // namespace

// Only arrays, strings and structures own anything to release; a reference
// parameter's value is its caller's.
static bool ownsValue(const Symbol* s)
{
    return s->kind.form != ReferenceParameter && (s->type->form == FormArray || s->type->form == FormStruct);
}

static FrameLayout layoutOf(const Symbol* f)
{
    // Locals that are all basic or void are reduced to a count: three such locals give
    // scalarLocals 3 and an empty list. One array or structure among them keeps the full list of
    // types, in declaration order. The released list is built separately, parameters first and
    // then locals.
    FrameLayout layout;
    bool scalars = true;
    for (const Symbol* l = f->kind.locals.first; l; l = l->next) {
        layout.locals.push_back(l->type);
        if (l->type->form != FormBasic && l->type->form != FormVoid) scalars = false;
    }
    if (scalars) {
        layout.scalarLocals = static_cast<int>(layout.locals.size());
        layout.locals.clear();
    }
    for (const Symbol* p = f->kind.params.first; p; p = p->next)
        if (ownsValue(p)) layout.released.push_back(p);
    for (const Symbol* l = f->kind.locals.first; l; l = l->next)
        if (ownsValue(l)) layout.released.push_back(l);
    return layout;
}

CompiledBody* TranslateBody(Symbol* f)
{
    auto* body = new CompiledBody;
    body->owner = f;
    if (!f->kind.code) return body;
    body->frame = layoutOf(f);
    try {
        Translator(f, body).translate();
        body->spills = body->indexRegisters > LOCAL_INDEX_REGISTERS || body->typeRegisters > LOCAL_TYPE_REGISTERS ||
                       body->loops > LOCAL_LOOP_REGISTERS;
    } catch (const Untranslated&) {
        // The body has a construct without a recorded extent: it runs as token code.
        body->code.clear();
        body->argumentAt.clear();
    }
    return body;
}
