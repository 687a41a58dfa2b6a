// Helpers shared by the tests of the special functions and the distributions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/Errors.h"

// |actual - expected| within tolerance times |expected| (or absolute when
// expected is 0).
template <typename Label>
void ExpectRelative(double actual, double expected, double tolerance, Label label)
{
    double scale = expected == 0 ? 1.0 : std::fabs(expected);
    EXPECT_NEAR(actual, expected, tolerance * scale) << "at " << label;
}

// call ends with the library's fatal error, naming function and message
// (the interpreter shows them as the three "MathFuns error report" lines).
template <typename Call>
void ExpectLibraryFatal(Call call, const char* function, const char* message, const char* label)
{
    try {
        call();
        ADD_FAILURE() << label << ": no error";
    } catch (const InterpreterError& error) {
        EXPECT_EQ(error.kind, ErrorKind::LibraryFatal) << label;
        EXPECT_EQ(error.where, function) << label;
        EXPECT_EQ(error.message, message) << label;
    }
}
