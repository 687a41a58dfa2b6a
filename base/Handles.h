// Heap things that the language keeps in 4-byte fields (the block of an array
// or string in its cell, a library object in an `obj` member, a stream in a
// File's `unit`, a structure reference in an array of handles) are named there
// by a 32-bit handle: an index into a handle table. Handle 0 is null. A table
// belongs to one invocation, which binds it for its length: what is still
// named in it when the invocation ends (after a run-time error, say) is
// released through its release routine.
#pragma once

#include <cstdint>
#include <vector>

using Handle = uint32_t;
using HandleRelease = void (*)(void* target);

struct HandleEntry {
    void* target;
    HandleRelease release;  // null: the target is freed elsewhere
};

class HandleTable {
public:
    HandleTable();
    // Releases what is still named.
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    Handle add(void* target, HandleRelease release);
    void remove(Handle handle);
    // Calls the release routine of every handle still in use, then forgets all.
    void releaseAll();
    int inUse() const { return live_; }
    HandleEntry* entries() { return entries_.data(); }

private:
    std::vector<HandleEntry> entries_;  // entry 0 stays null
    std::vector<uint32_t> free_;
    int live_ = 0;
};

// The table that the functions below use: the bound one, else a table of the
// process (for code that runs without an invocation). Binding returns the
// table bound before, for the caller to bind again when it is done.
HandleTable* BindHandleTable(HandleTable* table);

// The bound table's entries, kept at a fixed address so that reading a
// handle's target costs one load; moves when the table grows.
extern HandleEntry* HandleEntries;

// A new handle for target (never 0). release, when given, is how the
// invocation's end disposes of a target still named here.
Handle NewHandle(void* target, HandleRelease release = nullptr);
// The handle's slot is free for reuse; what it named is the caller's to free.
void FreeHandle(Handle handle);
inline void* HandleTarget(Handle handle)
{
    return HandleEntries[handle].target;
}
// Releases everything the bound table names.
void ReleaseAllHandles();
// Number of handles in use in the bound table, for leak checks in tests.
int HandlesInUse();
