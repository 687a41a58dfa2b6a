// The desktop host's document: the output lines, the source file name, the
// output font and colour, and the Run command. It is the Host the Console and
// the InputChannel write to and read from during a run. It shows no window of
// its own: views follow its signals, and the frame gives it the prompt that
// asks the user for a line of input.
//
// A run executes on a worker thread while the interface thread turns its event
// loop, so the window repaints, answers and can stop the run. The host
// operations arrive on the worker: the output and the progress are kept under
// one lock and shown by a timer at a bounded rate (a run that writes a million
// lines is not slowed by painting them); ReadLine hands the prompt to the
// interface thread and waits for the answer.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Host.h"
#include "host/gui/OutputBuffer.h"
#include "plot/PlotBook.h"

class TvlWMainDoc : public QObject, public Host {
    Q_OBJECT
public:
    // A path, as long as the system lets one be.
    static constexpr int SOURCE_NAME_LIMIT = 4095;
    // How often a run's new output and progress are shown: 20 times a second.
    static constexpr int REFRESH_INTERVAL_MS = 50;

    // Asks the user for one line of input; an empty text when cancelled.
    // pending is the unfinished line, which the window does not draw: a
    // prompt written without a line end, shown beside the field.
    using InputPrompt = std::function<QString(const QString& pending)>;

    explicit TvlWMainDoc(QObject* parent = nullptr);
    ~TvlWMainDoc() override;

    // The host operations; any thread.
    void AppendToLine(const char* text) override;
    void AppendLine(const char* text) override;
    void EndLine() override;
    // Refreshes the views, prompts (on the interface thread, the caller
    // waiting), copies at most HOST_INPUT_LIMIT bytes of the answer (whole
    // UTF-8 characters) into buffer and shows it as a line.
    void ReadLine(char* buffer) override;
    void Progress(const ProgressInfo& info) override;
    // The run's plot2D calls, gathered into plots; a view shows them once
    // PlotChanged tells it which changed.
    bool DrawsPlots() const override { return drawsPlots_; }
    bool Plot(const PlotCall& call) override;
    // Off until a view for plots is there: then the warning goes to standard output.
    void SetDrawsPlots(bool on) { drawsPlots_ = on; }
    // A copy of plot index as it is now; any thread.
    struct Plot PlotAt(int index) const;
    int PlotCount() const;
    // The window has no error stream: the lines join the output, after the
    // unfinished line.
    void WriteError(const char* text) override;

    // Runs the interpreter on the source file (its default when the name is
    // empty), with this document as the Console's sink and the input source,
    // on a worker thread. The event loop turns meanwhile; Run returns when
    // the run has ended, with the exit code, or -1 when a run is already
    // going on (one invocation at a time: the interpreter's state is the
    // process's).
    int Run();

    // Asks the run to stop, as Ctrl+C does in the terminal: a request during a
    // simulation ends the simulation with its estimate so far, any other the run.
    void Stop();
    // Stops the run whatever it does: the stop is asked for again at every
    // refresh until the run has ended (a simulation takes a request and goes
    // on to the next statement), and reads get an empty line.
    void StopForGood();

    // Read while no run is going on, or under OutputLock.
    const OutputBuffer& Output() const { return output_; }
    // Holds the worker off the output while a view reads it.
    std::unique_lock<std::mutex> OutputLock() const { return std::unique_lock<std::mutex>(mutex_); }
    const QString& SourceFileName() const { return sourceName_; }
    // False, with the name unchanged, when name is longer than SOURCE_NAME_LIMIT.
    bool SetSourceFileName(const QString& name);
    const QFont& OutputFont() const { return font_; }
    const QColor& TextColour() const { return colour_; }
    // Takes effect at the next repaint; the views are not refreshed.
    void SetOutputFont(const QFont& font, const QColor& colour);
    void SetInputPrompt(InputPrompt prompt) { prompt_ = std::move(prompt); }
    bool IsRunning() const { return running_; }
    // Milliseconds since the current (or last) run began.
    qint64 ElapsedMs() const { return clock_.isValid() ? clock_.elapsed() : 0; }

    // The monospaced 11-point font the window starts with.
    static QFont DefaultFont();

    void UpdateAllViews() { emit Updated(); }

signals:
    // The lines changed as a whole (a run began or ended, input is due).
    void Updated();
    // Lines were added during a run; at most once per refresh interval.
    void OutputGrew();
    // Once per refresh interval while a run goes on.
    void RunTick(qint64 elapsedMs);
    void ProgressChanged(const ProgressInfo& info);
    void RunStarted();
    void RunFinished(int exitCode);
    // Plot index began or grew since the last refresh; PlotsCleared at a run's start.
    void PlotChanged(int index);
    void PlotsCleared();

private:
    void refresh();
    void answerInput();
    void workerFinished();
    void abandonRun();
    QString ask(const QString& pending);

    OutputBuffer output_;
    QString sourceName_;
    QFont font_;
    QColor colour_{Qt::black};
    InputPrompt prompt_;
    bool running_ = false;

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    bool outputGrew_ = false;
    bool progressChanged_ = false;
    ProgressInfo progress_;
    bool inputDue_ = false;
    QString inputPending_;
    QByteArray inputAnswer_;
    bool abandoned_ = false;  // the window is going: every read gets an empty line
    PlotBook plots_;
    std::vector<int> changedPlots_;
    bool drawsPlots_ = false;
    bool stoppingForGood_ = false;  // on the interface thread

    std::thread worker_;
    std::atomic<bool> workerDone_{false};
    std::atomic<int> exitCode_{0};
    QTimer refreshTimer_;
    QElapsedTimer clock_;
    class QEventLoop* runLoop_ = nullptr;
};
