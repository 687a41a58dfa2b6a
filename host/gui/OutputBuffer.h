// The output window's lines: the finished lines and the current, possibly
// partly filled, line that the four host operations build. Plain C++, so the
// line logic is tested without a display. The store is bounded: past its
// limit the oldest lines are dropped and the first line says how many.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class OutputBuffer {
public:
    // Room for a long run's output while a window of it stays cheap to keep.
    static constexpr size_t DEFAULT_LINE_LIMIT = 100000;

    explicit OutputBuffer(size_t lineLimit = DEFAULT_LINE_LIMIT);

    // Adds text to the current line; the line stays current.
    void AppendToLine(const char* text);
    // The current line becomes text, one trailing newline dropped, and is finished.
    void AppendLine(const char* text);
    // Finishes the current line with what it holds.
    void EndLine();
    // The current line becomes text exactly as given and is finished.
    void FinishWith(const char* text);
    // Empties every line; the count of dropped lines starts again at 0.
    void Clear();

    // Finished lines that are shown, the drop notice included; at most the limit.
    size_t LineCount() const { return lines_.size() + (dropped_ > 0 ? 1 : 0); }
    // Finished line i (i < LineCount()); line 0 is the drop notice once lines were dropped.
    const std::string& Line(size_t i) const;
    const std::string& Current() const { return current_; }
    size_t Dropped() const { return dropped_; }
    size_t LineLimit() const { return limit_; }
    // Changes whenever a finished line changes or goes (Clear, a drop), so a
    // reader that caches per-line results knows when to start over.
    unsigned long Generation() const { return generation_; }
    // Lines finished since the last Clear, the dropped ones included: a
    // reader that saw n of them finds the newer ones at the end.
    size_t FinishedCount() const { return finished_; }

private:
    void finishCurrent();

    size_t limit_;
    std::deque<std::string> lines_;
    std::string current_;
    size_t dropped_ = 0;
    std::string notice_;
    unsigned long generation_ = 0;
    size_t finished_ = 0;
};
