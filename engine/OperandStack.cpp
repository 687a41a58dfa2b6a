/*
 * Keeps the run's operand stack and the storage its slots own. A scalar lies in its slot; an array
 * or string slot points to a cell whose handle leads to the block, and a structure slot points to
 * a block with its members inline. SetUpRunPhase makes the stack and the global frame, MakeLinkage
 * opens a frame for a call, and AllocateSlot pushes initial values. Copies are deep, so each value
 * owns its blocks and is released separately. ReleaseGlobals has to run before TearDownRunPhase,
 * which frees the slots but not what they own.
 */
#include "engine/OperandStack.h"

#include <cstdlib>
#include <cstring>

#include "base/Console.h"
#include "base/Errors.h"
#include "frontend/Builtins.h"
#include "frontend/Explanations.h"
#include "engine/Instructions.h"
#include "engine/RunHeap.h"

Slot* StackBase = nullptr;
// Points at the topmost occupied slot, not at the next free one; a new frame therefore starts at
// StackTop + 1.
Slot* StackTop = nullptr;
// First linkage slot of the current frame; variable addresses are slot offsets from here.
Slot* FrameBase = nullptr;
// One past the last usable slot.
Slot* StackLimit = nullptr;

static void* allocateZeroed(size_t bytes) { return RunAllocate(bytes); }


// The array type is made once per element type and cached in it, so repeated allocations share one
// record. The element must not be null.
TypeRecord* ArrayTypeOf(TypeRecord* element)
{
    if (!element->arrayOfThis) element->arrayOfThis = MakeArrayType(element, 0, 0);
    return element->arrayOfThis;
}

Handle* NewCell()
{
    Handle* cell = static_cast<Handle*>(allocateZeroed(sizeof(Handle)));
    return cell;
}

// Element size as the block stores it: the element type's size.
static int32_t elementSizeOf(const TypeRecord* element) { return element ? element->size : 0; }

// Replaces whatever the cell holds, so the cell must contain 0 or a live handle, never
// uninitialised memory. Zero or negative dimensions leave it empty and return null.
ArrayBlock* NewArrayBlock(Handle* cell, TypeRecord* element, int32_t rows, int32_t cols)
{
    TypeRecord* arrayType = ArrayTypeOf(element);
    ReleaseArray(arrayType, cell);
    if (rows <= 0 || cols <= 0) return nullptr;
    // Widened before multiplying: 100000 x 100000 elements would not fit in 32 bits. A 3 x 4 block
    // of 8-byte elements takes 12 * 8 + 16 = 112 bytes.
    int64_t count = static_cast<int64_t>(rows) * cols;
    int64_t bytes = count * elementSizeOf(element) + 16;
    // Blocks record their size in 32 bits: a larger one can never be made.
    if (bytes > INT32_MAX) RuntimeErrorText(VALUE_OUT_OF_RANGE, "out of memory");
    ArrayBlock* block = static_cast<ArrayBlock*>(allocateZeroed(static_cast<size_t>(bytes)));
    block->blockBytes = static_cast<int32_t>(bytes);
    block->rows = rows;
    block->cols = cols;
    block->elementSize = elementSizeOf(element);
    // Structure elements lie inline in the block, so each one needs its own member arrays set up
    // before the block is handed out.
    if (element->form == FormStruct)
        for (int64_t k = 0; k < count; ++k) InitStruct(ArrayData(block) + k * element->size, element);
    *cell = NewHandle(block);
    return block;
}

// Expects zeroed storage, because NewArrayBlock first releases what a member's cell holds. Strings
// and arrays declared without elements keep handle 0, which means empty.
void InitStruct(char* block, TypeRecord* t)
{
    if (!t->memberList) return;
    for (Symbol* m = t->memberList->first; m; m = m->next) {
        TypeRecord* mt = m->type;
        if (mt->form == FormArray && !IsStringType(mt) && mt->count > 0) {
            // An allocation failure is then reported at the member's declaration.
            if (mt->line > 0) CurrentLine = mt->line;
            NewArrayBlock(reinterpret_cast<Handle*>(block + m->address), mt->element, mt->rows, mt->cols);
        } else if (mt->form == FormStruct) {
            InitStruct(block + m->address, mt);
        }
    }
}

char* NewStruct(TypeRecord* t)
{
    char* block = static_cast<char*>(allocateZeroed(static_cast<size_t>(t->size)));
    InitStruct(block, t);
    return block;
}

