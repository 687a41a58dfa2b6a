#include "driver/Interpreter.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "base/Console.h"
#include "base/Errors.h"
#include "driver/Invocation.h"
#include "driver/LongSimulations.h"
#include "engine/Instructions.h"
#include "frontend/SyntaxError.h"

namespace {

// The greeting's date: weekday, month, day right-aligned in two, time, year.
void greet(time_t now)
{
    struct tm local;
    localtime_r(&now, &local);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", days[local.tm_wday % 7],
             months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
             local.tm_year + 1900);
    TheConsole.PrintLine(":-D hello ... %s", text);
}

// The exit status of an invocation ended by error; a run-time error found
// while compiling (a code segment overflow) counts as a failed compilation.
int statusOf(const InterpreterError& error, bool compiled)
{
    switch (error.kind) {
    case ErrorKind::Syntax:
    case ErrorKind::LibraryFatal:
        return INVOCATION_SYNTAX_ERROR;
    case ErrorKind::Runtime:
        return compiled ? INVOCATION_RUNTIME_ERROR : INVOCATION_SYNTAX_ERROR;
    case ErrorKind::NestingLimit:
        return INVOCATION_NESTING_LIMIT;
    case ErrorKind::OutOfMemory:
        return INVOCATION_RUNTIME_ERROR;
    }
    return INVOCATION_RUNTIME_ERROR;
}

// One invocation: compile, and unless checking, run; when dumping, compile
// and print the bodies' instructions.
int invoke(const char* name, bool checkOnly, const InvocationOptions& options, bool dump = false)
{
    time_t now = time(nullptr);
    if (!TheInputChannel.Open(name)) {
        // A file that is there but cannot be read (a directory, no
        // permission) says so, with the system's reason.
        bool missing = errno == ENOENT;
        const char* reason = strerror(errno);
        if (checkOnly) {
            if (missing)
                TheConsole.PrintLine("%s: error: cannot be found", name);
            else
                TheConsole.PrintLine("%s: error: cannot be read: %s", name, reason);
            return INVOCATION_SYNTAX_ERROR;
        }
        if (missing)
            TheConsole.PrintLine("Error: file <%s> cannot be found", name);
        else
            TheConsole.PrintLine("Error: file <%s> cannot be read: %s", name, reason);
        return INVOCATION_FILE_NOT_FOUND;
    }
    if (!checkOnly) greet(now);
    Invocation invocation(options);
    SimulationScope simulations;
    try {
        invocation.Compile();
        if (dump) DumpInstructions(invocation.compile.builtins.main);
        if (checkOnly) return INVOCATION_OK;
        if (invocation.compile.flags.syntaxErrors >= 1)
            TheConsole.PrintLine("\nToo many syntax errors. Execution aborted.");
        else
            invocation.Run();
    } catch (const InterpreterError& error) {
        ShowError(error, checkOnly ? SyntaxReportStyle::OneLine : SyntaxReportStyle::Transcript);
        return statusOf(error, invocation.compile.compiled);
    } catch (const std::bad_alloc&) {
        // The library's own allocations (a matrix, a table) fail this way:
        // the run ends as when the run heap is exhausted.
        InterpreterError error(ErrorKind::OutOfMemory, 0, CurrentLine, "out of memory");
        ShowError(error);
        return statusOf(error, invocation.compile.compiled);
    }
    TheConsole.PrintLine(";-) bye.");
    return invocation.LibraryErrors() > 0 ? INVOCATION_LIBRARY_ERROR : INVOCATION_OK;
}

}  // namespace

int InterpreterMain(int argc, char** argv, const InvocationOptions& options)
{
    return invoke(argc >= 2 ? argv[1] : "input.tvl", false, options);
}

int CheckMain(const char* name)
{
    return invoke(name, true, {});
}

int DumpCodeMain(const char* name)
{
    return invoke(name, true, {}, true);
}
