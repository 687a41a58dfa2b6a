// The program level and the declaration parts of bodies: includes, variables,
// arrays, functions, structures, worksheets and export declarations.
#include <filesystem>
#include <string>
#include <system_error>

#include "base/Console.h"
#include "frontend/Builtins.h"
#include "frontend/Compiler.h"
#include "frontend/Explanations.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"

namespace {

// Each include statement reads its files through a channel of its own; if
// compiling a file fails, the file still comes off the stack.
class IncludedSource {
public:
    ~IncludedSource() { release(); }
    void release()
    {
        if (pushed_) PopSource();
        pushed_ = false;
        channel_.Close();
    }
    InputChannel& channel() { return channel_; }
    void pushed() { pushed_ = true; }

private:
    InputChannel channel_;
    bool pushed_ = false;
};

[[noreturn]] void reportInclude(const char* format, const std::string& name)
{
    std::string message = format;
    message.replace(message.find("%s"), 2, name);
    ReportSyntaxErrorText(FW_SYNTAX_ERROR, message.c_str());
}

// True when the file is already open on the file stack (an include cycle).
bool alreadyOpen(const std::string& name)
{
    for (int depth = 1; depth <= FileStackDepth(); ++depth) {
        std::error_code failed;
        if (std::filesystem::equivalent(name, SourceAt(depth)->FileName(), failed)) return true;
    }
    return false;
}

// A function declared without a body runs this until a later declaration
// gives it one: a statement that no statement begins with, on the
// declaration's line, so calling it ends the run with a clear error.
Word* missingBody()
{
    Word* code = static_cast<Word*>(ModelAllocate(6 * sizeof(Word)));
    const Word words[6] = {TOKEN_LEFT_BRACE, STATEMENT_MARKER,  Lex().lineNumber,
                           TOKEN_ERROR,      TOKEN_RIGHT_BRACE, TOKEN_END_OF_FILE};
    for (int i = 0; i < 6; ++i) code[i] = words[i];
    return code;
}

// A worksheet declared without a body has nothing to do.
Word* emptyBody()
{
    Word* code = static_cast<Word*>(ModelAllocate(3 * sizeof(Word)));
    code[0] = TOKEN_LEFT_BRACE;
    code[1] = TOKEN_RIGHT_BRACE;
    code[2] = TOKEN_END_OF_FILE;
    return code;
}

// A name after a function body without ";" is one more declarator of the
// function's declaration.
std::string continuedList(const char* name)
{
    return "\"" + std::string(name) +
           "\" is read as one more name of the function's declaration: put \";\" after the function "
           "body's \"}\".";
}

// True when a body was compiled.
bool finishFunction(Symbol* f)
{
    if (Lex().token == TOKEN_LEFT_BRACE) {
        CompileBody(f);
        f->kind.code = FinishBody(&f->kind.codeLength);
        return true;
    }
    if (!f->kind.code) {
        f->kind.code = missingBody();
        f->kind.codeLength = 6;
    }
    return false;
}

// name "(" parameters ")" [body], Lex().token on "("; true when it had a body.
bool compileFunction(Symbol* f)
{
    if (Flags().inStatementPart) ReportSyntaxError(FW_UNEXPECTED_TOKEN);
    Word* earlier = f->kind.code;
    int32_t earlierLength = f->kind.codeLength;
    ResetKindForm(&f->kind, Function);
    f->kind.functionId = BUILTIN_USER;
    f->kind.code = earlier;
    f->kind.codeLength = earlierLength;
    EnterScope(f->kind.scope);
    CompileParameters(f);
    bool body = finishFunction(f);
    LeaveScope();
    return body;
}

TypeRecord* ownArrayType(TypeRecord* type, int32_t rows, int32_t cols)
{
    return MakeArrayType(type == TypeArray ? TypeArray->element : type, rows, cols);
}

// A type keyword's type, or null.
TypeRecord* keywordType(int token)
{
    switch (token) {
        case TOKEN_VOID:
            return TypeVoid;
        case TOKEN_BOOLEAN:
            return TypeBoolean;
        case TOKEN_CHAR:
            return TypeChar;
        case TOKEN_STRING:
            return TypeString;
        case TOKEN_INT:
            return TypeInt;
        case TOKEN_FLOAT:
            return TypeFloat;
        default:
            return nullptr;
    }
}

Symbol* lookUpTypeName()
{
    if (Lex().token != TOKEN_IDENTIFIER) return nullptr;
    Symbol* s = LookUp(Lex().tokenText);
    return s && s->kind.form == TypeName ? s : nullptr;
}

// The type's token, then ["array"]: the phrase carries its element type in
// the generic array type until the declaration makes an array type of its own.
TypeRecord* arraySuffix(TypeRecord* type)
{
    NextToken();
    if (Lex().token != TOKEN_ARRAY) return type;
    TypeArray->element = type;
    NextToken();
    return TypeArray;
}

// [";"] after a program-level item or a declaration of a declaration part.
void skipSemicolon()
{
    if (Lex().token == TOKEN_SEMICOLON) NextToken();
}

}  // namespace

