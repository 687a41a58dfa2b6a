#include "frontend/Builtins.h"

#include "frontend/Compiler.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"
#include "objects/ObjectTypes.h"

TypeRecord* TypeBoolean = nullptr;
TypeRecord* TypeChar = nullptr;
TypeRecord* TypeInt = nullptr;
TypeRecord* TypeFloat = nullptr;
TypeRecord* TypeString = nullptr;
TypeRecord* TypeArray = nullptr;
TypeRecord* TypeFile = nullptr;
TypeRecord* TypeVar = nullptr;
TypeRecord* TypeVars = nullptr;
TypeRecord* TypeFncWrapper = nullptr;
TypeRecord* TypeVjar = nullptr;
TypeRecord* TypeContainer = nullptr;
TypeRecord* TypeRNGenerator = nullptr;
TypeRecord* TypeFORMsol = nullptr;
TypeRecord* TypeSimulationSol = nullptr;
TypeRecord* TypeDataContainer = nullptr;
Symbol* MainSymbol = nullptr;
Symbol* GlobalDataSymbol = nullptr;

namespace {

TypeRecord* typeName(const char* name, int form, int size)
{
    Symbol* s = Declare(name);
    SetKindForm(s, TypeName);
    s->type->form = form;
    s->type->size = size;
    return s->type;
}

Symbol* structName(const char* name)
{
    Symbol* s = Declare(name);
    SetKindForm(s, TypeName);
    s->type->form = FormStruct;
    s->type->members = NewScope();
    s->type->memberList = NewSymbolList();
    return s;
}

void function(const char* name, int number, TypeRecord* result)
{
    Symbol* s = Declare(name);
    ResetKindForm(&s->kind, Function);
    s->kind.functionId = number;
    s->kind.scope = nullptr;
    s->type = result;
}

Symbol* predefined(const char* name, TypeRecord* type, int32_t slot)
{
    Symbol* s = Declare(name);
    ResetKindForm(&s->kind, Variable);
    s->type = type;
    s->address = slot;
    AppendSymbol(&MainSymbol->kind.predefined, s);
    return s;
}

// Function names in number order from 2 (new) to 61 (Minimizer).
const char* const LeadingFunctions[] = {
    "new",
    "sin",
    "cos",
    "tan",
    "cot",
    "sinh",
    "cosh",
    "tanh",
    "coth",
    "asin",
    "acos",
    "atan",
    "acot",
    "abs",
    "exp",
    "log",
    "sqrt",
    "pow",
    "binomial_coeff",
    "factorial",
    "gammafnc",
    "igammafnc",
    "betafnc",
    "ibetafnc",
    "erf",
    "aerf",
    "erfc",
    "aerfc",
    "besselj0",
    "besselj1",
    "bessely0",
    "bessely1",
    "besselyn",
    "dnormal",
    "pnormal",
    "qnormal",
    "alloc_array",
    "rows",
    "cols",
    "size",
    "dot",
    "norm2",
    "transpose",
    "eigenvalue",
    "eigenvector",
    "inverse",
    "LinearEq",
    "det",
    "read",
    "readln",
    "write",
    "writeln",
    "plot2D",
    "Simpson",
    "Romberg",
    "Integrator",
    "Newton",
    "Brent",
    "RootFinder",
    "Minimizer",
};
static_assert(sizeof LeadingFunctions / sizeof LeadingFunctions[0] == BUILTIN_MINIMIZER - BUILTIN_NEW + 1);

TypeRecord* leadingResult(int number)
{
    if (number == BUILTIN_NEW || (number >= BUILTIN_READ && number <= BUILTIN_PLOT2D)) return TypeVoid;
    if (number >= BUILTIN_ALLOC_ARRAY && number <= BUILTIN_SIZE) return TypeInt;
    if ((number >= BUILTIN_TRANSPOSE && number <= BUILTIN_LINEAREQ) || number == BUILTIN_MINIMIZER)
        return TypeArray;
    return TypeFloat;
}

void expect(int token, int code)
{
    if (CurrentToken != token) ReportSyntaxError(code);
}

void closeCall()
{
    expect(TOKEN_RIGHT_PAREN, FW_MISSING_RIGHT_PAREN);
    NextToken();
}

// Arguments are separated by any single token, which is stepped over unseen.
void stepOver()
{
    NextToken();
}

void numberArgument(int code)
{
    TypeRecord* type = CompileExpression();
    if (type != TypeInt && type != TypeFloat) ReportSyntaxError(code);
}

// A variable argument: a name, compiled as a variable; returns its type.
TypeRecord* variableArgument(int notVariable)
{
    if (CurrentToken != TOKEN_IDENTIFIER) ReportSyntaxError(notVariable);
    Symbol* s = LookUp(TokenText);
    if (!s) ReportSyntaxError(FW_UNDEFINED_IDENTIFIER);
    return CompileVariable(s, MODE_ARGUMENT);
}

void typedVariable(const TypeRecord* type)
{
    if (variableArgument(FW_INCOMPATIBLE_TYPES) != type) ReportSyntaxError(FW_INVALID_VARIABLE_ARGUMENT);
}

void typedExpression(const TypeRecord* type, int code)
{
    if (CompileExpression() != type) ReportSyntaxError(code);
}

void arrayExpression()
{
    if (CompileExpression()->form != FormArray) ReportSyntaxError(FW_EXPECT_DOUBLE_ARRAY);
}

// "(" expression { "," expression } ")", any types.
void anyExpressions()
{
    do {
        stepOver();
        CompileExpression();
    } while (CurrentToken == TOKEN_COMMA);
    closeCall();
}

// new type ("[" dimensions "]" | "(" arguments ")")
TypeRecord* compileNew()
{
    TypeRecord* type = nullptr;
    if (CurrentToken == TOKEN_IDENTIFIER) {
        Symbol* s = LookUp(TokenText);
        if (s && s->kind.form == TypeName) type = s->type;
    } else {
        switch (CurrentToken) {
            case TOKEN_BOOLEAN:
                type = TypeBoolean;
                break;
            case TOKEN_CHAR:
                type = TypeChar;
                break;
            case TOKEN_STRING:
                type = TypeString;
                break;
            case TOKEN_INT:
                type = TypeInt;
                break;
            case TOKEN_FLOAT:
                type = TypeFloat;
                break;
            default:
                break;
        }
    }
    // The executor needs the element type's symbol (void has none).
    if (!type || !type->owner) ReportSyntaxError(FW_INVALID_TYPE);
    NextToken();
    // An "array" suffix has no place in the code between the type and the bracket.
    int close;
    if (CurrentToken == TOKEN_LEFT_BRACKET)
        close = TOKEN_RIGHT_BRACKET;
    else if (CurrentToken == TOKEN_LEFT_PAREN)
        close = TOKEN_RIGHT_PAREN;
    else
        ReportSyntaxError(FW_SYNTAX_ERROR);
    EmitSymbol(type->owner);
    int dimensions = 0;
    do {
        // The executor makes arrays of one or two dimensions.
        if (close == TOKEN_RIGHT_BRACKET && dimensions == 2) ReportSyntaxError(FW_MISSING_RIGHT_BRACKET);
        NextToken();
        CompileExpression();
        ++dimensions;
    } while (CurrentToken == TOKEN_COMMA);
    expect(close, close == TOKEN_RIGHT_BRACKET ? FW_MISSING_RIGHT_BRACKET : FW_MISSING_RIGHT_PAREN);
    NextToken();
    return TypeVoid;
}

// "(" array-variable "," number ["," number] ")"
void compileAllocArray()
{
    stepOver();
    // The shape is given to the variable's own array type.
    TypeRecord* type = variableArgument(FW_INCOMPATIBLE_TYPES);
    if (type->form != FormArray || !type->element || type == TypeArray)
        ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
    stepOver();
    numberArgument(FW_INCOMPATIBLE_TYPES);
    if (CurrentToken == TOKEN_COMMA) {
        stepOver();
        numberArgument(FW_INVALID_NUMBER);
    }
    closeCall();
}

// "(" name-led expression ["," name-led expression] ")"
void compileVectorArguments()
{
    stepOver();
    expect(TOKEN_IDENTIFIER, FW_INCOMPATIBLE_TYPES);
    CompileExpression();
    if (CurrentToken == TOKEN_COMMA) {
        stepOver();
        expect(TOKEN_IDENTIFIER, FW_INCOMPATIBLE_TYPES);
        CompileExpression();
    }
    closeCall();
}

// "(" [number] ")"
void compileOptionalNumber()
{
    stepOver();
    if (CurrentToken != TOKEN_RIGHT_PAREN) numberArgument(FW_INVALID_NUMBER);
    closeCall();
}

// "(" FncWrapper-variable "," number "," number ["," number] ")"
void compileRootFinder()
{
    stepOver();
    typedVariable(TypeFncWrapper);
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    if (CurrentToken == TOKEN_COMMA) {
        stepOver();
        numberArgument(FW_INVALID_NUMBER);
    }
    closeCall();
}

// "(" Vjar-variable "," FncWrapper-variable "," number ["," number] ")"
void compileSimulation(bool secondNumber)
{
    stepOver();
    typedVariable(TypeVjar);
    stepOver();
    typedVariable(TypeFncWrapper);
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    if (secondNumber && CurrentToken == TOKEN_COMMA) {
        stepOver();
        numberArgument(FW_INVALID_NUMBER);
    }
    closeCall();
}

// "(" Vjar "," FncWrapper "," number "," number "," array ")"
void compileIHLRF()
{
    stepOver();
    typedExpression(TypeVjar, FW_INVALID_FUNCTION_ARGUMENT);
    stepOver();
    typedExpression(TypeFncWrapper, FW_INVALID_FUNCTION_ARGUMENT);
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    stepOver();
    arrayExpression();
    closeCall();
}

// "(" number "," array "," FncWrapper-variable "," float-variable ")"
void compileKStest()
{
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    stepOver();
    arrayExpression();
    stepOver();
    typedVariable(TypeFncWrapper);
    stepOver();
    typedVariable(TypeFloat);
    closeCall();
}

}  // namespace

