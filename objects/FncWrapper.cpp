#include "objects/FncWrapper.h"

#include <cstring>

#include "base/Console.h"
#include "engine/ArrayConversions.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/Executor.h"
#include "engine/Instructions.h"
#include "engine/OperandStack.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"

namespace {

bool takesArray(const Symbol* parameter)
{
    return parameter && parameter->type->form == FormArray;
}

// A const array parameter's own copy of the wrapper's array: the block is
// copied whole (header and float elements), nothing converted.
Handle* copyOfArray(const Handle* source)
{
    // A cell names its block by handle, so a true copy needs its own block, handle and cell; an
    // empty source gives an empty cell.
    Handle* cell = NewCell();
    if (*source) {
        ArrayBlock* from = CellBlock(source);
        void* copy = RunAllocate(static_cast<size_t>(from->blockBytes));
        memcpy(copy, from, static_cast<size_t>(from->blockBytes));
        *cell = NewHandle(copy);
    }
    return cell;
}

// Pushes the first argument as parameter p takes it.
[[gnu::always_inline]] inline void pushArgument(const Symbol* p, double* scalar, Handle* argument)
{
    bool byReference = p->kind.form == ReferenceParameter;
    if (takesArray(p)) {
        PushPointer(byReference ? argument : copyOfArray(argument));
    } else if (byReference) {
        PushPointer(scalar);
    } else if (p->type == TypeFloat) {
        PushFloat(*scalar);
    } else {
        PushSlot()->d = 0.0;
        StackTop->i = TruncateToInt(*scalar);
    }
}

// Stores v in cell as a float array of v.size x 1, the shape the wrapper's
// arrays have, making the block again when a call left it in another shape
// (a function may resize or reshape its argument).
[[gnu::noinline]] void refillColumn(Handle* cell, const dVector& v)
{
    ArrayBlock* block = NewArrayBlock(cell, TypeFloat, v.size, 1);
    if (block && v.size > 0) memcpy(ArrayData(block), v.data, sizeof(double) * static_cast<size_t>(v.size));
}

inline void fillColumn(Handle* cell, const dVector& v)
{
    ArrayBlock* block = *cell ? CellBlock(cell) : nullptr;
    if (!block || block->elementSize != 8 || block->rows != v.size || block->cols != 1 || v.size <= 0)
        [[unlikely]]
        refillColumn(cell, v);
    else
        memcpy(ArrayData(block), v.data, sizeof(double) * static_cast<size_t>(v.size));
}

// Releases block, handle and cell in that order, since each is reached through the next; a null or
// empty cell is accepted.
void freeCell(Handle* cell)
{
    if (!cell) return;
    if (*cell) {
        RunFree(HandleTarget(*cell));
        FreeHandle(*cell);
    }
    RunFree(cell);
}

}  // namespace

namespace {

// CallWrapped, made once without lending (the call of arrays by reference and
// scalars, which pays for no test of it) and once with.
template <bool Lends>
void callWrapped(Symbol* f, double* scalar, Handle* argument, Handle* parameters, unsigned lend)
{
    const Word* position = CodePosition;
    int32_t token = RunToken;
    // What the library reports after the call belongs to the caller's statement.
    int line = CurrentLine;
    int callerLevel = ScopeLevel;
    int level = f->level + 1;
    Slot* remembered = StackTop;
    MakeLinkage(callerLevel, level);
    Symbol* p = f->kind.params.first;
    const Symbol* lentArgument = nullptr;
    const Symbol* lentParameters = nullptr;
    if (p) {
        if (Lends && (lend & LEND_ARGUMENT)) {
            PushPointer(argument);
            lentArgument = p;
        } else {
            pushArgument(p, scalar, argument);
        }
        p = p->next;
    }
    if (p) {
        if (Lends && (lend & LEND_PARAMETERS)) {
            PushPointer(parameters);
            lentParameters = p;
        } else {
            PushPointer(p->kind.form == ReferenceParameter ? parameters : copyOfArray(parameters));
        }
        p = p->next;
    }
    // The compiler admits two parameters at most; any further one starts as a new variable.
    for (; p; p = p->next) AllocateSlot(p->type);
    ScopeLevel = level;
    FrameBase = remembered + 1;
    FrameBase[FRAME_RETURN_ADDRESS].code = position;
    // The translated body is entered directly; ExecuteBody translates it on the first call.
    if (Lends)
        EnterTranslatedLending(f, lentArgument, lentParameters);
    else if (!EnterTranslated(f))
        ExecuteBody(f);
    ScopeLevel = callerLevel;
    CodePosition = position;
    RunToken = token;
    CurrentLine = line;
}

}  // namespace

