// The syntax error: the front end stops at the first error and ends the
// compile phase by throwing an InterpreterError of kind Syntax that holds
// where it is (file, line, the line itself and the caret's place) and what it
// is; the driver catches and shows it (ShowError, in either report style).
#pragma once

#include <cstdint>
#include <string>

#include "base/Errors.h"

// Throws code (0 to 52) with its message from SyntaxErrorTable.
[[noreturn]] void ReportSyntaxError(int code);
// The same, with a line that says what was found and what was expected.
[[noreturn]] void ReportSyntaxErrorExplained(int code, const std::string& explanation);
// The same with a message of its own (for errors the table has no text for,
// such as an include file that cannot be opened).
[[noreturn]] void ReportSyntaxErrorText(int code, const char* message, const std::string& explanation = {});

// An explanation for an error that may follow on the current line of the
// current file, for a cause found before the error shows (a declarator taken
// from what was meant as a statement); used when that error has none of its own.
void ExpectErrorBecause(const std::string& explanation);
// Drops such an explanation (a compilation, or an included file, starts).
void ForgetExpectedError();
