// The library wrapper over script functions: CallWrapped leaves the executor
// as it found it (also when the script function runs a library algorithm that
// calls back into the script), and an evaluation at a vector allocates
// nothing when the function takes its arguments by reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/Evaluator.h"
#include "frontend/Tokens.h"
#include "numeric/Numerics.h"
#include "objects/FncWrapper.h"
#include "objects/LibraryObjects.h"
#include "tests/objects/CompiledScript.h"

// The executor's reading state (its header's inline readers clash with the lexer's).
extern const Word* CodePosition;
extern int32_t RunToken;

namespace {

bool countingNew = false;
long newCount = 0;

}  // namespace

// The replacement counts C++ allocations; malloc and free stand behind both
// halves, which the compiler's pairing check cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t bytes)
{
    if (countingNew) ++newCount;
    void* p = malloc(bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}
// The standard library's temporary buffers (stable_sort) take the nothrow form.
void* operator new(size_t bytes, const std::nothrow_t&) noexcept
{
    if (countingNew) ++newCount;
    return malloc(bytes ? bytes : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    free(p);
}

namespace {

const char* const Source = R"(
FncWrapper line;

float linear(const float x)
{
    return x
}

# the integral of x from 0 to t, by the library
float area(const float t)
{
    return Simpson(line, 0, t, 1e-10)
}

float byReference(float x[], float p[])
{
    return x[1] * p[1] + x[2]
}

float byValue(const float x[], const float p[])
{
    float r;
    r = x[1] + x[2] * p[1];
    x[1] = 0;
    return r
}

worksheet w
{
    line.wrap(1, , linear)
}
)";

class FncWrapperTest : public testing::Test {
protected:
    CompiledScript script{Source};

    void SetUp() override
    {
        ASSERT_TRUE(script.compiled);
        // The global wrapper that area integrates, wrapped as the worksheet would.
        FncWrapper* line = new FncWrapper();
        line->wrap(1, dVector(), script.global("linear"), nullptr, nullptr, nullptr);
        InstallObject(TypeFncWrapper, VariableSlot(script.global("line"))->block, LIBRARY_WRAPPER, line);
    }
};

}  // namespace

TEST_F(FncWrapperTest, CallWrappedRestoresTheExecutorAcrossNestedCalls)
{
    FncWrapper area;
    area.wrap(1, dVector(), script.global("area"), nullptr, nullptr, nullptr);
    // A position and token the executor would be standing on in some caller.
    static const Word code[] = {TOKEN_LEFT_PAREN, TOKEN_COMMA, TOKEN_RIGHT_PAREN};
    CodePosition = code + 1;
    RunToken = TOKEN_LEFT_PAREN;
    Slot* top = StackTop;
    Slot* frame = FrameBase;
    int level = ScopeLevel;
    // area(t) = t^2 / 2; the script function runs Simpson, which runs the script again.
    const double cases[] = {0.0, 1.0, 3.0};
    for (double t : cases) {
        EXPECT_NEAR(area.fnc(t), t * t / 2, 1e-9 * (1 + t * t)) << "t = " << t;
        EXPECT_EQ(CodePosition, code + 1);
        EXPECT_EQ(RunToken, TOKEN_LEFT_PAREN);
        EXPECT_EQ(StackTop, top);
        EXPECT_EQ(FrameBase, frame);
        EXPECT_EQ(ScopeLevel, level);
    }
    // A library algorithm over it: the root of t^2 / 2 - 2 is 2 (through dfnc's differences).
    class Shifted : public Fnc {
    public:
        explicit Shifted(Fnc& f) : f_(f) {}
        double fnc(double x) override { return f_.fnc(x) - 2; }
        double argfnc(double) override { return 0; }
        double fnc(const dVector&) override { return 0; }

    private:
        Fnc& f_;
    } shifted(area);
    EXPECT_NEAR(NewtonRaphson(shifted, 0.5, 5, 1e-9), 2.0, 1e-7);
    EXPECT_EQ(StackTop, top);
    EXPECT_EQ(CodePosition, code + 1);
}

TEST_F(FncWrapperTest, ReferenceArgumentsAreWrittenInPlaceWithoutAllocation)
{
    FncWrapper f;
    dVector p(1);
    p[0] = 3;
    f.wrap(2, p, script.global("byReference"), nullptr, nullptr, nullptr);
    dVector x(2);
    x[0] = 1;
    x[1] = 2;
    EXPECT_DOUBLE_EQ(f.fnc(x), 5.0);
    ArrayBlock* block = CellBlock(f.argumentCell());
    size_t blocks = RunBlocksInUse();
    int handles = HandlesInUse();
    countingNew = true;
    newCount = 0;
    double sum = 0;
    for (int k = 0; k < 1000; ++k) {
        x[1] = k;
        sum += f.fnc(x);
    }
    countingNew = false;
    EXPECT_EQ(newCount, 0);
    EXPECT_DOUBLE_EQ(sum, 1000 * 3.0 + 999 * 1000 / 2.0);
    EXPECT_EQ(CellBlock(f.argumentCell()), block);
    EXPECT_EQ(RunBlocksInUse(), blocks);
    EXPECT_EQ(HandlesInUse(), handles);
}

TEST_F(FncWrapperTest, ConstArgumentsActAsCopiesAndLeaveNothingBehind)
{
    FncWrapper f;
    dVector p(1);
    p[0] = 4;
    f.wrap(2, p, script.global("byValue"), nullptr, nullptr, nullptr);
    dVector x(2);
    x[0] = 7;
    x[1] = 2;
    size_t blocks = RunBlocksInUse();
    int handles = HandlesInUse();
    // The function clears its argument's first element: each call still sees the point.
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(f.fnc(x), 15.0);
    EXPECT_EQ(RunBlocksInUse(), blocks);
    EXPECT_EQ(HandlesInUse(), handles);
}
