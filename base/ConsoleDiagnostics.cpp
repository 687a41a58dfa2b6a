#include "base/ConsoleDiagnostics.h"

#include "base/Console.h"

void ConsoleDiagnostics::report(Severity severity, const char* text)
{
    if (severity == Severity::Error) ++errors_;
    TheConsole.Print("%s", text);
}
