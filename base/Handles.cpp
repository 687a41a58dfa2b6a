/*
 * Gives out integer handles for pointers, kept in a vector whose slots are reused through a free
 * list. The functions at the end work on the bound table; when none is bound, current binds a
 * process-wide one. HandleEntries mirrors the address of the bound table's storage, so a step that
 * rebinds, grows or shrinks that table has to refresh it.
 */
#include "base/Handles.h"

#include <new>

#include "base/Errors.h"

namespace {
// Entry 0 of no table: what HandleEntries names before any table is bound.
HandleEntry nullEntry[1] = {{nullptr, nullptr}};

// Made on first use and never destroyed, so that it serves code that runs
// before or after any other static object.
HandleTable& processTable()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

HandleTable* bound = nullptr;

HandleTable& current()
{
    if (!bound) BindHandleTable(nullptr);
    return *bound;
}
}  // namespace

HandleEntry* HandleEntries = nullEntry;

HandleTable::HandleTable() : entries_(1, HandleEntry{nullptr, nullptr}) {}

HandleTable::~HandleTable()
{
    releaseAll();
    // Falls back to the process table, so that HandleEntries does not point into freed storage.
    if (bound == this) BindHandleTable(nullptr);
}

Handle HandleTable::add(void* target, HandleRelease release)
{
    if (!free_.empty()) {
        Handle h = free_.back();
        free_.pop_back();
        entries_[h] = {target, release};
        ++live_;
        return h;
    }
    try {
        if (entries_.size() == entries_.capacity())
            entries_.reserve(entries_.size() < 1024 ? 1024 : entries_.size() * 2);
        entries_.push_back({target, release});
    } catch (const std::bad_alloc&) {
        throw InterpreterError(ErrorKind::OutOfMemory, 0, CurrentLine, "out of memory");
    }
    // push_back may have moved the entries.
    if (bound == this) HandleEntries = entries_.data();
    ++live_;
    return static_cast<Handle>(entries_.size() - 1);
}

// Does not call the release routine. Remove a handle once only: a slot listed twice as free would
// be handed to two targets.
void HandleTable::remove(Handle handle)
{
    if (handle == 0 || handle >= entries_.size()) return;
    --live_;
    entries_[handle] = {nullptr, nullptr};
    try {
        free_.push_back(handle);
    } catch (const std::bad_alloc&) {
        // The slot is not reused; releasing must not fail.
    }
}

void HandleTable::releaseAll()
{
    for (size_t h = 1; h < entries_.size(); ++h)
        if (entries_[h].target && entries_[h].release) entries_[h].release(entries_[h].target);
    // Entry 0 survives, so handle 0 still reads as null.
    entries_.resize(1);
    entries_.shrink_to_fit();
    free_.clear();
    free_.shrink_to_fit();
    live_ = 0;
    if (bound == this) HandleEntries = entries_.data();
}

HandleTable* BindHandleTable(HandleTable* table)
{
    HandleTable* before = bound;
    bound = table ? table : &processTable();
    HandleEntries = bound->entries();
    // The process table is reported as null, which binds it again when passed back.
    return before == &processTable() ? nullptr : before;
}

Handle NewHandle(void* target, HandleRelease release)
{
    return current().add(target, release);
}

void FreeHandle(Handle handle)
{
    current().remove(handle);
}

void ReleaseAllHandles()
{
    current().releaseAll();
}

int HandlesInUse()
{
    return current().inUse();
}
