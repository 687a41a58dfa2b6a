/*
 * Chooses axis ranges, tick steps and label formats for a plot. DataRange finds the span of the
 * data, and NiceAxis or TicksWithin turns a span into an AxisTicks with its range, step and format
 * filled in. Values and Label then read those fields, so they are called afterwards. Small
 * tolerances relative to the step keep rounding errors from adding or losing a tick.
 */
#include "plot/PlotAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot/PlotBook.h"

namespace {

// 1, 2, 5 or 10 times a power of ten, near x: rounded, or at least x.
double niceNumber(double x, bool round)
{
    // Needs x above zero, as the logarithm is taken. For 23 the fraction is 2.3, which gives 20
    // when rounded and 50 when the result must be at least x.
    double exponent = std::floor(std::log10(x));
    double fraction = x / std::pow(10.0, exponent);
    double nice;
    if (round)
        nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    else
        nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    return nice * std::pow(10.0, exponent);
}

// Fixed decimals as many as the step needs; exponent form for very large or
// very small values, which fixed decimals would spell out digit by digit.
std::string labelFormat(double lo, double hi, double step)
{
    double largest = std::max(std::fabs(lo), std::fabs(hi));
    // A step of 0.05 has a logarithm of about -1.3, floored to -2, so two decimals. The 1e-9 keeps
    // a logarithm just under a whole number from costing an extra decimal.
    int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    char format[16];
    if (largest >= 1e6 || decimals > 5) {
        // The digits must tell neighbouring ticks apart: a largest value of 2e7 with a step of 1e5
        // has the ratio 200, so two digits.
        int digits = std::clamp(static_cast<int>(std::floor(std::log10(largest / step) + 1e-9)), 1, 6);
        snprintf(format, sizeof format, "%%.%de", digits);
    } else {
        snprintf(format, sizeof format, "%%.%df", decimals);
    }
    return format;
}

// Keeps the span above zero for niceNumber: 5 becomes 4.5 to 5.5, and 0 becomes -1 to 1.
void widenSingleValue(double& min, double& max)
{
    if (min != max) return;
    double half = min == 0.0 ? 1.0 : std::fabs(min) * 0.1;
    min -= half;
    max += half;
}

}  // namespace

std::vector<double> AxisTicks::Values() const
{
    std::vector<double> values;
    // Written as a negation so that a NaN step also gives no ticks.
    if (!(step > 0)) return values;
    double first = std::ceil(lo / step - 1e-9) * step;
    // Multiplying by i avoids the error that repeated addition would build up, and the bound ends
    // the loop when the step is tiny against the range.
    for (int i = 0; i < 1000; ++i) {
        double v = first + i * step;
        if (v > hi + step * 1e-9) break;
        // A tick at zero must not read "-0.00".
        values.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    }
    return values;
}

std::string AxisTicks::Label(double value) const
{
    char text[64];
    snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

AxisTicks NiceAxis(double min, double max, int targetTicks)
{
    // Reversed bounds fall back to [0, 1] as well.
    if (!std::isfinite(min) || !std::isfinite(max) || min > max) min = 0.0, max = 1.0;
    widenSingleValue(min, max);
    AxisTicks ticks;
    // For 0.3 to 9.7 and six ticks the range 9.4 becomes 10, the step 10 / 5 = 2, and the axis
    // runs from 0 to 10.
    double range = niceNumber(max - min, false);
    ticks.step = niceNumber(range / std::max(1, targetTicks - 1), true);
    ticks.lo = std::floor(min / ticks.step) * ticks.step;
    ticks.hi = std::ceil(max / ticks.step) * ticks.step;
    ticks.format = labelFormat(ticks.lo, ticks.hi, ticks.step);
    return ticks;
}

AxisTicks TicksWithin(double lo, double hi, int targetTicks)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) lo = 0.0, hi = 1.0;
    widenSingleValue(lo, hi);
    AxisTicks ticks;
    ticks.lo = lo;
    ticks.hi = hi;
    // The span is not rounded up first, since the bounds stay: 0.3 to 9.7 gives 9.4 / 5 = 1.88, so
    // a step of 2 with ticks at 2, 4, 6 and 8.
    ticks.step = niceNumber((hi - lo) / std::max(1, targetTicks - 1), true);
    ticks.format = labelFormat(lo, hi, ticks.step);
    return ticks;
}

bool DataRange(const Plot& plot, bool xAxis, double& min, double& max)
{
    bool any = false;
    for (const PlotSeries& s : plot.series)
        for (double v : xAxis ? s.xs : s.ys) {
            // The first value sets both bounds. Without any value min and max stay untouched, so
            // the caller must supply its own range.
            if (!any) min = max = v;
            min = std::min(min, v);
            max = std::max(max, v);
            any = true;
        }
    return any;
}
