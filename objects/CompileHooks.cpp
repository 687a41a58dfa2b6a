#include "objects/CompileHooks.h"

#include "base/Console.h"
#include "frontend/Builtins.h"
#include "frontend/Compiler.h"
#include "frontend/Explanations.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"
#include "objects/ObjectTypes.h"

namespace {

void expect(int token, int code)
{
    if (Lex().token != token) ReportSyntaxError(code);
}

void closeCall()
{
    expect(TOKEN_RIGHT_PAREN, FW_MISSING_RIGHT_PAREN);
    NextToken();
}

bool isFloatArray(const TypeRecord* t)
{
    return t->form == FormArray && t->element == TypeFloat;
}

// An array of float; an array literal such as [2.0] has the generic array type.
bool isFloatArrayValue(const TypeRecord* t)
{
    return t == TypeArray || isFloatArray(t);
}

// The function a wrapper can call: a float or float-array result, a first
// parameter x (float or float array) and an optional second p (float array).
bool wrappable(const Symbol* f)
{
    if (f->type != TypeFloat && !isFloatArray(f->type)) return false;
    const Symbol* x = f->kind.params.first;
    if (!x || (x->type != TypeFloat && !isFloatArray(x->type))) return false;
    const Symbol* p = x->next;
    return !p || (isFloatArray(p->type) && !p->next);
}

// A number or an array of numbers (no string, no structure).
bool numeric(const TypeRecord* t)
{
    if (t == TypeFloat || t == TypeInt) return true;
    return t->form == FormArray && (t->element == TypeFloat || t->element == TypeInt);
}

// A function that a random variable's wrapper can call with what it has: a
// number or an array for the first parameter, the law's parameter array for
// the second, and nothing for any further one (which starts as a new
// variable, so it cannot be a reference). The wrapper hands a number's
// storage or an array's cell to the first two: a structure, a string or a
// number where the second belongs would be read through the wrong storage.
bool callableByVar(const Symbol* f)
{
    const Symbol* x = f->kind.params.first;
    if (x && !numeric(x->type)) return false;
    const Symbol* p = x ? x->next : nullptr;
    if (p && !(p->type->form == FormArray && numeric(p->type))) return false;
    for (const Symbol* q = p ? p->next : nullptr; q; q = q->next)
        if (q->kind.form == ReferenceParameter) return false;
    return true;
}

// One wrapped function's name at a position of wrap's list.
void wrappedFunction()
{
    Symbol* f = LookUp(Lex().tokenText);
    if (!f) ReportUndefinedName();
    if (f->kind.form != Function) {
        CompileVariable(f, MODE_ARGUMENT);
        ReportSyntaxError(FW_EXPECT_FUNCTION_IDENTIFIER);
    }
    EmitSymbol(f);
    NextToken();
    // The wrapper calls the function itself; a call here would be run once and lost.
    if (Lex().token == TOKEN_LEFT_PAREN) ReportSyntaxError(FW_INVALID_FUNCTION_ARGUMENT);
    if (f->kind.functionId == BUILTIN_USER && !wrappable(f)) ReportSyntaxError(FW_INVALID_FUNCTION_FOR_WRAP);
}

}  // namespace

// "(" name { "," name } ")"
TypeRecord* CompileContainerFill(Symbol* member)
{
    TypeRecord* container = member->type->ownerType->type;
    if (!IsFillableContainer(container)) ReportSyntaxError(FW_INVALID_TYPE_FORM);
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    do {
        NextToken();
        expect(TOKEN_IDENTIFIER, FW_MISSING_IDENTIFIER);
        if (Symbol* v = LookUpCurrent(Lex().tokenText)) {
            AddMember(container, v->name, Variable, v->type);
            EmitSymbol(v);
        } else {
            // The word 0 in place of the variable lets the run skip the name.
            TheConsole.PrintLine("Error: undefined data <%s>.", Lex().tokenText);
            EmitWord(0);
        }
        NextToken();
    } while (Lex().token == TOKEN_COMMA);
    closeCall();
    return TypeInt;
}

// "(" [float seed] ")"
TypeRecord* CompileRNGeneratorInit(Symbol*)
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    NextToken();
    TypeRecord* seed = CompileExpression();
    if (seed != TypeVoid && seed != TypeFloat) ReportSyntaxError(FW_INVALID_FUNCTION_ARGUMENT);
    closeCall();
    return TypeInt;
}

// "(" [int count] ")"
TypeRecord* CompileRNGeneratorRandom(Symbol*)
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    NextToken();
    TypeRecord* count = CompileExpression();
    if (count != TypeVoid && count != TypeInt) ReportSyntaxError(FW_INVALID_FUNCTION_ARGUMENT);
    closeCall();
    return count == TypeVoid ? TypeVoid : TypeArray;
}

// "(" name "," par "," lo "," hi { "," function } ")"; the functions are named
// without being called.
TypeRecord* CompileVarInit(Symbol*)
{
    CompilePlainArguments(5, callableByVar);
    return TypeInt;
}

// "(" name "," size "," par "," a "," b "," density ")" for a joint density.
TypeRecord* CompileVarsInit(Symbol*)
{
    CompilePlainArguments(6, callableByVar);
    return TypeInt;
}

// "(" int "," [float array] { "," [function] } ")", at most four functions
TypeRecord* CompileFncWrapperWrap(Symbol*)
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    NextToken();
    if (CompileExpression() != TypeInt) ReportSyntaxError(FW_EXPECT_INTEGER);
    NextToken();
    TypeRecord* par = CompileExpression();
    if (par != TypeVoid && !isFloatArrayValue(par)) ReportSyntaxError(FW_EXPECT_DOUBLE_ARRAY);
    for (int position = 0; position < 4 && Lex().token == TOKEN_COMMA; ++position) {
        NextToken();
        if (Lex().token == TOKEN_IDENTIFIER)
            wrappedFunction();
        else if (Lex().token != TOKEN_COMMA)
            ReportSyntaxError(FW_INVALID_FUNCTION_ARGUMENT);
    }
    closeCall();
    return TypeInt;
}

// "(" float array ")"
TypeRecord* CompileFncWrapperSetPar(Symbol*)
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    NextToken();
    if (!isFloatArrayValue(CompileExpression())) ReportSyntaxError(FW_EXPECT_DOUBLE_ARRAY);
    closeCall();
    return TypeInt;
}

// "(" variable { "," variable } ")", each a Var or Vars or an array of them
TypeRecord* CompileVjarFill(Symbol*)
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    do {
        NextToken();
        expect(TOKEN_IDENTIFIER, FW_MISSING_IDENTIFIER);
        Symbol* s = LookUp(Lex().tokenText);
        if (!s) ReportUndefinedName();
        TypeRecord* type = CompileVariable(s, MODE_ARGUMENT);
        if (type->form == FormArray && type->element) type = type->element;
        if (type != TypeVar && type != TypeVars) ReportSyntaxError(FW_INVALID_FUNCTION_ARGUMENT);
    } while (Lex().token == TOKEN_COMMA);
    closeCall();
    return TypeInt;
}

TypeRecord* CompileFileRead(Symbol*)
{
    CompileReadArguments();
    return TypeInt;
}

TypeRecord* CompileFileWrite(Symbol*)
{
    CompileWriteArguments();
    return TypeInt;
}
