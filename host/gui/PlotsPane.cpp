/*
 * Turns plots into Qt Charts charts and keeps each in a tab. ShowPlot builds a chart through
 * MakeChart, which sets the axes from the range of the data, and shows it in a PlotView; zooming
 * there changes the axis ranges, and each range change makes the axis choose fresh ticks. The
 * exports render the view as it stands, so its zoom and its size on screen decide what the file
 * shows. The buttons act on the current tab through the methods that take an index.
 */
#include "host/gui/PlotsPane.h"

#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include "plot/PlotAxis.h"
#include "plot/PlotStyle.h"

namespace {

// fromRgb ignores the alpha byte, so a 0xRRGGBB value gives an opaque colour.
QColor colour(uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// Qt Charts reads its titles and legend names as rich text: a "<" in a
// script's label would start a tag and cut the text.
QString plainText(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

// setPixelSize takes whole pixels, so a fraction is cut: 12.5 becomes 12.
QFont font(double pixels, bool bold)
{
    QFont f(QString::fromLatin1(PlotStyle::FONT));
    f.setPixelSize(static_cast<int>(pixels));
    f.setBold(bold);
    return f;
}

// The ticks of a range, as the SVG files label them; at a zoom the range
// stays as the user chose it and the ticks are the nice steps inside.
void setTicks(QValueAxis* axis, const AxisTicks& ticks)
{
    axis->setTickType(QValueAxis::TicksDynamic);
    // Dynamic ticks lie at the anchor plus multiples of the interval, so the anchor must itself be
    // a tick value; the low end stands in when the range holds no tick.
    axis->setTickAnchor(ticks.Values().empty() ? ticks.lo : ticks.Values().front());
    axis->setTickInterval(ticks.step);
    axis->setLabelFormat(QString::fromStdString(ticks.format));
}

QValueAxis* makeAxis(const std::string& title, const AxisTicks& ticks)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(plainText(title));
    axis->setTitleFont(font(PlotStyle::LABEL_SIZE, false));
    axis->setLabelsFont(font(PlotStyle::TICK_SIZE, false));
    axis->setLabelsColor(colour(PlotStyle::TEXT));
    axis->setGridLineColor(colour(PlotStyle::GRID));
    axis->setLinePenColor(colour(PlotStyle::FRAME));
    axis->setRange(ticks.lo, ticks.hi);
    setTicks(axis, ticks);
    // Connected after setRange, so the first ticks are the ones passed in and not recomputed. The
    // handler changes ticks but never the range, so it does not trigger itself. With the axis as
    // context the connection ends when the axis is deleted.
    QObject::connect(axis, &QValueAxis::rangeChanged, axis, [axis](qreal lo, qreal hi) {
        setTicks(axis, TicksWithin(lo, hi, PlotStyle::TARGET_TICKS));
    });
    return axis;
}

// Wheel zoom about the chart's centre, on top of the rubber band of the base class.
class PlotView : public QChartView {
public:
    explicit PlotView(QChart* chart) : QChartView(chart)
    {
        setRenderHint(QPainter::Antialiasing);
        setRubberBand(QChartView::RectangleRubberBand);
    }

protected:
    // The factors are reciprocal (1.25 * 0.8 = 1), so one step in and one step out restore the
    // scale. Accepting the event keeps it from the parent widgets.
    void wheelEvent(QWheelEvent* event) override
    {
        chart()->zoom(event->angleDelta().y() > 0 ? 1.25 : 0.8);
        event->accept();
    }
};

}  // namespace

// The returned chart has no parent: the caller must give it to a view or delete it.
QChart* MakeChart(const Plot& plot)
{
    auto* chart = new QChart;
    chart->setTitle(plainText(plot.title));
    chart->setTitleFont(font(PlotStyle::TITLE_SIZE, true));
    chart->setTitleBrush(colour(PlotStyle::TEXT));
    chart->setBackgroundBrush(colour(PlotStyle::BACKGROUND));
    chart->setAnimationOptions(QChart::NoAnimation);
    double min = 0, max = 1;
    if (!DataRange(plot, true, min, max)) min = 0, max = 1;
    QValueAxis* x = makeAxis(plot.xlabel, NiceAxis(min, max, PlotStyle::TARGET_TICKS));
    // min and max still hold the x range here, so a plot without y data must set them back to 0
    // and 1 or its y axis would copy the x axis.
    if (!DataRange(plot, false, min, max)) min = 0, max = 1;
    QValueAxis* y = makeAxis(plot.ylabel, NiceAxis(min, max, PlotStyle::TARGET_TICKS));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (size_t s = 0; s < plot.series.size(); ++s) {
        const PlotSeries& data = plot.series[s];
        // The colour follows the position in the plot, so a series without points still uses up
        // its colour.
        QColor c = colour(PlotStyle::SeriesColour(static_cast<int>(s)));
        QXYSeries* series;
        // One point draws no line: it is a dot, as in the SVG files.
        if (data.xs.size() == 1) {
            auto* dots = new QScatterSeries;
            dots->setMarkerSize(6);
            dots->setBorderColor(c);
            series = dots;
        } else {
            series = new QLineSeries;
        }
        QPen pen(c, PlotStyle::SERIES_WIDTH);
        series->setPen(pen);
        // For a line series this is the pen's colour, for a scatter series the fill of the dot.
        series->setColor(c);
        series->setName(plainText(data.name));
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(data.xs.size()));
        // Walks by the length of xs, so ys must hold at least as many values.
        for (size_t i = 0; i < data.xs.size(); ++i) points.append(QPointF(data.xs[i], data.ys[i]));
        // Setting the points in one call makes the chart update once instead of once per point.
        series->replace(points);
        chart->addSeries(series);
        // An axis can be attached only when the chart already holds both it and the series, hence
        // addAxis before the loop and addSeries just above.
        series->attachAxis(x);
        series->attachAxis(y);
    }
    chart->legend()->setVisible(plot.HasLegend());
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(font(PlotStyle::LABEL_SIZE, false));
    return chart;
}

