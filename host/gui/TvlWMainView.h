// The output view: a scrolling window that draws the document's finished
// lines, one per row from the top-left corner, in the document's font and
// colour. It follows the document's Updated signal; the current unfinished
// line is not drawn.
#pragma once

#include <QAbstractScrollArea>
#include <QSize>
#include <QString>
#include <string>

class QFontMetrics;

class TvlWMainDoc;

class TvlWMainView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Lines are drawn from this margin, in pixels, on the left and the top.
    static constexpr int MARGIN = 10;
    // Newest lines measured per OnGrow.
    static constexpr size_t GROW_MEASURE_LIMIT = 2000;

    explicit TvlWMainView(TvlWMainDoc* document, QWidget* parent = nullptr);

    // The area the scroll bars cover, in pixels.
    QSize ScrollSize() const { return scrollSize_; }
    QPoint ScrollPosition() const;
    // Row height in the document's font: the character height and the leading.
    int LineHeight() const;

public slots:
    // Measures the finished lines, sets the scroll sizes, scrolls to the
    // top-left corner and repaints at once: a run holds the event loop, so a
    // deferred repaint would wait for the run's end.
    void OnUpdate();
    // A run's new lines: measures only those, keeps the widest width seen
    // (the exact one comes with the run's last update) and follows the end
    // of the output unless the user scrolled away from it; the repaint waits
    // for the event loop.
    void OnGrow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setScrollSize(QSize size);
    int widestLine();
    int measure(const std::string& line, const QFontMetrics& metrics) const;

    TvlWMainDoc* document_;
    QSize scrollSize_{40, 40};
    // Widths of lines already measured, kept while the lines and the font stay.
    size_t measuredLines_ = 0;
    unsigned long measuredGeneration_ = 0;
    QString measuredFont_;
    int widest_ = 0;
    size_t grownFinished_ = 0;  // the buffer's FinishedCount at the last OnGrow
};
