#include "host/gui/TvlWMainDoc.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "base/Console.h"
#include "base/RunControl.h"
#include "driver/Interpreter.h"

TvlWMainDoc::TvlWMainDoc(QObject* parent) : QObject(parent), font_(DefaultFont())
{
    refreshTimer_.setInterval(REFRESH_INTERVAL_MS);
    connect(&refreshTimer_, &QTimer::timeout, this, &TvlWMainDoc::refresh);
}

TvlWMainDoc::~TvlWMainDoc()
{
    // Destroyed inside Run's event loop (the window closed under it): the
    // worker must not outlive the document it writes to.
    if (worker_.joinable()) {
        abandonRun();
        worker_.join();
    }
    // The channels outlive the window; they must not keep a pointer to it.
    if (TheConsole.GetHost() == this) {
        TheConsole.SetHost(nullptr);
        TheInputChannel.SetHost(nullptr);
    }
}

QFont TvlWMainDoc::DefaultFont()
{
    // Courier where it is installed; otherwise the font matcher picks the
    // nearest fixed-pitch family.
    QFont font(QStringLiteral("Courier"), 11);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void TvlWMainDoc::AppendToLine(const char* text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    output_.AppendToLine(text);
}

void TvlWMainDoc::AppendLine(const char* text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    output_.AppendLine(text);
    outputGrew_ = true;
}

void TvlWMainDoc::EndLine()
{
    std::lock_guard<std::mutex> lock(mutex_);
    output_.EndLine();
    outputGrew_ = true;
}

void TvlWMainDoc::Progress(const ProgressInfo& info)
{
    std::lock_guard<std::mutex> lock(mutex_);
    progress_ = info;
    progressChanged_ = true;
}

bool TvlWMainDoc::Plot(const PlotCall& call)
{
    std::lock_guard<std::mutex> lock(mutex_);
    int index = plots_.Add(call);
    if (index < 0) return false;
    changedPlots_.push_back(index);
    return true;
}

struct Plot TvlWMainDoc::PlotAt(int index) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return plots_.Plots().at(static_cast<size_t>(index));
}

int TvlWMainDoc::PlotCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(plots_.Plots().size());
}

void TvlWMainDoc::WriteError(const char* text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    outputGrew_ = true;
    if (!output_.Current().empty()) output_.EndLine();
    for (const char* line = text; *line != '\0';) {
        const char* end = strchr(line, '\n');
        std::string piece = end ? std::string(line, end) : std::string(line);
        output_.AppendLine(piece.c_str());
        if (!end) break;
        line = end + 1;
    }
}

// Longest prefix of text that fits in limit bytes without splitting a UTF-8 character.
static size_t utf8Prefix(const QByteArray& text, size_t limit)
{
    size_t n = static_cast<size_t>(text.size());
    if (n <= limit) return n;
    n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[static_cast<qsizetype>(n)]) & 0xC0) == 0x80) --n;
    return n;
}

QString TvlWMainDoc::ask(const QString& pending)
{
    UpdateAllViews();
    return prompt_ ? prompt_(pending) : QString();
}

void TvlWMainDoc::ReadLine(char* buffer)
{
    QByteArray bytes;
    if (QThread::currentThread() == thread()) {
        QString pending;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending = QString::fromStdString(output_.Current());
        }
        bytes = ask(pending).toUtf8();
    } else {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!abandoned_) {
            inputPending_ = QString::fromStdString(output_.Current());
            inputDue_ = true;
            QMetaObject::invokeMethod(this, &TvlWMainDoc::answerInput, Qt::QueuedConnection);
            answered_.wait(lock, [this] { return !inputDue_; });
            bytes = inputAnswer_;
        }
    }
    // The field takes HOST_INPUT_LIMIT characters, but one character may need
    // several bytes: the caller's buffer is the bound that counts.
    size_t n = utf8Prefix(bytes, HOST_INPUT_LIMIT);
    memcpy(buffer, bytes.constData(), n);
    buffer[n] = '\0';
    std::lock_guard<std::mutex> lock(mutex_);
    output_.FinishWith(buffer);
    outputGrew_ = true;
}

// On the interface thread, for a worker waiting in ReadLine.
void TvlWMainDoc::answerInput()
{
    QString pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!inputDue_) return;
        pending = inputPending_;
    }
    QByteArray answer = ask(pending).toUtf8();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inputDue_) return;  // abandoned while the dialog was up
    inputAnswer_ = answer;
    inputDue_ = false;
    answered_.notify_all();
}

bool TvlWMainDoc::SetSourceFileName(const QString& name)
{
    if (name.size() > SOURCE_NAME_LIMIT) return false;
    sourceName_ = name;
    return true;
}

void TvlWMainDoc::SetOutputFont(const QFont& font, const QColor& colour)
{
    font_ = font;
    colour_ = colour;
}

void TvlWMainDoc::Stop()
{
    if (running_) RequestStop();
}

void TvlWMainDoc::StopForGood()
{
    if (!running_) return;
    stoppingForGood_ = true;
    abandonRun();
}

// The timer's tick during a run: what the worker did since the last one.
void TvlWMainDoc::refresh()
{
    if (stoppingForGood_ && running_) abandonRun();
    bool grew, progressed;
    ProgressInfo info;
    std::vector<int> changed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        grew = outputGrew_;
        progressed = progressChanged_;
        info = progress_;
        outputGrew_ = progressChanged_ = false;
        changed.swap(changedPlots_);
    }
    if (grew) emit OutputGrew();
    // Each changed plot once, in order.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (int index : changed) emit PlotChanged(index);
    if (progressed) emit ProgressChanged(info);
    emit RunTick(ElapsedMs());
}

void TvlWMainDoc::workerFinished()
{
    if (runLoop_) runLoop_->quit();
}

// The window goes while the run does not: stop it, and answer any read with
// an empty line, so the worker reaches its end.
void TvlWMainDoc::abandonRun()
{
    while (StopRequests() < 2) RequestStop();
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
    if (inputDue_) {
        inputAnswer_.clear();
        inputDue_ = false;
        answered_.notify_all();
    }
}

int TvlWMainDoc::Run()
{
    // A dialog opened during the run spins an event loop; the Run command must
    // not start a second invocation inside the first.
    if (running_) return -1;
    running_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        output_.Clear();
        outputGrew_ = progressChanged_ = inputDue_ = abandoned_ = false;
        plots_.Clear();
        changedPlots_.clear();
    }
    stoppingForGood_ = false;
    UpdateAllViews();
    emit PlotsCleared();
    TheConsole.SetHost(this);
    TheInputChannel.SetHost(this);
    ClearStopRequests();
    clock_.start();
    emit RunStarted();

    QByteArray name = QFile::encodeName(sourceName_);
    bool named = !sourceName_.isEmpty();
    workerDone_ = false;
    worker_ = std::thread([this, name, named]() mutable {
        char program[] = "tolvane-gui";
        char* argv[] = {program, name.data(), nullptr};
        exitCode_ = InterpreterMain(named ? 2 : 0, argv);
        workerDone_ = true;
        QMetaObject::invokeMethod(this, &TvlWMainDoc::workerFinished, Qt::QueuedConnection);
    });
    refreshTimer_.start();
    QEventLoop loop;
    runLoop_ = &loop;
    if (!workerDone_) loop.exec();
    // The loop also ends when the application quits under the run.
    if (!workerDone_) abandonRun();
    worker_.join();
    runLoop_ = nullptr;
    refreshTimer_.stop();
    refresh();
    running_ = false;
    int code = exitCode_;
    UpdateAllViews();
    emit RunFinished(code);
    return code;
}
