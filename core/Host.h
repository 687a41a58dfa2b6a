// The four operations that whatever drives the interpreter offers to it: the
// output sink and the input source behind the Console and the InputChannel.
// The terminal host and the desktop host implement it; the core knows no more
// of either.
#pragma once

// Longest line a host hands back from ReadLine, without the terminator.
constexpr int HOST_INPUT_LIMIT = 182;

class Host {
public:
    virtual ~Host() = default;
    // Adds text to the current line; the line stays current.
    virtual void AppendToLine(const char* text) = 0;
    // The current line becomes text (one trailing newline dropped) and is finished.
    virtual void AppendLine(const char* text) = 0;
    // Finishes the current line with what it holds.
    virtual void EndLine() = 0;
    // Reads one line from the user into buffer (room for HOST_INPUT_LIMIT + 1
    // characters), empty when cancelled or at the end of input, and shows it
    // as a finished line.
    virtual void ReadLine(char* buffer) = 0;
};
