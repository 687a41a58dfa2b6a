// The run hook of FncWrapper: wrap builds the library wrapper, set_par hands
// it new parameters, fnc, dfnc, Hfnc and argfnc evaluate it at a number or a
// vector.
#include "base/Console.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "engine/ArrayConversions.h"
#include "objects/FncWrapper.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/Methods.h"
#include "objects/RunHooks.h"

namespace {

const char* const positionMembers[] = {"fnc", "dfnc", "Hfnc", "argfnc"};

// The par argument copied into the member par and into p; false when empty.
bool parameterArgument(const MethodCall& call, dVector& p)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    bool given = t->form == FormArray && !IsStringType(t);
    if (given) {
        ArrayToDVector(StackTop->cell, p);
        Symbol* par = LookUpIn(call.type->members, "par");
        StoreValue(call.block + par->address, par->type, t);
    }
    PopValue(t);
    return given;
}

// wrap(n, par, [fnc], [dfnc], [Hfnc], [argfnc])
TypeRecord* wrap(const MethodCall& call)
{
    int32_t n = IntArgument();
    StoreInt(call.block + MemberOffset(call.type, "size"), n);
    dVector p;
    if (RunToken == TOKEN_COMMA) parameterArgument(call, p);
    Symbol* functions[4] = {};
    for (int k = 0; k < 4 && RunToken != TOKEN_RIGHT_PAREN; ++k) {
        NextToken();
        if (RunToken == TOKEN_RIGHT_PAREN) break;
        if (RunToken != TOKEN_IDENTIFIER) continue;  // "," : the position stays empty
        functions[k] = ReadSymbol();
        NextToken();
        StoreInt(call.block + MemberOffset(call.type, positionMembers[k]), functions[k]->handle);
    }
    FncWrapper* w = new FncWrapper();
    w->wrap(n, p, functions[0], functions[1], functions[2], functions[3]);
    InstallObject(call.type, call.block, LIBRARY_WRAPPER, w);
    return IntResult(call, 0);
}

// fnc, dfnc, Hfnc, argfnc at an array (vector operations) or a number.
TypeRecord* evaluate(const MethodCall& call, FncWrapper* w)
{
    NextToken();
    TypeRecord* t = EvaluateRelation();
    if (t->form == FormArray && !IsStringType(t)) {
        dVector x;
        ArrayToDVector(StackTop->cell, x);
        PopValue(t);
        switch (call.number) {
            case FNCWRAPPER_FNC:
                return FloatResult(call, w ? w->fnc(x) : 0.0);
            case FNCWRAPPER_DFNC:
                return VectorResult(w ? w->dfnc(x) : dVector());
            case FNCWRAPPER_HFNC:
                return MatrixResult(w ? w->Hfnc(x) : dMatrix());
            default:
                TheConsole.PrintLine("Error: invalid element usage.");
                return VoidResult(call);
        }
    }
    double x = t->form == FormBasic ? TopAsFloat(t) : 0.0;
    PopValue(t);
    if (!w) return FloatResult(call, 0.0);
    switch (call.number) {
        case FNCWRAPPER_FNC:
            return FloatResult(call, w->fnc(x));
        case FNCWRAPPER_DFNC:
            return FloatResult(call, w->dfnc(x));
        case FNCWRAPPER_HFNC:
            return FloatResult(call, w->Hfnc(x));
        default:
            return FloatResult(call, w->argfnc(x));
    }
}

}  // namespace

TypeRecord* RunFncWrapperMethod(Symbol* member)
{
    MethodCall call = BeginMethod(member);
    if (call.number == FNCWRAPPER_WRAP) return wrap(call);
    if (call.number < FNCWRAPPER_SET_PAR || call.number > FNCWRAPPER_ARGFNC) return InvalidMethod(call);
    LibraryObject* record = ObjectRecord(call.type, call.block);
    // The wrapped function may itself re-wrap or release this wrapper.
    ObjectHold hold(record);
    FncWrapper* w = static_cast<FncWrapper*>(BuiltObject(record, LIBRARY_WRAPPER, "FncWrapper", "wrap"));
    if (call.number == FNCWRAPPER_SET_PAR) {
        dVector p;
        parameterArgument(call, p);
        if (w) w->set_par(p);
        return IntResult(call, 0);
    }
    return evaluate(call, w);
}
