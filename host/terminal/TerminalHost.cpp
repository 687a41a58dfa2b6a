#include "host/terminal/TerminalHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

TerminalHost::TerminalHost() : inputIsTerminal_(isatty(STDIN_FILENO) != 0) {}

TerminalHost::~TerminalHost() { Flush(); }

void TerminalHost::writeLine()
{
    current_.push_back('\n');
    fwrite(current_.data(), 1, current_.size(), stdout);
    current_.clear();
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
        fwrite(current_.data(), 1, current_.size(), stdout);
    }
    fflush(stdout);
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
        fwrite(current_.data(), 1, current_.size(), stdout);
        current_.clear();
    }
    fflush(stdout);
}

void TerminalHost::WriteError(const char* text)
{
    // A piped transcript and its error lines keep their order.
    Flush();
    fputs(text, stderr);
}