// program: ["start"] { item [";"] } ("quit" | end of file)
// item: declaration | include | type-name declarators
void CompileProgram(Symbol* owner)
{
    ForgetExpectedError();
    for (;;) {
        if (Lex().token == TOKEN_END_OF_FILE || Lex().token == TOKEN_QUIT) return;
        if (InTokenSet(DeclarationStart, Lex().token)) {
            CompileDeclaration(owner);
        } else if (Lex().token == TOKEN_INCLUDE) {
            CompileInclude(owner);
        } else if (Symbol* typeName = lookUpTypeName()) {
            CompileDeclarators(owner, ParseType(typeName));
        } else {
            // A word that starts nothing (a misspelt type, stray bytes) would
            // otherwise end the program there and drop all that follows unread.
            ReportSyntaxError(FW_UNEXPECTED_TOKEN);
        }
        skipSemicolon();
    }
}

// include: "include" chars { "," chars }
void CompileInclude(Symbol* owner)
{
    do {
        NextToken();
        if (Lex().token != TOKEN_CHARS) ReportSyntaxError(FW_EXPECT_STRING);
        std::string name(Lex().tokenChars, static_cast<size_t>(Lex().tokenCharsLength));
        LexerState state;
        SaveState(&state);
        IncludedSource source;
        if (!source.channel().Open(name.c_str())) reportInclude("Include file <%s> cannot be opened", name);
        if (alreadyOpen(name))
            reportInclude("Include file <%s> is already being read: a file cannot include itself", name);
        if (!PushSource(&source.channel()))
            reportInclude("Include file <%s> nests too deep: at most 499 files can be open at once", name);
        source.pushed();
        NextToken();
        if (Lex().token == TOKEN_START) NextToken();
        CompileProgram(owner);
        source.release();
        RestoreState(&state);
        NextToken();
    } while (Lex().token == TOKEN_COMMA);
}

// declaration: struct | export | worksheet | type declarators
void CompileDeclaration(Symbol* owner)
{
    // Declarations leave nothing in the code; within a statement part the
    // keyword that led the declaration was appended before emission went off.
    bool emitting = Code().emissionOn;
    Code().emissionOn = false;
    switch (Lex().token) {
        case TOKEN_STRUCT:
            CompileStruct(owner);
            break;
        case TOKEN_EXPORT:
            CompileExportDeclaration(owner);
            break;
        case TOKEN_WORKSHEET:
            CompileWorksheet(owner);
            break;
        default: {
            TypeRecord* type = ParseType();
            CompileDeclarators(owner, type);
            break;
        }
    }
    Code().emissionOn = emitting;
}

// declaration part: { (declaration | type-name declarators) [";"] }
void CompileDeclarations(Symbol* owner)
{
    for (;;) {
        if (InTokenSet(DeclarationStart, Lex().token)) {
            CompileDeclaration(owner);
        } else if (Symbol* typeName = lookUpTypeName()) {
            CompileDeclarators(owner, ParseType(typeName));
        } else {
            return;
        }
        skipSemicolon();
    }
}

// type: ("void" | "boolean" | "char" | "string" | "int" | "float" | type-name) ["array"]
TypeRecord* ParseType()
{
    if (Lex().token == TOKEN_IDENTIFIER) {
        Symbol* typeName = lookUpTypeName();
        if (!typeName) ReportSyntaxError(FW_INVALID_TYPE);
        return ParseType(typeName);
    }
    TypeRecord* type = keywordType(Lex().token);
    if (!type) ReportSyntaxError(FW_INVALID_TYPE);
    return arraySuffix(type);
}

