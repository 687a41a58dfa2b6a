// The terminal host: the four host operations on standard input and output,
// with the window's line semantics, so that a transcript shows what the
// window would show; and the progress of a long simulation as one line on
// standard error when that is a terminal.
#pragma once

#include <mutex>
#include <string>

#include "base/Host.h"
#include "plot/PlotBook.h"

class TerminalHost : public Host {
public:
    TerminalHost();
    ~TerminalHost() override;
    void AppendToLine(const char* text) override;
    void AppendLine(const char* text) override;
    void EndLine() override;
    void ReadLine(char* buffer) override;
    // With plots collected (--plots), plot2D's calls are kept for the files
    // that WritePlots makes; without, the interpreter writes its warning.
    void CollectPlots() { collectPlots_ = true; }
    bool DrawsPlots() const override { return collectPlots_; }
    bool Plot(const PlotCall& call) override { return plots_.Add(call) >= 0; }
    const PlotBook& Plots() const { return plots_; }
    void WriteError(const char* text) override;
    void Progress(const ProgressInfo& info) override;
    // Writes an unfinished current line without a line end, so nothing is lost.
    void Flush();
    // The same from another thread while the run is being ended by a signal;
    // gives up after a second rather than wait on a writer that is stuck.
    void FlushFromAnyThread();
    // Standard output could not be written (a full device, a closed stream):
    // the reason is on standard error, and the run has ended with a run-time error.
    bool OutputFailed() const { return outputFailed_; }

    // The status of a run whose standard output could not be written.
    static constexpr int OUTPUT_FAILED_STATUS = 2;

private:
    void writeLine();
    void flushLocked();
    void clearProgress();
    void write(const char* data, size_t size);
    void flushOutput();
    [[noreturn]] void outputFailed();

    // The run thread writes the line, a signal-watching thread may flush it.
    std::timed_mutex lock_;
    std::string current_;
    bool inputIsTerminal_;
    bool collectPlots_ = false;
    PlotBook plots_;
    bool progressIsTerminal_;
    bool progressShown_ = false;
    bool outputFailed_ = false;
};
