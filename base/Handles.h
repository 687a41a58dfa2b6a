// Heap things that the language keeps in 4-byte fields (the block of an array
// or string in its cell, a library object in an `obj` member, a stream in a
// File's `unit`, a structure reference in an array of handles) are named there
// by a 32-bit handle: an index into this table. Handle 0 is null. The table
// belongs to one invocation: what is still named in it when the invocation
// ends (after a run-time error, say) is released through its release routine.
#pragma once

#include <cstdint>

using Handle = uint32_t;
using HandleRelease = void (*)(void* target);

struct HandleEntry {
    void* target;
    HandleRelease release;  // null: the target is freed elsewhere
};

extern HandleEntry* HandleEntries;

// A new handle for target (never 0). release, when given, is how the
// invocation's end disposes of a target still named here.
Handle NewHandle(void* target, HandleRelease release = nullptr);
// The handle's slot is free for reuse; what it named is the caller's to free.
void FreeHandle(Handle handle);
inline void* HandleTarget(Handle handle) { return HandleEntries[handle].target; }
// Calls the release routine of every handle still in use, then forgets all.
void ReleaseAllHandles();
// Number of handles in use, for leak checks in tests.
int HandlesInUse();
