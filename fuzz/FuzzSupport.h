// What the fuzz targets share: a host that shows nothing and reads nothing,
// and the scratch file an input is written to.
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

// Once per process: the null host on both channels and system() off.
void SetUpProcess();

// Writes the input to a file of its own in the current folder; returns its name.
std::string WriteInput(const uint8_t* data, size_t size);

}  // namespace fuzzing