void CallWrapped(Symbol* f, double* scalar, Handle* argument, Handle* parameters, unsigned lend)
{
    if (lend)
        callWrapped<true>(f, scalar, argument, parameters, lend);
    else
        callWrapped<false>(f, scalar, argument, parameters, 0);
}

FncWrapper::~FncWrapper()
{
    freeCell(argument_);
    freeCell(parameters_);
}

void FncWrapper::wrap(int n, const dVector& p, Symbol* f, Symbol* df, Symbol* Hf, Symbol* argf)
{
    // A null function leaves the earlier symbol in place, so a second wrap can replace just one of
    // them.
    if (f) fncSym = f;
    if (df) dfncSym = df;
    if (Hf) HfncSym = Hf;
    if (argf) argfncSym = argf;
    n_ = n;
    // The first function present, in the order value, derivative, second derivative, auxiliary,
    // decides which storage is made; callable adds what another one needs.
    Symbol* s = fncSym ? fncSym : dfncSym ? dfncSym : HfncSym ? HfncSym : argfncSym;
    if (!s || s->kind.functionId != BUILTIN_USER) return;
    const Symbol* x = s->kind.params.first;
    if (takesArray(x)) {
        if (!argument_) argument_ = NewCell();
        // n = 3 gives a 3 x 1 array; a negative n gives 0 rows.
        NewArrayBlock(argument_, TypeFloat, n > 0 ? n : 0, 1);
    }
    if (x && x->next) {
        par = p;
        if (!parameters_) parameters_ = NewCell();
        DVectorToArray(par, parameters_);
    }
}

void FncWrapper::set_par(const dVector& p)
{
    par = p;
    if (parameters_) DVectorToArray(par, parameters_);
}

bool FncWrapper::callable(Symbol* f, const char* operation)
{
    if (f && f->kind.functionId == BUILTIN_USER) {
        // A function wrapped beside the first may take a parameter array the first did not.
        const Symbol* x = f->kind.params.first;
        if (x && x->next && !parameters_) {
            parameters_ = NewCell();
            DVectorToArray(par, parameters_);
        }
        // The new cell is still empty; setArgument gives it its array before the call.
        if (takesArray(x) && !argument_) argument_ = NewCell();
        return true;
    }
    // Once per wrapper: a library loop would repeat it thousands of times.
    if (!reported_) {
        if (f)
            TheConsole.PrintLine("Error: FncWrapper cannot run the built-in function %s for %s.", f->name,
                                 operation);
        else
            TheConsole.PrintLine("Error: FncWrapper has no function for %s.", operation);
    }
    // Shared by all operations: after a failed fnc, a failing dfnc stays silent too.
    reported_ = true;
    return false;
}

void FncWrapper::setArgument(Symbol* f, double x)
{
    if (takesArray(f->kind.params.first)) {
        // n_ plays no part here: x = 2.5 becomes a 1 x 1 array holding 2.5.
        one_.init(1);
        one_.data[0] = x;
        DVectorToArray(one_, argument_);
    } else {
        scalar_ = x;
    }
}

[[gnu::always_inline]] inline void FncWrapper::setArgument(Symbol* f, const dVector& x)
{
    if (takesArray(f->kind.params.first)) {
        // Every call sees the point as it is, whatever the previous call did to its argument.
        fillColumn(argument_, x);
    } else
        scalar_ = x.size > 0 ? x.data[0] : 0.0;
}

namespace {

// A cell the wrapper lends to a call (when active): while the call runs the
// wrapper holds none, so that a call of the same wrapper from inside the
// body makes and fills one of its own, which goes when the lent cell comes
// back (also when an error unwinds the call).
struct Lending {
    Handle*& held;
    Handle* lent = nullptr;
    Lending(Handle*& cell, bool active) : held(cell)
    {
        if (!active) return;
        lent = cell;
        cell = nullptr;
    }
    ~Lending()
    {
        if (!lent) return;
        freeCell(held);
        held = lent;
    }
    Lending(const Lending&) = delete;
    Lending& operator=(const Lending&) = delete;
};

bool byValue(const Symbol* parameter)
{
    return takesArray(parameter) && parameter->kind.form != ReferenceParameter;
}

}  // namespace

