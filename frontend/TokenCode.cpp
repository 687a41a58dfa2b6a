/*
 * Assembles one body at a time as token code in a fixed segment, then copies it out. Words are
 * appended at the emit point, and the mark functions slip a marker and a value in before the last
 * token. FinishBody hands over the words together with their extents and starts the next body at
 * 0; CreateCodeSegment has to run first.
 */
#include "frontend/TokenCode.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Errors.h"
#include "frontend/Lexer.h"
#include "frontend/Tokens.h"

void CreateCodeSegment()
{
    CodeSegmentState& code = Code();
    code.segment.reset(new (std::nothrow) Word[CODE_SEGMENT_WORDS]());
    if (!code.segment) throw InterpreterError(ErrorKind::OutOfMemory, 0, CurrentLine, "out of memory");
    code.emitPoint = 0;
    code.emissionOn = false;
    code.pendingExtents.clear();
    code.bodyExtents.clear();
}

// The report of an overflow while compiling shows the lexer's line: no
// statement has run yet, so the run-time line would say nothing.
static void checkRoom()
{
    if (Code().emitPoint >= CODE_SEGMENT_WORDS - 1) {
        CurrentLine = Lex().lineNumber;
        RuntimeError(CODE_SEGMENT_OVERFLOW);
    }
}

void EmitWord(Word word)
{
    checkRoom();
    Code().segment[Code().emitPoint++] = word;
}

void EmitToken()
{
    EmitWord(Lex().token);
}

// Needs a word already emitted, since it reads the one before the emit point.
static void markWith(Word marker, Word value)
{
    checkRoom();
    Word token = Code().segment[Code().emitPoint - 1];
    Code().segment[Code().emitPoint - 1] = marker;
    Code().segment[Code().emitPoint++] = value;
    Code().segment[Code().emitPoint++] = token;  // the one check covers both: a marker may fill the last word
}

void MarkStatement()
{
    markWith(STATEMENT_MARKER, Lex().lineNumber);
}

int MarkAddress(Word link)
{
    markWith(ADDRESS_MARKER, link);
    // With the token at 5, the marker goes to 5, the link to 6 and the token to 7; the emit point
    // is then 8 and 6 is returned.
    return Code().emitPoint - 2;
}

Word PatchAddress(int position)
{
    Word old = Code().segment[position];
    // For position 6 and emit point 20 this stores 14.
    Code().segment[position] = Code().emitPoint - position;
    return old;
}

void EmitRelative(int target)
{
    checkRoom();
    Code().segment[Code().emitPoint] = target - Code().emitPoint;
    ++Code().emitPoint;
}

Word* FinishBody(int32_t* length)
{
    Word* block =
        static_cast<Word*>(ModelAllocate(sizeof(Word) * static_cast<unsigned long>(Code().emitPoint)));
    memcpy(block, Code().segment.get(), sizeof(Word) * static_cast<size_t>(Code().emitPoint));
    *length = Code().emitPoint;
    Code().emitPoint = 0;
    Code().bodyExtents[block] = std::move(Code().pendingExtents);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    Code().pendingExtents.clear();
    return block;
}

void RecordExtent(int start)
{
    if (!Code().emissionOn || start < 0) return;
    Code().pendingExtents.push_back(start);
    Code().pendingExtents.push_back(Code().emitPoint - 1);
}

// A body finished without extents gives an empty vector, not null.
const std::vector<int32_t>* BodyExtents(const Word* code)
{
    const auto& extents = Code().bodyExtents;
    auto found = extents.find(code);
    return found == extents.end() ? nullptr : &found->second;
}
