// The run hooks of Var and Vars: init builds the library variable or set from
// the call's arguments (kept in the data members too), the other methods
// forward to it.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Console.h"
#include "base/Diagnostics.h"
#include "base/Errors.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "engine/ArrayConversions.h"
#include "objects/FncWrapper.h"
#include "objects/Invocation.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/Methods.h"
#include "objects/RunHooks.h"
#include "objects/VarFit.h"
#include "prob/MomentModels.h"
#include "prob/Nataf.h"
#include "prob/Var.h"
#include "prob/Vars.h"

namespace {

constexpr int MAX_VARS_SIZE = 5000;

Handle* cellMember(const MethodCall& call, const char* name)
{
    return reinterpret_cast<Handle*>(call.block + MemberOffset(call.type, name));
}

TypeRecord* memberType(const MethodCall& call, const char* name)
{
    return LookUpIn(call.type->members, name)->type;
}

const char* stringIn(const Handle* cell)
{
    return *cell ? CellString(cell) : "";
}

// A function named as an argument: an identifier of a user function that
// stands alone between its separators. Anything else is evaluated and dropped.
Symbol* functionArgument()
{
    NextToken();
    if (RunToken == TOKEN_IDENTIFIER) {
        Symbol* s = SymbolAt(CodePosition[0]);
        Word after = CodePosition[1];
        if (s && s->kind.form == Function && s->kind.functionId == BUILTIN_USER &&
            (after == TOKEN_COMMA || after == TOKEN_RIGHT_PAREN)) {
            ReadSymbol();
            NextToken();
            return s;
        }
    }
    PopValue(EvaluateRelation());
    return nullptr;
}

enum class ArrayArgument { Stored, Empty, NotAnArray };

// An array argument stored into a float (or int) array member by the array
// store rule; a number or a string is no array.
ArrayArgument arrayArgumentIntoMember(const MethodCall& call, const char* name)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    ArrayArgument kind = ArrayArgument::Empty;
    if (t->form == FormArray && !IsStringType(t)) {
        StoreValue(cellMember(call, name), memberType(call, name), t);
        kind = ArrayArgument::Stored;
    } else if (t->form == FormBasic || IsStringType(t)) {
        kind = ArrayArgument::NotAnArray;
    }
    PopValue(t);
    return kind;
}

// The same, true when the argument was stored (it was an array).
bool arrayIntoMember(const MethodCall& call, const char* name)
{
    return arrayArgumentIntoMember(call, name) == ArrayArgument::Stored;
}

// Parameters that are no array are rejected as the law rejects bad values: a
// law's own check fails on NaN and reports its "Invalid parameters" message,
// and the model keeps its defaults. The free-form laws check only the size.
void rejectParameters(Var* v, int number, const char* name)
{
    if (number == VAR_CONTINUOUS || number == VAR_DISCRETE) {
        VarErrorReport(number == VAR_CONTINUOUS ? "ContinuousVar" : "DiscreteVar", "Invalid parameters.");
        return;
    }
    dVector range, par;
    DefaultModel(number, range, par);
    dVector invalid(par.size);
    for (int i = 0; i < invalid.size; ++i) invalid[i] = std::nan("");
    if (par.size == 0) {
        VarErrorReport(name, "Invalid parameters.");
        return;
    }
    v->set_par(invalid);
}

std::unique_ptr<FncWrapper> scalarWrapper(Symbol* f, const dVector& par)
{
    if (!f) return nullptr;
    auto w = std::make_unique<FncWrapper>();
    w->wrap(1, par, f, nullptr, nullptr, nullptr);
    return w;
}

