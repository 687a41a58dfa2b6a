// Under TOLVANE_INSTRUCTIONS_ONLY=1 the dispatch loop never enters token
// code: the instruction that would (token.stmt, token.expr) ends the process
// with status 70 and names the construct and its line; a statement's line is
// its marker's, an expression's the statement's running.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "engine/Instructions.h"
#include "frontend/Tokens.h"

namespace {

struct Case {
    int op;
    Word code[3];
    int runningLine;
    const char* report;
};

const Case cases[] = {
    {OP_TOKEN_STATEMENT,
     {STATEMENT_MARKER, 12, TOKEN_WHILE},
     3,
     "internal error: a statement runs as token code, line 12, at while"},
    {OP_TOKEN_EXPRESSION,
     {TOKEN_NOT, TOKEN_NOT, TOKEN_NOT},
     7,
     "internal error: an expression runs as token code, line 7, at !"},
};

TEST(InstructionsOnly, TokenCodeEndsTheRunWithItsConstruct)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        CompiledBody body;
        body.code.resize(2);
        body.code[0].op = c.op;
        body.code[0].code = c.code;
        body.code[1].op = OP_END;
        auto run = [&] {
            InstructionsOnly = true;
            CurrentLine = c.runningLine;
            RunInstructions(&body);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(INTERNAL_ERROR_STATUS), c.report) << c.report;
    }
}

}  // namespace
