// tolvane [FILE]: compiles FILE (input.tvl when omitted) and runs its worksheets.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Console.h"
#include "driver/Interpreter.h"
#include "driver/LongSimulations.h"
#include "host/terminal/TerminalHost.h"
#include "host/terminal/TerminalOptions.h"
#include "host/terminal/TerminalSignals.h"

int main(int argc, char** argv)
{
    if (!TakeTerminalOptions(argc, argv)) return 2;
    if (argc >= 2 && strcmp(argv[1], "--help") == 0) {
        printf(
            "usage: tolvane [--jobs N] [FILE]\n"
            "Compiles the Tolvane script FILE (input.tvl in the current directory when\n"
            "omitted) and runs its worksheets in declaration order.\n"
            "  --jobs N  evaluate the points of each simulation in N worker processes\n"
            "            (0: one per core; default 1, this process alone)\n"
            "Exit status: 0 success, 1 syntax error, 2 run-time error, 3 file not found.\n");
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "--version") == 0) {
        printf("tolvane %s\n", TOLVANE_VERSION_TEXT);
        return 0;
    }
    TerminalHost host;
    TheConsole.SetHost(&host);
    TheInputChannel.SetHost(&host);
    InstallTerminalSignals(host);
    // How long a simulation runs before its progress line shows.
    if (const char* after = getenv("TOLVANE_PROGRESS_AFTER")) SetProgressDelay(atof(after));
    int code = InterpreterMain(argc, argv);
    host.Flush();
    return code;
}
