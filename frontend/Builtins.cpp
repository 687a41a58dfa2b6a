/*
 * Declares the names a script finds ready made, and compiles the calls of the built-in functions
 * among them. RegisterBuiltins builds the main program symbol, the basic and structure types, the
 * functions from the table's rows and three predefined variables; it has to run before a call is
 * compiled, since the checks compare against the type globals it fills. CompileBuiltinCall then
 * turns a function's number into an argument rule, and the rule picks a routine that reads tokens
 * from the shared lexer state, compiles each argument and checks its type. The routines start with
 * the current token on the opening parenthesis and end one token past the closing one. Errors
 * leave as exceptions, to which the call's usage text is added on the way out.
 */
#include "frontend/Builtins.h"

#include <array>
#include <string>

#include "frontend/Compiler.h"
#include "frontend/Explanations.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"

// Each entry of the record list names a global and the matching field of BuiltinRecords. Expanding
// the same list here, in PublishBuiltinRecords and at the end of RegisterBuiltins keeps the three
// in step, so a new type is added in the list alone. The globals are null until one of those two
// functions fills them.
#define TOLVANE_BUILTIN_RECORD_DEFINITION(global, field) TypeRecord* global = nullptr;
TOLVANE_BUILTIN_TYPE_RECORDS(TOLVANE_BUILTIN_RECORD_DEFINITION)
#undef TOLVANE_BUILTIN_RECORD_DEFINITION

void PublishBuiltinRecords(const BuiltinRecords& records)
{
// The reverse of the last step of RegisterBuiltins: there the globals are copied into the records,
// here the records into the globals. The whole list is overwritten, so a null field makes its
// global null.
#define TOLVANE_BUILTIN_RECORD_PUBLISH(global, field) global = records.field;
    TOLVANE_BUILTIN_TYPE_RECORDS(TOLVANE_BUILTIN_RECORD_PUBLISH)
#undef TOLVANE_BUILTIN_RECORD_PUBLISH
}