TypeRecord* ParseType(Symbol* typeName)
{
    return arraySuffix(typeName->type);
}

// declarators: { name [parameter-list [body] | dimension-list] [","] }
void CompileDeclarators(Symbol* owner, TypeRecord* type)
{
    int32_t base = 0;
    SymbolList* list = nullptr;
    bool inStruct = false;
    switch (owner->kind.form) {
        case Program:
            base = owner->kind.predefinedCount + owner->kind.globalCount + 4;
            list = &owner->kind.globals;
            break;
        case Function:
        case Worksheet:
            base = owner->kind.paramCount + owner->kind.localCount + 4;
            list = &owner->kind.locals;
            break;
        case TypeName:
            if (owner->type->form != FormStruct) ReportSyntaxError(FW_INVALID_TYPE_FORM);
            base = owner->type->size;
            list = owner->type->memberList;
            inStruct = true;
            break;
        default:
            TheConsole.PrintLine("error: unexpected type.");
            break;
    }
    int32_t n = 0;
    bool afterBody = false;  // the last declarator was a function with its body
    while (Lex().token == TOKEN_IDENTIFIER) {
        if (Symbol* found = LookUpCurrent(Lex().tokenText)) {
            // After a body, a type name starts the next declaration: the ";"
            // that would have ended this one is missing.
            if (afterBody && found->kind.form == TypeName) {
                ReportSyntaxErrorExplained(FW_REDEFINE_IDENTIFIER,
                                           "\"" + std::string(found->name) +
                                               "\" begins a new declaration, but the one before has not "
                                               "ended: put \";\" after the function body's \"}\".");
            }
            if (afterBody && found->kind.form != Function)
                ReportSyntaxErrorExplained(FW_REDEFINE_IDENTIFIER, continuedList(found->name));
            // A function may be declared again, to give it its parameters and body.
            if (found->kind.form != Function) ReportSyntaxError(FW_REDEFINE_IDENTIFIER);
            NextToken();
            if (Lex().token != TOKEN_LEFT_PAREN) ReportSyntaxError(FW_REDEFINE_IDENTIFIER);
            afterBody = compileFunction(found);
        } else {
            bool continuesAfterBody = afterBody;
            Symbol* s = Declare(Lex().tokenText);
            if (list) AppendSymbol(list, s);
            s->address = base + n;
            NextToken();
            // "name =" or "name." after a body was meant as a statement; the
            // error shows a little later, where the declaration part ends.
            if (continuesAfterBody && (Lex().token == TOKEN_ASSIGN || Lex().token == TOKEN_PERIOD))
                ExpectErrorBecause(continuedList(s->name));
            if (Lex().token == TOKEN_LEFT_PAREN) {
                s->type = type == TypeArray ? ownArrayType(type, 0, 0) : type;
                afterBody = compileFunction(s);
            } else {
                afterBody = false;
                ResetKindForm(&s->kind, Variable);
                if (Lex().token == TOKEN_LEFT_BRACKET) {
                    int32_t rows = 0, cols = 1;
                    CompileDimensions(&rows, &cols);
                    s->type = ownArrayType(type, rows, cols);
                    s->type->line = Lex().lineNumber;
                } else if (type == TypeArray) {
                    s->type = ownArrayType(type, 0, 0);
                } else if (type == TypeContainer) {
                    // Each container gets a layout of its own, which its fill calls extend.
                    std::string hidden = std::string(s->name) + "Container";
                    Symbol* containerType = Declare(hidden.c_str());
                    SetKindForm(containerType, TypeName);
                    if (ObjectTypes()) ObjectTypes()->containerType(containerType, !inStruct);
                    s->type = containerType->type;
                } else {
                    s->type = type;
                }
            }
            n += inStruct ? s->type->size : 1;
        }
        if (Lex().token == TOKEN_COMMA) {
            NextToken();
            afterBody = false;
        }
    }
    switch (owner->kind.form) {
        case Program:
            owner->kind.globalCount += n;
            break;
        case Function:
        case Worksheet:
            owner->kind.localCount += n;
            break;
        case TypeName:
            owner->type->size += n;
            break;
        default:
            break;
    }
}

