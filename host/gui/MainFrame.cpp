#include "host/gui/MainFrame.h"

#include <QAction>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>

#include "host/gui/Dialogs.h"
#include "host/gui/TvlWMainDoc.h"
#include "host/gui/TvlWMainView.h"

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent), document_(new TvlWMainDoc(this)), view_(new TvlWMainView(document_, this))
{
    setCentralWidget(view_);
    createMenus();
    document_->SetInputPrompt([this](const QString& pending) { return InputDataDialog::Ask(pending, this); });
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
