// The Plots pane: one tab per plot of the run, drawn with Qt Charts in the
// look of the terminal host's SVG files (plot/PlotStyle.h, the same axis
// ticks). A chart zooms with the mouse (drag a rectangle, the wheel; right
// click or Reset goes back) and is exported as PNG or SVG.
#pragma once

#include <QString>
#include <QWidget>

#include "plot/PlotBook.h"

class QChart;
class QChartView;
class QPushButton;
class QTabWidget;

class PlotsPane : public QWidget {
    Q_OBJECT
public:
    explicit PlotsPane(QWidget* parent = nullptr);

    int Count() const;
    QChartView* ViewAt(int index) const;
    QTabWidget* Tabs() const { return tabs_; }

    // Drops every tab.
    void Clear();
    // Shows plot index as given: a new tab for the next index, else the tab's chart made again.
    void ShowPlot(int index, const Plot& plot);

    // The chart of tab index as it shows now; false when it cannot be written.
    bool ExportPng(int index, const QString& path) const;
    bool ExportSvg(int index, const QString& path) const;

    // The commands of the pane's buttons, on the current tab.
    void OnExportPng();
    void OnExportSvg();
    void OnResetZoom();

private:
    void exportCurrent(const QString& filter, const QString& suffix,
                       bool (PlotsPane::*write)(int, const QString&) const);

    QTabWidget* tabs_;
    QPushButton* exportPng_;
    QPushButton* exportSvg_;
    QPushButton* resetZoom_;
};

// The chart of one plot, as the pane shows it.
QChart* MakeChart(const Plot& plot);
