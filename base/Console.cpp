/*
 * Formats console text once and hands it to up to two sinks, the host's window and a log stream,
 * and reads input from the host, from an opened file, or from both in turn. Without a host the
 * window side is skipped, while the log side still works. The text that format returns lives in
 * the Console's own storage, so it has to be used before the next Print or PrintLine.
 */
#include "base/Console.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/Host.h"

Console TheConsole;
InputChannel TheInputChannel;

Console::~Console()
{
    free(logName_);
    free(longText_);
}

const char* Console::format(const char* fmt, va_list args)
{
    // The first vsnprintf uses up args, so the second pass for a long text needs this copy.
    // buffer_ takes up to 127 characters; a text of 128 asks for 129 bytes on the heap and is
    // formatted again in full.
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(buffer_, sizeof buffer_, fmt, args);
    if (length < 0) {
        va_end(again);
        buffer_[0] = '\0';
        return buffer_;
    }
    if (static_cast<size_t>(length) < sizeof buffer_) {
        va_end(again);
        return buffer_;
    }
    char* text = static_cast<char*>(realloc(longText_, static_cast<size_t>(length) + 1));
    if (!text) {  // keep what fitted rather than lose the piece
        va_end(again);
        return buffer_;
    }
    longText_ = text;
    vsnprintf(longText_, static_cast<size_t>(length) + 1, fmt, again);
    va_end(again);
    return longText_;
}

int Console::Print(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const char* text = format(fmt, args);
    va_end(args);
    if (windowSink_ && host_) host_->AppendToLine(text);
    if (logSink_) fputs(text, logStream_);
    return 0;
}

void Console::WriteError(const char* text)
{
    if (host_) {
        host_->WriteError(text);
        return;
    }
    // Buffered output has to leave first, or the error could appear ahead of text printed before
    // it.
    fflush(stdout);
    fputs(text, stderr);
}

int Console::PrintLine(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const char* text = format(fmt, args);
    va_end(args);
    if (windowSink_ && host_) host_->AppendLine(text);
    if (logSink_) {
        fputs(text, logStream_);
        fputc('\n', logStream_);
    }
    return 0;
}

int Console::NewLine()
{
    if (windowSink_ && host_) host_->EndLine();
    if (logSink_) fputc('\n', logStream_);
    return 0;
}

InputChannel::~InputChannel()
{
    if (stream_) fclose(stream_);
    free(fileName_);
}

FILE* InputChannel::Open(const char* name)
{
    // Binary mode: line ends are normalised by the reader, the same on every platform.
    FILE* stream = fopen(name, "rb");
    // A directory opens for reading on some systems and then reads as
    // nothing: it is no source.
    struct stat info;
    if (stream && fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        fclose(stream);
        stream = nullptr;
        // Set after fclose, which may change errno itself.
        errno = EISDIR;
    }
    stream_ = stream;
    if (!stream) return nullptr;
    size_t length = strlen(name);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, name, length + 1);
    // The old name is freed only after the copy is made, so name may be what FileName() returned.
    free(fileName_);
    fileName_ = copy;
    fileOpen_ = 1;
    return stream;
}

void InputChannel::Close()
{
    if (stream_) fclose(stream_);
    stream_ = nullptr;
    fileOpen_ = 0;
}

void InputChannel::ReadWord(char* buffer, int size)
{
    if (size <= 0) return;
    buffer[0] = '\0';
    if (windowSource_ && host_) {
        char line[HOST_INPUT_LIMIT + 1] = {};
        host_->ReadLine(line);
        line[HOST_INPUT_LIMIT] = '\0';
        snprintf(buffer, static_cast<size_t>(size), "%s", line);
    }
    if (fileOpen_ && stream_) {
        // One whitespace-delimited word, bounded by the buffer.
        int c = fgetc(stream_);
        while (c != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'))
            c = fgetc(stream_);
        int n = 0;
        while (c != EOF && !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')) {
            // A word that is too long is cut but still read to its end: with size 4, abcdef gives
            // abc and the next call starts after the f.
            if (n < size - 1) buffer[n++] = static_cast<char>(c);
            c = fgetc(stream_);
        }
        if (c != EOF) ungetc(c, stream_);
        // At the end of the file with no word found, the buffer keeps the host's line.
        if (n > 0 || c != EOF) buffer[n] = '\0';
    }
}

void Host::WriteError(const char* text)
{
    fflush(stdout);
    fputs(text, stderr);
}
