#include "frontend/SyntaxError.h"

#include <string>

#include "base/Console.h"
#include "frontend/Lexer.h"

int32_t SyntaxErrorCount = 0;
SyntaxReportStyle SyntaxReportForm = SyntaxReportStyle::Transcript;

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
    const char* file = source ? source->FileName() : "";
    int w = caretOffset(code);
    if (SyntaxReportForm == SyntaxReportStyle::OneLine) {
        TheConsole.PrintLine("%s:%d:%d: error: %s", file, LineNumber, characterColumn(w), message);
        if (!explanation.empty()) TheConsole.PrintLine("%s", explanation.c_str());
    } else {
        TheConsole.NewLine();
        TheConsole.PrintLine("Syntax error in file <%s> line %d:", file, LineNumber);
        TheConsole.PrintLine("%s", echoedLine().c_str());
        if (w <= 0)
            TheConsole.PrintLine("^");
        else
            TheConsole.PrintLine("%*s^", w, " ");
        TheConsole.PrintLine("Error message: %s.", message);
        if (!explanation.empty()) TheConsole.PrintLine("%s", explanation.c_str());
    }
    ClearTokenText();
    ++SyntaxErrorCount;
    if (SyntaxReportForm == SyntaxReportStyle::Transcript) {
        TheConsole.NewLine();
        TheConsole.PrintLine(":-( abort.");
    }
    throw static_cast<FWErrorCode>(code);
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
