// The diagnostics sink that shows library reports in the console, as part of
// the transcript, and counts the errors among them (an invocation that saw
// one ends with its own status). A strict sink ends the run at the first
// error instead: after the report it throws a run-time error at the current
// script line.
#pragma once

#include "base/Diagnostics.h"

class ConsoleDiagnostics : public Diagnostics {
public:
    explicit ConsoleDiagnostics(bool strict = false) : strict_(strict) {}
    void report(Severity severity, const char* text) override;
    int errors() const { return errors_; }

private:
    bool strict_;
    int errors_ = 0;
};
