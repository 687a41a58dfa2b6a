// The evaluator's type rules, seen through script functions that the library
// calls: "/" gives a float for any scalars, operators bind as usual, an array
// plus a scalar works on every element, a matrix times a vector is the
// product; an index out of range is a run-time error; the temporaries of a
// call are released when it returns.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "engine/RunHeap.h"
#include "objects/FncWrapper.h"
#include "tests/objects/CompiledScript.h"

namespace {

const char* const Source = R"(
float quotient(const float x)
{
    return 7 / 2
}

float precedence(const float x)
{
    return 1 + 2 * 3 - 8 / 4 * x
}

float integers(const float x)
{
    int k;
    k = 7;
    return k - 2 * 3
}

float negation(const float x)
{
    return -x * 2
}

float elementwise(const float x)
{
    float a[3];
    a = [1.0, 2.0, 3.0] + x;
    return a[3]
}

float product(const float x)
{
    float m[2, 2];
    float b[2];
    m = [1.0, 2.0; 3.0, 4.0];
    b = [x, 1.0];
    b = m * b;
    return b[2]
}

float outside(const float x)
{
    float a[3];
    int i;
    i = x;
    return a[i]
}

worksheet w { }
)";

class EvaluatorTest : public testing::Test {
protected:
    CompiledScript script{Source};
    void SetUp() override { ASSERT_TRUE(script.compiled); }

    double call(const char* name, double x)
    {
        FncWrapper f;
        f.wrap(1, dVector(), script.global(name), nullptr, nullptr, nullptr);
        return f.fnc(x);
    }
};

}  // namespace

TEST_F(EvaluatorTest, ScalarAndArrayRules)
{
    const struct {
        const char* function;
        double x, expected;
    } cases[] = {
        {"quotient", 0.0, 3.5},  {"precedence", 1.0, 5.0},  {"precedence", 0.5, 6.0}, {"integers", 0.0, 1.0},
        {"negation", 1.5, -3.0}, {"elementwise", 1.0, 4.0}, {"product", 1.0, 7.0},    {"product", 2.0, 10.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(call(c.function, c.x), c.expected) << c.function << "(" << c.x << ")";
}

TEST_F(EvaluatorTest, AnIndexOutsideTheArrayIsARuntimeError)
{
    EXPECT_DOUBLE_EQ(call("outside", 3.0), 0.0);
    try {
        call("outside", 4.0);
        ADD_FAILURE() << "no error";
    } catch (const InterpreterError& error) {
        EXPECT_EQ(error.kind, ErrorKind::Runtime);
        EXPECT_EQ(error.code, ARRAY_INDEX_OUT_OF_RANGE);
    }
}

TEST_F(EvaluatorTest, TemporariesOfACallAreReleased)
{
    FncWrapper f;
    f.wrap(1, dVector(), script.global("product"), nullptr, nullptr, nullptr);
    f.fnc(1.0);  // the wrapper's own argument storage exists from here on
    size_t blocks = RunBlocksInUse();
    int handles = HandlesInUse();
    for (int k = 0; k < 100; ++k) f.fnc(k);
    EXPECT_EQ(RunBlocksInUse(), blocks);
    EXPECT_EQ(HandlesInUse(), handles);
}
