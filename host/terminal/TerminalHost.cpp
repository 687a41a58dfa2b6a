#include "host/terminal/TerminalHost.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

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
    fwrite(current_.data(), 1, current_.size(), stdout);
    current_.clear();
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
            fwrite(current_.data(), 1, current_.size(), stdout);
        }
        fflush(stdout);
    }
    std::string line;
    int c;
    while ((c = fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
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

void TerminalHost::flushLocked()
{
    clearProgress();
    if (!current_.empty()) {
        fwrite(current_.data(), 1, current_.size(), stdout);
        current_.clear();
    }
    fflush(stdout);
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
