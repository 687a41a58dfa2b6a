// Expressions, variable references and calls: precedence, the type rules,
// and the symbol reference after every identifier, number and chars token.
#include <cstring>

#include "base/Handles.h"
#include "frontend/Builtins.h"
#include "frontend/Compiler.h"
#include "frontend/Explanations.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"

namespace {

// TypeVoid, the type of an empty operand, is let through here and in numberType, so the other
// operand decides the result.
bool intLike(const TypeRecord* t)
{
    return t == TypeInt || t == TypeVoid;
}
bool numberType(const TypeRecord* t)
{
    return t == TypeInt || t == TypeFloat || t == TypeVoid;
}
bool isArray(const TypeRecord* t)
{
    return t->form == FormArray;
}

// The result of "+", "-" and "*", or null when the operands do not combine.
TypeRecord* additiveResult(const TypeRecord* l, const TypeRecord* r)
{
    // At least one side must really be a number: int with void gives int, void with void gives
    // null. Int with float fails this line and becomes float on the next. An array on either side
    // gives an array, whatever the other side is.
    if ((l == TypeInt && intLike(r)) || (r == TypeInt && intLike(l))) return TypeInt;
    if ((l == TypeFloat && numberType(r)) || (r == TypeFloat && numberType(l))) return TypeFloat;
    if (isArray(l) || isArray(r)) return TypeArray;
    return nullptr;
}

// Yields the result type of one binary operator and never returns null, since ReportOperands
// throws. "&" and "|" demand two real booleans, so an empty operand is refused there. An array may
// be divided by something that is not an array, but nothing can be divided by an array.
TypeRecord* combine(int op, const TypeRecord* l, const TypeRecord* r)
{
    TypeRecord* result = nullptr;
    switch (op) {
        case TOKEN_OR:
        case TOKEN_AND:
            if (l == TypeBoolean && r == TypeBoolean) result = TypeBoolean;
            break;
        case TOKEN_SLASH:
            if (isArray(l)) {
                if (!isArray(r)) result = TypeArray;
            } else if (!isArray(r)) {
                TypeRecord* sum = additiveResult(l, r);
                if (sum == TypeInt || sum == TypeFloat) result = TypeFloat;  // int / int is a float
            }
            break;
        default:
            result = additiveResult(l, r);
            break;
    }
    if (!result) ReportOperands(op, l, r, Flags().pendingComparison);
    return result;
}

// Only tests the current token; the caller advances past it when it fits.
void expect(int token, int code)
{
    if (Lex().token != token) ReportSyntaxError(code);
}

// A user call: "(" [argument] { "," [argument] } ")", one argument per parameter.
TypeRecord* compileUserCall(Symbol* f)
{
    // parameter walks the declared list in step with the arguments, and given counts those already
    // accepted. Each turn of the loop begins by stepping over the "(" or the ",", so a ")" found
    // there ends both an empty list and one with a trailing comma.
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    Symbol* parameter = f->kind.params.first;
    int given = 0;
    do {
        NextToken();
        if (Lex().token == TOKEN_RIGHT_PAREN) break;
        // The executor reads exactly one argument per parameter.
        if (!parameter) {
            bool closed;
            int more = ArgumentsAhead(&closed);
            // The total is the accepted arguments, the one starting here, and one for each comma
            // still ahead. For a function of one parameter called as f(1, 2, 3) that is 1 + 1 + 1
            // = 3.
            ReportArgumentCount(FW_MISSING_RIGHT_PAREN, f, given + 1 + more, !closed);
        }
        TypeRecord* type;
        if (parameter->kind.form == ValueParameter) {
            // An empty value argument, as the first in f(, 2), compiles to TypeVoid, which
            // Assignable accepts, and still uses up its parameter.
            type = CompileExpression();
        } else {
            // Other parameters take a variable reference and nothing more. It must be followed by
            // "," or ")", so x + 1 is refused.
            expect(TOKEN_IDENTIFIER, FW_INVALID_VARIABLE_ARGUMENT);
            Symbol* s = LookUp(Lex().tokenText);
            if (!s) ReportUndefinedName();
            type = CompileVariable(s, MODE_ARGUMENT);
            if (Lex().token != TOKEN_COMMA && Lex().token != TOKEN_RIGHT_PAREN)
                ReportSyntaxError(FW_INVALID_VARIABLE_ARGUMENT);
        }
        ++given;
        if (!Assignable(parameter->type, type)) ReportArgumentType(f, given, parameter->type, type);
        parameter = parameter->next;
    } while (Lex().token == TOKEN_COMMA);
    expect(TOKEN_RIGHT_PAREN, FW_MISSING_RIGHT_PAREN);
    // Parameters left over mean too few arguments. The ")" is checked first, so given is complete
    // by now.
    if (parameter) ReportArgumentCount(FW_INVALID_ACTUAL_ARGUMENT_TYPE, f, given, false);
    NextToken();
    return f->type;
}

// A function named without "(" is called without arguments, which only a
// user function without parameters can take, unless a method takes the name.
void checkNamedFunction(const Symbol* f)
{
    // A positive count means the name is being compiled as an argument the method will keep as a
    // function.
    if (Flags().functionNamesAllowed > 0) return;
    if (f->kind.functionId != BUILTIN_USER || f->kind.paramCount > 0)
        ReportSyntaxError(FW_MISSING_LEFT_PAREN);
}

// Calls compile their arguments as plain expressions again.
class FunctionNamesRefused {
public:
    // Sets the count to zero whatever it was, and the destructor puts the old value back, also
    // when an error report throws through the scope.
    FunctionNamesRefused() : saved_(Flags().functionNamesAllowed) { Flags().functionNamesAllowed = 0; }
    ~FunctionNamesRefused() { Flags().functionNamesAllowed = saved_; }
    FunctionNamesRefused(const FunctionNamesRefused&) = delete;
    FunctionNamesRefused& operator=(const FunctionNamesRefused&) = delete;

private:
    int saved_;
};

}  // namespace

