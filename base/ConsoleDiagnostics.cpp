/*
 * Prints each report, then counts errors only, before a strict sink throws, so errors() includes
 * it.
 */
#include "base/ConsoleDiagnostics.h"

#include "base/Console.h"
#include "base/Errors.h"

void ConsoleDiagnostics::report(Severity severity, const char* text)
{
    TheConsole.Print("%s", text);
    if (severity != Severity::Error) return;
    ++errors_;
    if (strict_) RuntimeError(LIBRARY_ERROR_REPORTED);
}
