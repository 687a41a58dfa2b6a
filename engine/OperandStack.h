// The run phase's memory: one operand stack of 8-byte slots that holds the
// frames of all running bodies and the intermediate values of expressions,
// and the heap values (array and string blocks, structure blocks) that slots
// and structure fields point to. Creates, copies and releases every value.
//
// Representation on this 64-bit build: a slot is 8 bytes and holds a full
// pointer (to a cell, a structure block or a scalar's storage). A cell is 4
// bytes and holds a Handle (base/Handles.h) of its block, because inside a
// structure an array or string member is itself a 4-byte cell; so structure
// sizes and member offsets stay as the language gives them.
#pragma once

#include <cstdint>

#include "base/Errors.h"
#include "base/Handles.h"
#include "frontend/Symbols.h"

union Slot {
    int32_t i;
    double d;
    char c;
    void* p;
    Handle* cell;
    char* block;
    const Word* code;
};
static_assert(sizeof(Slot) == 8);

// The header of an array's block; the elements follow in row-major order.
struct ArrayBlock {
    int32_t blockBytes;
    int32_t rows;
    int32_t cols;
    int32_t elementSize;
};
static_assert(sizeof(ArrayBlock) == 16);

inline char* ArrayData(ArrayBlock* block) { return reinterpret_cast<char*>(block) + sizeof(ArrayBlock); }
inline ArrayBlock* CellBlock(const Handle* cell) { return static_cast<ArrayBlock*>(HandleTarget(*cell)); }
inline char* CellString(const Handle* cell) { return static_cast<char*>(HandleTarget(*cell)); }

constexpr int OPERAND_STACK_BYTES = 65536;
constexpr int OPERAND_STACK_LIMIT = 8192;  // bytes above the base that pushes may reach
constexpr int OPERAND_STACK_SLOTS = OPERAND_STACK_LIMIT / 8;

// Frame linkage slots.
enum FrameSlot { FRAME_RESULT = 0, FRAME_STATIC_LINK = 1, FRAME_DYNAMIC_LINK = 2, FRAME_RETURN_ADDRESS = 3 };

extern Slot* StackBase;
extern Slot* StackTop;    // topmost occupied slot
extern Slot* FrameBase;   // slot 0 of the current frame
extern Slot* StackLimit;  // first slot a push may not reach
static_assert(2 * OPERAND_STACK_LIMIT <= OPERAND_STACK_BYTES);
// One flag per slot: set while the slot holds a temporary made for the
// current use (an array literal, an operation's or a call's result), which the
// consumer must release. Variables, parameters and literals are never marked.
// Slots use only the first 8,192 bytes of the stack's block; each slot's flag
// is the first byte of the slot 8,192 bytes above it, one constant offset away.
inline char& OwnedFlag(const Slot* s) { return const_cast<Slot*>(s)[OPERAND_STACK_SLOTS].c; }
inline bool TopOwned() { return OwnedFlag(StackTop) != 0; }
inline void MarkTopOwned() { OwnedFlag(StackTop) = 1; }
inline void ClearTopOwned() { OwnedFlag(StackTop) = 0; }
inline bool SlotIsOwned(const Slot* s) { return OwnedFlag(s) != 0; }
inline void SetSlotOwned(const Slot* s, bool owned) { OwnedFlag(s) = owned ? 1 : 0; }

inline Slot* PushSlot()
{
    Slot* s = StackTop + 1;
    if (s >= StackLimit) RuntimeError(RUNTIME_STACK_OVERFLOW);
    StackTop = s;
    OwnedFlag(s) = 0;
    return s;
}
inline void PushInt(int32_t v) { PushSlot()->i = v; }
inline void PushFloat(double v) { PushSlot()->d = v; }
inline void PushChar(char v) { PushSlot()->c = v; }
inline void PushPointer(void* v) { PushSlot()->p = v; }
inline void Pop() { --StackTop; }

// The scalar kinds a type record stands for, for fast dispatch.
inline bool IsArrayType(const TypeRecord* t) { return t->form == FormArray; }
inline bool IsStructType(const TypeRecord* t) { return t->form == FormStruct; }
// Strings are arrays without an element type: their block is the characters.
inline bool IsStringType(const TypeRecord* t) { return t->form == FormArray && !t->element; }
// The shapeless array type of element (made once per element type).
TypeRecord* ArrayTypeOf(TypeRecord* element);

// Pushes the initial value of a variable of type t.
void AllocateSlot(TypeRecord* t);
// Initialises a zero-filled structure block of type t in place.
void InitStruct(char* block, TypeRecord* t);
// A new zero-filled structure block of type t, initialised.
char* NewStruct(TypeRecord* t);
// A new cell holding nothing.
Handle* NewCell();
// A new zero-filled block rows x cols of element, installed in cell (the
// cell's old block is released first); elements of structure type are initialised.
ArrayBlock* NewArrayBlock(Handle* cell, TypeRecord* element, int32_t rows, int32_t cols);

// Releases what symbol's slot in the current frame holds (reference parameters skipped).
void ReleaseValue(Symbol* symbol, Slot* frame);
// Releases an array or string value: its block (and structure elements), not the cell.
void ReleaseArray(TypeRecord* t, Handle* cell);
// Releases what a structure owns (its members' values, and through its type's
// release hook its library object); the block itself stays the caller's, for
// an inline structure lies inside its parent's block.
void ReleaseStruct(TypeRecord* t, char* block);
// Releases a value of type t held in slot s (a temporary): arrays and strings
// with their cell, structures with their block; scalars need nothing.
void ReleaseSlotValue(TypeRecord* t, Slot* s);
// Pops the top value, releasing it first when it is a temporary of type t.
inline void PopValue(TypeRecord* t)
{
    if (TopOwned()) ReleaseSlotValue(t, StackTop);
    --StackTop;
}

// Deep copies with value semantics; the source is read completely before the
// destination's old value is released, so copying onto itself is harmless.
void CopyArray(Handle* destination, TypeRecord* destinationType, const Handle* source, TypeRecord* sourceType);
void CopyStruct(char* destination, TypeRecord* destinationType, const char* source, TypeRecord* sourceType);

// Pushes the four linkage slots of a frame for a body at newLevel, called from currentLevel.
void MakeLinkage(int currentLevel, int newLevel);
// The frame of a symbol declared at level, seen from the current frame.
inline Slot* FrameOfLevel(int level)
{
    Slot* frame = FrameBase;
    if (level == ScopeLevel) return frame;
    for (int hops = ScopeLevel - level; hops > 0; --hops) frame = static_cast<Slot*>(frame[FRAME_STATIC_LINK].p);
    return frame;
}
inline Slot* VariableSlot(const Symbol* s) { return FrameOfLevel(s->level) + s->address; }

// Run-phase set-up (stack, global frame, predefined and program-level
// globals) and tear-down (release of every global, the stack).
void SetUpRunPhase(Symbol* main);
void TearDownRunPhase(Symbol* main);
// Releases the values of main's globals and predefined globals, in order.
void ReleaseGlobals(Symbol* main);
