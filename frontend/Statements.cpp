// The statement part of a body: each statement is checked, its names are
// resolved, and the words the executor needs are placed around its tokens
// (statement markers, symbol references, jump links, case tables).
#include <vector>

#include "base/Console.h"
#include "frontend/Builtins.h"
#include "frontend/Compiler.h"
#include "frontend/Explanations.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"

namespace {

struct CaseLabel {
    int32_t value;
    int target;  // an emit point: the table entry designates the word before it
};

void expect(int token, int code)
{
    if (Lex().token != token) ReportSyntaxError(code);
}

void requireBoolean(const TypeRecord* type)
{
    if (type != TypeBoolean) ReportTypeMismatch(FW_INCOMPATIBLE_TYPES, "A condition", TypeBoolean, type);
}

// A declaration among statements is scanned with emission off, up to its ";";
// the ";" is then skipped with emission on, so the next statement's first
// token is in the code.
void requireDeclarationEnd()
{
    expect(TOKEN_SEMICOLON, FW_MISSING_SEMICOLON);
}

// "if" condition statement ["else" statement]
void compileIf(Symbol* owner)
{
    NextToken();
    int link = MarkAddress(0);
    requireBoolean(CompileExpression());
    CompileStatement(owner);
    PatchAddress(link);
    if (Lex().token == TOKEN_ELSE) {
        NextToken();
        int elseLink = MarkAddress(0);
        CompileStatement(owner);
        PatchAddress(elseLink);
    }
}

// "while" condition statement
void compileWhile(Symbol* owner)
{
    NextToken();
    int link = MarkAddress(0);
    requireBoolean(CompileExpression());
    CompileStatement(owner);
    PatchAddress(link);
}

// "for" "(" variable "=" start ";" limit ";" step ")" statement
void compileFor(Symbol* owner)
{
    NextToken();
    expect(TOKEN_LEFT_PAREN, FW_MISSING_LEFT_PAREN);
    NextToken();
    int link = MarkAddress(0);
    expect(TOKEN_IDENTIFIER, FW_MISSING_IDENTIFIER);
    Symbol* control = LookUp(Lex().tokenText);
    if (!control) ReportUndefinedName();
    EmitSymbol(control);
    // The executor counts in the body's own frame.
    int form = control->kind.form;
    if (control->level != ScopeLevel ||
        (form != Variable && form != ReferenceParameter && form != ValueParameter))
        ReportSyntaxError(FW_INVALID_FOR_CONTROL);
    if (control->type != TypeInt && control->type != TypeChar) ReportForVariable(control);
    NextToken();
    expect(TOKEN_ASSIGN, FW_MISSING_ASSIGN);
    NextToken();
    for (int part = 0; part < 3; ++part) {
        TypeRecord* bound = CompileExpression();
        if (!Assignable(control->type, bound))
            ReportTypeMismatch(FW_INCOMPATIBLE_TYPES, "The for variable", control->type, bound);
        if (part < 2)
            expect(TOKEN_SEMICOLON, FW_MISSING_SEMICOLON);
        else
            expect(TOKEN_RIGHT_PAREN, FW_MISSING_RIGHT_PAREN);
        NextToken();
    }
    CompileStatement(owner);
    PatchAddress(link);
}

// "do" { statement [";"] } "until" condition
void compileDo(Symbol* owner)
{
    NextToken();
    while (Lex().token != TOKEN_UNTIL) {
        // A "}" begins no statement and would never reach the "until".
        if (Lex().token == TOKEN_RIGHT_BRACE) ReportSyntaxError(FW_UNEXPECTED_TOKEN);
        CompileStatement(owner);
        if (Lex().token == TOKEN_SEMICOLON) NextToken();
    }
    NextToken();
    requireBoolean(CompileExpression());
}

// label: ["+" | "-"] integer | chars of one character
TypeRecord* compileCaseLabel(std::vector<CaseLabel>* labels)
{
    bool signed_ = false;
    bool negative = false;
    if (Lex().token == TOKEN_PLUS || Lex().token == TOKEN_MINUS) {
        signed_ = true;
        negative = Lex().token == TOKEN_MINUS;
        NextToken();
    }
    CaseLabel label{0, 0};
    TypeRecord* type = TypeVoid;
    if (Lex().token == TOKEN_NUMBER) {
        EmitSymbol(LiteralConstant());
        if (Lex().numberKind != NUMBER_INTEGER) ReportSyntaxError(FW_INVALID_CONSTANT);
        label.value = negative ? -Lex().tokenInteger : Lex().tokenInteger;
        type = TypeInt;
    } else if (Lex().token == TOKEN_CHARS) {
        EmitSymbol(LiteralConstant());
        if (signed_ || Lex().tokenCharsLength != 1) ReportSyntaxError(FW_INVALID_CONSTANT);
        label.value = static_cast<signed char>(Lex().tokenChars[0]);
        type = TypeChar;
    } else {
        // Only literals have a value known while compiling; a name, even of a
        // variable, is no constant.
        ReportSyntaxError(FW_INVALID_CONSTANT);
    }
    labels->push_back(label);
    return type;
}

// arm: label { "," label } ":" statement
void compileCaseArm(Symbol* owner, const TypeRecord* selector, std::vector<CaseLabel>* labels)
{
    size_t first = labels->size();
    for (;;) {
        if (compileCaseLabel(labels) != selector) ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
        NextToken();
        if (Lex().token != TOKEN_COMMA) break;
        NextToken();
        if (!InTokenSet(CaseLabelStart, Lex().token)) ReportSyntaxError(FW_MISSING_CONSTANT);
    }
    expect(TOKEN_COLON, FW_MISSING_COLON);
    NextToken();
    for (size_t i = first; i < labels->size(); ++i) (*labels)[i].target = Code().emitPoint;
    CompileStatement(owner);
}

// "case" "(" selector ")" "{" [arm { ";" [arm] }] "}"
void compileCase(Symbol* owner)
{
    NextToken();
    int exitLink = MarkAddress(0);
    NextToken();  // the "(" is not looked at
    std::vector<CaseLabel> labels;
    TypeRecord* selector = CompileExpression();
    NextToken();  // nor is the ")"
    if (selector->form != FormBasic || selector == TypeFloat) ReportSyntaxError(FW_INCOMPATIBLE_TYPES);
    expect(TOKEN_LEFT_BRACE, FW_MISSING_LEFT_BRACE);
    NextToken();
    int armChain = 0;
    if (InTokenSet(CaseLabelStart, Lex().token)) {
        for (;;) {
            if (InTokenSet(CaseLabelStart, Lex().token)) compileCaseArm(owner, selector, &labels);
            armChain = MarkAddress(armChain);
            if (Lex().token == TOKEN_SEMICOLON) {
                NextToken();
                continue;
            }
            if (InTokenSet(CaseLabelStart, Lex().token)) ReportSyntaxError(FW_MISSING_SEMICOLON);
            break;
        }
    }
    PatchAddress(exitLink);
    EmitWord(static_cast<Word>(labels.size()));
    for (const CaseLabel& label : labels) {
        EmitWord(label.value);
        EmitRelative(label.target);
    }
    expect(TOKEN_RIGHT_BRACE, FW_MISSING_RIGHT_BRACE);
    NextToken();
    while (armChain != 0) armChain = PatchAddress(armChain);
}

// "export" name { "," name } ";"
void compileExport()
{
    EmitSymbol(Compiling().builtins.globalData);
    do {
        NextToken();
        expect(TOKEN_IDENTIFIER, FW_MISSING_IDENTIFIER);
        Symbol* placeholder = LookUpCurrent(Lex().tokenText);
        Symbol* record = placeholder ? LookUpIn(TypeDataContainer->members, Lex().tokenText) : nullptr;
        if (!record) {
            // The word 0 stands for the unknown group, so the code stays readable.
            TheConsole.PrintLine("Error: export unknown data <%s>.", Lex().tokenText);
            EmitWord(0);
            NextToken();
            continue;
        }
        // The executor copies into the record, so the code names the record
        // rather than its placeholder variable.
        EmitSymbol(record);
        NextToken();
        for (Symbol* field = record->type->memberList->first; field; field = field->next) {
            Symbol* v = LookUpCurrent(field->name);
            EmitWord(v ? v->handle : 0);
        }
    } while (Lex().token == TOKEN_COMMA);
    expect(TOKEN_SEMICOLON, FW_MISSING_SEMICOLON);
}

// assignment or call: variable ["=" expression]; or type-name declarators ";"
void compileNamed(Symbol* owner)
{
    Symbol* s = LookUp(Lex().tokenText);
    if (!s) ReportUndefinedName();
    if (s->kind.form == TypeName) {
        EmitSymbol(s);
        Code().emissionOn = false;
        CompileDeclarators(owner, ParseType(s));
        Code().emissionOn = true;
        requireDeclarationEnd();
        return;
    }
    TypeRecord* target = CompileVariable(s, MODE_TARGET);
    if (Lex().token != TOKEN_ASSIGN) return;
    // The executor runs a statement that names a function as a call.
    if (s->kind.form == Function) ReportSyntaxError(FW_INVALID_IDENTIFIER_USAGE);
    NextToken();
    TypeRecord* value = CompileExpression();
    if (!Assignable(target, value)) {
        std::string what = "The assignment to \"" + std::string(s->name) + "\"";
        ReportTypeMismatch(FW_INCOMPATIBLE_ASSIGNMENT, what.c_str(), target, value);
    }
}

}  // namespace

