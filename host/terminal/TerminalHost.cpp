#include "host/terminal/TerminalHost.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/Errors.h"
#include "driver/LongSimulations.h"

TerminalHost::TerminalHost()
    : inputIsTerminal_(isatty(STDIN_FILENO) != 0), progressIsTerminal_(isatty(STDERR_FILENO) != 0)
{
}

TerminalHost::~TerminalHost() { Flush(); }

void TerminalHost::writeLine()
{
    clearProgress();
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

void TerminalHost::AppendToLine(const char* text)
{
    std::lock_guard<std::timed_mutex> hold(lock_);
    current_.append(text);
}

void TerminalHost::AppendLine(const char* text)
{
    std::lock_guard<std::timed_mutex> hold(lock_);
    current_.assign(text);
    if (!current_.empty() && current_.back() == '\n') current_.pop_back();
    writeLine();
}

void TerminalHost::EndLine()
{
    std::lock_guard<std::timed_mutex> hold(lock_);
    writeLine();
}

void TerminalHost::ReadLine(char* buffer)
{
    {
        std::lock_guard<std::timed_mutex> hold(lock_);
        if (inputIsTerminal_) {
            // The unfinished line is the prompt; the terminal's echo shows the answer.
            clearProgress();
            write(current_.data(), current_.size());
        }
        flushOutput();
    }
    std::string line;
    int c;
    // Only the first HOST_INPUT_LIMIT characters count; the rest of the line
    // is skipped, up to a NUL (no typed line holds one, /dev/zero nothing
    // else) or a bound, so that no input is read without end.
    size_t seen = 0;
    while ((c = fgetc(stdin)) != EOF && c != '\n' && c != '\0' && ++seen < (size_t{1} << 24))
        if (line.size() <= HOST_INPUT_LIMIT) line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > HOST_INPUT_LIMIT) line.resize(HOST_INPUT_LIMIT);
    memcpy(buffer, line.c_str(), line.size() + 1);
    std::lock_guard<std::timed_mutex> hold(lock_);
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
    std::lock_guard<std::timed_mutex> hold(lock_);
    flushLocked();
}

void TerminalHost::FlushFromAnyThread()
{
    if (lock_.try_lock_for(std::chrono::seconds(1))) {
        flushLocked();
        lock_.unlock();
    }
}

// Called between runs, from the destructor and from a signal's ending: a
// failure is noted and reported, never thrown.
void TerminalHost::flushLocked()
{
    try {
        clearProgress();
        if (!current_.empty()) {
            write(current_.data(), current_.size());
            current_.clear();
        }
        flushOutput();
    } catch (const InterpreterError&) {
    }
}

// The progress line shares the terminal with standard output: it is cleared
// before anything else is written, and drawn again at the next report.
void TerminalHost::clearProgress()
{
    if (!progressShown_) return;
    progressShown_ = false;
    fputs("\r\x1b[K", stderr);
    fflush(stderr);
}

void TerminalHost::Progress(const ProgressInfo& info)
{
    if (!progressIsTerminal_) return;
    std::lock_guard<std::timed_mutex> hold(lock_);
    if (info.finished) {
        clearProgress();
        return;
    }
    winsize size{};
    int width = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    // What is pending on standard output goes first, so the line stays below it.
    fflush(stdout);
    std::string text = ProgressText(info, width);
    fprintf(stderr, "\r%s\x1b[K", text.c_str());
    fflush(stderr);
    progressShown_ = true;
}

void TerminalHost::WriteError(const char* text)
{
    // A piped transcript and its error lines keep their order.
    Flush();
    fputs(text, stderr);
}
