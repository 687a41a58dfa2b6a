/*
 * A plain-text editor with a line-number margin and file operations. The margin is a child widget
 * laid over space that updateMargin reserves in the viewport margins; it passes its paint events
 * back to the editor, which knows where the text blocks lie. Changes in the block count adjust the
 * reserved width, and scrolling or repainting the text moves or repaints the numbers. Load, Save
 * and Clear keep text, modified flag and file name in step, and Load and Save return an empty
 * string on success.
 */
#include "host/gui/ScriptEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>

#include "host/gui/ScriptHighlighter.h"
#include "host/gui/TvlWMainDoc.h"

// The margin left of the text that draws the line numbers.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(ScriptEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return QSize(editor_->LineNumberWidth(), 0); }

protected:
    // Painting is done by the editor because the block geometry it needs is protected in
    // QPlainTextEdit.
    void paintEvent(QPaintEvent* event) override { editor_->paintLineNumbers(event); }

private:
    ScriptEditor* editor_;
};

ScriptEditor::ScriptEditor(QWidget* parent)
    : QPlainTextEdit(parent),
      lineNumbers_(new LineNumberArea(this)),
      highlighter_(new ScriptHighlighter(document()))
{
    setFont(TvlWMainDoc::DefaultFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Measured with the font in force, so it must follow setFont.
    setTabStopDistance(4 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    connect(this, &QPlainTextEdit::blockCountChanged, this, &ScriptEditor::updateMargin);
    connect(this, &QPlainTextEdit::updateRequest, this, &ScriptEditor::updateLineNumbers);
    // An empty document has sent no blockCountChanged yet, so the first margin is set by hand.
    updateMargin();
}

int ScriptEditor::LineNumberWidth() const
{
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digits;
    return 12 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(3, digits);
}

void ScriptEditor::updateMargin()
{
    setViewportMargins(LineNumberWidth(), 0, 0, 0);
}

void ScriptEditor::updateLineNumbers(const QRect& rect, int dy)
{
    // A nonzero dy is a vertical scroll in pixels, so the drawn numbers are shifted; otherwise
    // just the strip beside the changed text is repainted.
    if (dy)
        lineNumbers_->scroll(0, dy);
    else
        lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
    if (rect.contains(viewport()->rect())) updateMargin();
}

void ScriptEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    QRect inside = contentsRect();
    lineNumbers_->setGeometry(QRect(inside.left(), inside.top(), LineNumberWidth(), inside.height()));
}

void ScriptEditor::paintLineNumbers(QPaintEvent* event)
{
    QPainter painter(lineNumbers_);
    painter.fillRect(event->rect(), QColor(0xf0, 0xf0, 0xf0));
    painter.setPen(QColor(0x90, 0x90, 0x90));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int height = fontMetrics().height();
    // Starts at the first visible block and stops below the area to paint, so the cost depends on
    // the visible lines and not on the length of the script.
    while (block.isValid() && top <= event->rect().bottom()) {
        int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, lineNumbers_->width() - 6, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}

void ScriptEditor::setFileName(const QString& name)
{
    fileName_ = name;
    emit FileNameChanged(name);
}

QString ScriptEditor::Load(const QString& path)
{
    QFile file(path);
    QString text;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        text = QString::fromUtf8(file.readAll());
    }
    // Reached only when the file was opened or does not exist, so a failed open leaves the old
    // text in place.
    setPlainText(text);
    document()->setModified(false);
    setFileName(path);
    return QString();
}

QString ScriptEditor::Save(const QString& path)
{
    QString target = path.isEmpty() ? fileName_ : path;
    // Written whole or not at all: a failed save leaves the old file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 cannot be written: %2").arg(target, file.errorString());
    file.write(toPlainText().toUtf8());
    // commit also returns false when the write before it failed, so this one test covers both.
    if (!file.commit()) return QStringLiteral("%1 cannot be written: %2").arg(target, file.errorString());
    document()->setModified(false);
    if (target != fileName_) setFileName(target);
    return QString();
}

void ScriptEditor::Clear()
{
    setPlainText(QString());
    document()->setModified(false);
    setFileName(QString());
}

void ScriptEditor::GoTo(int line, int column)
{
    // Lines count from 1 and blocks from 0. A line below 1 goes to the first block; one past the
    // end leaves the cursor alone.
    QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    // The clamp keeps the cursor in its line: column 10 of "abc" moves 3 places, to the line's
    // end, where 9 would run on into the next lines.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::clamp(column - 1, 0, static_cast<int>(block.text().size())));
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}
