// The compiler: a recursive descent over the lexer's tokens with one token of
// lookahead, which checks the program, builds its symbols and types, and
// leaves each function or worksheet body's token code in its SymbolKind.
//
// Every routine below enters on the first token of its construct (the lexer's
// Lex().token) and leaves on the first token after it. Errors go to
// ReportSyntaxError, which ends the compilation.
#pragma once

#include "frontend/Symbols.h"

// Declarations (program level and the declaration parts of bodies).
void CompileProgram(Symbol* owner);
void CompileInclude(Symbol* owner);
void CompileDeclaration(Symbol* owner);
void CompileDeclarations(Symbol* owner);
TypeRecord* ParseType();
// The same with the type name already looked up (Lex().token is its identifier).
TypeRecord* ParseType(Symbol* typeName);
void CompileDeclarators(Symbol* owner, TypeRecord* type);
void CompileDimensions(int32_t* rows, int32_t* cols);
void CompileParameters(Symbol* function);
void CompileBody(Symbol* function);
void CompileStruct(Symbol* owner);
void CompileWorksheet(Symbol* owner);
void CompileExportDeclaration(Symbol* owner);

// Statements.
void CompileStatementList(Symbol* owner);
void CompileStatement(Symbol* owner);

// Expressions; each returns the type of what it compiled.
enum VariableMode { MODE_OPERAND = 0, MODE_TARGET = 1, MODE_ARGUMENT = 2 };
TypeRecord* CompileExpression();
TypeRecord* CompileSimpleExpression();
TypeRecord* CompileTerm();
TypeRecord* CompileFactor();
// A variable reference or call of the resolved symbol (Lex().token is its identifier).
TypeRecord* CompileVariable(Symbol* symbol, int mode);
TypeRecord* CompileIndex(TypeRecord* type);
TypeRecord* CompileMember(TypeRecord* type);
// A call of function (Lex().token is the token after its name).
TypeRecord* CompileCall(Symbol* function);
// The literal-constant symbol of the current number or chars token, made in
// the level-1 scope the first time its text is met there.
Symbol* LiteralConstant();
// A method's argument list without a compile hook: "(" expressions ")". From
// position firstFunctionName on (counted from 1; 0 for none) an argument may
// name a user function without calling it, and a name must then stand alone;
// callable, where given, says which functions the method can call ("Invalid
// function argument" for the others).
void CompilePlainArguments(int firstFunctionName, bool (*callable)(const Symbol*) = nullptr);
bool Assignable(const TypeRecord* target, const TypeRecord* value);
bool Comparable(const TypeRecord* left, const TypeRecord* right);

// Method arguments may name a function without calling it (a function
// wrapper's or a random variable's functions); elsewhere a function that takes
// arguments must be called with them. The guard allows the names while it lives.
class FunctionNamesAllowed {
public:
    FunctionNamesAllowed();
    ~FunctionNamesAllowed();
    FunctionNamesAllowed(const FunctionNamesAllowed&) = delete;
    FunctionNamesAllowed& operator=(const FunctionNamesAllowed&) = delete;

private:
    int saved_;
};
