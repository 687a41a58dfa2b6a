// Plots in the window: a run's plot2D calls become tabs of charts whose series
// hold the data, a chart exports as PNG (its lines drawn in the series'
// colours) and SVG; and the terminal host's SVG files render to the same
// picture. The window with a plot and a rendered SVG file are kept as
// artifacts of the build.
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>
#include <memory>

#include "base/Console.h"
#include "host/gui/MainFrame.h"
#include "host/gui/PlotsPane.h"
#include "host/gui/ScriptEditor.h"
#include "host/gui/TvlWMainDoc.h"
#include "plot/PlotStyle.h"
#include "tests/host/ScratchFolder.h"

namespace {
const char plotScript[] =
    "worksheet plots {\n"
    "    float xs[4], ys[4], zs[4];\n"
    "    xs = [1.0, 2.0, 3.0, 4.0];\n"
    "    ys = [1.0, 4.0, 9.0, 16.0];\n"
    "    zs = [16.0, 9.0, 4.0, 1.0];\n"
    "    plot2D(xs, ys, \"Squares\", \"x\", \"rising\");\n"
    "    plot2D(ys, xs);\n"
    "    plot2D(xs, zs, \"Squares\", \"x\", \"falling <b>\");\n"
    "    writeln(\"drawn\")\n"
    "}\n";

QList<QPointF> pointsOf(const QList<double>& xs, const QList<double>& ys)
{
    QList<QPointF> points;
    for (qsizetype i = 0; i < xs.size(); ++i) points << QPointF(xs[i], ys[i]);
    return points;
}

// Pixels within a small distance of a colour: anti-aliased lines keep their
// colour along their middle.
int pixelsNear(const QImage& image, QRgb rgb, int tolerance = 40)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(rgb)) + std::abs(qGreen(p) - qGreen(rgb)) +
                    std::abs(qBlue(p) - qBlue(rgb)) <=
                tolerance)
                ++count;
        }
    return count;
}

// An SVG file drawn by Qt's renderer at its own size, on white.
QImage renderSvg(const QString& path)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return QImage();
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

QRgb seriesRgb(int i)
{
    return static_cast<QRgb>(PlotStyle::SeriesColour(i));
}
}  // namespace

class PlotsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }
    void init();
    void cleanup();

    void callsBecomeTabsOfCharts();
    void exportsDrawTheLines();
    void nextRunStartsAfresh();
    void terminalSvgRenders();
    void tutorialPictures();

private:
    void runPlots();

    std::unique_ptr<ScratchFolder> folder_;
    std::unique_ptr<MainFrame> frame_;
};

void PlotsTest::init()
{
    folder_ = std::make_unique<ScratchFolder>();
    QVERIFY(folder_->IsEntered());
    frame_ = std::make_unique<MainFrame>();
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void PlotsTest::cleanup()
{
    frame_.reset();
    folder_.reset();
    TheConsole.SetHost(nullptr);
    TheInputChannel.SetHost(nullptr);
}

void PlotsTest::runPlots()
{
    QVERIFY(folder_->Write("plots.tvl", plotScript));
    frame_->Document()->SetSourceFileName("plots.tvl");
    QCOMPARE(frame_->Document()->Run(), 0);
}

void PlotsTest::callsBecomeTabsOfCharts()
{
    runPlots();
    PlotsPane* pane = frame_->Plots();
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->Count(), 2);
    QCOMPARE(pane->Tabs()->tabText(0), QString("Squares"));
    QCOMPARE(pane->Tabs()->tabText(1), QString("plot 2"));
    // No warning in the transcript: the window draws.
    const OutputBuffer& output = frame_->Document()->Output();
    for (size_t i = 0; i < output.LineCount(); ++i)
        QVERIFY(output.Line(i).find("Warning") == std::string::npos);

    QChart* squares = pane->ViewAt(0)->chart();
    QCOMPARE(squares->series().size(), 2);
    auto* rising = qobject_cast<QLineSeries*>(squares->series()[0]);
    auto* falling = qobject_cast<QLineSeries*>(squares->series()[1]);
    QVERIFY(rising && falling);
    QCOMPARE(rising->points(), pointsOf({1, 2, 3, 4}, {1, 4, 9, 16}));
    QCOMPARE(falling->points(), pointsOf({1, 2, 3, 4}, {16, 9, 4, 1}));
    QCOMPARE(rising->name(), QString("rising"));
    // Shown as written, not read as markup.
    QCOMPARE(falling->name(), QString("falling &lt;b&gt;"));
    QCOMPARE(rising->pen().color().rgb() & 0xffffff, seriesRgb(0));
    QCOMPARE(falling->pen().color().rgb() & 0xffffff, seriesRgb(1));
    QVERIFY(squares->legend()->isVisible());
    QCOMPARE(squares->title(), QString("Squares"));
    // The axes run over nice bounds around the data, titled by the first call.
    auto* x = qobject_cast<QValueAxis*>(squares->axes(Qt::Horizontal).first());
    auto* y = qobject_cast<QValueAxis*>(squares->axes(Qt::Vertical).first());
    QCOMPARE(x->titleText(), QString("x"));
    QCOMPARE(y->titleText(), QString("rising"));
    QCOMPARE(y->min(), 0.0);
    QCOMPARE(y->max(), 20.0);
    QCOMPARE(y->tickInterval(), 5.0);

    QChart* single = pane->ViewAt(1)->chart();
    QCOMPARE(single->series().size(), 1);
    QVERIFY(!single->legend()->isVisible());
    QCOMPARE(qobject_cast<QLineSeries*>(single->series()[0])->points(),
             pointsOf({1, 4, 9, 16}, {1, 2, 3, 4}));

    frame_->resize(1100, 800);
    QTest::qWait(50);
    QVERIFY(QDir().mkpath(GUI_ARTIFACT_DIR));
    QVERIFY(frame_->grab().save(QString(GUI_ARTIFACT_DIR) + "/tolvane-gui-plot.png"));
}

