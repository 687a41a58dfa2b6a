// libFuzzer target: the compile phase alone (lexer, parser, type rules, code
// emission) on the input as a script; nothing runs, so scripts that would
// loop forever cost no more than any other.
#include <cstddef>
#include <cstdint>

#include "driver/Interpreter.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::SetUpProcess();
    std::string name = fuzzing::WriteInput(data, size);
    CheckMain(name.c_str());
    return 0;
}
