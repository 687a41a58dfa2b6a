#include "base/Handles.h"

#include <cstdlib>

#include "base/Errors.h"

// Entry 0 stays null so that a zero handle reads as "nothing".
static HandleEntry NullEntry[1] = {{nullptr, nullptr}};
HandleEntry* HandleEntries = NullEntry;
static uint32_t capacity = 1;
static uint32_t used = 1;  // entries ever handed out, entry 0 included
static uint32_t* freeList = nullptr;
static uint32_t freeCount = 0;
static uint32_t freeCapacity = 0;
static int live = 0;

Handle NewHandle(void* target, HandleRelease release)
{
    ++live;
    if (freeCount > 0) {
        Handle h = freeList[--freeCount];
        HandleEntries[h] = {target, release};
        return h;
    }
    if (used == capacity) {
        uint32_t grown = capacity < 1024 ? 1024 : capacity * 2;
        HandleEntry* entries = static_cast<HandleEntry*>(malloc(sizeof(HandleEntry) * grown));
        if (!entries) throw InterpreterError(ErrorKind::OutOfMemory, 0, CurrentLine, "out of memory");
        for (uint32_t i = 0; i < used; ++i) entries[i] = HandleEntries[i];
        if (HandleEntries != NullEntry) free(HandleEntries);
        HandleEntries = entries;
        capacity = grown;
    }
    HandleEntries[used] = {target, release};
    return used++;
}

void FreeHandle(Handle handle)
{
    if (handle == 0) return;
    --live;
    HandleEntries[handle] = {nullptr, nullptr};
    if (freeCount == freeCapacity) {
        uint32_t grown = freeCapacity < 1024 ? 1024 : freeCapacity * 2;
        uint32_t* list = static_cast<uint32_t*>(realloc(freeList, sizeof(uint32_t) * grown));
        if (!list) return;  // the slot is not reused; releasing must not fail
        freeList = list;
        freeCapacity = grown;
    }
    freeList[freeCount++] = handle;
}

void ReleaseAllHandles()
{
    for (uint32_t h = 1; h < used; ++h)
        if (HandleEntries[h].target && HandleEntries[h].release) HandleEntries[h].release(HandleEntries[h].target);
    if (HandleEntries != NullEntry) free(HandleEntries);
    HandleEntries = NullEntry;
    capacity = 1;
    used = 1;
    free(freeList);
    freeList = nullptr;
    freeCount = freeCapacity = 0;
    live = 0;
}

int HandlesInUse() { return live; }
