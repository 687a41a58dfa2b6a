/*
 * Ties the script editor, the document that runs scripts and the output view into one window. The
 * editor holds the text, but a run works from the source file named in the document, so opening
 * and saving pass the editor's file name on, and Run saves changes first. During a run the
 * document's signals drive the status line, the progress bar and the Run and Stop actions, from
 * runStarted through runTick to runFinished. New, Open, the recent files and closing an idle
 * window ask confirmDiscard before the editor's text can be lost.
 */
#include "host/gui/MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "base/RunControl.h"
#include "host/gui/Dialogs.h"
#ifdef TOLVANE_HAVE_CHARTS
#include "host/gui/PlotsPane.h"
#endif
#include "host/gui/ScriptEditor.h"
#include "host/gui/SyntaxErrorPlace.h"
#include "host/gui/TvlWMainDoc.h"
#include "host/gui/TvlWMainView.h"

// Members are initialised in the order the header declares them, so document_ has to stay declared
// above view_, which takes it.
MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent),
      document_(new TvlWMainDoc(this)),
      view_(new TvlWMainView(document_, this)),
      editor_(new ScriptEditor(this)),
      outputSide_(new QSplitter(Qt::Vertical, this))
{
    // The script on the left, what its runs show on the right.
    auto* panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(editor_);
    outputSide_->addWidget(view_);
    panes->addWidget(outputSide_);
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 1);
    setCentralWidget(panes);
    createPlotsPane();
    // The menus come before both bars: createFileBar places openAction and createToolBar places
    // runAction, and both are created here.
    createMenus();
    createFileBar();
    createToolBar();
    createStatusLine();
    document_->SetInputPrompt([this](const QString& pending) { return InputDataDialog::Ask(pending, this); });
    connect(document_, &TvlWMainDoc::RunStarted, this, &MainFrame::runStarted);
    connect(document_, &TvlWMainDoc::RunTick, this, &MainFrame::runTick);
    connect(document_, &TvlWMainDoc::RunFinished, this, &MainFrame::runFinished);
    connect(document_, &TvlWMainDoc::ProgressChanged, this, &MainFrame::showProgress);
    setWindowTitle(QStringLiteral("Tolvane"));
    resize(1100, 700);
}

void MainFrame::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    newAction = file->addAction(QStringLiteral("&New..."), this, &MainFrame::OnFileNew);
    newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    exitAction = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    // Run sits on the menu bar itself, without a drop-down, so one click starts it.
    runAction = menuBar()->addAction(QStringLiteral("&Run"), this, &MainFrame::OnRun);

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    fontAction = options->addAction(QStringLiteral("&Font..."), this, &MainFrame::OnOptionsFont);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    aboutAction = help->addAction(QStringLiteral("&About TvlWMain..."), this, &MainFrame::OnAppAbout);

    // Not in a menu, but reached from the keyboard anywhere in the window.
    openAction = new QAction(QStringLiteral("Open"), this);
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openAction, &QAction::triggered, this, &MainFrame::OnFileOpen);
    // A shortcut works only while its action belongs to a widget; adding it to the window provides
    // that.
    addAction(openAction);
}

// Below the output, shown once a run has drawn a plot.
void MainFrame::createPlotsPane()
{
#ifdef TOLVANE_HAVE_CHARTS
    plots_ = new PlotsPane(this);
    outputSide_->addWidget(plots_);
    // Index 0 is the output view, which the constructor has already added, and 1 is the plots
    // pane, which gets the larger share of the height.
    outputSide_->setStretchFactor(0, 1);
    outputSide_->setStretchFactor(1, 2);
    plots_->hide();
    document_->SetDrawsPlots(true);
    connect(document_, &TvlWMainDoc::PlotsCleared, this, [this] {
        plots_->Clear();
        plots_->hide();
    });
    connect(document_, &TvlWMainDoc::PlotChanged, this, [this](int index) {
        plots_->ShowPlot(index, document_->PlotAt(index));
        plots_->show();
    });
#endif
}

