// One run of one script: made by InterpreterMain (or a test), gone at its end.
// It owns what the invocation makes: the compile state (lexer and file
// stack, scopes, code segment, the compilers' flags, the built-in records and
// the program model); the operand stack, run heap and handle table
// of the run phase (the open streams and library objects are named in the
// table), with the generator; and the diagnostics sink that counts the
// library's error reports. It binds them for its length and its destructor
// releases all of it, whichever way the invocation ended, so a process may
// run any number of invocations one after another.
//
// The executor's registers (stack top, frame, code position and token, the
// current line, the scope level) and the pointers to the built-in type
// records stay at fixed addresses, where the hot paths read them without an
// indirection; an invocation starts them afresh and clears them.
#pragma once

#include "base/ConsoleDiagnostics.h"
#include "base/Handles.h"
#include "driver/Interpreter.h"
#include "engine/RunHeap.h"
#include "frontend/CompileState.h"
#include "objects/Invocation.h"

struct RunState {
    RunHeap heap;
    HandleTable handles;
    InvocationObjects objects;  // the generator
    bool started = false;  // the operand stack exists
};

struct Services {
    explicit Services(bool strict) : diagnostics(strict) {}
    ConsoleDiagnostics diagnostics;  // installed for the length of the invocation
};

class Invocation {
public:
    explicit Invocation(const InvocationOptions& options = {});
    ~Invocation();
    Invocation(const Invocation&) = delete;
    Invocation& operator=(const Invocation&) = delete;

    // Compiles the program on the open input channel; throws InterpreterError.
    void Compile();
    // Makes the run phase of the compiled program: the operand stack with the
    // globals, the generator, the predefined values.
    void StartRun();
    // StartRun, then every worksheet in declaration order; throws InterpreterError.
    void Run();
    int LibraryErrors() const { return services.diagnostics.errors(); }

    CompileState compile;
    RunState run;
    Services services;

private:
    ProgramModel* outerModel_;
    CompileState* outerCompile_;
    HandleTable* outerHandles_;
    RunHeap* outerHeap_;
    Invocation* outer_;
};

// The invocation in progress; null between invocations.
Invocation* CurrentInvocation();