// statement-list: { statement [";"] } "}"
void CompileStatementList(Symbol* owner)
{
    for (;;) {
        CompileStatement(owner);
        if (Lex().token == TOKEN_SEMICOLON) NextToken();
        if (Lex().token == TOKEN_RIGHT_BRACE) {
            NextToken();
            return;
        }
        if (!InTokenSet(StatementStart, Lex().token) && !InTokenSet(DeclarationStart, Lex().token))
            ReportSyntaxError(FW_MISSING_RIGHT_BRACE);
    }
}

// statement: assignment | call | local declaration | block | if | while | for
//          | do | case | return | break | export
static void compileStatement(Symbol* owner);

// Each statement's extent is recorded for the executor's translator.
void CompileStatement(Symbol* owner)
{
    int start = Code().emitPoint - 1;
    compileStatement(owner);
    RecordExtent(start);
}

static void compileStatement(Symbol* owner)
{
    if (Lex().token != TOKEN_LEFT_BRACE) MarkStatement();
    switch (Lex().token) {
        case TOKEN_IDENTIFIER:
            compileNamed(owner);
            break;
        case TOKEN_LEFT_BRACE:
            NextToken();
            CompileStatementList(owner);
            break;
        case TOKEN_RIGHT_BRACE:
            break;
        case TOKEN_IF:
            compileIf(owner);
            break;
        case TOKEN_WHILE:
            compileWhile(owner);
            break;
        case TOKEN_FOR:
            compileFor(owner);
            break;
        case TOKEN_DO:
            compileDo(owner);
            break;
        case TOKEN_CASE:
            compileCase(owner);
            break;
        case TOKEN_RETURN:
            NextToken();
            CompileExpression();
            break;
        case TOKEN_BREAK:
            NextToken();
            break;
        case TOKEN_EXPORT:
            compileExport();
            break;
        default:
            CompileDeclaration(owner);
            requireDeclarationEnd();
            break;
    }
}
