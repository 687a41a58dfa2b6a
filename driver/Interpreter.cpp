#include "driver/Interpreter.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/Console.h"
#include "base/ConsoleDiagnostics.h"
#include "base/Errors.h"
#include "base/Handles.h"
#include "engine/Executor.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "frontend/Compiler.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"
#include "objects/Invocation.h"
#include "objects/ObjectLayer.h"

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
    snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", days[local.tm_wday % 7], months[local.tm_mon % 12],
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    TheConsole.PrintLine(":-D hello ... %s", text);
}

// The compile phase; an error ends it by throwing.
void compile(Symbol* main)
{
    PushSource(&TheInputChannel);  // the first file always has room on the stack
    NextToken();
    if (CurrentToken == TOKEN_START) NextToken();
    CompileProgram(main);
    PopSource();
    TheInputChannel.Close();
}

void storePredefined(Symbol* main)
{
    Slot* global = StackBase + 1;
    for (Symbol* s = main->kind.predefined.first; s; s = s->next) {
        if (strcmp(s->name, "pi") == 0) {
            global[s->address].d = 3.14159;
        } else if (strcmp(s->name, "version") == 0) {
            static const char text[] = "infant cry";
            char* copy = static_cast<char*>(RunAllocate(sizeof text));
            memcpy(copy, text, sizeof text);
            *global[s->address].cell = NewHandle(copy);
        }
    }
}

// The run phase; an error ends it by throwing.
void run(Symbol* main)
{
    ScopeLevel = 0;
    SetUpRunPhase(main);
    StartInvocationObjects();
    storePredefined(main);
    for (Symbol* w = main->kind.globals.first; w; w = w->next) {
        if (w->kind.form != Worksheet) continue;
        TheConsole.NewLine();
        TheConsole.Print("process worksheet <%s>:", w->name);
        TheConsole.NewLine();
        TheConsole.NewLine();
        RunWorksheet(w);
        Pop();
        TheConsole.NewLine();
        TheConsole.PrintLine("exit worksheet <%s>.", w->name);
    }
    ReleaseGlobals(main);
}

// Everything the invocation made goes, whichever way it ended.
void releaseInvocation(Symbol* main)
{
    if (TheInputChannel.IsOpen()) TheInputChannel.Close();
    ScopeLevel = 0;
    if (main) TearDownRunPhase(main);
    EndInvocationObjects();
    ReleaseAllHandles();
    RunFreeAll();
    ReleaseCodeSegment();
    ReleaseFileStack();
    ReleaseProgramModel();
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

// One invocation: compile, and unless checking, run.
int invoke(const char* name, bool checkOnly, const InvocationOptions& options)
{
    time_t now = time(nullptr);
    if (!TheInputChannel.Open(name)) {
        if (checkOnly) {
            TheConsole.PrintLine("%s: error: cannot be found", name);
            return INVOCATION_SYNTAX_ERROR;
        }
        TheConsole.PrintLine("Error: file <%s> cannot be found", name);
        return INVOCATION_FILE_NOT_FOUND;
    }
    if (!checkOnly) greet(now);
    SyntaxErrorCount = 0;
    CurrentLine = 0;
    ScopeLevel = 0;
    // Library reports join the transcript for the length of the invocation.
    ConsoleDiagnostics diagnostics(options.strict);
    InstallDiagnostics(&diagnostics);
    Symbol* main = nullptr;
    bool compiled = false;
    // Whatever way the invocation ends, what it made goes.
    struct Release {
        Symbol*& main;
        bool& compiled;
        ~Release()
        {
            InstallDiagnostics(nullptr);
            releaseInvocation(compiled ? main : nullptr);
        }
    } release{main, compiled};
    try {
        InstallObjectLayer();
        main = RegisterBuiltins();
        CreateCodeSegment();
        InitCharClasses();
        CreateFileStack();
        compile(main);
        compiled = true;
        if (checkOnly) return INVOCATION_OK;
        if (SyntaxErrorCount >= 1)
            TheConsole.PrintLine("\nToo many syntax errors. Execution aborted.");
        else
            run(main);
    } catch (const InterpreterError& error) {
        ShowError(error, checkOnly ? SyntaxReportStyle::OneLine : SyntaxReportStyle::Transcript);
        return statusOf(error, compiled);
    }
    TheConsole.PrintLine(";-) bye.");
    return diagnostics.errors() > 0 ? INVOCATION_LIBRARY_ERROR : INVOCATION_OK;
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