void AllocateSlot(TypeRecord* t)
{
    switch (t->form) {
    case FormBasic:
    case FormVoid: {
        Slot* s = PushSlot();
        s->d = 0.0;  // clears all 8 bytes: int 0, float 0.0, zero char, false
        return;
    }
    case FormArray: {
        Handle* cell = NewCell();
        if (!IsStringType(t) && t->count > 0) {
            // A declared block that cannot be had is reported at its declaration.
            if (t->line > 0) CurrentLine = t->line;
            // The cell is filled before its slot is pushed, so the stack does not yet hold it if
            // the allocation fails.
            NewArrayBlock(cell, t->element, t->rows, t->cols);
        }
        PushSlot()->cell = cell;
        return;
    }
    case FormStruct:
        // A structure of size 0 gets a null block, which the release and copy routines skip.
        PushSlot()->block = t->size > 0 ? NewStruct(t) : nullptr;
        return;
    default:
        TheConsole.PrintLine("Error (alloc_local): unknown form");
        // A slot is pushed even here, so that the variables after this one keep their offsets.
        PushSlot()->d = 0.0;
        return;
    }
}

// Empties the cell but does not free it, since it may lie inside a structure. The handle is reset
// to 0, which makes a second release harmless.
void ReleaseArray(TypeRecord* t, Handle* cell)
{
    if (!cell || *cell == 0) return;
    if (IsStringType(t)) {
        RunFree(HandleTarget(*cell));
    } else {
        ArrayBlock* block = CellBlock(cell);
        TypeRecord* element = t->element;
        // The elements' own arrays are reachable only through this block, so they go first.
        if (element && element->form == FormStruct) {
            int32_t count = block->rows * block->cols;
            for (int32_t k = 0; k < count; ++k) {
                char* e = ArrayData(block) + static_cast<int64_t>(k) * element->size;
                ReleaseStruct(element, e);
            }
        }
        RunFree(block);
    }
    FreeHandle(*cell);
    *cell = 0;
}

// Releases what a structure owns, without freeing the storage it lies in
// (inline structures live inside their parent's block).
static void releaseMembers(TypeRecord* t, char* block)
{
    if (!t->memberList) return;
    for (Symbol* m = t->memberList->first; m; m = m->next) {
        TypeRecord* mt = m->type;
        if (mt->form == FormArray)
            ReleaseArray(mt, reinterpret_cast<Handle*>(block + m->address));
        else if (mt->form == FormStruct)
            releaseMembers(mt, block + m->address);
    }
    // Runs after the members are released, so the hook finds their array handles already 0.
    if (t->releaseHook) t->releaseHook(t, block);
}

void ReleaseStruct(TypeRecord* t, char* block)
{
    // Called for inline elements too: those only release what they own.
    if (block) releaseMembers(t, block);
}

// A slot's cell or structure block is a separate allocation, unlike those of members, so it is
// freed here as well. Clearing the pointer lets the slot be released again without effect.
void ReleaseSlotValue(TypeRecord* t, Slot* s)
{
    if (t->form == FormArray) {
        if (s->cell) {
            ReleaseArray(t, s->cell);
            RunFree(s->cell);
            s->cell = nullptr;
        }
    } else if (t->form == FormStruct) {
        if (s->block) {
            releaseMembers(t, s->block);
            RunFree(s->block);
            s->block = nullptr;
        }
    }
}

void ReleaseValue(Symbol* symbol, Slot* frame)
{
    // The slot holds the address of storage that belongs to another variable; releasing it would
    // destroy that variable's value.
    if (symbol->kind.form == ReferenceParameter) return;
    ReleaseSlotValue(symbol->type, frame + symbol->address);
}

// Element readers for copies between arrays of different element types.
static bool isFloatElement(const TypeRecord* e) { return e == TypeFloat; }
static bool isNumberElement(const TypeRecord* e) { return e && e->form == FormBasic; }

// The copy is complete before the old string is released, so text may point into the destination's
// own string. The extra zeroed byte terminates it.
static void copyString(Handle* destination, const char* text, size_t length)
{
    char* copy = static_cast<char*>(allocateZeroed(length + 1));
    memcpy(copy, text, length);
    ReleaseArray(TypeString, destination);
    *destination = NewHandle(copy);
}