// While such an object lives, checkNamedFunction accepts bare function names. The destructor
// restores the saved count rather than clearing it, so an enclosing permission survives.
FunctionNamesAllowed::FunctionNamesAllowed() : saved_(Flags().functionNamesAllowed)
{
    ++Flags().functionNamesAllowed;
}
FunctionNamesAllowed::~FunctionNamesAllowed()
{
    Flags().functionNamesAllowed = saved_;
}

Symbol* LiteralConstant()
{
    // Literals are kept in scope 1, or in scope 0 when no deeper scope is open, keyed by their
    // spelling. A second use of the same text returns the same symbol, so its value must not be
    // changed.
    Scope* scope = Compiling().scopeStack[ScopeLevel >= 1 ? 1 : 0];
    if (Symbol* known = LookUpIn(scope, Lex().tokenText)) return known;
    Symbol* s = MakeSymbol(Lex().tokenText);
    InsertSymbol(scope, s);
    ResetKindForm(&s->kind, Variable);
    if (Lex().token == TOKEN_NUMBER) {
        if (Lex().numberKind == NUMBER_INTEGER) {
            s->type = TypeInt;
            s->kind.value.i = Lex().tokenInteger;
        } else {
            s->type = TypeFloat;
            s->kind.value.d = Lex().tokenDouble;
        }
    } else if (Lex().tokenCharsLength == 1) {
        s->type = TypeChar;
        s->kind.value.c = Lex().tokenChars[0];
    } else {
        s->type = TypeString;
        size_t length = static_cast<size_t>(Lex().tokenCharsLength);
        char* characters = static_cast<char*>(ModelAllocate(length + 1));
        memcpy(characters, Lex().tokenChars, length);
        s->kind.value.cell = NewHandle(characters);
    }
    return s;
}

// expression: simple-expression [relational-operator simple-expression]
static TypeRecord* compileExpression();

// Each expression's extent is recorded for the executor's translator.
TypeRecord* CompileExpression()
{
    // The start must be taken before compiling, because the operands move emitPoint on.
    int start = Code().emitPoint - 1;
    TypeRecord* type = compileExpression();
    RecordExtent(start);
    return type;
}