PlotsPane::PlotsPane(QWidget* parent)
    : QWidget(parent),
      tabs_(new QTabWidget(this)),
      exportPng_(new QPushButton(QStringLiteral("Export PNG..."), this)),
      exportSvg_(new QPushButton(QStringLiteral("Export SVG..."), this)),
      resetZoom_(new QPushButton(QStringLiteral("Reset zoom"), this))
{
    tabs_->setDocumentMode(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetZoom_);
    buttons->addStretch();
    buttons->addWidget(exportPng_);
    buttons->addWidget(exportSvg_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    connect(exportPng_, &QPushButton::clicked, this, &PlotsPane::OnExportPng);
    connect(exportSvg_, &QPushButton::clicked, this, &PlotsPane::OnExportSvg);
    connect(resetZoom_, &QPushButton::clicked, this, &PlotsPane::OnResetZoom);
}

int PlotsPane::Count() const
{
    return tabs_->count();
}

// The cast relies on the pages being the PlotViews that ShowPlot adds. An index out of range, such
// as the -1 of an empty tab widget, gives null, which the exports and OnResetZoom test for.
QChartView* PlotsPane::ViewAt(int index) const
{
    return static_cast<QChartView*>(tabs_->widget(index));
}

void PlotsPane::Clear()
{
    // removeTab only takes the page out and does not delete it, so the pointer is fetched first
    // and the page deleted here.
    while (tabs_->count() > 0) {
        QWidget* page = tabs_->widget(0);
        tabs_->removeTab(0);
        delete page;
    }
}

void PlotsPane::ShowPlot(int index, const Plot& plot)
{
    // An untitled plot is labelled from 1: index 0 gives "plot 1".
    QString label =
        plot.title.empty() ? QStringLiteral("plot %1").arg(index + 1) : QString::fromStdString(plot.title);
    // An index past the next free one is still appended at the end: index 5 with 2 tabs would land
    // in tab 2. Plots must therefore arrive in order for tab and plot index to agree.
    if (index < tabs_->count()) {
        ViewAt(index)->setChart(MakeChart(plot));  // the view deletes the chart it had
        tabs_->setTabText(index, label);
        return;
    }
    tabs_->addTab(new PlotView(MakeChart(plot)), label);
}

bool PlotsPane::ExportPng(int index, const QString& path) const
{
    QChartView* view = ViewAt(index);
    if (!view) return false;
    QImage image(view->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view->render(&painter);
    // The painter must let go of the image before it is saved.
    painter.end();
    // The format is named, so the file is a PNG whatever suffix the path has.
    return image.save(path, "PNG");
}

bool PlotsPane::ExportSvg(int index, const QString& path) const
{
    QChartView* view = ViewAt(index);
    if (!view) return false;
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(view->size());
    // The view box equals the size, so one drawing unit is one pixel of the view.
    generator.setViewBox(QRect(QPoint(0, 0), view->size()));
    generator.setTitle(tabs_->tabText(index));
    QPainter painter;
    // begin opens the output file, so a path that cannot be opened is reported here.
    if (!painter.begin(&generator)) return false;
    view->render(&painter);
    return painter.end();
}

// Asks for a file name and writes the current tab with write; a failure is shown.
void PlotsPane::exportCurrent(const QString& filter, const QString& suffix,
                              bool (PlotsPane::*write)(int, const QString&) const)
{
    if (tabs_->count() == 0) return;
    QFileDialog dialog(this, QStringLiteral("Export"), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no suffix: "result" becomes "result.png" for the PNG export.
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString path = dialog.selectedFiles().constFirst();
    // The index is read after the dialog closes, because tabs may change while its event loop
    // runs; if none are left it is -1 and the write method returns false.
    if (!(this->*write)(tabs_->currentIndex(), path))
        QMessageBox::warning(this, QStringLiteral("Tolvane"),
                             QStringLiteral("%1 cannot be written.").arg(path));
}

void PlotsPane::OnExportPng()
{
    exportCurrent(QStringLiteral("PNG images (*.png)"), QStringLiteral("png"), &PlotsPane::ExportPng);
}

void PlotsPane::OnExportSvg()
{
    exportCurrent(QStringLiteral("SVG drawings (*.svg)"), QStringLiteral("svg"), &PlotsPane::ExportSvg);
}

void PlotsPane::OnResetZoom()
{
    if (QChartView* view = ViewAt(tabs_->currentIndex())) view->chart()->zoomReset();
}
