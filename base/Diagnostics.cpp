#include "base/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

class StandardErrorDiagnostics : public Diagnostics {
public:
    void report(Severity, const char* text) override { fputs(text, stderr); }
};

StandardErrorDiagnostics fallbackSink;
Diagnostics* installedSink = nullptr;

void formatAndReport(Severity severity, const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    char buffer[256];
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(length) < sizeof buffer) {
        va_end(again);
        CurrentDiagnostics().report(severity, buffer);
        return;
    }
    std::string text(static_cast<size_t>(length), '\0');
    vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    CurrentDiagnostics().report(severity, text.c_str());
}

}  // namespace

void InstallDiagnostics(Diagnostics* sink) { installedSink = sink; }

Diagnostics& CurrentDiagnostics() { return installedSink ? *installedSink : fallbackSink; }

void LibraryError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatAndReport(Severity::Error, format, args);
    va_end(args);
}

void LibraryWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatAndReport(Severity::Warning, format, args);
    va_end(args);
}