// dimension-list: "[" [integer] ["," [integer]] "]"
void CompileDimensions(int32_t* rows, int32_t* cols)
{
    *rows = 0;
    *cols = 1;
    int filled = 0;
    do {
        NextToken();
        if (Lex().token == TOKEN_IDENTIFIER) ReportSyntaxError(FW_INVALID_INDEX_TYPE);
        if (Lex().token == TOKEN_NUMBER) {
            // A dimension counts elements, so it is a whole number; an array
            // has at most two of them.
            if (Lex().numberKind != NUMBER_INTEGER) ReportSyntaxError(FW_INVALID_INDEX_TYPE);
            if (filled == 2) ReportSyntaxError(FW_MISSING_RIGHT_BRACKET);
            *(filled == 0 ? rows : cols) = Lex().tokenInteger;
            ++filled;
            NextToken();
        }
    } while (Lex().token == TOKEN_COMMA);
    if (Lex().token != TOKEN_RIGHT_BRACKET) ReportSyntaxError(FW_MISSING_RIGHT_BRACKET);
    NextToken();
}

// parameter-list: "(" { ["const"] parameter-type ["array"] name [dimension-list] [","] } ")"
void CompileParameters(Symbol* function)
{
    SymbolList* list = &function->kind.params;
    int32_t count = 0;
    NextToken();
    while (Lex().token != TOKEN_RIGHT_PAREN) {
        int form = ReferenceParameter;
        if (Lex().token == TOKEN_CONST) {
            form = ValueParameter;
            NextToken();
        }
        // A parameter has a type: a stray byte or a variable's name in its
        // place would make a void parameter, which a call fills with a value.
        TypeRecord* type = nullptr;
        if (Lex().token == TOKEN_IDENTIFIER) {
            Symbol* s = LookUp(Lex().tokenText);
            if (!s) ReportUndefinedName();
            if (s->kind.form == TypeName) type = s->type;
        } else if (TypeRecord* keyword = keywordType(Lex().token); keyword && Lex().token != TOKEN_VOID) {
            type = keyword;
        }
        if (!type && Lex().token != TOKEN_VOID) ReportSyntaxError(FW_INVALID_TYPE);
        NextToken();
        // "float array p" reads like a declaration: an array without a shape.
        bool shapeless = Lex().token == TOKEN_ARRAY;
        if (shapeless) NextToken();
        if (Lex().token != TOKEN_IDENTIFIER) ReportSyntaxError(FW_MISSING_IDENTIFIER);
        if (!type) ReportSyntaxError(FW_INVALID_TYPE);  // void x
        if (LookUpCurrent(Lex().tokenText)) ReportSyntaxError(FW_REDEFINE_IDENTIFIER);
        ++count;
        Symbol* parameter = Declare(Lex().tokenText);
        ResetKindForm(&parameter->kind, form);
        AppendSymbol(list, parameter);
        NextToken();
        if (Lex().token == TOKEN_LEFT_BRACKET) {
            int32_t rows = 0, cols = 1;
            CompileDimensions(&rows, &cols);
            type = MakeArrayType(type, rows, cols);
        } else if (shapeless) {
            type = MakeArrayType(type, 0, 0);
        }
        parameter->type = type;
        if (Lex().token == TOKEN_COMMA) NextToken();
    }
    int32_t address = 4;
    for (Symbol* p = list->first; p; p = p->next) p->address = address++;
    function->kind.paramCount = count;
    NextToken();
}

// body: "{" declaration-part statement-part "}"
void CompileBody(Symbol* function)
{
    if (Lex().token != TOKEN_LEFT_BRACE) ReportSyntaxError(FW_MISSING_LEFT_BRACE);
    NextToken();
    CompileDeclarations(function);
    Code().emitPoint = 0;
    Code().emissionOn = true;
    EmitWord(TOKEN_LEFT_BRACE);
    EmitToken();
    bool outer = Flags().inStatementPart;
    Flags().inStatementPart = true;
    if (Lex().token != TOKEN_RIGHT_BRACE)
        CompileStatementList(function);
    else
        NextToken();
    Flags().inStatementPart = outer;
    Code().emissionOn = false;
}

