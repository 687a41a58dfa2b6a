#include "host/terminal/TerminalHost.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// A process can end inside the library (a fatal numerical error calls exit);
// the pending line must still reach standard output then.
TerminalHost* liveHost = nullptr;
void flushAtExit()
{
    if (liveHost) liveHost->Flush();
}
}  // namespace

TerminalHost::TerminalHost() : inputIsTerminal_(isatty(STDIN_FILENO) != 0)
{
    liveHost = this;
    static bool registered = false;
    if (!registered) {
        registered = true;
        atexit(flushAtExit);
    }
}

TerminalHost::~TerminalHost()
{
    Flush();
    if (liveHost == this) liveHost = nullptr;
}

void TerminalHost::writeLine()
{
    current_.push_back('\n');
    write(current_.data(), current_.size());
    current_.clear();
}

// A transcript that cannot be written is lost: the run ends at once with the
// reason on standard error (a run-time error's status), rather than run on
// and report success.
void TerminalHost::write(const char* data, size_t size)
{
    if (size > 0 && fwrite(data, 1, size, stdout) != size) outputFailed();
}

void TerminalHost::flushOutput()
{
    if (fflush(stdout) != 0 || ferror(stdout)) outputFailed();
}

void TerminalHost::outputFailed()
{
    int reason = errno;
    if (liveHost == this) liveHost = nullptr;  // nothing more to flush at exit
    current_.clear();
    fprintf(stderr, "tolvane: cannot write to standard output: %s\n", strerror(reason));
    exit(OUTPUT_FAILED_STATUS);
}

void TerminalHost::AppendToLine(const char* text)
{
    current_.append(text);
}

void TerminalHost::AppendLine(const char* text)
{
    current_.assign(text);
    if (!current_.empty() && current_.back() == '\n') current_.pop_back();
    writeLine();
}

void TerminalHost::EndLine()
{
    writeLine();
}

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
    if (!current_.empty()) {
        write(current_.data(), current_.size());
        current_.clear();
    }
    flushOutput();
}
