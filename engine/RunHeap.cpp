#include "engine/RunHeap.h"

#include <cstdlib>
#include <cstring>

#include "base/Errors.h"

// Each block is preceded by its links in the list of live blocks. The header
// is 16 bytes, so the payload keeps malloc's alignment for doubles.
struct RunHeap::BlockHeader {
    BlockHeader* previous;
    BlockHeader* next;
};

namespace {
constexpr size_t SMALL_BLOCK_BYTES = 1024;
RunHeap processHeap;
RunHeap* bound = &processHeap;
}  // namespace

void RunHeap::freeNow(void* p)
{
    static_assert(sizeof(BlockHeader) == 16);
    BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
    if (h->previous)
        h->previous->next = h->next;
    else
        liveBlocks_ = h->next;
    if (h->next) h->next->previous = h->previous;
    --liveCount_;
    free(h);
}

void* RunHeap::allocate(size_t bytes)
{
    size_t total = sizeof(BlockHeader) + (bytes ? bytes : 1);
    // Small blocks come and go with every call that copies an array (a limit
    // state's const argument): malloc serves them from its per-thread cache,
    // which calloc bypasses. Large ones keep calloc's pages zeroed for free.
    BlockHeader* h;
    if (total <= SMALL_BLOCK_BYTES) {
        // The header is written below; only the payload is cleared (which
        // also keeps the compiler from turning this back into calloc).
        h = static_cast<BlockHeader*>(malloc(total));
        if (h) {
            h->previous = nullptr;
            memset(h + 1, 0, total - sizeof(BlockHeader));
        }
    } else {
        h = static_cast<BlockHeader*>(calloc(1, total));
    }
    if (!h) throw InterpreterError(ErrorKind::OutOfMemory, 0, CurrentLine, "out of memory");
    h->next = liveBlocks_;
    if (liveBlocks_) liveBlocks_->previous = h;
    liveBlocks_ = h;
    ++liveCount_;
    return h + 1;
}

void RunHeap::release(void* p)
{
    if (!p) return;
    if (deferral_ > 0) {
        try {
            deferred_.push_back(p);
            return;
        } catch (...) {
            // Without room to wait the block stays live until the sweep.
            return;
        }
    }
    freeNow(p);
}

void RunHeap::endDeferred()
{
    if (deferral_ > 0 && --deferral_ == 0) {
        for (void* p : deferred_) freeNow(p);
        deferred_.clear();
    }
}

void RunHeap::freeAll()
{
    deferral_ = 0;
    deferred_.clear();  // those blocks are still in the live list
    while (liveBlocks_) {
        BlockHeader* next = liveBlocks_->next;
        free(liveBlocks_);
        liveBlocks_ = next;
    }
    liveCount_ = 0;
}

RunHeap* BindRunHeap(RunHeap* heap)
{
    RunHeap* before = bound;
    bound = heap ? heap : &processHeap;
    return before == &processHeap ? nullptr : before;
}

void* RunAllocate(size_t bytes)
{
    return bound->allocate(bytes);
}
void RunFree(void* p)
{
    bound->release(p);
}
void BeginDeferredFrees()
{
    bound->beginDeferred();
}
void EndDeferredFrees()
{
    bound->endDeferred();
}
void RunFreeAll()
{
    bound->freeAll();
}
size_t RunBlocksInUse()
{
    return bound->blocksInUse();
}
