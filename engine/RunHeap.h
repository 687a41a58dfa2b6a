// The run phase's heap: every cell, array or string block and structure block
// of an invocation comes from here. Values are freed one by one as their
// owners release them; whatever a run-time error leaves behind is freed in
// one sweep when the run phase ends, so no error path leaks.
#pragma once

#include <cstddef>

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
