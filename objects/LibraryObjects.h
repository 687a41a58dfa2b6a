// The library objects that values of the object types own through their
// `obj` member (a random variable, a variable set, a jar, a function wrapper,
// a generator), and their release when the value is released.
//
// An `obj` handle names a LibraryObject record. A structure copy (an
// assignment, a const parameter, a returned value) copies the handle byte for
// byte, so copies share the record; only the value that built the object (its
// `owner` block) releases it. Once released, the record stays behind with a
// null object, so a stale copy reads "not built" instead of freed memory.
// Jars keep the variables they use alive, and a call that may run script
// code keeps its object alive, so a script that re-initialises or releases an
// object in the middle of its use cannot pull it away.
#pragma once

#include <vector>

#include "base/Handles.h"
#include "frontend/Symbols.h"

class FncWrapper;
class RNGenerator;
class Var;
class Vars;
class Vjar;

enum LibraryKind : int {
    LIBRARY_VAR = 1,
    LIBRARY_VARS = 2,
    LIBRARY_VJAR = 3,
    LIBRARY_WRAPPER = 4,
    LIBRARY_GENERATOR = 5,
};

struct LibraryObject {
    int kind = 0;
    void* object = nullptr;            // null once released
    const char* owner = nullptr;       // the block of the value that built it; null once that value let go
    int keepers = 0;                   // jars using it and calls in progress
    std::vector<LibraryObject*> kept;  // a jar's variables and sets
    std::vector<Handle> elements;      // a jar's `elm` handles
    Handle handle = 0;                 // the record's own handle
};

// Destroys the library object that a structure block of type t owns, when t
// is an object type that owns one; otherwise does nothing.
void DestroyLibraryObject(TypeRecord* t, char* block);

// Byte offset of the `obj` member of an object type (-1 when it has none);
// looked up once per type and invocation.
int ObjOffset(TypeRecord* t);
// Byte offset of a member by name (-1 when absent), cached per type for the
// names the run hooks use.
int MemberOffset(TypeRecord* t, const char* name);
// Forgets the cached offsets (the types of a new invocation are new records).
void ResetObjectLayouts();

// The record a block's `obj` names, or null.
LibraryObject* ObjectRecord(TypeRecord* t, const char* block);
// The record's object when the record names one of that kind, else null.
void* ObjectOfKind(const LibraryObject* record, int kind);
// Gives block (of type t) the new object: the record it owns is reused when
// nothing else keeps its old object; otherwise the old one is let go and a
// new record takes its place.
LibraryObject* InstallObject(TypeRecord* t, char* block, int kind, void* object);

void KeepObject(LibraryObject* record);
// The last keeper of a record that no value owns any more (its value was
// re-initialised or released while a jar or a call used it) releases the
// record with its object and handle: a script that re-initialises a jar's
// variable and refills the jar in a loop runs in constant memory. The record
// pointer is not to be used after the call.
void DropObject(LibraryObject* record);

// Keeps a record's object alive for a scope (a library call that may run
// script code); a run-time error unwinding through it lets go too.
class ObjectHold {
public:
    explicit ObjectHold(LibraryObject* record) : record_(record) { KeepObject(record_); }
    ~ObjectHold() { DropObject(record_); }
    ObjectHold(const ObjectHold&) = delete;
    ObjectHold& operator=(const ObjectHold&) = delete;

private:
    LibraryObject* record_;
};

// The library objects of language values (blocks of the object types), null
// while the value has none. The reliability bridges take their jar and
// wrapper here; hold them with ObjectHold across the library call.
FncWrapper* WrapperOf(const char* fncWrapperBlock);
Vjar* JarOf(const char* vjarBlock);
Var* VarOf(const char* varBlock);
Vars* VarsOf(const char* varsBlock);
RNGenerator* GeneratorOf(const char* generatorBlock);
