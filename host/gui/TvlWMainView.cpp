/*
 * Keeps the scroll ranges fitted to the document's lines and paints the rows in sight. Updated
 * brings a full measure and a return to the top-left corner; OutputGrew, sent while a run adds
 * lines, brings a partial measure that can follow the end. Both hand the size found to
 * setScrollSize, and paintEvent reads the lines again, mapping rows to pixels with LineHeight and
 * MARGIN. The lines are read under the document's output lock.
 */
#include "host/gui/TvlWMainView.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "host/gui/TvlWMainDoc.h"

TvlWMainView::TvlWMainView(TvlWMainDoc* document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document)
{
    // Dark text on a light page, whatever the desktop theme: the default
    // text colour is black.
    QPalette page = viewport()->palette();
    page.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(page);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(document_, &TvlWMainDoc::Updated, this, &TvlWMainView::OnUpdate);
    connect(document_, &TvlWMainDoc::OutputGrew, this, &TvlWMainView::OnGrow);
    setScrollSize(QSize(40, 40));
}

QPoint TvlWMainView::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

int TvlWMainView::LineHeight() const
{
    QFontMetrics metrics(document_->OutputFont(), viewport());
    // At least 1, because paintEvent divides by it.
    return std::max(1, metrics.height() + metrics.leading());
}

int TvlWMainView::measure(const std::string& line, const QFontMetrics& metrics) const
{
    return metrics.horizontalAdvance(QString::fromStdString(line));
}

// Under the document's output lock.
int TvlWMainView::widestLine()
{
    const OutputBuffer& output = document_->Output();
    QString font = document_->OutputFont().key();
    // Widths kept hold only for the same lines and font. Otherwise the loop goes on where it
    // stopped: with 500 lines measured and 520 present, it measures 20.
    if (output.Generation() != measuredGeneration_ || font != measuredFont_ ||
        output.LineCount() < measuredLines_) {
        measuredGeneration_ = output.Generation();
        measuredFont_ = font;
        measuredLines_ = 0;
        widest_ = 0;
    }
    QFontMetrics metrics(document_->OutputFont(), viewport());
    for (; measuredLines_ < output.LineCount(); ++measuredLines_)
        widest_ = std::max(widest_, measure(output.Line(measuredLines_), metrics));
    return widest_;
}

void TvlWMainView::OnUpdate()
{
    {
        // Released before the repaint below: repaint() runs paintEvent at once on this thread, and
        // that takes the same non-recursive mutex.
        auto lock = document_->OutputLock();
        int count = static_cast<int>(document_->Output().LineCount());
        // One row more than the lines fill: 10 lines of 16 pixels end at 10 + 160 = 170, and the
        // height is 16 * 11 + 10 = 186.
        setScrollSize(QSize(widestLine() + MARGIN, LineHeight() * (count + 1) + MARGIN));
        grownFinished_ = document_->Output().FinishedCount();
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->repaint();
}

void TvlWMainView::OnGrow()
{
    QScrollBar* vertical = verticalScrollBar();
    // Read before the range grows; afterwards the old value would lie below the new maximum and
    // the view would stop following.
    bool atEnd = vertical->value() >= vertical->maximum();
    {
        auto lock = document_->OutputLock();
        const OutputBuffer& output = document_->Output();
        QFontMetrics metrics(document_->OutputFont(), viewport());
        size_t count = output.LineCount();
        // The worker waits while the lock is held: a tick measures a bounded
        // number of the newest lines.
        size_t fresh = std::min({output.FinishedCount() - std::min(grownFinished_, output.FinishedCount()),
                                 count, GROW_MEASURE_LIMIT});
        // From 1000 finished lines to 5000, 4000 are new but 2000 are measured: with 5000 lines
        // held, indices 3000 to 4999. A FinishedCount that fell gives 0, not an unsigned wrap.
        for (size_t i = count - fresh; i < count; ++i)
            widest_ = std::max(widest_, measure(output.Line(i), metrics));
        grownFinished_ = output.FinishedCount();
        // The full measure at the end starts again from the first line.
        measuredGeneration_ = ~output.Generation();
        setScrollSize(QSize(widest_ + MARGIN, LineHeight() * (static_cast<int>(count) + 1) + MARGIN));
    }
    if (atEnd) vertical->setValue(vertical->maximum());
    viewport()->update();
}

void TvlWMainView::setScrollSize(QSize size)
{
    scrollSize_ = size;
    QSize page = viewport()->size();
    // The range is what does not fit: a height of 186 in a page of 100 scrolls from 0 to 86, and
    // smaller content gets 0.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(LineHeight());
}

void TvlWMainView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    setScrollSize(scrollSize_);
}

void TvlWMainView::scrollContentsBy(int, int)
{
    // Deferred, since setRange can move a bar and lead here while OnUpdate or OnGrow still holds
    // the output lock.
    viewport()->update();
}

void TvlWMainView::paintEvent(QPaintEvent* event)
{
    auto lock = document_->OutputLock();
    const OutputBuffer& output = document_->Output();
    QPainter painter(viewport());
    painter.setFont(document_->OutputFont());
    painter.setPen(document_->TextColour());
    painter.setBackgroundMode(Qt::TransparentMode);
    QFontMetrics metrics(document_->OutputFont(), viewport());
    int height = LineHeight();
    QPoint origin = ScrollPosition();
    // Only the rows that meet the exposed area: a run may leave many thousands.
    QRect exposed = event->rect().translated(origin);
    // With rows of 16 pixels, an exposed top of 100 gives row 90 / 16 = 5. With no lines, last is
    // -1 and nothing is drawn.
    long first = std::max(0L, static_cast<long>(exposed.top() - MARGIN) / height);
    long last = std::min(static_cast<long>(output.LineCount()) - 1,
                         static_cast<long>(exposed.bottom() - MARGIN) / height);
    // A row's top sits at 10 + i * height; drawText places the baseline.
    for (long i = first; i <= last; ++i) {
        int top = MARGIN + static_cast<int>(i) * height;
        painter.drawText(MARGIN - origin.x(), top - origin.y() + metrics.ascent(),
                         QString::fromStdString(output.Line(static_cast<size_t>(i))));
    }
}
