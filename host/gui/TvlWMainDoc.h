// The desktop host's document: the output lines, the source file name, the
// output font and colour, and the Run command. It is the Host the Console and
// the InputChannel write to and read from during a run. It shows no window of
// its own: views follow its Updated signal, and the frame gives it the prompt
// that asks the user for a line of input.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "base/Host.h"
#include "host/gui/OutputBuffer.h"

class TvlWMainDoc : public QObject, public Host {
    Q_OBJECT
public:
    // A path, as long as the system lets one be.
    static constexpr int SOURCE_NAME_LIMIT = 4095;

    // Asks the user for one line of input; an empty text when cancelled.
    // pending is the unfinished line, which the window does not draw: a
    // prompt written without a line end, shown beside the field.
    using InputPrompt = std::function<QString(const QString& pending)>;

    explicit TvlWMainDoc(QObject* parent = nullptr);
    ~TvlWMainDoc() override;

    void AppendToLine(const char* text) override;
    void AppendLine(const char* text) override;
    void EndLine() override;
    // Refreshes the views, prompts, copies at most HOST_INPUT_LIMIT bytes of
    // the answer (whole UTF-8 characters) into buffer and shows it as a line.
    void ReadLine(char* buffer) override;
    // The window has no error stream: the lines join the output, after the
    // unfinished line.
    void WriteError(const char* text) override;

    // Runs the interpreter on the source file (its default when the name is
    // empty), with this document as the Console's sink and the input source.
    // Returns the exit code, or -1 when a run is already going on.
    int Run();

    const OutputBuffer& Output() const { return output_; }
    const QString& SourceFileName() const { return sourceName_; }
    // False, with the name unchanged, when name is longer than SOURCE_NAME_LIMIT.
    bool SetSourceFileName(const QString& name);
    const QFont& OutputFont() const { return font_; }
    const QColor& TextColour() const { return colour_; }
    // Takes effect at the next repaint; the views are not refreshed.
    void SetOutputFont(const QFont& font, const QColor& colour);
    void SetInputPrompt(InputPrompt prompt) { prompt_ = std::move(prompt); }
    bool IsRunning() const { return running_; }

    // The monospaced 11-point font the window starts with.
    static QFont DefaultFont();

    void UpdateAllViews() { emit Updated(); }

signals:
    // The lines changed as a whole (a run began or ended, input is due).
    void Updated();

private:
    OutputBuffer output_;
    QString sourceName_;
    QFont font_;
    QColor colour_{Qt::black};
    InputPrompt prompt_;
    bool running_ = false;
};
