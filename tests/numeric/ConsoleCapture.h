// The Console capture for numerical tests, and the vector classes' report.
#pragma once

#include <string>

#include "support/RecordingHosts.h"

// The three-line report of the vector classes.
inline std::string VectorReport(const char* routine, const char* message)
{
    return std::string("\nError info:\n  routine   : ") + routine + "\n  message   : " + message + "\n";
}