[[gnu::always_inline]] inline void FncWrapper::invoke(Symbol* f)
{
    const Symbol* x = f->kind.params.first;
    const Symbol* q = x ? x->next : nullptr;
    bool valueArgument = argument_ && byValue(x);
    bool valueParameters = parameters_ && byValue(q);
    // Scalars and arrays by reference: nothing to copy or lend.
    if (!valueArgument && !valueParameters)
        CallWrapped(f, &scalar_, argument_, parameters_);
    else
        invokeLending(f, valueArgument, valueParameters);
}

void FncWrapper::invokeLending(Symbol* f, bool valueArgument, bool valueParameters)
{
    // The parameter array a call was lent may have been written by it.
    if (valueParameters) fillColumn(parameters_, par);
    unsigned lend = 0;
    if (HasTranslatedEntry(f))
        lend = (valueArgument ? unsigned{LEND_ARGUMENT} : 0u) |
               (valueParameters ? unsigned{LEND_PARAMETERS} : 0u);
    Lending argument(argument_, lend & LEND_ARGUMENT);
    Lending parameters(parameters_, lend & LEND_PARAMETERS);
    CallWrapped(f, &scalar_, argument.lent ? argument.lent : argument_,
                parameters.lent ? parameters.lent : parameters_, lend);
}

[[gnu::always_inline]] inline double FncWrapper::callForFloat(Symbol* f)
{
    invoke(f);
    TypeRecord* t = f->type;
    double r = 0.0;
    if (t == TypeFloat)
        r = StackTop->d;
    else if (t == TypeInt)
        r = StackTop->i;
    PopValue(t);
    return r;
}

void FncWrapper::callForVector(Symbol* f, dVector& out)
{
    invoke(f);
    TypeRecord* t = f->type;
    if (t->form == FormArray && !IsStringType(t)) {
        ArrayToDVector(StackTop->cell, out);
    } else {
        out.init(1);
        out.data[0] = t == TypeFloat ? StackTop->d : 0.0;
    }
    PopValue(t);
}

void FncWrapper::callForMatrix(Symbol* f, dMatrix& out)
{
    invoke(f);
    TypeRecord* t = f->type;
    if (t->form == FormArray && !IsStringType(t)) {
        ArrayToDMatrix(StackTop->cell, out);
    } else {
        out.init(1, 1);
        out.data[0][0] = t == TypeFloat ? StackTop->d : 0.0;
    }
    PopValue(t);
}

double FncWrapper::fnc(double x)
{
    if (!callable(fncSym, "fnc")) return 0.0;
    setArgument(fncSym, x);
    return callForFloat(fncSym);
}

double FncWrapper::dfnc(double x)
{
    // Only a null symbol selects the numerical route; a built-in one fails in callable and gives
    // 0.0.
    if (!dfncSym) return numericDerivative(x);
    if (!callable(dfncSym, "dfnc")) return 0.0;
    setArgument(dfncSym, x);
    return callForFloat(dfncSym);
}

double FncWrapper::Hfnc(double x)
{
    if (!HfncSym) return numericSecondDerivative(x);
    if (!callable(HfncSym, "Hfnc")) return 0.0;
    setArgument(HfncSym, x);
    return callForFloat(HfncSym);
}

double FncWrapper::argfnc(double x)
{
    if (!callable(argfncSym, "argfnc")) return 0.0;
    setArgument(argfncSym, x);
    return callForFloat(argfncSym);
}

double FncWrapper::fnc(const dVector& x)
{
    if (!callable(fncSym, "fnc")) return 0.0;
    setArgument(fncSym, x);
    return callForFloat(fncSym);
}

dVector FncWrapper::dfnc(const dVector& x)
{
    if (!dfncSym) return numericGradient(x);
    dVector g;
    if (!callable(dfncSym, "dfnc")) {
        g.init(x.size);
        g.zero();
        return g;
    }
    setArgument(dfncSym, x);
    callForVector(dfncSym, g);
    return g;
}

dMatrix FncWrapper::Hfnc(const dVector& x)
{
    if (!HfncSym) return numericHessian(x);
    dMatrix H;
    if (!callable(HfncSym, "Hfnc")) {
        // For x of size 3 the failure result is a 3 x 3 zero matrix.
        H.init(x.size, x.size);
        H.zero();
        return H;
    }
    setArgument(HfncSym, x);
    callForMatrix(HfncSym, H);
    return H;
}
