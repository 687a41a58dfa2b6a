// The run hook of File: open, close, and read, readln, write, writeln through
// the engines of the console built-ins; eof tells whether a read has met the
// end of the file.
//
// `unit` holds a handle of an open-stream record. A stream stays open until
// close or the end of the invocation (the handle's release closes it), so a
// second open, or a File value released with its stream open, loses nothing.
// A method on a File that is not open reports and changes nothing: its
// arguments are still read from the code, without transferring anything.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/Console.h"
#include "base/Diagnostics.h"
#include "base/RunControl.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/FormattedIO.h"
#include "frontend/Builtins.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/Methods.h"
#include "objects/RunHooks.h"

namespace {

struct FileStream {
    FILE* stream;  // null once closed
    Handle handle;
    bool ended;  // a read has met the end of the file
    std::string name;
    bool failed = false;  // a write failed: reported once, the stream stays as it is
};

// A write or close that lost data is the library's reported error, once per
// stream: the script goes on, and the run's status says that it saw one.
void reportLostOutput(FileStream* f)
{
    if (f->failed) return;
    f->failed = true;
    LibraryError("File Error: cannot write to <%s>: %s.\n", f->name.c_str(), strerror(errno));
}

// Closes the stream, reporting what it could not write.
void closeStream(FileStream* f)
{
    bool lost = ferror(f->stream) != 0;
    if (fclose(f->stream) != 0 || lost) reportLostOutput(f);
    f->stream = nullptr;
}

// The streams this invocation opened, by handle: `unit` is an int the
// script may overwrite, so only a handle found here counts as a stream.
std::unordered_map<Handle, FileStream*> streams;

void releaseStream(void* target)
{
    FileStream* f = static_cast<FileStream*>(target);
    if (f->stream) closeStream(f);
    streams.erase(f->handle);
    delete f;
}

FileStream* streamOf(const MethodCall& call)
{
    Handle h = static_cast<Handle>(LoadInt(call.block + MemberOffset(call.type, "unit")));
    auto found = h ? streams.find(h) : streams.end();
    return found == streams.end() ? nullptr : found->second;
}

// The name with every "{job}" replaced by the number of the job that opens
// it, so that each worker of a parallel simulation has files of its own.
std::string withJobNumber(const char* name)
{
    std::string path = name;
    std::string number = std::to_string(CurrentJob());
    for (size_t at = path.find("{job}"); at != std::string::npos; at = path.find("{job}", at + number.size()))
        path.replace(at, 5, number);
    return path;
}

// open(name, direction)
void open(const MethodCall& call)
{
    Symbol* name = LookUpIn(call.type->members, "name");
    Handle* nameCell = reinterpret_cast<Handle*>(call.block + name->address);
    StringArgument(nameCell);
    // A direction left out reads as 0 (an unknown type): the call's ")" is
    // where its arguments end, never a token to step over.
    char direction = 0;
    if (RunToken == TOKEN_COMMA) {
        NextToken();
        TypeRecord* t = EvaluateRelation();
        if (t == TypeChar) direction = StackTop->c;
        PopValue(t);
    }
    char* unit = call.block + MemberOffset(call.type, "unit");
    if (direction != 'r' && direction != 'w') {
        TheConsole.Print("Error: unknown file type.");
        StoreInt(unit, 0);
        return;
    }
    int type = direction == 'r' ? 0 : 1;
    StoreInt(call.block + MemberOffset(call.type, "type"), type);
    std::string path = withJobNumber(*nameCell ? CellString(nameCell) : "");
    const char* text = path.c_str();
    // A copy of the run that only follows the main one (an MPI rank other
    // than 0, outside a limit state) writes nothing.
    const char* opened = type == 1 && IsQuietReplica() && CurrentJob() == 0 ? "/dev/null" : text;
    FILE* stream = fopen(opened, type == 0 ? "r" : "w");
    // A directory opens for reading and then reads as nothing.
    struct stat info;
    if (stream && fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        fclose(stream);
        stream = nullptr;
    }
    if (!stream) {
        TheConsole.PrintLine(
            type == 0 ? "Error: cannot open read file: %s" : "Error: cannot open write file: %s", text);
        StoreInt(unit, 0);
        return;
    }
    FileStream* f = new FileStream{stream, 0, false, text};
    f->handle = NewHandle(f, releaseStream);
    streams[f->handle] = f;
    StoreInt(unit, static_cast<int32_t>(f->handle));
}

// The arguments of a transfer that cannot take place, read and dropped:
// variables for read and readln, items with widths and formats for write
// and writeln.
void skipTransfer(bool reading)
{
    do {
        NextToken();
        if (RunToken == TOKEN_RIGHT_PAREN) break;
        if (reading) {
            EvaluateVariable(ReadSymbol(), MODE_REFERENCE);
            Pop();
            continue;
        }
        PopValue(EvaluateRelation());
        for (int item = 0; item < 2 && RunToken == TOKEN_COLON; ++item) {
            NextToken();
            PopValue(EvaluateRelation());
        }
    } while (RunToken == TOKEN_COMMA);
    NextToken();
}

}  // namespace

TypeRecord* RunFileMethod(Symbol* member)
{
    MethodCall call = BeginMethod(member);
    if (call.number < FILE_OPEN || call.number > FILE_EOF) return InvalidMethod(call);
    StoreInt(call.storage, 0);
    if (call.number == FILE_OPEN) {
        open(call);
        return IntResult(call, 0);
    }
    FileStream* f = streamOf(call);
    FILE* stream = f ? f->stream : nullptr;
    if (call.number == FILE_EOF) {
        // A file that is not open has nothing to read, so a read loop over a
        // file that failed to open ends at once.
        SkipArgument();
        return IntResult(call, !stream || f->ended ? 1 : 0);
    }
    if (!stream) TheConsole.PrintLine("Error: file not open.");
    if (call.number == FILE_CLOSE) {
        SkipArgument();
        if (stream) closeStream(f);
        return IntResult(call, 0);
    }
    bool reading = call.number == FILE_READ || call.number == FILE_READLN;
    if (!stream) {
        skipTransfer(reading);
    } else {
        if (reading) {
            if (ReadValues(stream, call.number == FILE_READLN)) f->ended = true;
        } else {
            WriteValues(stream, call.number == FILE_WRITELN);
            if (ferror(stream)) reportLostOutput(f);
        }
        Pop();
    }
    PushPointer(call.storage);
    return TypeInt;
}