void MainFrame::createFileBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("File"));
    bar->setObjectName(QStringLiteral("fileBar"));
    bar->setMovable(false);
    openAction->setToolTip(QStringLiteral("Open a script (Ctrl+O)"));
    bar->addAction(openAction);
    saveAction = bar->addAction(QStringLiteral("Save"), this, &MainFrame::OnFileSave);
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAction->setToolTip(QStringLiteral("Save the script (Ctrl+S)"));
    saveAsAction = bar->addAction(QStringLiteral("Save As..."), this, &MainFrame::OnFileSaveAs);
    saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    recentMenu = new QMenu(QStringLiteral("Recent"), this);
    auto* recent = new QToolButton(bar);
    recent->setText(QStringLiteral("Recent"));
    recent->setMenu(recentMenu);
    recent->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(recent);
    // The list is read from the settings at each opening, so nothing has to update the menu when a
    // file is remembered.
    connect(recentMenu, &QMenu::aboutToShow, this, &MainFrame::fillRecentMenu);
}

void MainFrame::createToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Run"));
    bar->setObjectName(QStringLiteral("runBar"));
    bar->setMovable(false);
    bar->addAction(runAction);
    runAction->setShortcut(QKeySequence(Qt::Key_F5));
    runAction->setToolTip(QStringLiteral("Run the script (F5)"));
    stopAction = bar->addAction(QStringLiteral("Stop"), this, &MainFrame::OnStop);
    stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    stopAction->setShortcutContext(Qt::WindowShortcut);
    stopAction->setToolTip(QStringLiteral("Stop the simulation; press again to end the run (Esc)"));
    // runStarted enables Stop and runFinished disables it again. While it is disabled it does not
    // claim Esc, which then reaches the other widgets.
    stopAction->setEnabled(false);
}

void MainFrame::createStatusLine()
{
    status_ = new QLabel(QStringLiteral("ready"), this);
    progress_ = new QProgressBar(this);
    progress_->setMaximumWidth(220);
    progress_->setTextVisible(true);
    progress_->hide();
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);
}

