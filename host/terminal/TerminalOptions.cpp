/*
 * Scans the leading dash arguments for the jobs option, passes its value to SetSimulationJobs and
 * removes it from argv, leaving the other flags for the caller.
 */
#include "host/terminal/TerminalOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/LongSimulations.h"

namespace {

// --jobs N or --jobs=N: N a whole number from 0 (one per core) to 1024.
bool jobsValue(const char* text)
{
    char* end = nullptr;
    errno = 0;
    long n = text ? strtol(text, &end, 10) : -1;
    // The null test comes first because strtol, and so end, is skipped for a missing value; errno
    // is set when the number overflows a long.
    if (!text || *text == '\0' || *end != '\0' || errno != 0 || n < 0 || n > 1024) {
        fprintf(stderr, "tolvane: --jobs needs a number of jobs from 0 to 1024\n");
        return false;
    }
    SetSimulationJobs(static_cast<int>(n));
    return true;
}

void drop(int& argc, char** argv, int at, int count)
{
    // The bound lets the null pointer at argv[argc] move down too.
    for (int i = at; i + count <= argc; ++i) argv[i] = argv[i + count];
    argc -= count;
}

}  // namespace

bool TakeTerminalOptions(int& argc, char** argv)
{
    int i = 1;
    while (i < argc && argv[i][0] == '-') {
        if (strcmp(argv[i], "--jobs") == 0) {
            if (!jobsValue(i + 1 < argc ? argv[i + 1] : nullptr)) return false;
            drop(argc, argv, i, 2);
        } else if (strncmp(argv[i], "--jobs=", 7) == 0) {
            if (!jobsValue(argv[i] + 7)) return false;
            drop(argc, argv, i, 1);
        } else {
            ++i;
        }
    }
    return true;
}
