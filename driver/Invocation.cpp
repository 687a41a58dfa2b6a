/*
 * Takes one script from compilation through its worksheets to teardown. The constructor points the
 * process-wide state at this object's members and keeps the previous pointers; Compile then fills
 * the symbol records that StartRun and Run work from, so it has to come first. The destructor
 * copes with whatever stage an exception left behind.
 */
#include "driver/Invocation.h"

#include <cstring>

#include "base/Console.h"
#include "base/Errors.h"
#include "engine/Executor.h"
#include "engine/OperandStack.h"
#include "frontend/Builtins.h"
#include "frontend/Compiler.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"
#include "objects/Invocation.h"
#include "objects/ObjectLayer.h"

namespace {

// Each invocation keeps the previous value in outer_, so nested ones must end in reverse order of
// their construction.
Invocation* current = nullptr;

void clearRegisters()
{
    CurrentLine = 0;
    ScopeLevel = 0;
}

void storePredefined(Symbol* main)
{
    // Addresses count from the slot after StackBase: address 2 is StackBase[3].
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

}  // namespace

Invocation* CurrentInvocation()
{
    return current;
}

// Members initialise in the header's declaration order, so compile and run exist before their
// addresses are bound.
Invocation::Invocation(const InvocationOptions& options)
    : services(options.strict),
      outerModel_(BindProgramModel(&compile.model)),
      outerCompile_(BindCompileState(&compile)),
      outerHandles_(BindHandleTable(&run.handles)),
      outerHeap_(BindRunHeap(&run.heap)),
      outer_(current)
{
    current = this;
    clearRegisters();
    // Library reports join the transcript for the length of the invocation.
    InstallDiagnostics(&services.diagnostics);
}

Invocation::~Invocation()
{
    // Still open when Compile threw before reaching its own Close.
    if (TheInputChannel.IsOpen()) TheInputChannel.Close();
    ScopeLevel = 0;
    if (run.started) TearDownRunPhase(compile.builtins.main);
    EndInvocationObjects();
    run.handles.releaseAll();
    run.heap.freeAll();
    InstallDiagnostics(nullptr);
    // The compile state, with its model, goes with the invocation's members.
    BindCompileState(outerCompile_);
    // Rebinding here, before the members are destroyed, keeps the shared pointers from outliving
    // what they name.
    BindProgramModel(outerModel_);
    BindRunHeap(outerHeap_);
    BindHandleTable(outerHandles_);
    current = outer_;
    clearRegisters();
}

void Invocation::Compile()
{
    InstallObjectLayer();
    Symbol* main = RegisterBuiltins();
    CreateCodeSegment();
    PushSource(&TheInputChannel);  // the first file always has room on the stack
    NextToken();
    // A leading TOKEN_START is optional; CompileProgram begins at the token after it.
    if (Lex().token == TOKEN_START) NextToken();
    CompileProgram(main);
    PopSource();
    TheInputChannel.Close();
    // Reached only when nothing was thrown: a run-time error before this line gives exit status 1,
    // one after it 2.
    compile.compiled = true;
}

void Invocation::StartRun()
{
    ScopeLevel = 0;
    run.started = true;  // tearing down checks what exists
    SetUpRunPhase(compile.builtins.main);
    StartInvocationObjects(&run.objects);
    storePredefined(compile.builtins.main);
}

void Invocation::Run()
{
    StartRun();
    Symbol* main = compile.builtins.main;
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
    // Skipped when a worksheet throws; cleaning up is then left to the destructor.
    ReleaseGlobals(main);
}
