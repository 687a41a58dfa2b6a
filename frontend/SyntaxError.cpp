#include "frontend/SyntaxError.h"

#include <string>

#include "base/Console.h"
#include "frontend/Lexer.h"

void ExpectErrorBecause(const std::string& explanation)
{
    Flags().forewarning = {TopSource(), Lex().lineNumber, explanation};
}

void ForgetExpectedError()
{
    Flags().forewarning = {};
}

// The line being read, as the columns count it: tabs move to the next
// multiple of 8, and the line end is left off.
static std::string echoedLine()
{
    std::string line;
    for (const char* p = Lex().line.c_str(); *p != '\0' && *p != '\n'; ++p) {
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
    int w = Lex().column - 2;
    if (code == FW_INVALID_FUNCTION_ARGUMENT || code == FW_INVALID_FUNCTION_FOR_WRAP) --w;
    return w;
}

// The 1-based character column of an echoed-line offset (tabs widened there).
static int characterColumn(int offset)
{
    int width = 0, k = 0;
    for (; Lex().line[k] != '\0' && Lex().line[k] != '\n' && width < offset; ++k)
        width += Lex().line[k] == '\t' ? 8 - width % 8 : 1;
    return k + 1;
}

void ReportSyntaxErrorText(int code, const char* message, const std::string& explanation)
{
    InputChannel* source = TopSource();
    InterpreterError error(ErrorKind::Syntax, code, Lex().lineNumber, message);
    error.where = source ? source->FileName() : "";
    error.excerpt = echoedLine();
    error.column = caretOffset(code);
    error.characterColumn = characterColumn(error.column);
    error.explanation = explanation;
    if (explanation.empty() && !Flags().forewarning.explanation.empty() &&
        Flags().forewarning.source == source && Flags().forewarning.line == Lex().lineNumber)
        error.explanation = Flags().forewarning.explanation;
    Flags().forewarning = {};
    ClearTokenText();
    ++Flags().syntaxErrors;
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
