// The diagnostics sink that shows library reports in the console, as part of
// the transcript, and counts the errors among them (an invocation that saw
// one ends with its own status).
#pragma once

#include "base/Diagnostics.h"

class ConsoleDiagnostics : public Diagnostics {
public:
    void report(Severity severity, const char* text) override;
    int errors() const { return errors_; }

private:
    int errors_ = 0;
};