// init(typeName [, par [, lo, hi [, pdf [, cdf [, quantile [, mean [, stdv]]]]]]])
TypeRecord* initVar(const MethodCall& call)
{
    Handle* nameCell = cellMember(call, "name");
    StringArgument(nameCell);
    const char* name = stringIn(nameCell);
    int number = VarTypeNumber(name);
    dVector range, par;
    DefaultModel(number, range, par);
    Handle* parCell = cellMember(call, "par");
    ArrayArgument parArgument = RunToken == TOKEN_COMMA ? arrayArgumentIntoMember(call, "par") : ArrayArgument::Empty;
    bool parGiven = parArgument == ArrayArgument::Stored;
    if (parGiven)
        ArrayToDVector(parCell, par);
    else
        DVectorToArray(par, parCell);
    // An empty range end keeps its default.
    for (int end = 0; end < 2 && RunToken == TOKEN_COMMA; ++end) {
        NextToken();
        TypeRecord* t = EvaluateRelation();
        if (t->form == FormBasic) range[end] = TopAsFloat(t);
        PopValue(t);
    }
    DVectorToArray(range, cellMember(call, "range"));
    // Only the functions of this call count: a method member's storage also
    // holds the method's last result, so an old reference there means nothing.
    static const char* const functionMembers[] = {"pdf", "cdf", "quantile", "mean", "stdv"};
    Symbol* functions[5] = {};
    for (int k = 0; k < 5 && RunToken == TOKEN_COMMA; ++k) {
        functions[k] = functionArgument();
        if (functions[k])
            StoreInt(call.block + MemberOffset(call.type, functionMembers[k]), functions[k]->handle);
    }
    // Held until it is installed: under --strict a report of the law ends the run.
    std::unique_ptr<Var> owned(CreateVarByName(name));
    Var* v = owned.get();
    v->range = range;
    if (number == VAR_CONTINUOUS || number == VAR_DISCRETE) {
        // Held until the law takes them: making the next one may fail.
        std::unique_ptr<FncWrapper> pdfF = scalarWrapper(functions[0], par);
        std::unique_ptr<FncWrapper> cdfF = scalarWrapper(functions[1], par);
        std::unique_ptr<FncWrapper> quantileF = scalarWrapper(functions[2], par);
        if (number == VAR_CONTINUOUS)
            static_cast<ContinuousVar*>(v)->define(range[0], range[1], par, pdfF.release(), cdfF.release(),
                                                   quantileF.release());
        else
            static_cast<DiscreteVar*>(v)->define(range[0], range[1], par, pdfF.release(), cdfF.release(),
                                                 quantileF.release());
    } else {
        v->set_par(par);
    }
    InstallObject(call.type, call.block, LIBRARY_VAR, owned.release());
    if (parArgument == ArrayArgument::NotAnArray) rejectParameters(v, number, name);
    return IntResult(call, 0);
}

// init_moments(typeName, [mean, stdv]): the law with its default range and
// the native parameters that give these moments. A pair no parameters give
// reaches the law's set_par as NaNs, so it is reported exactly as init reports
// bad parameters, and the law keeps its default ones; so does a law the
// moments cannot set, after its own report.
TypeRecord* initVarFromMoments(const MethodCall& call)
{
    Handle* nameCell = cellMember(call, "name");
    StringArgument(nameCell);
    const char* name = stringIn(nameCell);
    dVector moments;
    if (RunToken == TOKEN_COMMA) VectorArgument(moments);
    dVector par;
    MomentFit fit = MomentFit::NotTaken;
    if (moments.size == 2) fit = ParametersFromMoments(VarTypeNumber(name), moments[0], moments[1], par);
    Var* v = CreateVarByName(name);
    if (fit != MomentFit::NotTaken)
        v->set_par(par);
    else if (moments.size != 2)
        VarErrorReport(*name ? name : "Var", "init_moments takes [mean, stdv], two numbers.");
    else
        VarErrorReport(*name ? name : "Var",
                       "init_moments takes a continuous law whose parameters its mean and stdv fix.");
    DVectorToArray(v->par, cellMember(call, "par"));
    DVectorToArray(v->range, cellMember(call, "range"));
    InstallObject(call.type, call.block, LIBRARY_VAR, v);
    return IntResult(call, 0);
}

TypeRecord* setParlink(const MethodCall& call, LibraryObject* record, bool set)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    iVector links;
    if (t->form == FormArray && !IsStringType(t)) {
        ArrayToIVector(StackTop->cell, links);
        StoreValue(cellMember(call, "parlink"), memberType(call, "parlink"), t);
    }
    PopValue(t);
    if (record && record->object) {
        if (set)
            static_cast<Vars*>(record->object)->set_parlink(links);
        else
            static_cast<Var*>(record->object)->set_parlink(links);
    }
    return IntResult(call, 0);
}

}  // namespace

