// The main window of the desktop host: the menus, the tool bar and the status
// line over one document and its output view. A run goes on while the window
// stays live; the status line shows that it runs and for how long, and a
// long computation's progress.
#pragma once

#include <QMainWindow>

#include "base/Host.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class PlotsPane;
class ScriptEditor;
class TvlWMainDoc;
class TvlWMainView;

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);

    TvlWMainDoc* Document() const { return document_; }
    TvlWMainView* View() const { return view_; }
    ScriptEditor* Editor() const { return editor_; }
    // Null where the window is built without Qt Charts.
    PlotsPane* Plots() const { return plots_; }
    QLabel* StatusText() const { return status_; }
    QProgressBar* ProgressBar() const { return progress_; }

    // The menu commands. Each dialog is modal; Run returns when the run has
    // ended, the window answering meanwhile.
    void OnFileNew();
    void OnFileOpen();
    // False when the script was not saved (cancelled or failed).
    bool OnFileSave();
    bool OnFileSaveAs();
    void OpenRecent(const QString& path);
    // The last files opened or saved, newest first.
    QStringList RecentFiles() const;
    // Saves the editor's script when it has changes, then runs it; a syntax
    // error puts the editor's cursor where the report places it.
    void OnRun();
    void OnOptionsFont();
    void OnAppAbout();
    // Stop (Esc): a press during a simulation ends the simulation with its
    // estimate so far; a press outside one, or a second press, ends the run
    // as a run-time error.
    void OnStop();

    // The actions behind the menu items and accelerators, for those who drive the window.
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QAction* exitAction = nullptr;
    QAction* runAction = nullptr;
    QAction* fontAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QMenu* recentMenu = nullptr;

    // How many files the recent list keeps.
    static constexpr int RECENT_FILES = 4;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createStatusLine();
    void createToolBar();
    void createFileBar();
    bool confirmDiscard();
    bool loadIntoEditor(const QString& path);
    bool nameFits(const QString& path);
    bool succeeded(const QString& error);
    void rememberFile(const QString& path);
    void fillRecentMenu();
    void showSyntaxError();
    void warn(const QString& text);
    void runStarted();
    void runTick(qint64 elapsedMs);
    void runFinished(int exitCode);
    void showProgress(const ProgressInfo& info);
    void createPlotsPane();

    TvlWMainDoc* document_;
    TvlWMainView* view_;
    ScriptEditor* editor_;
    QSplitter* outputSide_;
    PlotsPane* plots_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool closeAfterRun_ = false;
    bool stopped_ = false;  // Stop was pressed during this run
};
