#include "host/gui/MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>

#include "base/RunControl.h"
#include "host/gui/Dialogs.h"
#include "host/gui/TvlWMainDoc.h"
#include "host/gui/TvlWMainView.h"

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent), document_(new TvlWMainDoc(this)), view_(new TvlWMainView(document_, this))
{
    setCentralWidget(view_);
    createMenus();
    createToolBar();
    createStatusLine();
    document_->SetInputPrompt([this](const QString& pending) { return InputDataDialog::Ask(pending, this); });
    connect(document_, &TvlWMainDoc::RunStarted, this, &MainFrame::runStarted);
    connect(document_, &TvlWMainDoc::RunTick, this, &MainFrame::runTick);
    connect(document_, &TvlWMainDoc::RunFinished, this, &MainFrame::runFinished);
    connect(document_, &TvlWMainDoc::ProgressChanged, this, &MainFrame::showProgress);
    setWindowTitle(QStringLiteral("Tolvane"));
    resize(720, 480);
}

void MainFrame::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    newAction = file->addAction(QStringLiteral("&New..."), this, &MainFrame::OnFileNew);
    newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    exitAction = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    runAction = menuBar()->addAction(QStringLiteral("&Run"), this, &MainFrame::OnRun);

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    fontAction = options->addAction(QStringLiteral("&Font..."), this, &MainFrame::OnOptionsFont);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    aboutAction = help->addAction(QStringLiteral("&About TvlWMain..."), this, &MainFrame::OnAppAbout);

    // Not in a menu, but reached from the keyboard anywhere in the window.
    openAction = new QAction(QStringLiteral("Open"), this);
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openAction, &QAction::triggered, this, &MainFrame::OnFileOpen);
    addAction(openAction);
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
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void MainFrame::runStarted()
{
    runAction->setEnabled(false);
    stopAction->setEnabled(true);
    progress_->hide();
    runTick(0);
}

void MainFrame::runTick(qint64 elapsedMs)
{
    QString text = QStringLiteral("running %1").arg(elapsedText(elapsedMs));
    if (StopRequests() == 1) text += QStringLiteral(" - stopping the simulation; Stop again ends the run");
    if (StopRequests() >= 2) text += QStringLiteral(" - ending the run");
    status_->setText(text);
}

void MainFrame::runFinished(int exitCode)
{
    runAction->setEnabled(true);
    stopAction->setEnabled(false);
    progress_->hide();
    static const char* const endings[] = {"finished", "syntax error", "run-time error", "file not found"};
    QString ending = exitCode == 2 && StopRequests() >= 2 ? QStringLiteral("stopped")
                     : exitCode >= 0 && exitCode < 4 ? QString::fromLatin1(endings[exitCode])
                                                   : QStringLiteral("ended with status %1").arg(exitCode);
    status_->setText(QStringLiteral("%1 after %2").arg(ending, elapsedText(document_->ElapsedMs())));
    if (closeAfterRun_) close();
}

void MainFrame::showProgress(const ProgressInfo& info)
{
    if (info.finished || info.total <= 0) {
        progress_->hide();
        return;
    }
    // The bar counts in thousandths: a simulation count may pass an int.
    progress_->setRange(0, 1000);
    progress_->setValue(static_cast<int>(1000.0 * static_cast<double>(info.done) / static_cast<double>(info.total)));
    QString text = QStringLiteral("%1 of %2").arg(info.done).arg(info.total);
    if (std::isfinite(info.cov) && info.cov > 0) text += QStringLiteral(", c.o.v. %1").arg(info.cov, 0, 'g', 3);
    progress_->setFormat(text);
    progress_->show();
}

// A run that is going on is stopped first; the window closes when it has ended.
void MainFrame::closeEvent(QCloseEvent* event)
{
    if (!document_->IsRunning()) {
        event->accept();
        return;
    }
    closeAfterRun_ = true;
    document_->Stop();
    document_->Stop();
    event->ignore();
}

void MainFrame::OnFileNew()
{
    NewFileNameDialog dialog(this);
    dialog.exec();
    // The field cannot hold more than the document takes, so the name always fits.
    document_->SetSourceFileName(dialog.Name());
}

void MainFrame::OnFileOpen()
{
    QFileDialog dialog(this, QStringLiteral("Open"), QString(),
                       QStringLiteral("Tolvane scripts (*.tvl);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString name = dialog.selectedFiles().constFirst();
    if (!document_->SetSourceFileName(name))
        QMessageBox::warning(this, QStringLiteral("Tolvane"),
                             QStringLiteral("The file name is longer than %1 characters; the source "
                                            "file is not changed.")
                                 .arg(TvlWMainDoc::SOURCE_NAME_LIMIT));
}

void MainFrame::OnRun()
{
    document_->Run();
}

void MainFrame::OnStop()
{
    if (!document_->IsRunning()) return;
    document_->Stop();
    runTick(document_->ElapsedMs());
}

void MainFrame::OnOptionsFont()
{
    FontColourDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    document_->SetOutputFont(dialog.SelectedFont(), dialog.SelectedColour());
}

void MainFrame::OnAppAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}
