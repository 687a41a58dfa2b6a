// tolvane [--strict] [FILE]: compiles FILE (input.tvl when omitted) and runs its worksheets.
#include <cstdio>
#include <cstring>

#include "base/Console.h"
#include "driver/Interpreter.h"
#include "host/terminal/TerminalHost.h"

// Removes every "--strict" that comes before the file name; true when there was one.
static bool takeStrict(int& argc, char** argv)
{
    bool strict = false;
    int kept = 1;
    bool inFlags = true;
    for (int i = 1; i < argc; ++i) {
        if (inFlags && strcmp(argv[i], "--strict") == 0) {
            strict = true;
            continue;
        }
        if (argv[i][0] != '-') inFlags = false;
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return strict;
}

int main(int argc, char** argv)
{
    InvocationOptions options;
    options.strict = takeStrict(argc, argv);
    if (argc >= 2 && strcmp(argv[1], "--help") == 0) {
        printf(
            "usage: tolvane [--strict] [FILE]\n"
            "Compiles the Tolvane script FILE (input.tvl in the current directory when\n"
            "omitted) and runs its worksheets in declaration order.\n"
            "  --strict  the first error the library reports ends the run (status 2)\n"
            "Exit status: 0 success, 1 syntax error, 2 run-time error, 3 file not found,\n"
            "4 the run ended but the library reported an error.\n");
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "--version") == 0) {
        printf("tolvane %s\n", TOLVANE_VERSION_TEXT);
        return 0;
    }
    TerminalHost host;
    TheConsole.SetHost(&host);
    TheInputChannel.SetHost(&host);
    int code = InterpreterMain(argc, argv, options);
    host.Flush();
    return code;
}
