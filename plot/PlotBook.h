// The plots of one run, as the hosts draw them: plot2D calls gathered into
// plots by their title (calls with the same title add their series to one
// plot, which then shows a legend), with the points, axis labels and series
// names. Plain C++, shared by the terminal host's SVG files and the window's
// Plots pane.
#pragma once

#include <string>
#include <vector>

#include "base/Host.h"

struct PlotSeries {
    std::string name;  // shown in the legend
    std::vector<double> xs, ys;
};

struct Plot {
    std::string title, xlabel, ylabel;
    std::vector<PlotSeries> series;
    bool HasLegend() const { return series.size() > 1; }
};

class PlotBook {
public:
    // The index of the plot the call went to, or -1 when it would start a
    // plot beyond HOST_PLOT_LIMIT. Points with a coordinate that is not a
    // finite number are left out. A call without a title starts a plot of
    // its own; a titled one joins the plot of the same title.
    int Add(const PlotCall& call);
    const std::vector<Plot>& Plots() const { return plots_; }
    bool Empty() const { return plots_.empty(); }
    void Clear() { plots_.clear(); }

private:
    void nameSeries(Plot& plot);

    std::vector<Plot> plots_;
    std::vector<bool> titled_;
    // The y label each series' call gave, which names it in the legend.
    std::vector<std::vector<std::string>> seriesLabels_;
};
