/*
 * Ties library objects to script variables: a variable's block stores only an integer handle in
 * its obj member, and the handle leads to a LibraryObject record that holds the C++ object. Copied
 * blocks share the record, but only the block whose address is the record's owner may replace or
 * destroy the object. KeepObject and DropObject count the current users, so an object released
 * during use lives until its last user lets go.
 */
#include "objects/LibraryObjects.h"

#include <cstring>

#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "objects/FncWrapper.h"
#include "prob/RNGenerator.h"
#include "prob/Var.h"
#include "prob/Vars.h"
#include "prob/Vjar.h"

namespace {

struct CachedOffset {
    const TypeRecord* type;
    const char* name;  // compared by address: the hooks pass literals
    int offset;
};
std::vector<CachedOffset> offsets;

// The kind picks the real type, because deleting through a void pointer would run no destructor.
void deleteObject(int kind, void* object)
{
    switch (kind) {
        case LIBRARY_VAR:
            delete static_cast<Var*>(object);
            break;
        case LIBRARY_VARS:
            delete static_cast<Vars*>(object);
            break;
        case LIBRARY_VJAR:
            delete static_cast<Vjar*>(object);
            break;
        case LIBRARY_WRAPPER:
            delete static_cast<FncWrapper*>(object);
            break;
        case LIBRARY_GENERATOR:
            delete static_cast<RNGenerator*>(object);
            break;
        default:
            break;
    }
}

// Destroys the record's object; a jar lets go of its variables.
void destroyContents(LibraryObject* r)
{
    void* object = r->object;
    if (!object) return;
    r->object = nullptr;
    std::vector<LibraryObject*> kept;
    kept.swap(r->kept);
    for (Handle h : r->elements) FreeHandle(h);
    r->elements.clear();
    deleteObject(r->kind, object);
    // The kept variables are let go only after the jar is deleted, as a drop may destroy them.
    for (LibraryObject* k : kept) DropObject(k);
}

// The invocation's end: whatever is still named goes, other records untouched
// (they may be gone already).
void releaseRecord(void* target)
{
    // This function's address doubles as the mark by which ObjectRecord recognises a record's
    // handle.
    LibraryObject* r = static_cast<LibraryObject*>(target);
    if (r->object) deleteObject(r->kind, r->object);
    delete r;
}

bool ownsLibraryObject(const TypeRecord* t)
{
    return t == TypeVar || t == TypeVars || t == TypeVjar || t == TypeFncWrapper || t == TypeRNGenerator;
}

}  // namespace

int MemberOffset(TypeRecord* t, const char* name)
{
    for (const CachedOffset& c : offsets)
        if (c.type == t && c.name == name) return c.offset;
    Symbol* m = t && t->members ? LookUpIn(t->members, name) : nullptr;
    // A missing member is cached as -1, which ObjectRecord turns into null.
    int offset = m ? m->address : -1;
    offsets.push_back({t, name, offset});
    return offset;
}

int ObjOffset(TypeRecord* t)
{
    return MemberOffset(t, "obj");
}

void ResetObjectLayouts()
{
    // Entries are keyed by type address, and a later run may place another type there.
    offsets.clear();
}

LibraryObject* ObjectRecord(TypeRecord* t, const char* block)
{
    if (!block) return nullptr;
    int offset = ObjOffset(t);
    if (offset < 0) return nullptr;
    Handle h = static_cast<Handle>(LoadInt(block + offset));
    // A copy made before its source was re-initialised may name a record
    // released since, whose handle may name something else now: only a
    // handle of a record counts.
    if (h == 0 || HandleEntries[h].release != releaseRecord) return nullptr;
    return static_cast<LibraryObject*>(HandleTarget(h));
}

void* ObjectOfKind(const LibraryObject* record, int kind)
{
    return record && record->kind == kind ? record->object : nullptr;
}

LibraryObject* InstallObject(TypeRecord* t, char* block, int kind, void* object)
{
    LibraryObject* r = ObjectRecord(t, block);
    // Reusing the record keeps its handle, so copies of the block see the new object too.
    if (r && r->owner == block && r->kind == kind && r->keepers == 0) {
        destroyContents(r);
        r->object = object;
        return r;
    }
    // A record that cannot be reused is detached. If it is in use, say by a script function
    // re-wrapping its own wrapper, the old object lives until the last DropObject.
    if (r && r->owner == block) {
        r->owner = nullptr;
        if (r->keepers == 0) destroyContents(r);
    }
    LibraryObject* fresh = new LibraryObject;
    fresh->kind = kind;
    fresh->object = object;
    fresh->owner = block;
    fresh->handle = NewHandle(fresh, releaseRecord);
    StoreInt(block + ObjOffset(t), static_cast<int32_t>(fresh->handle));
    return fresh;
}

void KeepObject(LibraryObject* record)
{
    if (record) ++record->keepers;
}

void DropObject(LibraryObject* record)
{
    if (!record || record->keepers <= 0) return;
    // With an owner, keepers going from 1 to 0 changes nothing more; without one, it destroys
    // object, handle and record.
    if (--record->keepers > 0 || record->owner) return;
    destroyContents(record);
    FreeHandle(record->handle);
    delete record;
}

void DestroyLibraryObject(TypeRecord* t, char* block)
{
    if (!ownsLibraryObject(t)) return;
    LibraryObject* r = ObjectRecord(t, block);
    if (!r || r->owner != block) return;  // a copy shares, never owns
    r->owner = nullptr;
    // The emptied record stays allocated, so copies that still name it find a null object rather
    // than freed memory.
    if (r->keepers == 0) destroyContents(r);
}

// Null for a null block, an unset handle, another kind or an emptied record, as in the lookups
// below.
FncWrapper* WrapperOf(const char* block)
{
    return static_cast<FncWrapper*>(ObjectOfKind(ObjectRecord(TypeFncWrapper, block), LIBRARY_WRAPPER));
}

Vjar* JarOf(const char* block)
{
    return static_cast<Vjar*>(ObjectOfKind(ObjectRecord(TypeVjar, block), LIBRARY_VJAR));
}

Var* VarOf(const char* block)
{
    return static_cast<Var*>(ObjectOfKind(ObjectRecord(TypeVar, block), LIBRARY_VAR));
}

Vars* VarsOf(const char* block)
{
    return static_cast<Vars*>(ObjectOfKind(ObjectRecord(TypeVars, block), LIBRARY_VARS));
}

RNGenerator* GeneratorOf(const char* block)
{
    return static_cast<RNGenerator*>(ObjectOfKind(ObjectRecord(TypeRNGenerator, block), LIBRARY_GENERATOR));
}