Symbol* RegisterBuiltins()
{
    ResetContainerTypes();
    ScopeLevel = 0;
    MainSymbol = MakeSymbol("main");
    ResetKindForm(&MainSymbol->kind, Program);
    ScopeStack[0] = MainSymbol->kind.scope;

    TypeBoolean = typeName("boolean", FormBasic, 4);
    TypeChar = typeName("char", FormBasic, 4);
    TypeInt = typeName("int", FormBasic, 4);
    TypeFloat = typeName("float", FormBasic, 8);
    TypeString = typeName("string", FormArray, 4);
    TypeArray = typeName("array", FormArray, 4);
    TypeArray->element = TypeVoid;

    Symbol* file = structName("File");
    Symbol* var = structName("Var");
    Symbol* vars = structName("Vars");
    Symbol* wrapper = structName("FncWrapper");
    Symbol* jar = structName("Vjar");
    Symbol* container = structName("Container");
    Symbol* generator = structName("RNGenerator");
    TypeFile = file->type;
    TypeVar = var->type;
    TypeVars = vars->type;
    TypeFncWrapper = wrapper->type;
    TypeVjar = jar->type;
    TypeContainer = container->type;
    TypeRNGenerator = generator->type;
    RegisterFileMembers(file);
    RegisterVarMembers(var);
    RegisterVarsMembers(vars);
    RegisterFncWrapperMembers(wrapper);
    RegisterVjarMembers(jar);
    RegisterContainerMembers(container);
    RegisterRNGeneratorMembers(generator);

    for (int number = BUILTIN_NEW; number <= BUILTIN_MINIMIZER; ++number)
        function(LeadingFunctions[number - BUILTIN_NEW], number, leadingResult(number));
    function("init_rn_generator", BUILTIN_INIT_RN_GENERATOR, TypeFloat);
    function("random", BUILTIN_RANDOM, TypeFloat);

    TypeFORMsol = structName("FORMsol")->type;
    AddMember(TypeFORMsol, "size", Variable, TypeInt);
    AddMember(TypeFORMsol, "beta", Variable, TypeFloat);
    AddMember(TypeFORMsol, "iterations", Variable, TypeInt);
    AddMember(TypeFORMsol, "x", Variable, MakeArrayType(TypeFloat, 0, 0));
    AddMember(TypeFORMsol, "y", Variable, MakeArrayType(TypeFloat, 0, 0));
    function("iHLRF", BUILTIN_IHLRF, TypeFORMsol);
    TypeSimulationSol = structName("SimulationSol")->type;
    AddMember(TypeSimulationSol, "simulations", Variable, TypeInt);
    AddMember(TypeSimulationSol, "mean", Variable, TypeFloat);
    AddMember(TypeSimulationSol, "stdv", Variable, TypeFloat);
    AddMember(TypeSimulationSol, "cov", Variable, TypeFloat);
    function("MonteCarlo", BUILTIN_MONTECARLO, TypeSimulationSol);
    function("LatinHypercube", BUILTIN_LATINHYPERCUBE, TypeSimulationSol);
    function("KStest", BUILTIN_KSTEST, TypeFloat);
    function("system", BUILTIN_SYSTEM, TypeInt);
    function("job", BUILTIN_JOB, TypeInt);

    predefined("pi", TypeFloat, 4);
    predefined("version", TypeString, 5);
    TypeDataContainer = structName("DataContainer")->type;
    GlobalDataSymbol = predefined("GlobalData", TypeDataContainer, 6);
    MainSymbol->kind.predefinedCount = 3;
    return MainSymbol;
}

