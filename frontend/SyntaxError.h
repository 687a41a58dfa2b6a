// The syntax-error report: the front end stops at the first error, writes
// where it is (file, line, the line itself and a caret) and what it is, and
// ends the compile phase by throwing the FWErrorCode, which only the driver
// catches.
#pragma once

#include <cstdint>
#include <string>

#include "base/Errors.h"

// Syntax errors reported in this invocation; the driver sets it to 0.
extern int32_t SyntaxErrorCount;

// How the report is written: the transcript's block (header, the line, a
// caret, the message, the abort line), or for editors and CI one line
// "FILE:LINE:COLUMN: error: message" with the column counted in characters.
// Either way the explaining line, when the error has one, follows.
enum class SyntaxReportStyle { Transcript, OneLine };
extern SyntaxReportStyle SyntaxReportForm;

// Reports code (0 to 52) with its message from SyntaxErrorTable and throws it.
[[noreturn]] void ReportSyntaxError(int code);
// The same, with a line that says what was found and what was expected.
[[noreturn]] void ReportSyntaxErrorExplained(int code, const std::string& explanation);
// The same report with a message of its own (for errors the table has no
// text for, such as an include file that cannot be opened); throws code.
[[noreturn]] void ReportSyntaxErrorText(int code, const char* message, const std::string& explanation = {});
