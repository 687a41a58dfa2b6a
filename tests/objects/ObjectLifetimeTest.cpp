// A variable that a jar holds, re-initialised and the jar refilled round after
// round: what the jar lets go of is released, so the run's memory stays flat
// (each round kept a record and a handle until the run ended).
#include <gtest/gtest.h>

#include "base/Handles.h"
#include "engine/RunHeap.h"
#include "objects/FncWrapper.h"
#include "tests/objects/CompiledScript.h"

namespace {

const char* const Source = R"(
Var v;
Var w;
Vjar jar;

float round(const float x)
{
    v.init("Normal", [x, 1.0]);
    jar.fill(v, w);
    return jar.size
}

worksheet empty
{
}
)";

}  // namespace

TEST(ObjectLifetime, RefillingAJarAfterReinitialisingItsVariableRunsInConstantMemory)
{
    CompiledScript script(Source);
    ASSERT_TRUE(script.compiled);
    FncWrapper f;
    f.wrap(1, dVector(), script.global("round"), nullptr, nullptr, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f.fnc(static_cast<double>(k)), 2.0);
    int handles = HandlesInUse();
    size_t blocks = RunBlocksInUse();
    for (int k = 0; k < 1000; ++k) f.fnc(static_cast<double>(k));
    EXPECT_EQ(HandlesInUse(), handles);
    EXPECT_EQ(RunBlocksInUse(), blocks);
}
