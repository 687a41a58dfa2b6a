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

// The compile phase; false when it was ended by an error (already reported).
bool compile(Symbol* main)
{
    try {
        if (!PushSource(&TheInputChannel)) return false;
        NextToken();
        if (CurrentToken == TOKEN_START) NextToken();
        CompileProgram(main);
        PopSource();
        TheInputChannel.Close();
        return true;
    } catch (FWErrorCode) {
    } catch (RuntimeErrorCode) {  // a code segment overflow while compiling
    }
    return false;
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

// The run phase; false when it was ended by a run-time error (already reported).
bool run(Symbol* main)
{
    try {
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
        return true;
    } catch (RuntimeErrorCode) {
    }
    return false;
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

// A fatal error inside the library ends the process in the middle of an
// invocation; what the invocation holds is released on the way out all the same.
Symbol* activeMain = nullptr;
bool active = false;

void releaseAtExit()
{
    if (!active) return;
    active = false;
    releaseInvocation(activeMain);
}

// One invocation: compile, and unless checking, run.
int invoke(const char* name, bool checkOnly)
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
    static bool exitHandlerRegistered = false;
    if (!exitHandlerRegistered) {
        exitHandlerRegistered = true;
        atexit(releaseAtExit);
    }
    active = true;
    activeMain = nullptr;
    // Library reports join the transcript for the length of the invocation.
    ConsoleDiagnostics diagnostics;
    InstallDiagnostics(&diagnostics);
    struct SinkGuard {
        ~SinkGuard()
        {
            InstallDiagnostics(nullptr);
            SyntaxReportForm = SyntaxReportStyle::Transcript;
        }
    } sinkGuard;
    if (checkOnly) SyntaxReportForm = SyntaxReportStyle::OneLine;
    Symbol* main = RegisterBuiltins();
    CreateCodeSegment();
    InitCharClasses();
    CreateFileStack();
    if (!compile(main)) {
        active = false;
        releaseInvocation(nullptr);
        return INVOCATION_SYNTAX_ERROR;
    }
    activeMain = main;
    int result = INVOCATION_OK;
    if (checkOnly) {
    } else if (SyntaxErrorCount >= 1) {
        TheConsole.PrintLine("\nToo many syntax errors. Execution aborted.");
    } else if (!run(main)) {
        result = INVOCATION_RUNTIME_ERROR;
    }
    active = false;
    releaseInvocation(main);
    if (result != INVOCATION_OK || checkOnly) return result;
    TheConsole.PrintLine(";-) bye.");
    return INVOCATION_OK;
}

}  // namespace

int InterpreterMain(int argc, char** argv)
{
    return invoke(argc >= 2 ? argv[1] : "input.tvl", false);
}

int CheckMain(const char* name)
{
    return invoke(name, true);
}
