// The output channel every subsystem writes through, and the input channel
// that serves the main source file and console input. Both forward to a Host;
// they outlive all invocations of the interpreter.
#pragma once

#include "base/Printf.h"

#include <cstdio>

class Host;

class Console {
public:
    Console() = default;
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // A piece that continues the current line.
    int Print(const char* format, ...) TOLVANE_PRINTF(2, 3);
    // A line of its own: replaces the current line and finishes it.
    int PrintLine(const char* format, ...) TOLVANE_PRINTF(2, 3);
    // Finishes the current line.
    int NewLine();
    // Lines that belong on the error stream rather than in the transcript
    // (text ends with its line end); the host shows them after the output so far.
    void WriteError(const char* text);
    void SetHost(Host* host) { host_ = host; }
    Host* GetHost() const { return host_; }

    // The log sink writes the same text, line by line, to a stream (standard
    // output unless a log name is set); no interpreter operation turns it on.
    void SetWindowSink(bool on) { windowSink_ = on; }
    void SetLogSink(bool on) { logSink_ = on; }
    void SetLogStream(FILE* stream) { logStream_ = stream; }

private:
    // Formats into the fixed buffer when the text fits, else into a heap
    // buffer: a piece of any length is passed on whole.
    const char* format(const char* format, va_list args);

    short windowSink_ = 1;
    short logSink_ = 0;
    char* logName_ = nullptr;
    FILE* logStream_ = stdout;
    char buffer_[128] = {};
    char* longText_ = nullptr;
    Host* host_ = nullptr;
};

class InputChannel {
public:
    InputChannel() = default;
    ~InputChannel();
    InputChannel(const InputChannel&) = delete;
    InputChannel& operator=(const InputChannel&) = delete;

    // Opens the named file for reading; null on failure, with errno saying
    // why (EISDIR for a directory, which is never a source).
    FILE* Open(const char* name);
    void Close();
    FILE* Stream() const { return stream_; }
    bool IsOpen() const { return fileOpen_ != 0; }
    // Name of the last file opened (empty before the first).
    const char* FileName() const { return fileName_ ? fileName_ : ""; }
    // With the window source on, the host reads one whole line into buffer;
    // then, if a file is open, one whitespace-delimited word of the file
    // replaces it. buffer has room for size characters with the terminator.
    void ReadWord(char* buffer, int size);
    void SetHost(Host* host) { host_ = host; }
    void SetWindowSource(bool on) { windowSource_ = on; }

private:
    short windowSource_ = 1;
    short fileOpen_ = 0;
    FILE* stream_ = nullptr;
    Host* host_ = nullptr;
    char* fileName_ = nullptr;
};

// The process's one output channel and one input channel.
extern Console TheConsole;
extern InputChannel TheInputChannel;