void PlotsTest::exportsDrawTheLines()
{
    runPlots();
    PlotsPane* pane = frame_->Plots();
    QString png = folder_->FilePath("squares.png");
    QVERIFY(pane->ExportPng(0, png));
    QImage image(png);
    QVERIFY(!image.isNull());
    // Each series' line: many pixels of its colour; the untitled plot's tab is not in it.
    QVERIFY2(pixelsNear(image, seriesRgb(0)) > 100,
             qPrintable(QString::number(pixelsNear(image, seriesRgb(0)))));
    QVERIFY2(pixelsNear(image, seriesRgb(1)) > 100,
             qPrintable(QString::number(pixelsNear(image, seriesRgb(1)))));
    QVERIFY(pixelsNear(image, seriesRgb(2)) < 20);

    // Zoomed in on the rising series' start, the falling one leaves the view.
    pane->ViewAt(0)->chart()->zoomIn(QRectF(pane->ViewAt(0)->chart()->plotArea().topLeft(),
                                            pane->ViewAt(0)->chart()->plotArea().size() / 4));
    QString svg = folder_->FilePath("squares.svg");
    QVERIFY(pane->ExportSvg(0, svg));
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());

    QVERIFY(!pane->ExportPng(5, folder_->FilePath("none.png")));
    QVERIFY(!pane->ExportPng(0, folder_->FilePath("missing/folder/x.png")));
}

void PlotsTest::nextRunStartsAfresh()
{
    runPlots();
    QVERIFY(folder_->Write("none.tvl", "worksheet w { writeln(1) }\n"));
    frame_->Document()->SetSourceFileName("none.tvl");
    QCOMPARE(frame_->Document()->Run(), 0);
    QCOMPARE(frame_->Plots()->Count(), 0);
    QVERIFY(!frame_->Plots()->isVisible());
}

// The terminal host writes the same plots; rendered by Qt's SVG renderer
// they show both series in their colours.
void PlotsTest::terminalSvgRenders()
{
    QVERIFY(folder_->Write("plots.tvl", plotScript));
    QProcess tolvane;
    tolvane.start(QString(TOLVANE_BINARY), {"--plots", "figures", "plots.tvl"});
    QVERIFY(tolvane.waitForFinished(60000));
    QCOMPARE(tolvane.exitCode(), 0);
    QVERIFY(!tolvane.readAllStandardOutput().contains("Warning"));
    QVERIFY(QFile::exists(folder_->FilePath("figures/plot-2.svg")));
    QVERIFY(!QFile::exists(folder_->FilePath("figures/plot-3.svg")));
    QImage image = renderSvg(folder_->FilePath("figures/plot-1.svg"));
    QCOMPARE(image.size(), QSize(PlotStyle::WIDTH, PlotStyle::HEIGHT));
    QVERIFY(pixelsNear(image, seriesRgb(0)) > 100);
    QVERIFY(pixelsNear(image, seriesRgb(1)) > 100);
    QVERIFY(image.save(QString(GUI_ARTIFACT_DIR) + "/plot-svg-rendered.png"));
}

// The plotting tutorial in the window and from the terminal: the pictures of
// the README and the manual (copied to docs/ from the build's artifacts).
void PlotsTest::tutorialPictures()
{
    QString tutorial = QString(EXAMPLES_DIR) + "/plotting.tvl";
    QVERIFY(QFile::copy(tutorial, folder_->FilePath("plotting.tvl")));
    QVERIFY(frame_->Editor()->Load("plotting.tvl").isEmpty());
    frame_->resize(1280, 800);
    frame_->runAction->trigger();
    PlotsPane* pane = frame_->Plots();
    QCOMPARE(pane->Count(), 2);
    QCOMPARE(pane->ViewAt(1)->chart()->series().size(), 2);
    pane->Tabs()->setCurrentIndex(1);
    QTest::qWait(50);
    QVERIFY(QDir().mkpath(GUI_ARTIFACT_DIR));
    QVERIFY(frame_->grab().save(QString(GUI_ARTIFACT_DIR) + "/tolvane-gui-plots.png"));

    QProcess tolvane;
    tolvane.start(QString(TOLVANE_BINARY), {"--plots", "figures", "plotting.tvl"});
    QVERIFY(tolvane.waitForFinished(60000));
    QCOMPARE(tolvane.exitCode(), 0);
    for (int i = 1; i <= 2; ++i) {
        QImage image = renderSvg(folder_->FilePath(QString("figures/plot-%1.svg").arg(i)));
        QVERIFY(!image.isNull());
        QVERIFY(pixelsNear(image, seriesRgb(0)) > 100);
        QVERIFY(image.save(QString(GUI_ARTIFACT_DIR) + QString("/plotting-plot-%1.png").arg(i)));
    }
}

QTEST_MAIN(PlotsTest)
#include "PlotsTest.moc"