static TypeRecord* compileExpression()
{
    // The pending comparison is cleared for this expression and put back on return, so an "&"
    // inside parentheses or an index is not blamed on a comparison outside them. It is set only
    // while the right side is compiled, which is what combine passes on to ReportOperands.
    int outer = Flags().pendingComparison;
    Flags().pendingComparison = 0;
    TypeRecord* left = CompileSimpleExpression();
    // At most one relational operator is taken. In a < b < c the second "<" is left unread for the
    // caller, whose own check of the next token decides.
    if (!InTokenSet(RelOperators, Lex().token)) {
        Flags().pendingComparison = outer;
        return left;
    }
    int op = Lex().token;
    NextToken();
    Flags().pendingComparison = op;
    TypeRecord* right = CompileSimpleExpression();
    Flags().pendingComparison = outer;
    if (!Comparable(left, right)) ReportOperands(op, left, right, 0);
    return TypeBoolean;
}

// simple-expression: ["+" | "-"] term { ("+" | "-" | "|") term }
TypeRecord* CompileSimpleExpression()
{
    // The sign belongs to the whole first term and leaves its type unchanged. A signed char or
    // boolean is refused.
    bool signed_ = Lex().token == TOKEN_PLUS || Lex().token == TOKEN_MINUS;
    if (signed_) NextToken();
    TypeRecord* type = CompileTerm();
    if (signed_ && !(numberType(type) || isArray(type))) ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
    while (InTokenSet(AddOperators, Lex().token)) {
        int op = Lex().token;
        NextToken();
        // Types fold from left to right: in 1 + 2.5 - 3 the int and the float give a float, which
        // stays a float.
        type = combine(op, type, CompileTerm());
    }
    return type;
}

// term: factor { ("*" | "/" | "&") factor }
TypeRecord* CompileTerm()
{
    // "&" sits at the level of "*", so it binds tighter than "|" as well as the comparisons. Types
    // fold to the left here too: 7 / 2 * 3 is a float from the division on.
    TypeRecord* type = CompileFactor();
    while (InTokenSet(MulOperators, Lex().token)) {
        int op = Lex().token;
        NextToken();
        type = combine(op, type, CompileFactor());
    }
    return type;
}

// factor: variable | number | chars | "(" expression ")"
//       | "[" expression { ("," | ";") expression } "]" | "!" factor | (nothing)
TypeRecord* CompileFactor()
{
    switch (Lex().token) {
        case TOKEN_IDENTIFIER: {
            Symbol* s = LookUp(Lex().tokenText);
            if (!s) ReportUndefinedName();
            return CompileVariable(s, MODE_OPERAND);
        }
        case TOKEN_NUMBER:
        case TOKEN_CHARS: {
            // Literals go through a symbol like variables, so the emitted reference has the same
            // form for both.
            Symbol* constant = LiteralConstant();
            EmitSymbol(constant);
            NextToken();
            return constant->type;
        }
        case TOKEN_LEFT_PAREN: {
            NextToken();
            // Empty parentheses pass, since the inner expression may be an empty operand of
            // TypeVoid.
            TypeRecord* type = CompileExpression();
            expect(TOKEN_RIGHT_PAREN, FW_MISSING_RIGHT_PAREN);
            NextToken();
            return type;
        }
        case TOKEN_LEFT_BRACKET:
            // Elements are separated by "," within a row and by ";" between rows.
            do {
                NextToken();
                if (Lex().token == TOKEN_END_OF_FILE) ReportSyntaxError(FW_MISSING_RIGHT_BRACKET);
                // The element's type is dropped, so nothing here compares element types or row
                // lengths. "[]" compiles as a single empty element.
                CompileExpression();
            } while (Lex().token == TOKEN_COMMA || Lex().token == TOKEN_SEMICOLON);
            expect(TOKEN_RIGHT_BRACKET, FW_MISSING_RIGHT_BRACKET);
            NextToken();
            return TypeArray;
        case TOKEN_NOT: {
            // The run time negates a number in place: anything held by handle
            // (an array, a string, a structure) has no value to negate.
            NextToken();
            // Recursing into a factor makes "!" bind tightest: !a = b negates only a. The
            // operand's type is handed back unchanged, so "!" on an int stays an int.
            TypeRecord* type = CompileFactor();
            if (type != TypeVoid && type->form != FormBasic) ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
            return type;
        }
        default:
            // No token is consumed and no error raised; the caller's type rules or its next expect
            // decide whether an operand was required.
            return TypeVoid;  // an empty operand
    }
}

