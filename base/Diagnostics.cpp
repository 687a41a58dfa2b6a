#include "base/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

class StandardErrorDiagnostics : public Diagnostics {
public:
    void report(Severity, const char* text) override
    {
        fflush(stdout);
        fputs(text, stderr);
    }
};

StandardErrorDiagnostics fallbackSink;
Diagnostics* installedSink = nullptr;

// The sink may throw (a strict interpreter ends the run at the first error),
// so the text is formatted and the argument list closed before it is handed on.
std::string formatReport(const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    char buffer[256];
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    std::string text;
    if (length >= 0 && static_cast<size_t>(length) < sizeof buffer) {
        text = buffer;
    } else if (length >= 0) {
        text.assign(static_cast<size_t>(length), '\0');
        vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

}  // namespace

void InstallDiagnostics(Diagnostics* sink) { installedSink = sink; }

Diagnostics& CurrentDiagnostics() { return installedSink ? *installedSink : fallbackSink; }

void LibraryError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatReport(format, args);
    va_end(args);
    CurrentDiagnostics().report(Severity::Error, text.c_str());
}

void LibraryWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatReport(format, args);
    va_end(args);
    CurrentDiagnostics().report(Severity::Warning, text.c_str());
}
