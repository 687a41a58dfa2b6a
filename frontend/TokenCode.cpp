#include "frontend/TokenCode.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "base/Errors.h"
#include "frontend/Lexer.h"
#include "frontend/Tokens.h"

Word* CodeSegment = nullptr;
int EmitPoint = 0;
bool EmissionOn = false;

static std::vector<int32_t> pendingExtents;
static std::unordered_map<const Word*, std::vector<int32_t>> bodyExtents;

static void clearExtents()
{
    pendingExtents.clear();
    bodyExtents.clear();
}

void CreateCodeSegment()
{
    CodeSegment = static_cast<Word*>(calloc(CODE_SEGMENT_WORDS, sizeof(Word)));
    if (!CodeSegment) throw InterpreterError(ErrorKind::OutOfMemory, 0, CurrentLine, "out of memory");
    EmitPoint = 0;
    EmissionOn = false;
    clearExtents();
}

void ReleaseCodeSegment()
{
    free(CodeSegment);
    CodeSegment = nullptr;
    EmitPoint = 0;
    EmissionOn = false;
    clearExtents();
}

// The report of an overflow while compiling shows the lexer's line: no
// statement has run yet, so the run-time line would say nothing.
static void checkRoom()
{
    if (EmitPoint >= CODE_SEGMENT_WORDS - 1) {
        CurrentLine = LineNumber;
        RuntimeError(CODE_SEGMENT_OVERFLOW);
    }
}

void EmitWord(Word word)
{
    checkRoom();
    CodeSegment[EmitPoint++] = word;
}

void EmitToken() { EmitWord(CurrentToken); }

static void markWith(Word marker, Word value)
{
    checkRoom();
    Word token = CodeSegment[EmitPoint - 1];
    CodeSegment[EmitPoint - 1] = marker;
    CodeSegment[EmitPoint++] = value;
    CodeSegment[EmitPoint++] = token;  // the one check covers both: a marker may fill the last word
}

void MarkStatement() { markWith(STATEMENT_MARKER, LineNumber); }

int MarkAddress(Word link)
{
    markWith(ADDRESS_MARKER, link);
    return EmitPoint - 2;
}

Word PatchAddress(int position)
{
    Word old = CodeSegment[position];
    CodeSegment[position] = EmitPoint - position;
    return old;
}

void EmitRelative(int target)
{
    checkRoom();
    CodeSegment[EmitPoint] = target - EmitPoint;
    ++EmitPoint;
}

Word* FinishBody(int32_t* length)
{
    Word* block = static_cast<Word*>(ModelAllocate(sizeof(Word) * static_cast<unsigned long>(EmitPoint)));
    memcpy(block, CodeSegment, sizeof(Word) * static_cast<size_t>(EmitPoint));
    *length = EmitPoint;
    EmitPoint = 0;
    bodyExtents[block] = std::move(pendingExtents);
    pendingExtents.clear();
    return block;
}

void RecordExtent(int start)
{
    if (!EmissionOn || start < 0) return;
    pendingExtents.push_back(start);
    pendingExtents.push_back(EmitPoint - 1);
}

const std::vector<int32_t>* BodyExtents(const Word* code)
{
    auto found = bodyExtents.find(code);
    return found == bodyExtents.end() ? nullptr : &found->second;
}
