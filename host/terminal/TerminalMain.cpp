// tolvane [--strict] [--jobs N] [FILE]: compiles FILE (input.tvl when omitted) and runs its worksheets.
// tolvane --dump-code FILE: compiles FILE only and prints the instructions
// of each function and worksheet body (a developer's view, not in the usage).
// tolvane --check FILE: compiles FILE only, reporting its first syntax error in
// the one-line form editors read.
// tolvane --plots DIR [FILE]: runs FILE and draws its plot2D calls into DIR
// (with --strict as well, in either order).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Console.h"
#include "base/Version.h"
#include "driver/Interpreter.h"
#include "host/terminal/PlotFiles.h"
#include "driver/LongSimulations.h"
#include "host/terminal/TerminalHost.h"
#include "host/terminal/TerminalOptions.h"
#include "host/terminal/TerminalSignals.h"

namespace {

const char Usage[] =
    "usage: tolvane [--strict] [--jobs N] [FILE]\n"
    "       tolvane --check FILE\n"
    "       tolvane --plots DIR [FILE]\n"
    "Compiles the Tolvane script FILE (input.tvl in the current directory when\n"
    "omitted) and runs its worksheets in declaration order.\n"
    "\n"
    "  --check FILE   compile only; print the first syntax error as\n"
    "                 FILE:LINE:COLUMN: error: message\n"
    "                 and exit 1 on an error, 0 otherwise\n"
    "  --strict       the first error the library reports ends the run\n"
    "                 as a run-time error (exit 2)\n"
    "  --plots DIR    draw the plot2D calls into DIR/plot-1.svg, plot-2.svg, ...\n"
    "                 (DIR is made when missing)\n"
    "  --jobs N       evaluate the points of each simulation in N worker\n"
    "                 processes (0: one per core; default 1, this process)\n"
    "  -h, --help     this text\n"
    "  --version      the version\n"
    "\n"
    "Exit status: 0 success, 1 syntax error, 2 run-time error, 3 file not found,\n"
    "4 the run ended but the library reported an error.\n";

bool is(const char* argument, const char* flag)
{
    return strcmp(argument, flag) == 0;
}

// Removes a leading "--strict"; true when there was one.
bool takeStrict(int& argc, char** argv)
{
    if (argc < 2 || !is(argv[1], "--strict")) return false;
    for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
    --argc;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeTerminalOptions(argc, argv)) return 2;
    InvocationOptions options;
    // The run's flags, in any order, before the file.
    std::string plotFolder;
    bool plots = false;
    for (;;) {
        if (takeStrict(argc, argv)) {
            options.strict = true;
            continue;
        }
        int taken = TakePlotsOption(argc, argv, plotFolder);
        if (taken < 0) return 1;
        if (taken == 0) break;
        plots = true;
    }
    if (argc >= 2 && (is(argv[1], "--help") || is(argv[1], "-h"))) {
        fputs(Usage, stdout);
        return 0;
    }
    if (argc >= 2 && is(argv[1], "--version")) {
        printf("%s\n", TolvaneVersionLine);
        return 0;
    }
    bool check = argc >= 2 && is(argv[1], "--check");
    if (check && argc != 3) {
        fputs("usage: tolvane --check FILE\n", stderr);
        return 1;
    }
    bool dump = argc >= 2 && is(argv[1], "--dump-code");
    if (dump && argc != 3) {
        fputs("usage: tolvane --dump-code FILE\n", stderr);
        return 1;
    }
    TerminalHost host;
    TheConsole.SetHost(&host);
    TheInputChannel.SetHost(&host);
    if (plots) host.CollectPlots();
    InstallTerminalSignals(host);
    // How long a simulation runs before its progress line shows.
    if (const char* after = getenv("TOLVANE_PROGRESS_AFTER")) SetProgressDelay(atof(after));
    int code = check ? CheckMain(argv[2]) : dump ? DumpCodeMain(argv[2]) : InterpreterMain(argc, argv, options);
    host.Flush();
    if (plots) WritePlotFiles(host.Plots(), plotFolder);
    if (host.OutputFailed() && (code == 0 || code == 4)) code = TerminalHost::OUTPUT_FAILED_STATUS;
    return code;
}