// struct: "struct" name "{" [type declarators] { ";" [type declarators] } "}"
void CompileStruct(Symbol* owner)
{
    (void)owner;
    NextToken();
    if (Lex().token != TOKEN_IDENTIFIER) ReportSyntaxError(FW_MISSING_IDENTIFIER);
    Symbol* s = Declare(Lex().tokenText);
    SetKindForm(s, TypeName);
    TypeRecord* type = s->type;
    type->form = FormStruct;
    type->members = NewScope();
    type->memberList = NewSymbolList();
    NextToken();
    if (Lex().token != TOKEN_LEFT_BRACE) ReportSyntaxError(FW_MISSING_LEFT_BRACE);
    EnterScope(type->members);
    do {
        NextToken();
        if (Lex().token == TOKEN_RIGHT_BRACE) break;
        // A structure cannot hold itself: a member of its own type would make
        // it infinitely large, and so would an array of it, whose elements are
        // made with the structure (a shapeless array takes the shape of its
        // first allocation for every later one).
        TypeRecord* memberType = ParseType();
        if (memberType == type || (memberType == TypeArray && TypeArray->element == type))
            ReportSyntaxError(FW_INVALID_TYPE);
        CompileDeclarators(s, memberType);
    } while (Lex().token == TOKEN_SEMICOLON);
    if (Lex().token != TOKEN_RIGHT_BRACE) ReportSyntaxError(FW_MISSING_RIGHT_BRACE);
    NextToken();
    LeaveScope();
}

// worksheet: "worksheet" name [body]
void CompileWorksheet(Symbol* owner)
{
    // Worksheets are what the program runs, in declaration order; one inside
    // a body would never run.
    if (owner->kind.form != Program) ReportSyntaxError(FW_UNEXPECTED_TOKEN);
    NextToken();
    if (Lex().token != TOKEN_IDENTIFIER) ReportSyntaxError(FW_MISSING_IDENTIFIER);
    if (LookUpCurrent(Lex().tokenText)) ReportSyntaxError(FW_REDEFINE_IDENTIFIER);
    Symbol* w = Declare(Lex().tokenText);
    SetKindForm(w, Worksheet);
    w->kind.functionId = BUILTIN_USER;
    EnterScope(w->kind.scope);
    w->kind.paramCount = 0;
    NextToken();
    w->type = MakeStructType();
    w->type->owner = w;
    if (Lex().token == TOKEN_LEFT_BRACE) {
        CompileBody(w);
        w->kind.code = FinishBody(&w->kind.codeLength);
    } else {
        w->kind.code = emptyBody();
        w->kind.codeLength = 3;
    }
    LeaveScope();
    AppendSymbol(&owner->kind.globals, w);
    w->address = owner->kind.predefinedCount + owner->kind.globalCount + 4;
    ++owner->kind.globalCount;
}

// export-declaration: "export" name ":" identifier { "," identifier } ";"
void CompileExportDeclaration(Symbol* owner)
{
    // The record copies variables of a body, and its placeholder is a local.
    if (owner->kind.form != Function && owner->kind.form != Worksheet) ReportSyntaxError(FW_UNEXPECTED_TOKEN);
    NextToken();
    if (Lex().token != TOKEN_IDENTIFIER) ReportSyntaxError(FW_MISSING_IDENTIFIER);
    Symbol* record = MakeSymbol(Lex().tokenText);
    InsertSymbol(TypeDataContainer->members, record);
    AppendSymbol(TypeDataContainer->memberList, record);
    SetKindForm(record, TypeName);
    TypeRecord* fields = record->type;
    fields->form = FormStruct;
    fields->members = NewScope();
    fields->memberList = NewSymbolList();
    std::string name = record->name;
    NextToken();
    if (Lex().token != TOKEN_COLON) ReportSyntaxError(FW_MISSING_COLON);
    do {
        NextToken();
        if (Lex().token == TOKEN_IDENTIFIER) {
            if (Symbol* v = LookUpCurrent(Lex().tokenText))
                AddMember(fields, v->name, Variable, v->type);
            else
                TheConsole.PrintLine("Error: undefined data <%s>.", Lex().tokenText);
        }
        NextToken();
    } while (Lex().token == TOKEN_COMMA);
    if (Lex().token != TOKEN_SEMICOLON) ReportSyntaxError(FW_MISSING_SEMICOLON);
    record->address = TypeDataContainer->size;
    TypeDataContainer->size += fields->size;
    Symbol* placeholder = Declare(name.c_str());
    ResetKindForm(&placeholder->kind, Variable);
    placeholder->type = TypeChar;
    AppendSymbol(&owner->kind.locals, placeholder);
    placeholder->address = owner->kind.paramCount + owner->kind.localCount + 4;
    ++owner->kind.localCount;
}
