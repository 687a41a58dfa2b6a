#include "base/Errors.h"

#include "base/Console.h"

int CurrentLine = 0;

const char* const SyntaxErrorTable[64] = {
    "No error",
    "Unknown error",
    "Syntax error",
    "Incompatible assignment",
    "Incompatible types",
    "Incompatible array sizes",
    "Invalid element",
    "Invalid expression",
    "Invalid identifier usage",
    "Invalide number",
    "Invalid fraction",
    "Invalid exponent",
    "Invalid index type",
    "Invalid init",
    "Invalid type",
    "Invalid type form",
    "Invalid constant",
    "Invalid array operation",
    "Invalid function argument",
    "Invalid actual function argument type",
    "Invalid function for wrap",
    "Invalid variable argument",
    "Undefined struct",
    "Double out of range",
    "Integer out of range",
    "Too many digits",
    "Expect integer",
    "Expect double",
    "Expect character",
    "Expect double array",
    "Expect integer array",
    "Expect string",
    "Expect function identifier",
    "Missing = ",
    "Missing ; ",
    "Missing : ",
    "Missing ( ",
    "Missing ) ",
    "Missing [ ",
    "Missing ] ",
    "Missing { ",
    "Missing } ",
    "Missing identifier",
    "Missing to",
    "Missing do",
    "Missing constant",
    "Missing while",
    "Invalid for control",
    "Undefined identifier",
    "Redefine identifier",
    "Unexpected token",
    "Unexpected end of file",
    "Unimplemented feature",
    "",
    "Runtime stack overflow",
    "Code segment overflow",
    "Value out of range",
    "Division by zero",
    "Invalid standard function argument",
    "Invalid case value",
    "Inconsistent array sizes",
    "Array index out of range",
    "Unimplemented runtime feature",
    "Run interrupted",
};
static_assert(sizeof SyntaxErrorTable / sizeof SyntaxErrorTable[0] == 64);
static_assert(FW_UNIMPLEMENTED_FEATURE == 52 && RUN_INTERRUPTED + RUNTIME_MESSAGE_BASE == 63);

static void reportRuntime(const char* message)
{
    TheConsole.NewLine();
    TheConsole.PrintLine(":-( Run time error in line %d: %s", CurrentLine, message);
}

void RuntimeError(RuntimeErrorCode code)
{
    reportRuntime(SyntaxErrorTable[RUNTIME_MESSAGE_BASE + code]);
    throw code;
}

void RuntimeErrorWithMessage(FWErrorCode code)
{
    reportRuntime(SyntaxErrorTable[code]);
    throw UNIMPLEMENTED_RUNTIME_FEATURE;
}