// A string stored into an array of char, or a char array into a string:
// the characters travel, one per element.
static void copyStringIntoChars(Handle* destination, TypeRecord* destinationType, const char* text)
{
    size_t length = strlen(text);
    Handle fresh = 0;
    if (length > 0) {
        // The characters form a single column without a terminator: "abc" becomes a 3 x 1 block.
        // An empty string leaves handle 0.
        ArrayBlock* block = NewArrayBlock(&fresh, destinationType->element, static_cast<int32_t>(length), 1);
        for (size_t k = 0; k < length; ++k) ArrayData(block)[k * static_cast<size_t>(block->elementSize)] = text[k];
    }
    ReleaseArray(destinationType, destination);
    *destination = fresh;
}

static void copyCharsIntoString(Handle* destination, const Handle* source)
{
    ArrayBlock* block = CellBlock(source);
    // Elements are taken in storage order across rows and columns, so a 2 x 3 block gives six
    // characters and a terminator.
    int32_t count = block->rows * block->cols;
    char* copy = static_cast<char*>(allocateZeroed(static_cast<size_t>(count) + 1));
    for (int32_t k = 0; k < count; ++k) copy[k] = *(ArrayData(block) + static_cast<int64_t>(k) * block->elementSize);
    ReleaseArray(TypeString, destination);
    *destination = NewHandle(copy);
}

// Makes a deep copy that takes the source's dimensions, whatever the destination had. The new
// block is finished before the old one is released, so a source stored inside the destination
// stays readable while it is copied.
void CopyArray(Handle* destination, TypeRecord* destinationType, const Handle* source, TypeRecord* sourceType)
{
    if (destination == source) return;
    bool sourceIsString = IsStringType(sourceType);
    bool destinationIsString = IsStringType(destinationType);
    // An empty source empties the destination.
    if (*source == 0) {
        ReleaseArray(destinationType, destination);
        return;
    }
    if (destinationIsString) {
        if (sourceIsString) {
            const char* text = CellString(source);
            copyString(destination, text, strlen(text));
        } else {
            copyCharsIntoString(destination, source);
        }
        return;
    }
    if (sourceIsString) {
        copyStringIntoChars(destination, destinationType, CellString(source));
        return;
    }
    const ArrayBlock* from = CellBlock(source);
    TypeRecord* toElement = destinationType->element;
    TypeRecord* fromElement = sourceType->element;
    // A target without an element type of its own takes the source's.
    if (!toElement || toElement == TypeVoid) toElement = fromElement;
    if (!fromElement || fromElement == TypeVoid) fromElement = toElement;
    int32_t count = from->rows * from->cols;
    int64_t bytes = static_cast<int64_t>(count) * toElement->size + 16;
    ArrayBlock* to = static_cast<ArrayBlock*>(allocateZeroed(static_cast<size_t>(bytes)));
    to->blockBytes = static_cast<int32_t>(bytes);
    to->rows = from->rows;
    to->cols = from->cols;
    to->elementSize = toElement->size;
    const char* src = ArrayData(const_cast<ArrayBlock*>(from));
    char* dst = ArrayData(to);
    if (toElement->form == FormStruct && fromElement->form == FormStruct) {
        for (int32_t k = 0; k < count; ++k) {
            char* e = dst + static_cast<int64_t>(k) * toElement->size;
            // Gives the element its declared member arrays first; members without a counterpart in
            // the source then keep these initial values.
            InitStruct(e, toElement);
            CopyStruct(e, toElement, src + static_cast<int64_t>(k) * from->elementSize, fromElement);
        }
    } else if (isNumberElement(toElement) && isNumberElement(fromElement) &&
               isFloatElement(toElement) != isFloatElement(fromElement)) {
        if (isFloatElement(toElement)) {
            for (int32_t k = 0; k < count; ++k)
                reinterpret_cast<double*>(dst)[k] = reinterpret_cast<const int32_t*>(src)[k];
        } else {
            // The cast truncates toward zero: 2.9 becomes 2 and -2.9 becomes -2.
            for (int32_t k = 0; k < count; ++k)
                reinterpret_cast<int32_t*>(dst)[k] = static_cast<int32_t>(reinterpret_cast<const double*>(src)[k]);
        }
    } else if (toElement->size == from->elementSize && toElement->form == fromElement->form) {
        memcpy(dst, src, static_cast<size_t>(count) * static_cast<size_t>(from->elementSize));
    } else {
        // The new block has no owner yet, so it is freed before the error is raised; the
        // destination still holds its old value.
        RunFree(to);
        RuntimeErrorWithMessageExplained(FW_INCOMPATIBLE_TYPES, "Incompatible types: %s elements stored into %s elements",
                                         TypeDescription(fromElement).c_str(), TypeDescription(toElement).c_str());
    }
    ReleaseArray(destinationType, destination);
    *destination = NewHandle(to);
}