// "(" [variable { "," [variable] }] ")", each variable of a basic type.
void CompileReadArguments()
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    do {
        NextToken();
        if (CurrentToken == TOKEN_RIGHT_PAREN) break;
        if (variableArgument(FW_INVALID_VARIABLE_ARGUMENT)->form != FormBasic)
            ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
    } while (CurrentToken == TOKEN_COMMA);
    closeCall();
}

// "(" [item { "," item }] ")", item: expression [":" width [":" format-character]]
void CompileWriteArguments()
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    do {
        NextToken();
        if (CurrentToken == TOKEN_RIGHT_PAREN) break;
        CompileExpression();
        if (CurrentToken == TOKEN_COLON) {
            NextToken();
            numberArgument(FW_INCOMPATIBLE_TYPES);
            if (CurrentToken == TOKEN_COLON) {
                NextToken();
                typedExpression(TypeChar, FW_INCOMPATIBLE_TYPES);
            }
        }
    } while (CurrentToken == TOKEN_COMMA);
    closeCall();
}

TypeRecord* CompileBuiltinCall(Symbol* f)
{
    int number = f->kind.functionId;
    if (number == BUILTIN_NEW) return compileNew();
    // Every other built-in is called with its arguments in parentheses.
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    if (number >= BUILTIN_SIN && number <= BUILTIN_SQRT) {
        stepOver();
        numberArgument(FW_INVALID_NUMBER);
        closeCall();
        return f->type;
    }
    switch (number) {
        case BUILTIN_POW:
            stepOver();
            numberArgument(FW_INVALID_NUMBER);
            stepOver();
            numberArgument(FW_INVALID_NUMBER);
            closeCall();
            break;
        case BUILTIN_ALLOC_ARRAY:
            compileAllocArray();
            break;
        case BUILTIN_ROWS:
        case BUILTIN_COLS:
        case BUILTIN_SIZE:
            stepOver();
            variableArgument(FW_INCOMPATIBLE_TYPES);
            closeCall();
            break;
        case BUILTIN_DOT:
        case BUILTIN_NORM2:
        case BUILTIN_TRANSPOSE:
            compileVectorArguments();
            break;
        case BUILTIN_READ:
        case BUILTIN_READLN:
            CompileReadArguments();
            break;
        case BUILTIN_WRITE:
        case BUILTIN_WRITELN:
            CompileWriteArguments();
            break;
        case BUILTIN_ROOTFINDER:
            compileRootFinder();
            break;
        case BUILTIN_MONTECARLO:
            compileSimulation(true);
            break;
        case BUILTIN_LATINHYPERCUBE:
            compileSimulation(false);
            break;
        case BUILTIN_IHLRF:
            compileIHLRF();
            break;
        case BUILTIN_KSTEST:
            compileKStest();
            break;
        case BUILTIN_INIT_RN_GENERATOR:
            compileOptionalNumber();
            break;
        case BUILTIN_JOB:
            stepOver();
            closeCall();
            return TypeInt;
        case BUILTIN_RANDOM: {
            stepOver();
            bool counted = CurrentToken != TOKEN_RIGHT_PAREN;
            if (counted) numberArgument(FW_INVALID_NUMBER);
            closeCall();
            return counted ? TypeArray : TypeFloat;
        }
        default:
            if ((number >= BUILTIN_BINOMIAL_COEFF && number <= BUILTIN_QNORMAL) ||
                (number >= BUILTIN_EIGENVALUE && number <= BUILTIN_DET) ||
                (number >= BUILTIN_PLOT2D && number <= BUILTIN_BRENT) || number == BUILTIN_MINIMIZER ||
                number == BUILTIN_SYSTEM) {
                anyExpressions();
                break;
            }
            ReportSyntaxError(FW_UNKNOWN_ERROR);
    }
    return f->type;
}
