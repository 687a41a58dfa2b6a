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
    // Writes an unfinished current line without a line end, so nothing is lost.
    void Flush();

private:
    void writeLine();

    std::string current_;
    bool inputIsTerminal_;
    bool collectPlots_ = false;
    PlotBook plots_;
};