TypeRecord* RunVarMethod(Symbol* member)
{
    MethodCall call = BeginMethod(member);
    if (call.number == VAR_INIT) return initVar(call);
    if (call.number == VAR_INIT_MOMENTS) return initVarFromMoments(call);
    if (call.number == VAR_FIT) return RunVarFit(call);
    if (call.number < VAR_PDF || call.number > VAR_SET_PARLINK) return InvalidMethod(call);
    LibraryObject* record = ObjectRecord(call.type, call.block);
    ObjectHold hold(record);
    Var* v = static_cast<Var*>(BuiltObject(record, LIBRARY_VAR, "Var", "init"));
    if (call.number == VAR_SET_PAR) {
        dVector p;
        VectorArgument(p);
        DVectorToArray(p, cellMember(call, "par"));
        if (v) v->set_par(p);
        return IntResult(call, 0);
    }
    if (call.number == VAR_SET_PARLINK) return setParlink(call, v ? record : nullptr, false);
    if (call.number == VAR_MEAN || call.number == VAR_STDV || call.number == VAR_RANDOM) {
        SkipArgument();
        if (!v) return FloatResult(call, 0.0);
        if (call.number == VAR_MEAN) return FloatResult(call, v->mean());
        if (call.number == VAR_STDV) return FloatResult(call, v->stdv());
        return FloatResult(call, v->random(*InvocationGenerator()));
    }
    double x = NumberArgument();
    if (!v) return FloatResult(call, 0.0);
    switch (call.number) {
        case VAR_PDF:
            return FloatResult(call, v->pdf(x));
        case VAR_CDF:
            return FloatResult(call, v->cdf(x));
        case VAR_QUANTILE:
            return FloatResult(call, v->quantile(x));
        case VAR_X_FROM_Y:
            return FloatResult(call, v->x_from_y(x));
        case VAR_Y_FROM_X:
            return FloatResult(call, v->y_from_x(x));
        default:
            return FloatResult(call, v->dx_dy(x));
    }
}

namespace {

// The Var objects of an array argument, in element order (null for an
// element never built).
std::vector<LibraryObject*> varArrayArgument()
{
    std::vector<LibraryObject*> records;
    NextToken();
    TypeRecord* t = EvaluateRelation();
    Handle* cell = t->form == FormArray && t->element == TypeVar ? StackTop->cell : nullptr;
    if (cell && *cell) {
        ArrayBlock* a = CellBlock(cell);
        for (int k = 0; k < a->rows * a->cols; ++k)
            records.push_back(ObjectRecord(TypeVar, ArrayData(a) + static_cast<int64_t>(k) * a->elementSize));
    }
    PopValue(t);
    return records;
}

// init("Nataf", size, vars, rho): the set keeps its variables alive, as a
// jar does.
TypeRecord* initNataf(const MethodCall& call)
{
    int n = RunToken == TOKEN_COMMA ? IntArgument() : 0;
    StoreInt(call.block + MemberOffset(call.type, "size"), n);
    std::vector<LibraryObject*> records;
    if (RunToken == TOKEN_COMMA) records = varArrayArgument();
    if (RunToken == TOKEN_COMMA) arrayIntoMember(call, "rho");
    if (n < 1) {
        TheConsole.PrintLine("Error: Vars size must be at least 1.");
        return IntResult(call, 0);
    }
    if (static_cast<int>(records.size()) != n) {
        LibraryError("Nataf: %d variables given for a set of %d\n", static_cast<int>(records.size()), n);
        return IntResult(call, 0);
    }
    std::vector<Var*> marginals;
    for (LibraryObject* r : records) {
        Var* v = static_cast<Var*>(ObjectOfKind(r, LIBRARY_VAR));
        if (!v) {
            LibraryError("Nataf: variable %d has no law (init it first)\n",
                         static_cast<int>(marginals.size()) + 1);
            return IntResult(call, 0);
        }
        marginals.push_back(v);
    }
    dMatrix rho;
    ArrayToDMatrix(cellMember(call, "rho"), rho);
    if (rho.rows != n || rho.cols != n) {
        LibraryError("Nataf: correlation matrix must be %d x %d\n", n, n);
        return IntResult(call, 0);
    }
    Nataf* s = new Nataf(n);
    if (!s->define(marginals, rho)) {
        delete s;
        return IntResult(call, 0);
    }
    LibraryObject* record = InstallObject(call.type, call.block, LIBRARY_VARS, s);
    for (LibraryObject* r : records) {
        KeepObject(r);
        record->kept.push_back(r);
    }
    return IntResult(call, 0);
}

// init("JointVars", size, par, a, b, pdf), init("Multinormals", size, par, rho)
// or init("Nataf", size, vars, rho)
TypeRecord* initVars(const MethodCall& call)
{
    Handle* nameCell = cellMember(call, "name");
    StringArgument(nameCell);
    const char* name = stringIn(nameCell);
    if (strcmp(name, "Nataf") == 0) return initNataf(call);
    bool joint = strcmp(name, "JointVars") == 0;
    if (!joint && strcmp(name, "Multinormals") != 0) RuntimeError(UNIMPLEMENTED_RUNTIME_FEATURE);
    int n = RunToken == TOKEN_COMMA ? IntArgument() : 0;
    StoreInt(call.block + MemberOffset(call.type, "size"), n);
    const char* const arrays[] = {"par", joint ? "a" : "rho", joint ? "b" : nullptr};
    for (const char* array : arrays)
        if (array && RunToken == TOKEN_COMMA) arrayIntoMember(call, array);
    Symbol* density = joint && RunToken == TOKEN_COMMA ? functionArgument() : nullptr;
    if (density) StoreInt(call.block + MemberOffset(call.type, "pdf"), density->handle);
    if (n < 1) {
        TheConsole.PrintLine("Error: Vars size must be at least 1.");
        return IntResult(call, 0);
    }
    // A set holds dense n x n matrices (correlations, their eigenvectors,
    // Jacobians): beyond this size they no longer fit any machine's memory.
    if (n > MAX_VARS_SIZE) {
        TheConsole.PrintLine("Error: Vars size must be at most %d.", MAX_VARS_SIZE);
        return IntResult(call, 0);
    }
    dVector par;
    ArrayToDVector(cellMember(call, "par"), par);
    std::unique_ptr<Vars> owned(CreateVarsByName(name, n));
    Vars* s = owned.get();
    if (joint) {
        dVector a, b;
        ArrayToDVector(cellMember(call, "a"), a);
        ArrayToDVector(cellMember(call, "b"), b);
        std::unique_ptr<FncWrapper> pdfF;
        if (density) {
            pdfF = std::make_unique<FncWrapper>();
            pdfF->wrap(n, par, density, nullptr, nullptr, nullptr);
        }
        static_cast<JointVars*>(s)->define(par, a, b, pdfF.release(), nullptr);
    } else {
        dMatrix rho;
        ArrayToDMatrix(cellMember(call, "rho"), rho);
        static_cast<Multinormals*>(s)->define(par, rho);
    }
    InstallObject(call.type, call.block, LIBRARY_VARS, owned.release());
    return IntResult(call, 0);
}

}  // namespace

