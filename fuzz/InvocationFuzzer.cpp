// libFuzzer target: one whole invocation (compile and run) of the input as a
// script, in this process, through a host that shows nothing. system() is
// off; every invocation releases what it made, so the next input starts from
// a clean interpreter, as a new process would.
#include <cstddef>
#include <cstdint>

#include "driver/Interpreter.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::SetUpProcess();
    std::string name = fuzzing::WriteInput(data, size);
    char program[] = "tolvane";
    char* argv[] = {program, name.data(), nullptr};
    InterpreterMain(2, argv);
    return 0;
}
