// The operand stack and its frames: pushes stop at the limit with a run-time
// error, the linkage of a frame follows the static chain of the language's
// nesting, a fresh slot never inherits an old slot's ownership, and releasing
// a structure releases what its members own, through its type's release hook.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "engine/OperandStack.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "tests/objects/CompiledScript.h"

namespace {

class OperandStackTest : public testing::Test {
protected:
    CompiledScript script{R"(
struct Inner { float v[2] }
struct Outer { float w[3]; Inner in }
Outer o;
worksheet w { }
)"};
    Slot* top = nullptr;
    Slot* frame = nullptr;
    int level = 0;

    void SetUp() override
    {
        ASSERT_TRUE(script.compiled);
        top = StackTop;
        frame = FrameBase;
        level = ScopeLevel;
    }
    void TearDown() override
    {
        StackTop = top;
        FrameBase = frame;
        ScopeLevel = level;
    }
};

int runtimeCode(void (*push)())
{
    try {
        push();
    } catch (const InterpreterError& error) {
        EXPECT_EQ(error.kind, ErrorKind::Runtime);
        return error.code;
    }
    return -1;
}

}  // namespace

TEST_F(OperandStackTest, PushesStopBelowTheLimit)
{
    StackTop = StackLimit - 2;
    PushInt(1);
    EXPECT_EQ(StackTop, StackLimit - 1);
    EXPECT_EQ(runtimeCode([] { PushFloat(2.0); }), RUNTIME_STACK_OVERFLOW);
    EXPECT_EQ(StackTop, StackLimit - 1);
    // A frame's four linkage slots must fit whole.
    StackTop = StackLimit - 4;
    EXPECT_EQ(runtimeCode([] { MakeLinkage(0, 1); }), RUNTIME_STACK_OVERFLOW);
    EXPECT_EQ(StackTop, StackLimit - 4);
}

TEST_F(OperandStackTest, LinkageFollowsTheStaticChain)
{
    // main's frame at level 0; f at level 1 calls g declared inside f (level
    // 2), which calls its sibling h (level 2), which calls f again (level 1).
    Slot* global = FrameBase;
    auto enter = [](int from, int to) {
        Slot* newFrame = StackTop + 1;
        MakeLinkage(from, to);
        FrameBase = newFrame;
        ScopeLevel = to;
        return newFrame;
    };
    Slot* f = enter(0, 1);
    EXPECT_EQ(f[FRAME_STATIC_LINK].p, global);
    EXPECT_EQ(f[FRAME_DYNAMIC_LINK].p, global);
    Slot* g = enter(1, 2);
    EXPECT_EQ(g[FRAME_STATIC_LINK].p, f);
    Slot* h = enter(2, 2);
    EXPECT_EQ(h[FRAME_STATIC_LINK].p, f);
    EXPECT_EQ(h[FRAME_DYNAMIC_LINK].p, g);
    Slot* again = enter(2, 1);
    EXPECT_EQ(again[FRAME_STATIC_LINK].p, global);
    EXPECT_EQ(again[FRAME_DYNAMIC_LINK].p, h);
    // From h, a level-1 name lives in f's frame and a level-0 name in main's.
    FrameBase = h;
    ScopeLevel = 2;
    EXPECT_EQ(FrameOfLevel(2), h);
    EXPECT_EQ(FrameOfLevel(1), f);
    EXPECT_EQ(FrameOfLevel(0), global);
}

TEST_F(OperandStackTest, AFreshSlotIsNeverOwned)
{
    PushInt(1);
    MarkTopOwned();
    Pop();
    PushInt(2);
    EXPECT_FALSE(TopOwned());
    Pop();
}

namespace {
int hookCalls = 0;
char* hookBlock = nullptr;
void countingHook(TypeRecord*, char* block)
{
    ++hookCalls;
    hookBlock = block;
}
}  // namespace

TEST_F(OperandStackTest, ReleasingAStructureReleasesItsMembersThroughTheirHooks)
{
    TypeRecord* outer = script.global("o")->type;
    Symbol* in = LookUpIn(outer->members, "in");
    ASSERT_NE(in, nullptr);
    in->type->releaseHook = countingHook;
    size_t blocks = RunBlocksInUse();
    int handles = HandlesInUse();
    char* block = NewStruct(outer);
    NewArrayBlock(reinterpret_cast<Handle*>(block + LookUpIn(outer->members, "w")->address), TypeFloat, 3, 1);
    hookCalls = 0;
    ReleaseStruct(outer, block);
    RunFree(block);
    in->type->releaseHook = nullptr;
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(hookBlock, block + in->address);  // the inline member, in place
    EXPECT_EQ(RunBlocksInUse(), blocks);
    EXPECT_EQ(HandlesInUse(), handles);
}