static QString elapsedText(qint64 ms)
{
    qint64 seconds = ms / 1000;
    // Seconds are rounded down and padded to two digits, and minutes do not roll over into hours:
    // 125900 ms gives 2:05, one hour gives 60:00.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void MainFrame::runStarted()
{
    runAction->setEnabled(false);
    stopAction->setEnabled(true);
    // Cleared for each run, so that a Stop from the run before cannot label this one's ending.
    stopped_ = false;
    progress_->hide();
    runTick(0);
}

void MainFrame::runTick(qint64 elapsedMs)
{
    QString text = QStringLiteral("running %1").arg(elapsedText(elapsedMs));
    if (StopRequests() >= 1) text += QStringLiteral(" - stopping; Stop again ends the run");
    status_->setText(text);
}

// Exit codes 0 to 3 index the endings and other codes are shown as numbers. A run ended by Stop
// has the same code as a run-time error, 2, so stopped_ tells them apart. If Stop only cut a
// simulation short and the script then ran to its end, the code is 0 and the text says "finished".
void MainFrame::runFinished(int exitCode)
{
    runAction->setEnabled(true);
    stopAction->setEnabled(false);
    progress_->hide();
    static const char* const endings[] = {"finished", "syntax error", "run-time error", "file not found"};
    QString ending = exitCode == 2 && stopped_       ? QStringLiteral("stopped")
                     : exitCode >= 0 && exitCode < 4 ? QString::fromLatin1(endings[exitCode])
                                                     : QStringLiteral("ended with status %1").arg(exitCode);
    status_->setText(QStringLiteral("%1 after %2").arg(ending, elapsedText(document_->ElapsedMs())));
    // This is the close that closeEvent put off. It passes through closeEvent again, so the
    // document must no longer report a running script when it emits RunFinished.
    if (closeAfterRun_) close();
}

void MainFrame::showProgress(const ProgressInfo& info)
{
    // A total of zero or less has no fraction to show and would spoil the division below.
    if (info.finished || info.total <= 0) {
        progress_->hide();
        return;
    }
    // The bar counts in thousandths: a simulation count may pass an int.
    progress_->setRange(0, 1000);
    // Working in double keeps the product from overflowing an integer; 3 of 8 gives 375.
    progress_->setValue(
        static_cast<int>(1000.0 * static_cast<double>(info.done) / static_cast<double>(info.total)));
    QString text = QStringLiteral("%1 of %2").arg(info.done).arg(info.total);
    // The c.o.v. is left out until it is a finite, positive number; 0.04567 shows as 0.0457.
    if (std::isfinite(info.cov) && info.cov > 0)
        text += QStringLiteral(", c.o.v. %1").arg(info.cov, 0, 'g', 3);
    // The bar replaces %p, %v and %m in its format; this text has none of them, so it appears as
    // it is.
    progress_->setFormat(text);
    progress_->show();
}

// A run that is going on is stopped first; the window closes when it has ended.
void MainFrame::closeEvent(QCloseEvent* event)
{
    if (!document_->IsRunning()) {
        if (confirmDiscard())
            event->accept();
        else
            event->ignore();
        return;
    }
    // The event can arrive while OnRun is still inside document_->Run(), so the window has to
    // outlive this call. Ignoring the event keeps it open, and runFinished closes it later.
    // Setting stopped_ makes the ending read "stopped".
    closeAfterRun_ = true;
    stopped_ = true;
    document_->StopForGood();
    event->ignore();
}

void MainFrame::warn(const QString& text)
{
    QMessageBox::warning(this, QStringLiteral("Tolvane"), text);
}

// Unsaved changes are saved, dropped or kept (false: the command does not go on).
bool MainFrame::confirmDiscard()
{
    if (!editor_->IsModified()) return true;
    QMessageBox::StandardButton answer = QMessageBox::question(
        this, QStringLiteral("Tolvane"), QStringLiteral("The script has unsaved changes. Save them?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // A cancelled Save As or a failed write returns false as well, so the text is not lost when it
    // could not be saved.
    if (answer == QMessageBox::Save) return OnFileSave();
    return answer == QMessageBox::Discard;
}

// The file becomes the editor's script and the source file of the runs.
bool MainFrame::loadIntoEditor(const QString& path)
{
    // The length is checked before the load, so a refused name leaves the editor's text alone. The
    // document takes the name only after the load has worked, so after a failure it still names
    // its previous source.
    if (!nameFits(path) || !succeeded(editor_->Load(path))) return false;
    document_->SetSourceFileName(path);
    return true;
}

// A name the document cannot take is refused with a warning.
bool MainFrame::nameFits(const QString& path)
{
    if (path.size() <= TvlWMainDoc::SOURCE_NAME_LIMIT) return true;
    warn(QStringLiteral("The file name is longer than %1 characters; the source file is not changed.")
             .arg(TvlWMainDoc::SOURCE_NAME_LIMIT));
    return false;
}

// An operation's error text, shown when there is one.
bool MainFrame::succeeded(const QString& error)
{
    if (error.isEmpty()) return true;
    warn(error);
    return false;
}

void MainFrame::OnFileNew()
{
    if (!confirmDiscard()) return;
    NewFileNameDialog dialog(this);
    dialog.exec();
    // The field cannot hold more than the document takes, so the name always fits.
    document_->SetSourceFileName(dialog.Name());
    // Cancel and an empty field both arrive here as an empty name: the document has then been
    // given that empty name, and the editor is cleared to match.
    if (dialog.Name().isEmpty()) {
        editor_->Clear();
    } else if (loadIntoEditor(dialog.Name())) {
        rememberFile(dialog.Name());
    }
}

void MainFrame::OnFileOpen()
{
    if (!confirmDiscard()) return;
    QFileDialog dialog(this, QStringLiteral("Open"), QString(),
                       QStringLiteral("Tolvane scripts (*.tvl);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString name = dialog.selectedFiles().constFirst();
    if (loadIntoEditor(name)) rememberFile(name);
}

// The result matters to confirmDiscard and OnRun, which go on only when it is true. A script
// without a file name goes through Save As.
bool MainFrame::OnFileSave()
{
    if (editor_->FileName().isEmpty()) return OnFileSaveAs();
    return succeeded(editor_->Save());
}

bool MainFrame::OnFileSaveAs()
{
    QFileDialog dialog(this, QStringLiteral("Save As"), editor_->FileName(),
                       QStringLiteral("Tolvane scripts (*.tvl);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one, so "beam" is saved as "beam.tvl"; nameFits
    // below measures the completed name.
    dialog.setDefaultSuffix(QStringLiteral("tvl"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    QString name = dialog.selectedFiles().constFirst();
    // The write comes first: when it fails, the document's source and the recent list stay as they
    // were.
    if (!nameFits(name) || !succeeded(editor_->Save(name))) return false;
    document_->SetSourceFileName(name);
    rememberFile(name);
    return true;
}

// QSettings can be neither copied nor moved, so this has to return a temporary directly, which
// C++17 constructs in place. Each call opens the same store, and a temporary writes its changes
// out when it is destroyed.
static QSettings settings()
{
    return QSettings(QStringLiteral("Tolvane"), QStringLiteral("TvlWMain"));
}

QStringList MainFrame::RecentFiles() const
{
    return settings().value(QStringLiteral("recentFiles")).toStringList();
}

// Absolute paths give a file one entry however it was named. With A, B, C, D stored, opening C
// gives C, A, B, D, and opening E gives E, A, B, C.
void MainFrame::rememberFile(const QString& path)
{
    QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > RECENT_FILES) files.removeLast();
    settings().setValue(QStringLiteral("recentFiles"), files);
}

void MainFrame::fillRecentMenu()
{
    recentMenu->clear();
    QStringList files = RecentFiles();
    if (files.isEmpty()) recentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
    for (int i = 0; i < files.size(); ++i) {
        // The lambda captures its own copy, since the list is gone by the time an entry is chosen.
        QString path = files[i];
        recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path), this,
                              [this, path] { OpenRecent(path); });
    }
}

void MainFrame::OpenRecent(const QString& path)
{
    if (!confirmDiscard()) return;
    // A missing file is dropped from the list before any load is tried. The entry is matched as
    // text, so path has to be spelled as it is stored.
    if (!QFileInfo::exists(path)) {
        warn(QStringLiteral("%1 is no longer there.").arg(path));
        QStringList files = RecentFiles();
        files.removeAll(path);
        settings().setValue(QStringLiteral("recentFiles"), files);
        return;
    }
    if (loadIntoEditor(path)) rememberFile(path);
}

void MainFrame::OnRun()
{
    // The window still answers events during a run, so this can be called again before the first
    // call has returned.
    if (document_->IsRunning()) return;
    // The run reads the file and not the editor, so unsaved text would not take part in it; if the
    // save is cancelled or fails, there is no run.
    if (editor_->IsModified() && !OnFileSave()) return;
    // With no file in the editor, the document keeps the source name it already has.
    if (!editor_->FileName().isEmpty()) document_->SetSourceFileName(editor_->FileName());
    if (document_->Run() == 1) showSyntaxError();
}

// The report names the file as the run opened it, relative to the current folder.
void MainFrame::showSyntaxError()
{
    SyntaxErrorPlace place;
    if (!FindSyntaxError(document_->Output(), place)) return;
    // Both names are made absolute before they are compared, since the report's name may be
    // relative and the editor's may not be.
    QString shown = QFileInfo(editor_->FileName()).absoluteFilePath();
    if (editor_->FileName().isEmpty() || QFileInfo(place.file).absoluteFilePath() != shown) {
        // An included file, or the default source: the editor has no changes after Run saved them.
        if (!QFileInfo::exists(place.file) || !loadIntoEditor(place.file)) return;
    }
    QTextBlock block = editor_->document()->findBlockByNumber(place.line - 1);
    if (!block.isValid()) return;
    editor_->GoTo(place.line, SourceColumn(block.text(), place.caret));
}

void MainFrame::OnStop()
{
    if (!document_->IsRunning()) return;
    // Set before Stop(), so that runFinished sees it however soon the run ends.
    stopped_ = true;
    document_->Stop();
    // Shows the stopping hint at once instead of at the next tick.
    runTick(document_->ElapsedMs());
}

void MainFrame::OnOptionsFont()
{
    FontColourDialog dialog(this);
    // The dialog's getters return its current choices even after Cancel, so only this check keeps
    // the output's font unchanged then.
    if (dialog.exec() != QDialog::Accepted) return;
    document_->SetOutputFont(dialog.SelectedFont(), dialog.SelectedColour());
}

void MainFrame::OnAppAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}
