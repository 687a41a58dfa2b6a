// Helpers shared by the tests of the special functions and the distributions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// |actual - expected| within tolerance times |expected| (or absolute when
// expected is 0).
template <typename Label>
void ExpectRelative(double actual, double expected, double tolerance, Label label)
{
    double scale = expected == 0 ? 1.0 : std::fabs(expected);
    EXPECT_NEAR(actual, expected, tolerance * scale) << "at " << label;
}

// The whole of standard error after a MathFuns report: the three lines.
inline std::string MathFunsReportPattern(const char* function, const char* message)
{
    std::string text = std::string("^MathFuns error report: function <<") + function + ">>\n" + message +
                       "\nnow exit...\n$";
    std::string pattern;
    for (char c : text) {
        if (std::string("().[]*+?{}|\\").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}
