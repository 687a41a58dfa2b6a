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
    setScrollSize(QSize(40, 40));
}

QPoint TvlWMainView::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

int TvlWMainView::LineHeight() const
{
    QFontMetrics metrics(document_->OutputFont(), viewport());
    return std::max(1, metrics.height() + metrics.leading());
}

int TvlWMainView::widestLine()
{
    const OutputBuffer& output = document_->Output();
    QString font = document_->OutputFont().key();
    if (output.Generation() != measuredGeneration_ || font != measuredFont_ ||
        output.LineCount() < measuredLines_) {
        measuredGeneration_ = output.Generation();
        measuredFont_ = font;
        measuredLines_ = 0;
        widest_ = 0;
    }
    QFontMetrics metrics(document_->OutputFont(), viewport());
    for (; measuredLines_ < output.LineCount(); ++measuredLines_)
        widest_ =
            std::max(widest_, metrics.horizontalAdvance(QString::fromStdString(output.Line(measuredLines_))));
    return widest_;
}

void TvlWMainView::OnUpdate()
{
    int count = static_cast<int>(document_->Output().LineCount());
    setScrollSize(QSize(widestLine() + MARGIN, LineHeight() * (count + 1) + MARGIN));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->repaint();
}

void TvlWMainView::setScrollSize(QSize size)
{
    scrollSize_ = size;
    QSize page = viewport()->size();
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
    viewport()->update();
}

void TvlWMainView::paintEvent(QPaintEvent* event)
{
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
