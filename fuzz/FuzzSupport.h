// What the fuzz targets share: a host that shows nothing and reads nothing,
// the scratch file an input is written to, and the way a process-ending
// library error is turned into something the target can catch and go on from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Host.h"

namespace fuzzing {

class NullHost : public Host {
public:
    void AppendToLine(const char*) override {}
    void AppendLine(const char*) override {}
    void EndLine() override {}
    void ReadLine(char* buffer) override { buffer[0] = '\0'; }
};

// Thrown by the handler that replaces the exit of a process-ending library error.
struct LibraryEnded {};

// Once per process: the null host on both channels, system() off, the
// library's fatal errors thrown as LibraryEnded, standard error quiet
// (the MathFuns report is written there on every such input).
void SetUpProcess();

// Writes the input to a file of its own in the current folder; returns its name.
std::string WriteInput(const uint8_t* data, size_t size);

}  // namespace fuzzing
