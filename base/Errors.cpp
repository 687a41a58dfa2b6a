/*
 * Turns error codes into thrown InterpreterError objects and later into the lines the user sees.
 * The throwing routines take the script line from CurrentLine at the moment of the throw, so it
 * has to be up to date before they are called. The Explained variants add a printf-style
 * explanation to the error. ShowError then chooses layout and channel by the error's kind: console
 * lines for syntax, run-time and nesting errors, WriteError for library and memory failures.
 */
#include "base/Errors.h"

#include <cstdarg>
#include <cstdio>

#include "base/Console.h"

int CurrentLine = 0;

// Position is meaning: an FWErrorCode is the index itself, a RuntimeErrorCode is one after adding
// RUNTIME_MESSAGE_BASE. DIVISION_BY_ZERO is 3, and entry 54 + 3 = 57 is its text, so a message
// inserted in the middle would shift the later ones away from their codes.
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
    "Library error in strict mode",
};
static_assert(sizeof SyntaxErrorTable / sizeof SyntaxErrorTable[0] == 64);
// Ties both ends of the numbering to the table: 52 is the last front-end code, and 54 + 9 = 63 is
// the last entry.
static_assert(FW_UNIMPLEMENTED_FEATURE == 52 && LIBRARY_ERROR_REPORTED + RUNTIME_MESSAGE_BASE == 63);

void RuntimeErrorText(RuntimeErrorCode code, const char* message)
{
    throw InterpreterError(ErrorKind::Runtime, code, CurrentLine, message);
}

// Codes 0 to 9 have a text in the table; RUN_INTERRUPTED, 10, would index 64, so it needs
// RuntimeErrorText with a message of its own.
void RuntimeError(RuntimeErrorCode code) { RuntimeErrorText(code, SyntaxErrorTable[RUNTIME_MESSAGE_BASE + code]); }

void RuntimeErrorWithMessage(FWErrorCode code) { RuntimeErrorText(UNIMPLEMENTED_RUNTIME_FEATURE, SyntaxErrorTable[code]); }

static void showSyntaxError(const InterpreterError& error, SyntaxReportStyle style)
{
    if (style == SyntaxReportStyle::OneLine) {
        TheConsole.PrintLine("%s:%d:%d: error: %s", error.where.c_str(), error.line, error.characterColumn,
                             error.message.c_str());
        if (!error.explanation.empty()) TheConsole.PrintLine("%s", error.explanation.c_str());
        return;
    }
    TheConsole.NewLine();
    TheConsole.PrintLine("Syntax error in file <%s> line %d:", error.where.c_str(), error.line);
    // Passed through %s so that a percent sign in the script line is not taken as a conversion.
    TheConsole.PrintLine("%s", error.excerpt.c_str());
    // The caret follows as many spaces as column says: 5 gives five spaces and then the caret.
    // Column 0 needs its own branch, since a width of 0 would still print the one space given as
    // the argument.
    if (error.column <= 0)
        TheConsole.PrintLine("^");
    else
        TheConsole.PrintLine("%*s^", error.column, " ");
    TheConsole.PrintLine("Error message: %s.", error.message.c_str());
    if (!error.explanation.empty()) TheConsole.PrintLine("%s", error.explanation.c_str());
    TheConsole.NewLine();
    TheConsole.PrintLine(":-( abort.");
}

void ShowError(const InterpreterError& error, SyntaxReportStyle style)
{
    switch (error.kind) {
    case ErrorKind::Syntax:
        showSyntaxError(error, style);
        break;
    case ErrorKind::Runtime:
        TheConsole.NewLine();
        TheConsole.PrintLine(":-( Run time error in line %d: %s", error.line, error.message.c_str());
        if (!error.explanation.empty()) TheConsole.PrintLine("%s", error.explanation.c_str());
        break;
    case ErrorKind::NestingLimit:
        TheConsole.PrintLine("%s", error.message.c_str());
        break;
    case ErrorKind::LibraryFatal: {
        std::string text = "MathFuns error report: function <<" + error.where + ">>\n" + error.message + "\nnow exit...\n";
        TheConsole.WriteError(text.c_str());
        break;
    }
    case ErrorKind::OutOfMemory:
        // A fixed literal, so reporting an exhausted heap builds no string here.
        TheConsole.WriteError("tolvane: out of memory\n");
        break;
    }
}

static std::string explanationOf(const char* format, va_list args)
{
    // An explanation longer than 511 characters is cut.
    char line[512];
    vsnprintf(line, sizeof line, format, args);
    return line;
}

void RuntimeErrorExplained(RuntimeErrorCode code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    InterpreterError error(ErrorKind::Runtime, code, CurrentLine, SyntaxErrorTable[RUNTIME_MESSAGE_BASE + code]);
    error.explanation = explanationOf(format, args);
    va_end(args);
    throw error;
}

void RuntimeErrorWithMessageExplained(FWErrorCode code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    InterpreterError error(ErrorKind::Runtime, UNIMPLEMENTED_RUNTIME_FEATURE, CurrentLine, SyntaxErrorTable[code]);
    error.explanation = explanationOf(format, args);
    // Closed before the throw, since nothing after it runs here.
    va_end(args);
    throw error;
}