TypeRecord* RunVarsMethod(Symbol* member)
{
    MethodCall call = BeginMethod(member);
    if (call.number == VARS_INIT) return initVars(call);
    if (call.number < VARS_PDF || call.number > VARS_SET_PARLINK) return InvalidMethod(call);
    LibraryObject* record = ObjectRecord(call.type, call.block);
    ObjectHold hold(record);
    Vars* s = static_cast<Vars*>(BuiltObject(record, LIBRARY_VARS, "Vars", "init"));
    int n = s ? s->size : 0;
    switch (call.number) {
        case VARS_SET_PAR: {
            dVector p;
            VectorArgument(p);
            DVectorToArray(p, cellMember(call, "par"));
            if (s) s->set_par(p);
            return IntResult(call, 0);
        }
        case VARS_SET_PARLINK:
            return setParlink(call, s ? record : nullptr, true);
        case VARS_MEAN:
        case VARS_STDV:
        case VARS_RANDOM:
            SkipArgument();
            if (!s) return VectorResult(dVector());
            if (call.number == VARS_MEAN) return VectorResult(s->mean());
            if (call.number == VARS_STDV) return VectorResult(s->stdv());
            return VectorResult(s->random(*InvocationGenerator()));
        default:
            break;
    }
    dVector x;
    VectorArgument(x, n);
    if (!s)
        return call.number == VARS_PDF || call.number == VARS_CDF ? FloatResult(call, 0.0)
                                                                  : VectorResult(dVector());
    switch (call.number) {
        case VARS_PDF:
            return FloatResult(call, s->pdf(x));
        case VARS_CDF:
            return FloatResult(call, s->cdf(x));
        case VARS_X_FROM_Y:
            return VectorResult(s->x_from_y(x));
        case VARS_Y_FROM_X:
            return VectorResult(s->y_from_x(x));
        default:
            return MatrixResult(s->dx_dy(x));
    }
}
