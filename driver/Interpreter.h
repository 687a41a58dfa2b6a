// The one entry point of the interpreter core: one whole invocation (open the
// source, greet, compile, run every worksheet, say goodbye). Hosts call it.
#pragma once

// Exit codes of an invocation.
enum InvocationResult {
    INVOCATION_OK = 0,
    INVOCATION_SYNTAX_ERROR = 1,
    INVOCATION_RUNTIME_ERROR = 2,
    INVOCATION_FILE_NOT_FOUND = 3,
    INVOCATION_LIBRARY_ERROR = 4,     // ran to its end, but the library reported an error
    INVOCATION_NESTING_LIMIT = 240,  // scopes nested too deep (the status of an exit(-16))
};

struct InvocationOptions {
    // The first error the library reports ends the run as a run-time error.
    bool strict = false;
};

// argument 1 (when argc >= 2) names the source file, else "input.tvl".
int InterpreterMain(int argc, char** argv, const InvocationOptions& options = {});

// Compiles the file without running it, for editors and CI: silent when it
// compiles (0); else its first syntax error as "FILE:LINE:COLUMN: error:
// message" and the explaining line, or "FILE: error: cannot be found" (1).
int CheckMain(const char* name);

// Compiles the file and prints each function's and worksheet's instructions
// (the disassembly); a syntax error is reported as by CheckMain.
int DumpCodeMain(const char* name);
