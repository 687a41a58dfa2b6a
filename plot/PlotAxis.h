// Axis ranges and ticks that read well: the range widened to round values
// and ticks at steps of 1, 2 or 5 times a power of ten ("Nice numbers for
// graph labels", P. S. Heckbert, Graphics Gems, 1990), labelled with a
// printf format that both hosts use, so that the terminal's SVG files and the
// window's charts show the same axes.
#pragma once

#include <string>
#include <vector>

struct AxisTicks {
    double lo = 0.0, hi = 1.0;  // the axis range
    double step = 0.2;          // the distance between ticks
    std::string format;         // printf format of one tick label, such as "%.2f"

    // The tick values inside [lo, hi], lo's first (rounding errors of the steps taken off).
    std::vector<double> Values() const;
    std::string Label(double value) const;
};

// About targetTicks ticks over [min, max], the range widened to the ticks
// around it. A range of one value is widened around it; non-finite bounds
// give [0, 1].
AxisTicks NiceAxis(double min, double max, int targetTicks = 6);

// Ticks for a range that stays as given (a zoomed view): nice steps, the
// first tick at the first multiple of the step inside it.
AxisTicks TicksWithin(double lo, double hi, int targetTicks = 6);

// The smallest and largest value of all series' xs (or ys); false when there is none.
struct Plot;
bool DataRange(const Plot& plot, bool xAxis, double& min, double& max);
