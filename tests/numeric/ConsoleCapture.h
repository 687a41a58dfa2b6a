// Collects everything written through TheConsole while it lives, as one text,
// and detaches from the Console when it goes.
#pragma once

#include <string>

#include "core/Console.h"
#include "core/Host.h"

class ConsoleCapture : public Host {
public:
    std::string text;
    ConsoleCapture() { TheConsole.SetHost(this); }
    ~ConsoleCapture() override { TheConsole.SetHost(nullptr); }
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

// The three-line report of the vector classes.
inline std::string VectorReport(const char* routine, const char* message)
{
    return std::string("\nError info:\n  routine   : ") + routine + "\n  message   : " + message + "\n";
}
