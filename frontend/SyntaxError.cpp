#include "frontend/SyntaxError.h"

#include <string>

#include "base/Console.h"
#include "frontend/Lexer.h"

int32_t SyntaxErrorCount = 0;

namespace {
struct Forewarning {
    const InputChannel* source = nullptr;
    int32_t line = 0;
    std::string explanation;
} forewarning;
}  // namespace

void ExpectErrorBecause(const std::string& explanation)
{
    forewarning = {TopSource(), LineNumber, explanation};
}

void ForgetExpectedError()
{
    forewarning = {};
}

// The line being read, as the columns count it: tabs move to the next
// multiple of 8, and the line end is left off.
static std::string echoedLine()
{
    std::string line;
    for (const char* p = LineBuffer.c_str(); *p != '\0' && *p != '\n'; ++p) {
        if (*p == '\t')
            line.append(8 - line.size() % 8, ' ');
        else
            line.push_back(*p);
    }
    return line;
}

// The caret's place: the lexer has consumed the token and one character of
// lookahead, so it goes below the last character before the lookahead.
static int caretOffset(int code)
{
    int w = Column - 2;
    if (code == FW_INVALID_FUNCTION_ARGUMENT || code == FW_INVALID_FUNCTION_FOR_WRAP) --w;
    return w;
}

// The 1-based character column of an echoed-line offset (tabs widened there).
static int characterColumn(int offset)
{
    int width = 0, k = 0;
    for (; LineBuffer[k] != '\0' && LineBuffer[k] != '\n' && width < offset; ++k)
        width += LineBuffer[k] == '\t' ? 8 - width % 8 : 1;
    return k + 1;
}

void ReportSyntaxErrorText(int code, const char* message, const std::string& explanation)
{
    InputChannel* source = TopSource();
    InterpreterError error(ErrorKind::Syntax, code, LineNumber, message);
    error.where = source ? source->FileName() : "";
    error.excerpt = echoedLine();
    error.column = caretOffset(code);
    error.characterColumn = characterColumn(error.column);
    error.explanation = explanation;
    if (explanation.empty() && !forewarning.explanation.empty() && forewarning.source == source &&
        forewarning.line == LineNumber)
        error.explanation = forewarning.explanation;
    forewarning = {};
    ClearTokenText();
    ++SyntaxErrorCount;
    throw error;
}

static const char* tableMessage(int code)
{
    return code >= 0 && code <= FW_UNIMPLEMENTED_FEATURE ? SyntaxErrorTable[code] : "";
}

void ReportSyntaxError(int code)
{
    ReportSyntaxErrorText(code, tableMessage(code));
}

void ReportSyntaxErrorExplained(int code, const std::string& explanation)
{
    ReportSyntaxErrorText(code, tableMessage(code), explanation);
}
