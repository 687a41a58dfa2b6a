// The four operations that whatever drives the interpreter offers to it (and
// the optional ones, Progress and the plots): the output sink and the input
// source behind the Console and the InputChannel.
// The terminal host and the desktop host implement it; the core knows no more
// of either.
#pragma once

// What a long computation tells the host about itself while it runs.
struct ProgressInfo {
    long long done = 0;        // simulations made
    long long total = 0;       // the largest number asked for
    double cov = 0.0;          // the current c.o.v. of the estimate (NaN before there is one)
    double targetCov = 0.0;
    double rate = 0.0;         // simulations per second
    double secondsLeft = 0.0;  // estimated; NaN when unknown
    bool finished = false;     // the computation ended: clear what shows it
};

// One plot2D call: count points (xs[i], ys[i]) and the texts the call gave,
// null where it gave none. Valid for the length of the call only.
struct PlotCall {
    const double* xs = nullptr;
    const double* ys = nullptr;
    int count = 0;
    const char* title = nullptr;
    const char* xlabel = nullptr;
    const char* ylabel = nullptr;
};

// Longest line a host hands back from ReadLine, without the terminator.
constexpr int HOST_INPUT_LIMIT = 182;
// Most plots a host keeps for one run; calls for further plots are refused.
constexpr int HOST_PLOT_LIMIT = 100;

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
    // Optional: shows how a long computation is getting on. A host that has
    // nothing to show it on leaves it as it is.
    virtual void Progress(const ProgressInfo&) {}
    // Optional: a host that draws plot2D's lines says so; one that does not
    // leaves the interpreter to write its warning that there is no graphic
    // environment.
    virtual bool DrawsPlots() const { return false; }
    // Takes one call with at least one point; false when the run already has
    // HOST_PLOT_LIMIT plots and the call would start another.
    virtual bool Plot(const PlotCall&) { return false; }
    // Lines for the error stream (text ends with its line end). A host with
    // no stream of its own shows them with the output; by default they go to
    // standard error, after whatever standard output holds.
    virtual void WriteError(const char* text);
};