// variable: name [index | member] ["(" arguments ")"]
TypeRecord* CompileVariable(Symbol* s, int mode)
{
    (void)mode;  // the three modes compile alike
    EmitSymbol(s);
    int form = s->kind.form;
    // This built-in goes straight to CompileCall, without the test for "(" that other functions
    // get below.
    if (form == Function && s->kind.functionId == BUILTIN_NEW) {
        NextToken();
        return CompileCall(s);
    }
    if (form == TypeName || form == Worksheet || form == Program)
        ReportSyntaxError(FW_INVALID_IDENTIFIER_USAGE);
    NextToken();
    if (form == Function) {
        // A call's result is not indexed or selected from.
        if (Lex().token == TOKEN_LEFT_PAREN) return CompileCall(s);
        // Without "(" the name is either a call with no arguments or a function handed to a
        // method; both have the function's type.
        checkNamedFunction(s);
        return s->type;
    }
    TypeRecord* type = s->type;
    if (Lex().token == TOKEN_LEFT_BRACKET)
        type = CompileIndex(type);
    else if (Lex().token == TOKEN_PERIOD)
        type = CompileMember(type);
    // CompileMember consumes the arguments of a method itself, so a "(" left over here would be
    // calling a plain value.
    if (Lex().token == TOKEN_LEFT_PAREN) ReportSyntaxError(FW_EXPECT_FUNCTION_IDENTIFIER);
    return type;
}

// index: "[" expression ["," expression] "]" { "[" ... "]" } [member]
TypeRecord* CompileIndex(TypeRecord* type)
{
    // Each turn handles one bracket group and then steps down to the element type. a[1, 2] is one
    // group and goes down one level; a[1][2] is two groups and needs an array of arrays.
    for (;;) {
        int indices = 0;
        do {
            if (type->form != FormArray) break;  // reported as a missing "]" below
            // A string's characters are no array block, and an array has at most two indices.
            if (!type->element) ReportSyntaxError(FW_INVALID_ARRAY_OPERATION);
            if (indices == 2) ReportSyntaxError(FW_MISSING_RIGHT_BRACKET);
            NextToken();
            TypeRecord* index = CompileExpression();
            // Only an exact int will do. TypeVoid gets no leniency here, so a[] is reported as an
            // index given nothing.
            if (index != TypeInt) ReportTypeMismatch(FW_INCOMPATIBLE_TYPES, "An index", TypeInt, index);
            ++indices;
        } while (Lex().token == TOKEN_COMMA);
        expect(TOKEN_RIGHT_BRACKET, FW_MISSING_RIGHT_BRACKET);
        NextToken();
        // element is not null here: a type that is no array has failed at the missing "]", and an
        // array without an element type was refused in the loop.
        type = type->element;
        if (Lex().token == TOKEN_PERIOD) return CompileMember(type);
        if (Lex().token != TOKEN_LEFT_BRACKET) return type;
    }
}

// member: "." name [index | member | method-arguments]
TypeRecord* CompileMember(TypeRecord* type)
{
    NextToken();
    if (Lex().token != TOKEN_IDENTIFIER || type->form != FormStruct) ReportSyntaxError(FW_INVALID_ELEMENT);
    // The name is looked up only among the structure's own members, so a variable of the same name
    // in an open scope plays no part.
    Symbol* member = LookUpIn(type->members, Lex().tokenText);
    if (!member) ReportSyntaxError(FW_INVALID_ELEMENT);
    EmitSymbol(member);
    NextToken();
    if (Lex().token == TOKEN_LEFT_BRACKET) return CompileIndex(member->type);
    if (Lex().token == TOKEN_PERIOD) return CompileMember(member->type);
    TypeRecord* memberType = member->type;
    if (memberType->form != FormMethod) return memberType;
    // A method with a hook compiles its own arguments and chooses its result type; the lexer
    // stands on the token after the method's name. Without a hook the parentheses are required,
    // and neither the number nor the types of the arguments are checked.
    if (memberType->compileHook) return memberType->compileHook(member);
    CompilePlainArguments(0);
    return memberType->result;
}

