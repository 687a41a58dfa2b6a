#include "host/terminal/TerminalHost.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Errors.h"

TerminalHost::TerminalHost() : inputIsTerminal_(isatty(STDIN_FILENO) != 0) {}

TerminalHost::~TerminalHost() { Flush(); }

void TerminalHost::writeLine()
{
    current_.push_back('\n');
    write(current_.data(), current_.size());
    current_.clear();
}

void TerminalHost::write(const char* data, size_t size)
{
    if (!outputFailed_ && size > 0 && fwrite(data, 1, size, stdout) != size) outputFailed();
}

void TerminalHost::flushOutput()
{
    if (!outputFailed_ && (fflush(stdout) != 0 || ferror(stdout))) outputFailed();
}

// A transcript that cannot be written is lost: the reason goes to standard
// error at once and the run ends as a run-time error, rather than run on and
// report success. Nothing more is written after that.
void TerminalHost::outputFailed()
{
    int reason = errno;
    outputFailed_ = true;
    current_.clear();
    fprintf(stderr, "tolvane: cannot write to standard output: %s\n", strerror(reason));
    throw InterpreterError(ErrorKind::Runtime, 0, CurrentLine, "cannot write to standard output");
}

void TerminalHost::AppendToLine(const char* text) { current_.append(text); }

void TerminalHost::AppendLine(const char* text)
{
    current_.assign(text);
    if (!current_.empty() && current_.back() == '\n') current_.pop_back();
    writeLine();
}

void TerminalHost::EndLine() { writeLine(); }

void TerminalHost::ReadLine(char* buffer)
{
    if (inputIsTerminal_) {
        // The unfinished line is the prompt; the terminal's echo shows the answer.
        write(current_.data(), current_.size());
    }
    flushOutput();
    std::string line;
    int c;
    while ((c = fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > HOST_INPUT_LIMIT) line.resize(HOST_INPUT_LIMIT);
    memcpy(buffer, line.c_str(), line.size() + 1);
    // As in the window, the answer becomes the current line and finishes it.
    current_ = line;
    if (inputIsTerminal_) {
        current_.clear();
    } else {
        writeLine();
    }
}

void TerminalHost::Flush()
{
    // Called between runs and from the destructor: a failure is noted and
    // reported, never thrown.
    try {
        if (!current_.empty()) {
            write(current_.data(), current_.size());
            current_.clear();
        }
        flushOutput();
    } catch (const InterpreterError&) {
    }
}

void TerminalHost::WriteError(const char* text)
{
    // A piped transcript and its error lines keep their order.
    Flush();
    fputs(text, stderr);
}
