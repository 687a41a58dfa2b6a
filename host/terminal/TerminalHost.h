// The terminal host: the four host operations on standard input and output,
// with the window's line semantics, so that a transcript shows what the
// window would show.
#pragma once

#include <string>

#include "base/Host.h"

class TerminalHost : public Host {
public:
    TerminalHost();
    ~TerminalHost() override;
    void AppendToLine(const char* text) override;
    void AppendLine(const char* text) override;
    void EndLine() override;
    void ReadLine(char* buffer) override;
    // Writes an unfinished current line without a line end, so nothing is lost.
    void Flush();

    // The status a run ends with when standard output cannot be written.
    static constexpr int OUTPUT_FAILED_STATUS = 2;

private:
    void writeLine();
    void write(const char* data, size_t size);
    void flushOutput();
    [[noreturn]] void outputFailed();

    std::string current_;
    bool inputIsTerminal_;
};
