/*
 * Takes a law name, data and an optional count from the running code in that order, fits the law,
 * then refills the variable's name, par and range members and installs a new library object.
 */
#include "objects/VarFit.h"

#include <cmath>

#include "engine/ArrayConversions.h"
#include "engine/CodeReader.h"
#include "engine/OperandStack.h"
#include "frontend/Builtins.h"
#include "objects/LibraryObjects.h"
#include "prob/Fit.h"
#include "prob/Var.h"

TypeRecord* RunVarFit(const MethodCall& call)
{
    // The name goes into the member only with the law it names.
    Handle fresh = 0;
    StringArgument(&fresh);
    const char* name = fresh ? CellString(&fresh) : "";
    dVector data;
    if (RunToken == TOKEN_COMMA) VectorArgument(data);
    int n = data.size;
    if (RunToken == TOKEN_COMMA) {
        // With 10 values, a count of 4 cuts n to 4, while 0 or 25 leaves it at 10.
        int count = IntArgument();
        if (count >= 1 && count < n) n = count;
    }
    int number = 0;
    dVector par;
    double lnL = FitLaw(name, data.data, n, number, par);
    if (std::isnan(lnL)) {
        // No member has taken the new string, so it is released here.
        ReleaseArray(TypeString, &fresh);
        return FloatResult(call, lnL);
    }
    Handle* nameCell = reinterpret_cast<Handle*>(call.block + MemberOffset(call.type, "name"));
    // The old string goes first, since the next line overwrites its handle.
    ReleaseArray(TypeString, nameCell);
    *nameCell = fresh;
    Var* v = CreateVar(number);
    v->set_par(par);
    DVectorToArray(v->par, reinterpret_cast<Handle*>(call.block + MemberOffset(call.type, "par")));
    DVectorToArray(v->range, reinterpret_cast<Handle*>(call.block + MemberOffset(call.type, "range")));
    InstallObject(call.type, call.block, LIBRARY_VAR, v);
    return FloatResult(call, lnL);
}
