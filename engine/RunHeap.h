// The run phase's heap: every cell, array or string block and structure block
// of an invocation comes from here. Values are freed one by one as their
// owners release them; whatever a run-time error leaves behind is freed in
// one sweep when the heap goes (the invocation's end), so no error path leaks.
#pragma once

#include <cstddef>
#include <vector>

class RunHeap {
public:
    RunHeap() = default;
    // Frees every block still allocated.
    ~RunHeap() { freeAll(); }
    RunHeap(const RunHeap&) = delete;
    RunHeap& operator=(const RunHeap&) = delete;

    void* allocate(size_t bytes);
    void release(void* p);
    void beginDeferred() { ++deferral_; }
    void endDeferred();
    void freeAll();
    size_t blocksInUse() const { return liveCount_; }

private:
    struct BlockHeader;
    void freeNow(void* p);

    BlockHeader* liveBlocks_ = nullptr;
    size_t liveCount_ = 0;
    int deferral_ = 0;
    std::vector<void*> deferred_;
};

// The heap that the functions below use: the bound one (the current
// invocation's), else a heap of the process. Returns the heap bound before.
RunHeap* BindRunHeap(RunHeap* heap);

// Zero-filled; never null (exhaustion throws an OutOfMemory error).
void* RunAllocate(size_t bytes);
void RunFree(void* p);
// While storage is held by address across script code that may release it
// (a[i] = f() where f reallocates a; a reference argument a[i]; a method of
// an array element), frees wait until the holder is done: the store lands in
// the old block, never in freed memory. Deferrals nest.
void BeginDeferredFrees();
void EndDeferredFrees();
// Frees every block still allocated.
void RunFreeAll();
// Blocks currently allocated, for leak checks in tests.
size_t RunBlocksInUse();
