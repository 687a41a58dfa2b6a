// The main window of the desktop host: the menus and their commands over one
// document and its output view.
#pragma once

#include <QMainWindow>

class QAction;
class TvlWMainDoc;
class TvlWMainView;

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);

    TvlWMainDoc* Document() const { return document_; }
    TvlWMainView* View() const { return view_; }

    // The menu commands. Each dialog is modal; Run holds the window until the
    // interpreter returns.
    void OnFileNew();
    void OnFileOpen();
    void OnRun();
    void OnOptionsFont();
    void OnAppAbout();

    // The actions behind the menu items and accelerators, for those who drive the window.
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QAction* exitAction = nullptr;
    QAction* runAction = nullptr;
    QAction* fontAction = nullptr;
    QAction* aboutAction = nullptr;

private:
    void createMenus();

    TvlWMainDoc* document_;
    TvlWMainView* view_;
};
