// Heap things that the language keeps in 4-byte fields (the block of an array
// or string in its cell, a library object in an `obj` member, a stream in a
// File's `unit`, a structure reference in an array of handles) are named there
// by a 32-bit handle: an index into this table. Handle 0 is null. The table
// belongs to one invocation and is emptied when it ends.
#pragma once

#include <cstdint>

using Handle = uint32_t;

extern void** HandleEntries;

// A new handle for target (never 0; target may not be null).
Handle NewHandle(void* target);
// The handle's slot is free for reuse; what it named is the caller's to free.
void FreeHandle(Handle handle);
// Points an existing handle at another target.
inline void RetargetHandle(Handle handle, void* target) { HandleEntries[handle] = target; }
inline void* HandleTarget(Handle handle) { return HandleEntries[handle]; }
// Forgets every handle (the targets are not freed).
void ResetHandles();
// Number of handles in use, for leak checks in tests.
int HandlesInUse();
