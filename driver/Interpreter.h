// The one entry point of the interpreter core: one whole invocation (open the
// source, greet, compile, run every worksheet, say goodbye). Hosts call it.
#pragma once

// Exit codes of an invocation.
enum InvocationResult {
    INVOCATION_OK = 0,
    INVOCATION_SYNTAX_ERROR = 1,
    INVOCATION_RUNTIME_ERROR = 2,
    INVOCATION_FILE_NOT_FOUND = 3,
};

// argument 1 (when argc >= 2) names the source file, else "input.tvl".
int InterpreterMain(int argc, char** argv);

// The compile phase alone on the named file, with its reports; nothing runs.
// INVOCATION_OK, INVOCATION_SYNTAX_ERROR or INVOCATION_FILE_NOT_FOUND.
int CompileOnly(const char* name);

// Releases what an invocation holds that a process-ending library error left
// in the middle (see SetMathFunsEnding): the process's exit does it, and a
// harness that goes on after such an error calls it itself.
void ReleaseAbandonedInvocation();