// firstFunctionName is the 1-based position from which a user function may be passed by name; 0
// allows none. With 2, in m(f, g) the f is compiled as an ordinary expression and therefore
// called, while g is passed as a function.
void CompilePlainArguments(int firstFunctionName, bool (*callable)(const Symbol*))
{
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    int position = 0;
    do {
        NextToken();
        ++position;
        // An undeclared name is no error yet: it falls to CompileExpression, which reports it.
        // Built-in functions take that path too.
        Symbol* named = Lex().token == TOKEN_IDENTIFIER ? LookUp(Lex().tokenText) : nullptr;
        bool functionName = firstFunctionName > 0 && position >= firstFunctionName && named &&
                            named->kind.form == Function && named->kind.functionId == BUILTIN_USER;
        if (functionName) {
            // The method keeps the function to call later; it must stand alone,
            // since the run reads anything else as a value, and a function read
            // as a value runs with its parameters unbound.
            FunctionNamesAllowed names;
            // A null callable accepts any user function; otherwise the caller's test runs before
            // anything is emitted for the name.
            if (callable && !callable(named)) ReportSyntaxError(FW_INVALID_FUNCTION_ARGUMENT);
            CompileVariable(named, MODE_ARGUMENT);
            if (Lex().token != TOKEN_COMMA && Lex().token != TOKEN_RIGHT_PAREN)
                ReportSyntaxError(FW_INVALID_FUNCTION_ARGUMENT);
        } else {
            FunctionNamesRefused plain;
            CompileExpression();
        }
    } while (Lex().token == TOKEN_COMMA);
    expect(TOKEN_RIGHT_PAREN, FW_MISSING_RIGHT_PAREN);
    NextToken();
}

TypeRecord* CompileCall(Symbol* f)
{
    // The call may itself stand where function names are allowed, but its own arguments must not
    // inherit that.
    FunctionNamesRefused plain;
    int id = f->kind.functionId;
    if (id == BUILTIN_USER) return compileUserCall(f);
    if (IsBuiltinNumber(id)) return CompileBuiltinCall(f);
    // Functions that are neither user-defined nor numbered built-ins get no argument checks, and
    // their TypeVoid result can be assigned to any type.
    CompilePlainArguments(0);
    return TypeVoid;
}

bool Assignable(const TypeRecord* l, const TypeRecord* r)
{
    // l receives the value r. TypeVoid on either side fits anything, and arrays fit each other
    // whatever their elements or sizes. Only the last rule has a direction: a boolean may go into
    // a number, not a number into a boolean.
    if (l == TypeVoid || r == TypeVoid || l == r) return true;
    if ((l == TypeInt && r == TypeFloat) || (l == TypeFloat && r == TypeInt)) return true;
    if (isArray(l) && isArray(r)) return true;
    return (l == TypeInt || l == TypeFloat) && r == TypeBoolean;
}

bool Comparable(const TypeRecord* l, const TypeRecord* r)
{
    // The same type is not enough; it must also be basic, so a structure cannot be compared even
    // with its own kind. TypeVoid has no special rule as it has in Assignable, so an int compared
    // with an empty operand is refused.
    if (l == r && l->form == FormBasic) return true;
    if ((l == TypeInt && r == TypeFloat) || (l == TypeFloat && r == TypeInt)) return true;
    // Strings are texts too: they compare with each other and with char arrays.
    bool lText = l == TypeString || (isArray(l) && l->element == TypeChar);
    bool rText = r == TypeString || (isArray(r) && r->element == TypeChar);
    if ((l == TypeString || r == TypeString) && lText && rText) return true;
    // Two char arrays need equal counts, while a string compares with a char array of any size.
    // Arrays of numbers do not compare at all.
    return isArray(l) && isArray(r) && l->element == TypeChar && r->element == TypeChar &&
           l->count == r->count;
}
