#include "engine/RunHeap.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Errors.h"

namespace {
// Each block is preceded by its links in the list of live blocks. The header
// is 16 bytes, so the payload keeps malloc's alignment for doubles.
struct BlockHeader {
    BlockHeader* previous;
    BlockHeader* next;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader* liveBlocks = nullptr;
size_t liveCount = 0;
int deferral = 0;
std::vector<void*> deferred;

void freeNow(void* p)
{
    BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
    if (h->previous)
        h->previous->next = h->next;
    else
        liveBlocks = h->next;
    if (h->next) h->next->previous = h->previous;
    --liveCount;
    free(h);
}
}  // namespace

void* RunAllocate(size_t bytes)
{
    BlockHeader* h = static_cast<BlockHeader*>(calloc(1, sizeof(BlockHeader) + (bytes ? bytes : 1)));
    if (!h) throw InterpreterError(ErrorKind::OutOfMemory, 0, CurrentLine, "out of memory");
    h->next = liveBlocks;
    if (liveBlocks) liveBlocks->previous = h;
    liveBlocks = h;
    ++liveCount;
    return h + 1;
}

void RunFree(void* p)
{
    if (!p) return;
    if (deferral > 0) {
        deferred.push_back(p);
        return;
    }
    freeNow(p);
}

void BeginDeferredFrees() { ++deferral; }

void EndDeferredFrees()
{
    if (deferral > 0 && --deferral == 0) {
        for (void* p : deferred) freeNow(p);
        deferred.clear();
    }
}

void RunFreeAll()
{
    deferral = 0;
    deferred.clear();  // those blocks are still in the live list
    while (liveBlocks) {
        BlockHeader* next = liveBlocks->next;
        free(liveBlocks);
        liveBlocks = next;
    }
    liveCount = 0;
}

size_t RunBlocksInUse() { return liveCount; }
