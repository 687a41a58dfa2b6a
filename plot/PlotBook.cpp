/*
 * Gathers plot calls into plots and names their series. Add finds or starts the plot, copies the
 * finite points into a new series and notes the label the call gave. It then has nameSeries name
 * the whole plot again, since one more label can change every name in it.
 */
#include "plot/PlotBook.h"

#include <cmath>

int PlotBook::Add(const PlotCall& call)
{
    std::string title = call.title ? call.title : "";
    int index = -1;
    if (call.title) {
        // The titled_ test keeps a titled call from joining a plot that was started without a
        // title.
        for (size_t i = 0; i < plots_.size(); ++i)
            if (titled_[i] && plots_[i].title == title) index = static_cast<int>(i);
    }
    if (index < 0) {
        // The limit stops new plots, while a call that joins an existing one still succeeds.
        if (static_cast<int>(plots_.size()) >= HOST_PLOT_LIMIT) return -1;
        plots_.emplace_back();
        titled_.push_back(call.title != nullptr);
        seriesLabels_.emplace_back();
        index = static_cast<int>(plots_.size()) - 1;
        plots_.back().title = title;
    }
    // Taken after emplace_back, which may move the plots and would leave an earlier reference
    // dangling.
    Plot& plot = plots_[static_cast<size_t>(index)];
    // The axes are named by the first call that names them.
    if (plot.xlabel.empty() && call.xlabel) plot.xlabel = call.xlabel;
    if (plot.ylabel.empty() && call.ylabel) plot.ylabel = call.ylabel;
    PlotSeries series;
    // A point is dropped as a pair, so xs and ys keep the same length. A series left without
    // points is still added and keeps its place in the numbering.
    for (int i = 0; i < call.count; ++i) {
        if (!std::isfinite(call.xs[i]) || !std::isfinite(call.ys[i])) continue;
        series.xs.push_back(call.xs[i]);
        series.ys.push_back(call.ys[i]);
    }
    plot.series.push_back(std::move(series));
    seriesLabels_[static_cast<size_t>(index)].push_back(call.ylabel ? call.ylabel : "");
    nameSeries(plot);
    return index;
}

// Series are named by their own y labels when these tell them apart, else
// by their number.
void PlotBook::nameSeries(Plot& plot)
{
    // The index comes from the address, so plot must be an element of plots_ and not a copy.
    const std::vector<std::string>& labels = seriesLabels_[static_cast<size_t>(&plot - plots_.data())];
    bool distinct = true;
    for (size_t i = 0; i < labels.size() && distinct; ++i) {
        if (labels[i].empty()) distinct = false;
        // One empty or repeated label numbers them all: "a", "b", "a" become "series 1" to "series
        // 3".
        for (size_t j = 0; j < i && distinct; ++j) distinct = labels[i] != labels[j];
    }
    for (size_t i = 0; i < plot.series.size(); ++i)
        plot.series[i].name = distinct ? labels[i] : "series " + std::to_string(i + 1);
}
