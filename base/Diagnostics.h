// The sink through which the numerical, probability and reliability libraries
// report what they notice and carry on from: a bad parameter, a call before
// construction, an iteration that did not converge. The libraries know
// nothing of the interpreter; whoever drives them installs a sink (the
// interpreter connects one to its console and counts the errors). Without
// one, reports go to standard error.
#pragma once

#include "base/Printf.h"


enum class Severity {
    Error,    // "Normal Error: ...", "ggdt error: ...": the result is not what was asked
    Warning,  // "iHLRF Warning: ...", an iteration limit: the result may still serve
};

class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    // text is the whole report as it is shown, its line ends included.
    virtual void report(Severity severity, const char* text) = 0;
};

// The sink in force; null restores the default (standard error).
void InstallDiagnostics(Diagnostics* sink);
Diagnostics& CurrentDiagnostics();

// Formats one report and hands it to the sink in force.
void LibraryError(const char* format, ...) TOLVANE_PRINTF(1, 2);
void LibraryWarning(const char* format, ...) TOLVANE_PRINTF(1, 2);
