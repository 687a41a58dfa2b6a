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
