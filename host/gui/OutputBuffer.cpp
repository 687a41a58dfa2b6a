/*
 * Appended text gathers in a current line, and each way of finishing that line goes through
 * finishCurrent, the one place that enforces the limit.
 */
#include "host/gui/OutputBuffer.h"

// At least 2: the notice takes one row, and the newest line needs another to survive the drop.
OutputBuffer::OutputBuffer(size_t lineLimit) : limit_(lineLimit < 2 ? 2 : lineLimit) {}

void OutputBuffer::AppendToLine(const char* text)
{
    current_.append(text);
}

void OutputBuffer::AppendLine(const char* text)
{
    current_.assign(text);
    if (!current_.empty() && current_.back() == '\n') current_.pop_back();
    finishCurrent();
}

void OutputBuffer::EndLine()
{
    finishCurrent();
}

void OutputBuffer::FinishWith(const char* text)
{
    current_.assign(text);
    finishCurrent();
}

void OutputBuffer::Clear()
{
    lines_.clear();
    current_.clear();
    dropped_ = 0;
    finished_ = 0;
    notice_.clear();
    ++generation_;
}

const std::string& OutputBuffer::Line(size_t i) const
{
    if (dropped_ == 0) return lines_[i];
    return i == 0 ? notice_ : lines_[i - 1];
}

void OutputBuffer::finishCurrent()
{
    lines_.push_back(std::move(current_));
    // A moved-from string holds an unspecified value, so it is emptied explicitly.
    current_.clear();
    ++finished_;
    // The notice takes a row of its own, so the shown lines never exceed the limit.
    if (lines_.size() + (dropped_ > 0 ? 1 : 0) > limit_) {
        // With limit 3, the fourth line drops two, leaving the notice and two lines; after that
        // each new line drops one.
        do {
            lines_.pop_front();
            ++dropped_;
        } while (lines_.size() + 1 > limit_);
        notice_ = "... " + std::to_string(dropped_) + " earlier lines dropped ...";
        ++generation_;
    }
}
