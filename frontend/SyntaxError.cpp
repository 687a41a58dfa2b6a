#include "frontend/SyntaxError.h"

#include <string>

#include "base/Console.h"
#include "frontend/Lexer.h"

int32_t SyntaxErrorCount = 0;

// The line being read, as the columns count it: tabs move to the next
// multiple of 8, and the line end is left off.
static std::string echoedLine()
{
    std::string line;
    for (const char* p = LineBuffer; *p != '\0' && *p != '\n'; ++p) {
        if (*p == '\t')
            line.append(8 - line.size() % 8, ' ');
        else
            line.push_back(*p);
    }
    return line;
}

void ReportSyntaxErrorText(int code, const char* message)
{
    InputChannel* source = TopSource();
    InterpreterError error(ErrorKind::Syntax, code, LineNumber, message);
    error.where = source ? source->FileName() : "";
    error.excerpt = echoedLine();
    // The lexer has consumed the token and one character of lookahead, so the
    // caret goes below the last character before the lookahead.
    error.column = Column - 2;
    if (code == FW_INVALID_FUNCTION_ARGUMENT || code == FW_INVALID_FUNCTION_FOR_WRAP) --error.column;
    ClearTokenText();
    ++SyntaxErrorCount;
    throw error;
}

void ReportSyntaxError(int code)
{
    ReportSyntaxErrorText(code, code >= 0 && code <= FW_UNIMPLEMENTED_FEATURE ? SyntaxErrorTable[code] : "");
}
