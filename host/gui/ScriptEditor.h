// The editor pane: a plain-text editor for one script file, with line
// numbers in a margin, the highlighter, and the file operations the window's
// commands use (load, save, save under a new name). It knows nothing of runs.
#pragma once

#include <QPlainTextEdit>
#include <QString>

class ScriptHighlighter;

class ScriptEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ScriptEditor(QWidget* parent = nullptr);

    // The file the text belongs to; empty for a script never saved.
    const QString& FileName() const { return fileName_; }
    bool IsModified() const { return document()->isModified(); }

    // Replaces the text with the file's; an error text on failure, with the
    // editor unchanged. A file that does not exist yet gives an empty text
    // under its name (it is made at the first save).
    QString Load(const QString& path);
    // Writes the text to the file (FileName when path is empty); an error
    // text on failure. The file becomes the editor's on success.
    QString Save(const QString& path = QString());
    // An empty, unnamed script.
    void Clear();

    // Puts the cursor at line and column (both from 1) and shows it.
    void GoTo(int line, int column);

    int LineNumberWidth() const;
    ScriptHighlighter* Highlighter() const { return highlighter_; }

signals:
    void FileNameChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class LineNumberArea;
    void paintLineNumbers(QPaintEvent* event);
    void updateMargin();
    void updateLineNumbers(const QRect& rect, int dy);
    void setFileName(const QString& name);

    QWidget* lineNumbers_;
    ScriptHighlighter* highlighter_;
    QString fileName_;
};
