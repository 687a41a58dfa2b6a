// The terminal host: the four host operations on standard input and output,
// with the window's line semantics, so that a transcript shows what the
// window would show.
#pragma once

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
    // Writes an unfinished current line without a line end, so nothing is lost.
    void Flush();
    // Standard output could not be written (a full device, a closed stream):
    // the reason is on standard error, and the run has ended with a run-time error.
    bool OutputFailed() const { return outputFailed_; }

    // The status of a run whose standard output could not be written.
    static constexpr int OUTPUT_FAILED_STATUS = 2;

private:
    void writeLine();
    void write(const char* data, size_t size);
    void flushOutput();
    [[noreturn]] void outputFailed();

    std::string current_;
    bool inputIsTerminal_;
    bool collectPlots_ = false;
    PlotBook plots_;
    bool outputFailed_ = false;
};
