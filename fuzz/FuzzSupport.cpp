/*
 * Silences the process for fuzzing and hands each input to the code under test as a script file on
 * disk.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>

#include "base/Console.h"
#include "objects/ObjectLayer.h"

namespace fuzzing {

namespace {
NullHost host;
}  // namespace

void SetUpProcess()
{
    static bool done = false;
    if (done) return;
    done = true;
    TheConsole.SetHost(&host);
    TheInputChannel.SetHost(&host);
    SetSystemCommandsEnabled(false);
}

std::string WriteInput(const uint8_t* data, size_t size)
{
    // The process id keeps parallel fuzz processes apart; one process writes over the same file
    // each time.
    std::string name = "fuzz-input-" + std::to_string(getpid()) + ".tvl";
    FILE* f = fopen(name.c_str(), "wb");
    if (!f) return name;
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
    return name;
}

}  // namespace fuzzing
