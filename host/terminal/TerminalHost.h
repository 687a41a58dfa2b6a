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
    void WriteError(const char* text) override;
    // Writes an unfinished current line without a line end, so nothing is lost.
    void Flush();

private:
    void writeLine();

    std::string current_;
    bool inputIsTerminal_;
};