namespace {

// Declares a named type without members and returns its record rather than its symbol. The element
// type is not set here: string keeps none, while array is given void afterwards, and later checks
// tell the two apart by that.
TypeRecord* typeName(const char* name, int form, int size)
{
    Symbol* s = Declare(name);
    SetKindForm(s, TypeName);
    s->type->form = form;
    s->type->size = size;
    return s->type;
}

// Declares a structure with an empty member scope and an empty member list. The symbol is
// returned, not the record, because the object type registry is handed the symbol to add members
// to.
Symbol* structName(const char* name)
{
    Symbol* s = Declare(name);
    SetKindForm(s, TypeName);
    s->type->form = FormStruct;
    s->type->members = NewScope();
    s->type->memberList = NewSymbolList();
    return s;
}

// Ties a name to its number and result type. CompileBuiltinCall reads both back from the symbol:
// functionId selects the argument rule, and type is what the call returns unless the rule decides
// otherwise. The scope is null because a built-in has no script body with names of its own.
void function(const char* name, int number, TypeRecord* result)
{
    Symbol* s = Declare(name);
    ResetKindForm(&s->kind, Function);
    s->kind.functionId = number;
    s->kind.scope = nullptr;
    s->type = result;
}

// Declares a variable at a fixed slot and adds it to main's predefined list. It reaches main
// through the compilation's records, so records.main must be set before the first call.
Symbol* predefined(const char* name, TypeRecord* type, int32_t slot)
{
    Symbol* s = Declare(name);
    ResetKindForm(&s->kind, Variable);
    s->type = type;
    s->address = slot;
    AppendSymbol(&Compiling().builtins.main->kind.predefined, s);
    return s;
}

// Function names in number order from 2 (new) to 61 (Minimizer).
// The argument rules of the table's rows: each is one compile routine below.
enum ArgRule : int8_t {
    // Must stay zero and first: it is the default of ArgumentRule, so the numbers in the rule
    // table that no row fills read as not built in.
    ArgsNone,  // no row: not a built-in
    ArgsNew,
    ArgsNumber,
    ArgsTwoNumbers,
    ArgsExpressionList,
    ArgsAllocArray,
    ArgsVariable,
    ArgsVectors,
    ArgsRead,
    ArgsWrite,
    ArgsRootFinder,
    ArgsMonteCarlo,
    ArgsLatinHypercube,
    ArgsIHLRF,
    ArgsKStest,
    ArgsOptionalNumber,
    ArgsRandom,
    ArgsChiSquareTest,
    ArgsLilliefors,
    ArgsNoArguments,
    ArgsSystemFORM,
    ArgsSystemMonteCarlo,
    ArgsSensitivity,
    ArgsFORMstarts,
    ArgsPlot,
};

// A row's rule, with the least and most arguments for a list of expressions
// (the routine reads them by count: one past its last would be read from the
// code after the call).
struct ArgumentRule {
    // The two counts matter only to ArgsExpressionList; other rules leave them at 0, and their
    // routines fix the number of arguments themselves. They are stored in 8 bits, so a bound given
    // in the table has to fit in int8_t.
    ArgRule rule = ArgsNone;
    int8_t least = 0;
    int8_t most = 0;
    constexpr ArgumentRule() = default;
    // Implicit: a plain rule in the table stands for itself.
    constexpr ArgumentRule(ArgRule r) : rule(r) {}
    constexpr ArgumentRule(ArgRule r, int l, int m)
        : rule(r), least(static_cast<int8_t>(l)), most(static_cast<int8_t>(m))
    {
    }
};

// Called by the text of the table's rows, so the name and parameters must match what is written
// there. For example, ArgsExpressions(3, 4) becomes the list rule with least 3 and most 4.
constexpr ArgumentRule ArgsExpressions(int least, int most)
{
    return {ArgsExpressionList, least, most};
}

constexpr ArgumentRule ArgsAtLeast(int least)
{
    return {ArgsExpressionList, least, ANY_MORE_ARGUMENTS};
}

// The names are those written in the result column of the table. A kind stands in for a type
// record because the records do not exist yet when the row array is initialized; resultType
// translates it during registration.
enum ResultKind : int8_t { Void, Int, Float, Array, FORMsol, SimulationSol, SORMsol, SystemSol };

struct BuiltinRow {
    const char* name;
    int number;
    ArgumentRule rule;
    ResultKind result;
};

// Kept in table order, not number order, since registration walks it and symbols must be made in
// that order. For example, iHLRF (64) comes after random (67) and before MonteCarlo (62). The run
// routine is dropped here.
const BuiltinRow builtinRows[] = {
#define TOLVANE_BUILTIN_ROW(e, name, number, rule, result, run) {name, number, rule, result},
    TOLVANE_BUILTINS(TOLVANE_BUILTIN_ROW)
#undef TOLVANE_BUILTIN_ROW
};

// Spreads the rows over an array indexed by number, at compile time, so that a call finds its rule
// without a search. The assertion stops the build when a row's number is outside the room of the
// table, before it could be used as an index. Two rows with the same number would not be caught:
// the later one would replace the rule of the earlier.
constexpr std::array<ArgumentRule, BUILTIN_NUMBER_LIMIT> makeRuleTable()
{
    std::array<ArgumentRule, BUILTIN_NUMBER_LIMIT> rules{};
#define TOLVANE_BUILTIN_RULE(e, name, number, rule, result, run)           \
    static_assert(number > BUILTIN_USER && number < BUILTIN_NUMBER_LIMIT); \
    rules[number] = rule;
    TOLVANE_BUILTINS(TOLVANE_BUILTIN_RULE)
#undef TOLVANE_BUILTIN_RULE
    return rules;
}
constexpr std::array<ArgumentRule, BUILTIN_NUMBER_LIMIT> ruleOf = makeRuleTable();

// The predefined structures that results are made of, member by member.
enum MemberType : int8_t { MemberInt, MemberFloat, MemberFloatArray };
// One member of a result structure. The type is a small code, not a record pointer, for the same
// reason as in ResultKind: the arrays below are constants, and the type records are made at
// registration.
struct RecordMember {
    const char* name;
    MemberType type;
};

const RecordMember formSolMembers[] = {
    {"size", MemberInt},     {"beta", MemberFloat},   {"iterations", MemberInt},
    {"x", MemberFloatArray}, {"y", MemberFloatArray},
};
const RecordMember simulationSolMembers[] = {
    {"simulations", MemberInt},
    {"mean", MemberFloat},
    {"stdv", MemberFloat},
    {"cov", MemberFloat},
};
const RecordMember sormSolMembers[] = {
    {"size", MemberInt},          {"beta", MemberFloat},
    {"pf_breitung", MemberFloat}, {"pf_hohenbichler", MemberFloat},
    {"pf_tvedt", MemberFloat},    {"curvatures", MemberFloatArray},
    {"evaluations", MemberInt},
};
const RecordMember systemSolMembers[] = {
    {"size", MemberInt},    {"pf", MemberFloat},         {"lower", MemberFloat},
    {"upper", MemberFloat}, {"betas", MemberFloatArray}, {"rho", MemberFloatArray},
};

// The record called name, made the first time a row returns it.
template <size_t N>
TypeRecord* record(TypeRecord*& made, const char* name, const RecordMember (&members)[N])
{
    // A later row with the same result gets the record already made, so SimulationSol is declared
    // once though several functions return it. This works per registration only because
    // RegisterBuiltins sets these globals to null first; a record left from an earlier
    // registration would otherwise be returned and its name not declared again.
    if (made) return made;
    made = structName(name)->type;
    for (const RecordMember& m : members) {
        // Int and float members share the basic type's record, while each array member gets an
        // array type of its own, with float elements and 0 for both dimensions.
        TypeRecord* type = m.type == MemberInt     ? TypeInt
                           : m.type == MemberFloat ? TypeFloat
                                                   : MakeArrayType(TypeFloat, 0, 0);
        AddMember(made, m.name, Variable, type);
    }
    return made;
}

TypeRecord* resultType(ResultKind kind)
{
    // For the last four kinds this has a side effect: the first request declares the structure.
    // The caller's order of requests therefore decides where these symbols fall.
    switch (kind) {
        case Void:
            return TypeVoid;
        case Int:
            return TypeInt;
        case Float:
            return TypeFloat;
        case Array:
            return TypeArray;
        case FORMsol:
            return record(TypeFORMsol, "FORMsol", formSolMembers);
        case SimulationSol:
            return record(TypeSimulationSol, "SimulationSol", simulationSolMembers);
        case SORMsol:
            return record(TypeSORMsol, "SORMsol", sormSolMembers);
        case SystemSol:
            return record(TypeSystemSol, "SystemSol", systemSolMembers);
    }
    return TypeVoid;
}

void expect(int token, int code)
{
    // Only looks at the current token and does not move past it. Two checks of the same
    // parenthesis in a row therefore both succeed, and a check for an identifier leaves the name
    // in place for CompileExpression.
    if (Lex().token != token) ReportSyntaxError(code);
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
    // Types are compared by record address, so exactly int and float pass. A char or boolean is
    // refused although it is a basic type too.
    TypeRecord* type = CompileExpression();
    if (type != TypeInt && type != TypeFloat) ReportSyntaxError(code);
}

// A variable argument: a name, compiled as a variable; returns its type.
TypeRecord* variableArgument(int notVariable)
{
    if (Lex().token != TOKEN_IDENTIFIER) ReportSyntaxError(notVariable);
    Symbol* s = LookUp(Lex().tokenText);
    if (!s) ReportUndefinedName();
    // The name must be known before it is compiled, so an undeclared name gets its own report
    // instead of the caller's error code. What follows the variable is left for the caller to
    // check.
    return CompileVariable(s, MODE_ARGUMENT);
}

// A variable argument that must stand alone: the run evaluates the whole
// argument, so a variable with an operator after it ("a < 2") would be run as
// an expression of a type the call never checked.
TypeRecord* soleVariableArgument()
{
    TypeRecord* type = variableArgument(FW_INCOMPATIBLE_TYPES);
    if (Lex().token != TOKEN_COMMA && Lex().token != TOKEN_RIGHT_PAREN)
        ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
    return type;
}

void typedVariable(const TypeRecord* type)
{
    // The type must be the very same record, with no conversion: where a float variable is wanted,
    // an int variable is refused, although numberArgument would take it.
    if (soleVariableArgument() != type) ReportSyntaxError(FW_INVALID_VARIABLE_ARGUMENT);
}

void typedExpression(const TypeRecord* type, int code)
{
    if (CompileExpression() != type) ReportSyntaxError(code);
}

void arrayExpression()
{
    // Tests the form alone, so neither the element type nor the number of dimensions is checked
    // here. That is what lets one routine serve both a vector and a matrix argument.
    if (CompileExpression()->form != FormArray) ReportSyntaxError(FW_EXPECT_DOUBLE_ARRAY);
}

// "(" expression { "," expression } ")", any types, as many as the row allows:
// too many is reported at the first one too many, too few at the ")", as
// for a call of a script function.
void countedExpressions(const ArgumentRule& arguments, const Symbol* f)
{
    int given = 0;
    do {
        // Steps over the opening parenthesis in the first round and over a comma in later ones.
        // Only the first round may find the closing parenthesis at once, so an empty list is
        // accepted here and left to the check of the least count, while a comma must be followed
        // by an expression.
        stepOver();
        if (given == 0 && Lex().token == TOKEN_RIGHT_PAREN) break;
        if (given == arguments.most) {
            // The total for the message is the arguments already compiled, the one at hand and
            // those still ahead. With most 4 and six arguments written, the fifth is reached with
            // given 4, one more lies ahead, and 4 + 1 + 1 = 6 is reported.
            bool closed;
            int more = ArgumentsAhead(&closed);
            ReportArgumentRange(FW_MISSING_RIGHT_PAREN, f->name, arguments.least, arguments.most,
                                given + 1 + more, !closed);
        }
        CompileExpression();
        ++given;
    } while (Lex().token == TOKEN_COMMA);
    expect(TOKEN_RIGHT_PAREN, FW_MISSING_RIGHT_PAREN);
    // Checked after the closing parenthesis is found but before it is passed, so the error is
    // raised while that token is still current.
    if (given < arguments.least)
        ReportArgumentRange(FW_INVALID_ACTUAL_ARGUMENT_TYPE, f->name, arguments.least, arguments.most, given,
                            false);
    NextToken();
}

// new type ("[" dimensions "]" | "(" arguments ")")
TypeRecord* compileNew()
{
    TypeRecord* type = nullptr;
    if (Lex().token == TOKEN_IDENTIFIER) {
        Symbol* s = LookUp(Lex().tokenText);
        // A name that is unknown or is not a type leaves type null and falls into the same invalid
        // type report as an unsuitable token.
        if (s && s->kind.form == TypeName) type = s->type;
    } else {
        switch (Lex().token) {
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
    // The opening token decides which closing one is required and, further down, whether the limit
    // of two applies. The last branch leaves close unset and relies on ReportSyntaxError not
    // returning.
    if (Lex().token == TOKEN_LEFT_BRACKET)
        close = TOKEN_RIGHT_BRACKET;
    else if (Lex().token == TOKEN_LEFT_PAREN)
        close = TOKEN_RIGHT_PAREN;
    else
        ReportSyntaxError(FW_SYNTAX_ERROR);
    // Must come before the loop, so that the type's symbol stands in the code ahead of the
    // expressions for the sizes or arguments.
    EmitSymbol(type->owner);
    int dimensions = 0;
    // The opening bracket and the commas are passed by the same NextToken. For new float[3, 4] the
    // count is 0 and then 1 at the check, and the loop ends on the bracket; a third size would
    // meet the count of 2 and be reported. Arguments in parentheses are not limited here.
    do {
        // The executor makes arrays of one or two dimensions.
        if (close == TOKEN_RIGHT_BRACKET && dimensions == 2) ReportSyntaxError(FW_MISSING_RIGHT_BRACKET);
        NextToken();
        CompileExpression();
        ++dimensions;
    } while (Lex().token == TOKEN_COMMA);
    expect(close, close == TOKEN_RIGHT_BRACKET ? FW_MISSING_RIGHT_BRACKET : FW_MISSING_RIGHT_PAREN);
    NextToken();
    return TypeVoid;
}

// "(" array-variable "," number ["," number] ")"
void compileAllocArray()
{
    stepOver();
    // The shape is given to the variable's own array type.
    TypeRecord* type = soleVariableArgument();
    // Refuses three things: a variable that is not an array, a string, which has array form but no
    // element type, and the generic array type, whose record is shared and so cannot take the
    // shape of one variable.
    if (type->form != FormArray || !type->element || type == TypeArray)
        ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
    stepOver();
    numberArgument(FW_INCOMPATIBLE_TYPES);
    if (Lex().token == TOKEN_COMMA) {
        stepOver();
        numberArgument(FW_INVALID_NUMBER);
    }
    closeCall();
}

// "(" name-led expression ["," name-led expression] ")"
void compileVectorArguments()
{
    stepOver();
    // Checks the first token only; it stays current, so the expression that follows begins with
    // the name and may go on with operators.
    expect(TOKEN_IDENTIFIER, FW_INCOMPATIBLE_TYPES);
    CompileExpression();
    if (Lex().token == TOKEN_COMMA) {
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
    // The closing parenthesis is tested before anything is compiled, since an empty pair is
    // allowed and an expression cannot start there.
    if (Lex().token != TOKEN_RIGHT_PAREN) numberArgument(FW_INVALID_NUMBER);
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
    if (Lex().token == TOKEN_COMMA) {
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
    // When a second number is not allowed, a comma here is left in place and closeCall reports it
    // as a missing right parenthesis.
    if (secondNumber && Lex().token == TOKEN_COMMA) {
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
    // Serves as the single start point of iHLRF and as the matrix of start points of FORMstarts,
    // which share this routine. The shape is not compared with the other arguments at this stage.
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

// "(" number "," array "," FncWrapper-variable "," number "," number "," float-variable ")"
void compileChiSquareTest()
{
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    stepOver();
    arrayExpression();
    stepOver();
    typedVariable(TypeFncWrapper);
    // These are the two numbers shown as k and m in the usage text, both required. The float
    // variable stays last, as in the other test functions.
    for (int k = 0; k < 2; ++k) {
        stepOver();
        numberArgument(FW_INVALID_NUMBER);
    }
    stepOver();
    typedVariable(TypeFloat);
    closeCall();
}

// "(" number "," array "," float-variable ")"
void compileLilliefors()
{
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    stepOver();
    arrayExpression();
    stepOver();
    typedVariable(TypeFloat);
    closeCall();
}

// "(" Vjar "," FncWrapper-array "," number "," string ["," number "," number] ")"
void compileSystem(bool sampled)
{
    stepOver();
    typedExpression(TypeVjar, FW_INVALID_FUNCTION_ARGUMENT);
    stepOver();
    TypeRecord* components = CompileExpression();
    // Both the array form and the element type are needed, and the element must be the FncWrapper
    // record itself, so an array of another structure is refused.
    if (components->form != FormArray || components->element != TypeFncWrapper)
        ReportSyntaxError(FW_INVALID_FUNCTION_ARGUMENT);
    stepOver();
    numberArgument(FW_INVALID_NUMBER);
    stepOver();
    TypeRecord* kind = CompileExpression();
    // An array form without an element type is how a string is recognized. Only the type is
    // checked here; the words "series" and "parallel" are not compared at compile time.
    if (kind->form != FormArray || kind->element) ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
    if (sampled) {
        stepOver();
        numberArgument(FW_INVALID_NUMBER);
        stepOver();
        numberArgument(FW_INVALID_NUMBER);
    }
    closeCall();
}

// "(" Vjar "," FncWrapper "," FORMsol ")"
void compileSensitivity()
{
    stepOver();
    typedExpression(TypeVjar, FW_INVALID_FUNCTION_ARGUMENT);
    stepOver();
    typedExpression(TypeFncWrapper, FW_INVALID_FUNCTION_ARGUMENT);
    stepOver();
    // Being an expression and not a variable, this can be a call that returns a FORMsol directly,
    // such as iHLRF. The comparison works because such calls return the one record made during
    // registration.
    typedExpression(TypeFORMsol, FW_INVALID_FUNCTION_ARGUMENT);
    closeCall();
}

// The arguments a rule takes, in words and as a call, for the explaining
// line of an error in a built-in's arguments; empty for rules that take any.
std::string usage(ArgRule rule, const std::string& f)
{
    // The wording and the order of arguments must follow the compile routine of the same rule, as
    // nothing ties the two together. A rule not named here gets an empty text, which leaves the
    // error without an explanation.
    switch (rule) {
        case ArgsNumber:
            return f + " takes one number: " + f + "(x).";
        case ArgsTwoNumbers:
            return f + " takes two numbers: " + f + "(x, y).";
        case ArgsAllocArray:
            return f + " takes an array variable and one or two sizes: " + f + "(a, n [, m]).";
        case ArgsVariable:
            return f + " takes an array variable: " + f + "(a).";
        case ArgsVectors:
            return f + " takes arrays written from a name, not literals: " + f + "(a [, b]).";
        case ArgsRead:
            return f + " takes variables of a basic type or strings: " + f + "(a, b).";
        case ArgsWrite:
            return f + " takes items, each value [: width [: format character]]: " + f + "(x : 8.3).";
        case ArgsRootFinder:
            return f + " takes a FncWrapper variable and two or three numbers: " + f + "(f, x1, x2 [, tol]).";
        case ArgsMonteCarlo:
            return f + " takes a Vjar variable, a FncWrapper variable and one or two numbers: " + f +
                   "(V, G, cov [, N]).";
        case ArgsLatinHypercube:
            return f + " takes a Vjar variable, a FncWrapper variable and one number: " + f + "(V, G, N).";
        case ArgsIHLRF:
            return f + " takes a Vjar, a FncWrapper, two numbers and an array: " + f +
                   "(V, G, tol, maxit, x0).";
        case ArgsKStest:
            return f + " takes a number, an array, a FncWrapper variable and a float variable: " + f +
                   "(n, data, F, d).";
        case ArgsChiSquareTest:
            return f +
                   " takes a number, an array, a FncWrapper variable, two numbers and a float variable: " +
                   f + "(n, data, F, k, m, x2).";
        case ArgsLilliefors:
            return f + " takes a number, an array and a float variable: " + f + "(n, data, d).";
        case ArgsOptionalNumber:
        case ArgsRandom:
            return f + " takes nothing or one number: " + f + "() or " + f + "(n).";
        case ArgsSystemFORM:
            return f + " takes a Vjar, an array of FncWrapper, a count and \"series\" or \"parallel\": " + f +
                   "(V, Gs, m, kind).";
        case ArgsSystemMonteCarlo:
            return f + " takes a Vjar, an array of FncWrapper, a count, \"series\" or \"parallel\" and two " +
                   "numbers: " + f + "(V, Gs, m, kind, cov, N).";
        case ArgsSensitivity:
            return f + " takes a Vjar, a FncWrapper and a FORMsol: " + f + "(V, G, form).";
        case ArgsFORMstarts:
            return f + " takes a Vjar, a FncWrapper, two numbers and a matrix of start points: " + f +
                   "(V, G, tol, maxit, starts).";
        default:
            return {};
    }
}

TypeRecord* compileArguments(const ArgumentRule& arguments, Symbol* f);

}  // namespace

// Held by pointer and not owned, so the registry must outlive the registrations that use it. Null
// means that the object types get no members.
static const ObjectTypeRegistry* objectTypes = nullptr;

// Must be called before RegisterBuiltins to have an effect on it, since the registry is read there
// and not later.
void InstallObjectTypes(const ObjectTypeRegistry* registry)
{
    objectTypes = registry;
}

const ObjectTypeRegistry* ObjectTypes()
{
    return objectTypes;
}

Symbol* RegisterBuiltins()
{
    ScopeLevel = 0;
    BuiltinRecords& records = Compiling().builtins;
    // Set in the records at once, not at the end with the types, because predefined reaches main
    // through them.
    Symbol* main = records.main = MakeSymbol("main");
    ResetKindForm(&main->kind, Program);
    // The form is set first and the scope read after it, and the scope goes on the stack at level
    // 0 before the first name is declared.
    Compiling().scopeStack[0] = main->kind.scope;

    TypeBoolean = typeName("boolean", FormBasic, 4);
    TypeChar = typeName("char", FormBasic, 4);
    TypeInt = typeName("int", FormBasic, 4);
    TypeFloat = typeName("float", FormBasic, 8);
    TypeString = typeName("string", FormArray, 4);
    TypeArray = typeName("array", FormArray, 4);
    // Gives the generic array an element type, so that the test for a missing element singles out
    // strings.
    TypeArray->element = TypeVoid;

    Symbol* file = structName("File");
    Symbol* var = structName("Var");
    Symbol* vars = structName("Vars");
    Symbol* wrapper = structName("FncWrapper");
    Symbol* jar = structName("Vjar");
    Symbol* container = structName("Container");
    Symbol* generator = structName("RNGenerator");
    // All seven globals are set before any members are added, so that the members of one structure
    // can refer to another, whichever order the registry's functions run in.
    TypeFile = file->type;
    TypeVar = var->type;
    TypeVars = vars->type;
    TypeFncWrapper = wrapper->type;
    TypeVjar = jar->type;
    TypeContainer = container->type;
    TypeRNGenerator = generator->type;
    if (objectTypes) {
        objectTypes->fileMembers(file);
        objectTypes->varMembers(var);
        objectTypes->varsMembers(vars);
        objectTypes->fncWrapperMembers(wrapper);
        objectTypes->vjarMembers(jar);
        objectTypes->containerMembers(container);
        objectTypes->rnGeneratorMembers(generator);
    }

    // Makes this registration build its own result structures, as record returns whatever is
    // already set.
    TypeFORMsol = nullptr;
    TypeSimulationSol = nullptr;
    TypeSORMsol = nullptr;
    TypeSystemSol = nullptr;
    // The result type is worked out before function is entered, so a structure's symbol comes
    // directly ahead of the first function that returns it. FORMsol, for example, is declared
    // between random and iHLRF.
    for (const BuiltinRow& row : builtinRows) function(row.name, row.number, resultType(row.result));

    predefined("pi", TypeFloat, 4);
    predefined("version", TypeString, 5);
    TypeDataContainer = structName("DataContainer")->type;
    records.globalData = predefined("GlobalData", TypeDataContainer, 6);
    // Must equal the number of predefined calls above, which also take consecutive slots, 4 to 6.
    // A new predefined variable changes both.
    main->kind.predefinedCount = 3;
// Done last, when all the type globals have been set; DataContainer is made only a few lines
// above. PublishBuiltinRecords can later restore the globals from this copy.
#define TOLVANE_BUILTIN_RECORD_KEEP(global, field) records.field = global;
    TOLVANE_BUILTIN_TYPE_RECORDS(TOLVANE_BUILTIN_RECORD_KEEP)
#undef TOLVANE_BUILTIN_RECORD_KEEP
    return main;
}

// "(" [variable { "," [variable] }] ")", each variable of a basic type or a string.
void CompileReadArguments()
{
    // Reached from compileArguments this repeats a check already made, which is harmless because
    // expect does not move on.
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    do {
        NextToken();
        // Tested in each round, so both an empty list and a comma before the closing parenthesis
        // end the list without an error.
        if (Lex().token == TOKEN_RIGHT_PAREN) break;
        // The variable need not be followed by a comma or parenthesis at this point. Something
        // like "a < 2" still fails, because the loop stops at the operator and closeCall finds no
        // parenthesis.
        const TypeRecord* t = variableArgument(FW_INVALID_VARIABLE_ARGUMENT);
        bool isString = t->form == FormArray && !t->element;
        if (t->form != FormBasic && !isString) ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
    } while (Lex().token == TOKEN_COMMA);
    closeCall();
}

// "(" [item { "," item }] ")", item: expression [":" width [":" format-character]]
void CompileWriteArguments()
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    do {
        NextToken();
        if (Lex().token == TOKEN_RIGHT_PAREN) break;
        CompileExpression();
        if (Lex().token == TOKEN_COLON) {
            NextToken();
            // The width is one number, so 8.3 is read as a single float value and not as two
            // parts. The format character is looked for only after a width, so it cannot be given
            // alone.
            numberArgument(FW_INCOMPATIBLE_TYPES);
            if (Lex().token == TOKEN_COLON) {
                NextToken();
                typedExpression(TypeChar, FW_INCOMPATIBLE_TYPES);
            }
        }
    } while (Lex().token == TOKEN_COMMA);
    closeCall();
}

void textExpression()
{
    TypeRecord* t = CompileExpression();
    // A single character counts as text too, so a one-letter axis label may be given as a char.
    if (t != TypeString && t != TypeChar) ReportSyntaxError(FW_EXPECT_STRING);
}

// "(" expression "," expression ["," text ["," text "," text]] ")": the
// points, then the title, then both axis labels.
void compilePlot()
{
    stepOver();
    CompileExpression();
    stepOver();
    CompileExpression();
    // Leaves three valid lengths: two arguments, three with a title, or five with both labels.
    // With four, the check for a comma after the x label fails at the closing parenthesis.
    if (Lex().token == TOKEN_COMMA) {
        stepOver();
        textExpression();
        if (Lex().token == TOKEN_COMMA) {
            stepOver();
            textExpression();
            // The labels come as a pair: a lone x label would leave y unnamed.
            expect(TOKEN_COMMA, FW_EXPECT_STRING);
            stepOver();
            textExpression();
        }
    }
    closeCall();
}

bool IsBuiltinNumber(int number)
{
    // The range is tested before the table is read, which keeps the index inside it. A number
    // within the range but without a row, such as 84, is refused by its ArgsNone entry.
    return number > BUILTIN_USER && number < BUILTIN_NUMBER_LIMIT && ruleOf[number].rule != ArgsNone;
}

TypeRecord* CompileBuiltinCall(Symbol* f)
{
    int number = f->kind.functionId;
    // A number without a row gets the default rule, which compileArguments reports as an unknown
    // error once it has seen the opening parenthesis.
    ArgumentRule arguments = IsBuiltinNumber(number) ? ruleOf[number] : ArgumentRule();
    // Handled apart from the rest because new is followed by a type name, not by a parenthesis.
    if (arguments.rule == ArgsNew) return compileNew();
    // An error in the arguments that has no explanation of its own gets the
    // built-in's usage.
    try {
        return compileArguments(arguments, f);
    } catch (InterpreterError& error) {
        // The error is caught by reference and thrown on with a bare throw, so the text is added
        // to the same object. Errors of another kind and those already explained pass unchanged,
        // which keeps the message of a nested built-in call from being replaced by that of the
        // outer one.
        if (error.kind == ErrorKind::Syntax && error.explanation.empty())
            error.explanation = usage(arguments.rule, f->name);
        throw;
    }
}

namespace {

// Chooses the routine for a rule and returns the type of the call's value. For most rules that is
// the result in the function's row; random is the exception. A new rule needs a case here as well
// as a value in ArgRule.
TypeRecord* compileArguments(const ArgumentRule& arguments, Symbol* f)
{
    // Every other built-in is called with its arguments in parentheses.
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    ArgRule rule = arguments.rule;
    switch (rule) {
        case ArgsNumber:
            stepOver();
            numberArgument(FW_INVALID_NUMBER);
            closeCall();
            break;
        case ArgsTwoNumbers:
            stepOver();
            numberArgument(FW_INVALID_NUMBER);
            stepOver();
            numberArgument(FW_INVALID_NUMBER);
            closeCall();
            break;
        case ArgsExpressionList:
            countedExpressions(arguments, f);
            break;
        case ArgsAllocArray:
            compileAllocArray();
            break;
        case ArgsVariable:
            stepOver();
            soleVariableArgument();
            closeCall();
            break;
        case ArgsVectors:
            compileVectorArguments();
            break;
        case ArgsRead:
            CompileReadArguments();
            break;
        case ArgsWrite:
            CompileWriteArguments();
            break;
        case ArgsRootFinder:
            compileRootFinder();
            break;
        case ArgsMonteCarlo:
            compileSimulation(true);
            break;
        case ArgsLatinHypercube:
            compileSimulation(false);
            break;
        // Both take two structures, two numbers and an array, so one routine is enough; only the
        // usage text tells the last arguments apart.
        case ArgsIHLRF:
        case ArgsFORMstarts:
            compileIHLRF();
            break;
        case ArgsSystemFORM:
        case ArgsSystemMonteCarlo:
            compileSystem(rule == ArgsSystemMonteCarlo);
            break;
        case ArgsSensitivity:
            compileSensitivity();
            break;
        case ArgsKStest:
            compileKStest();
            break;
        case ArgsChiSquareTest:
            compileChiSquareTest();
            break;
        case ArgsLilliefors:
            compileLilliefors();
            break;
        case ArgsOptionalNumber:
            compileOptionalNumber();
            break;
        case ArgsPlot:
            compilePlot();
            break;
        // The one rule whose result depends on the arguments: random() gives a float, as its row
        // says, and random(n) gives the generic array. The choice has to be remembered before
        // closeCall moves on.
        case ArgsRandom: {
            stepOver();
            bool counted = Lex().token != TOKEN_RIGHT_PAREN;
            if (counted) numberArgument(FW_INVALID_NUMBER);
            closeCall();
            return counted ? TypeArray : TypeFloat;
        }
        case ArgsNoArguments:
            stepOver();
            closeCall();
            break;
        // Neither should arrive here with a valid call: new was compiled earlier, and ArgsNone
        // means that the number has no row.
        case ArgsNew:
        case ArgsNone:
            ReportSyntaxError(FW_UNKNOWN_ERROR);
    }
    return f->type;
}

}  // namespace