// Members are paired by position, not by name, and copying stops at the end of the shorter list.
// Arrays and nested structures are copied deeply, so the two sides share no blocks.
void CopyStruct(char* destination, TypeRecord* destinationType, const char* source, TypeRecord* sourceType)
{
    if (destination == source || !destination || !source) return;
    Symbol* d = destinationType->memberList ? destinationType->memberList->first : nullptr;
    Symbol* s = sourceType->memberList ? sourceType->memberList->first : nullptr;
    for (; d && s; d = d->next, s = s->next) {
        TypeRecord* dt = d->type;
        char* to = destination + d->address;
        const char* from = source + s->address;
        if (dt->form == FormArray && s->type->form == FormArray) {
            CopyArray(reinterpret_cast<Handle*>(to), dt, reinterpret_cast<const Handle*>(from), s->type);
        } else if (dt->form == FormStruct && s->type->form == FormStruct) {
            CopyStruct(to, dt, from, s->type);
        } else {
            // The smaller size keeps the copy inside both members: 4 bytes when one has 4 and the
            // other 8.
            int size = dt->size < s->type->size ? dt->size : s->type->size;
            memcpy(to, from, static_cast<size_t>(size));
        }
    }
}

// Pushes the four linkage slots of a new frame. FrameBase is left on the caller's frame, which the
// dynamic link records.
void MakeLinkage(int currentLevel, int newLevel)
{
    Slot* staticLink;
    if (newLevel == currentLevel + 1) {
        staticLink = FrameBase;
    } else if (newLevel == currentLevel) {
        staticLink = static_cast<Slot*>(FrameBase[FRAME_STATIC_LINK].p);
    } else {
        staticLink = FrameBase;
        // Follows static links to the frame that encloses the called routine. From level 3 to
        // level 1 this takes 3 hops, through the frames of levels 2 and 1 to that of level 0.
        for (int hops = currentLevel - newLevel + 1; hops > 0; --hops)
            staticLink = static_cast<Slot*>(staticLink[FRAME_STATIC_LINK].p);
    }
    Slot* s = StackTop + 4;
    // Checked before anything is written, as s is the last of the four slots.
    if (s >= StackLimit) RuntimeError(RUNTIME_STACK_OVERFLOW);
    Slot* frame = StackTop + 1;
    frame[FRAME_RESULT].d = 0.0;
    frame[FRAME_STATIC_LINK].p = staticLink;
    frame[FRAME_DYNAMIC_LINK].p = FrameBase;
    frame[FRAME_RETURN_ADDRESS].p = nullptr;
    for (int k = 0; k < 4; ++k) OwnedFlag(frame + k) = 0;
    StackTop = s;
}

void SetUpRunPhase(Symbol* main)
{
    ReleaseInstructions();
    ChooseExecutionPath();
    StackBase = static_cast<Slot*>(allocateZeroed(OPERAND_STACK_BYTES));
    StackLimit = StackBase + OPERAND_STACK_SLOTS;
    StackTop = StackBase;
    FrameBase = StackBase + 1;
    // The global frame has the same four linkage slots as a call's, so the first variable lands at
    // offset 4 from FrameBase. The predefined variables and then the globals must be pushed in the
    // order their addresses were assigned.
    for (int k = 0; k < 4; ++k) PushPointer(nullptr);
    for (Symbol* s = main->kind.predefined.first; s; s = s->next) AllocateSlot(s->type);
    for (Symbol* s = main->kind.globals.first; s; s = s->next) AllocateSlot(s->type);
}

void ReleaseGlobals(Symbol* main)
{
    // Uses the bottom frame directly, so it does not depend on where FrameBase stands when the run
    // ends.
    Slot* global = StackBase + 1;
    for (Symbol* s = main->kind.globals.first; s; s = s->next) ReleaseValue(s, global);
    for (Symbol* s = main->kind.predefined.first; s; s = s->next) ReleaseValue(s, global);
}

void TearDownRunPhase(Symbol* main)
{
    // Without a stack there is nothing to undo, so a repeated call does nothing.
    if (!StackBase) return;
    ReleaseInstructions();
    (void)main;
    RunFree(StackBase);
    StackBase = StackTop = FrameBase = StackLimit = nullptr;
}
