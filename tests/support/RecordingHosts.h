// Hosts for tests: what the Console writes, recorded.
#pragma once

#include <string>
#include <vector>

#include "base/Console.h"
#include "base/ConsoleDiagnostics.h"
#include "base/Host.h"

// Collects everything written through TheConsole while it lives, library
// reports included, as one text with a line end after each finished line, and
// detaches when it goes.
class ConsoleCapture : public Host {
public:
    std::string text;
    ConsoleDiagnostics diagnostics;
    ConsoleCapture()
    {
        TheConsole.SetHost(this);
        InstallDiagnostics(&diagnostics);
    }
    ~ConsoleCapture() override
    {
        InstallDiagnostics(nullptr);
        TheConsole.SetHost(nullptr);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    void AppendToLine(const char* t) override { text += t; }
    void AppendLine(const char* t) override { text += t, text += '\n'; }
    void EndLine() override { text += '\n'; }
    void ReadLine(char* buffer) override { buffer[0] = '\0'; }
    std::string take()
    {
        std::string t;
        t.swap(text);
        return t;
    }
};

// Keeps the lines as the window does: the last one is the current line.
class LineRecorder : public Host {
public:
    std::vector<std::string> lines{""};
    void AppendToLine(const char* text) override { lines.back() += text; }
    void AppendLine(const char* text) override
    {
        std::string s = text;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        lines.back() = s;
        lines.emplace_back();
    }
    void EndLine() override { lines.emplace_back(); }
    void ReadLine(char* buffer) override { buffer[0] = '\0'; }
    // The finished lines.
    std::vector<std::string> finished() const { return {lines.begin(), lines.end() - 1}; }
};
