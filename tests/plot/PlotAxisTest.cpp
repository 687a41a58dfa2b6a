// Axis ticks: the values are Heckbert's nice numbers worked by hand for each
// range (range rounded up to 1, 2, 5 x 10^k, step rounded to the nearest of
// those for about six ticks, bounds out to the step).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/PlotAxis.h"
#include "plot/PlotBook.h"

namespace {
// Labels are compared as exact strings, so each row pins the tick positions, their number and the
// printed digits together.
struct AxisCase {
    const char* what;
    double min, max;
    std::vector<std::string> labels;
};

// Serves both as a range end for the axis and as a data point for the plot book.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Take 0 to 16: the span rounds up to 20, 20 / 5 = 4 rounds to the step 5, and the bounds move out
// to 0 and 20. For -3.2 to 7.9 the span 11.1 also becomes 20, so the ticks run from -5 to 10. A
// range of one value must still yield several ticks around it, and a range with a NaN end falls
// back to 0 to 1.
const AxisCase axisCases[] = {
    {"whole numbers", 0, 16, {"0", "5", "10", "15", "20"}},
    {"small probabilities", 0.0013, 0.0087, {"0.000", "0.002", "0.004", "0.006", "0.008", "0.010"}},
    {"across zero", -3.2, 7.9, {"-5", "0", "5", "10"}},
    {"one value", 5, 5, {"4.4", "4.6", "4.8", "5.0", "5.2", "5.4", "5.6"}},
    {"zero alone, no negative zero", 0, 0, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
    {"millions in exponent form", 0, 3e6, {"0.0e+00", "1.0e+06", "2.0e+06", "3.0e+06"}},
    {"tiny values in exponent form", 1e-7, 5e-7, {"1.0e-07", "2.0e-07", "3.0e-07", "4.0e-07", "5.0e-07"}},
    {"no finite range", notANumber, 1, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
};
}  // namespace

TEST(NiceAxis, TicksAndLabels)
{
    for (const AxisCase& c : axisCases) {
        AxisTicks ticks = NiceAxis(c.min, c.max, 6);
        std::vector<std::string> labels;
        for (double v : ticks.Values()) labels.push_back(ticks.Label(v));
        EXPECT_EQ(labels, c.labels) << c.what;
        // The range holds the data and ends on ticks.
        if (std::isfinite(c.min) && c.min != c.max) {
            // NaN fails every ordered comparison, and a single value has no span to enclose, so
            // those rows are judged by their labels alone.
            EXPECT_LE(ticks.lo, c.min) << c.what;
            EXPECT_GE(ticks.hi, c.max) << c.what;
        }
        EXPECT_DOUBLE_EQ(ticks.Values().front(), ticks.lo) << c.what;
    }
}

TEST(NiceAxis, ZoomedRangeKeepsItsBounds)
{
    // Unlike NiceAxis, the bounds must come back unrounded, hence the exact comparisons; the first
    // tick may then lie inside the range instead of on its lower end.
    AxisTicks ticks = TicksWithin(1.37, 2.91, 6);
    EXPECT_EQ(ticks.lo, 1.37);
    EXPECT_EQ(ticks.hi, 2.91);
    std::vector<std::string> labels;
    for (double v : ticks.Values()) labels.push_back(ticks.Label(v));
    // 1.54 / 5 = 0.308 rounds to the step 0.5; the ticks are its multiples inside.
    EXPECT_EQ(labels, (std::vector<std::string>{"1.5", "2.0", "2.5"}));
}

namespace {
// The result borrows the vectors' storage and the title pointers, so the arguments must outlive
// its use. The count comes from xs alone, so ys must be at least as long.
PlotCall call(const std::vector<double>& xs, const std::vector<double>& ys, const char* title = nullptr,
              const char* xlabel = nullptr, const char* ylabel = nullptr)
{
    PlotCall c;
    c.xs = xs.data();
    c.ys = ys.data();
    c.count = static_cast<int>(xs.size());
    c.title = title;
    c.xlabel = xlabel;
    c.ylabel = ylabel;
    return c;
}
}  // namespace

TEST(PlotBook, SameTitleSharesAPlot)
{
    std::vector<double> x{1, 2, 3}, y{4, 5, 6};
    PlotBook book;
    // Add returns the index of the plot that took the series, which is why the third call gives 0
    // again after the untitled one gave 1.
    EXPECT_EQ(book.Add(call(x, y, "pf", "load", "Monte Carlo")), 0);
    EXPECT_EQ(book.Add(call(x, y)), 1);  // untitled: a plot of its own
    EXPECT_EQ(book.Add(call(x, y, "pf", "other", "FORM")), 0);
    EXPECT_EQ(book.Add(call(x, y)), 2);
    EXPECT_EQ(book.Add(call(x, y, "")), 3);  // an empty title is still a title
    EXPECT_EQ(book.Add(call(x, y, "")), 3);
    const Plot& pf = book.Plots()[0];
    EXPECT_EQ(pf.title, "pf");
    EXPECT_EQ(pf.xlabel, "load");  // the first call names the axes
    EXPECT_EQ(pf.ylabel, "Monte Carlo");
    ASSERT_EQ(pf.series.size(), 2u);
    EXPECT_TRUE(pf.HasLegend());
    EXPECT_EQ(pf.series[0].name, "Monte Carlo");
    EXPECT_EQ(pf.series[1].name, "FORM");
    // This untitled plot holds a single series.
    EXPECT_FALSE(book.Plots()[1].HasLegend());
}

TEST(PlotBook, SeriesNumberedWhenLabelsDoNotTellThemApart)
{
    std::vector<double> x{1, 2}, y{3, 4};
    PlotBook book;
    book.Add(call(x, y, "t", "x", "y"));
    book.Add(call(x, y, "t", "x", "y"));
    // Without labels this series has no name of its own; it takes the next number in the order of
    // the calls.
    book.Add(call(x, y, "t"));
    const Plot& plot = book.Plots()[0];
    EXPECT_EQ(plot.series[0].name, "series 1");
    EXPECT_EQ(plot.series[1].name, "series 2");
    EXPECT_EQ(plot.series[2].name, "series 3");
}

TEST(PlotBook, NonFinitePointsLeftOutAndPlotsBounded)
{
    double inf = std::numeric_limits<double>::infinity();
    // A bad coordinate drops the whole pair: (2, inf) and (NaN, 3) go, and (1, 1) and (4, 4) stay
    // aligned.
    std::vector<double> x{1, 2, notANumber, 4}, y{1, inf, 3, 4};
    PlotBook book;
    book.Add(call(x, y));
    EXPECT_EQ(book.Plots()[0].series[0].xs, (std::vector<double>{1, 4}));
    EXPECT_EQ(book.Plots()[0].series[0].ys, (std::vector<double>{1, 4}));
    // Starts at 1 because the book already holds one plot; untitled calls never share, so this
    // fills it exactly to the limit and the next call must be refused without growing the book.
    for (int i = 1; i < HOST_PLOT_LIMIT; ++i) EXPECT_GE(book.Add(call(x, y)), 0);
    EXPECT_EQ(book.Add(call(x, y)), -1);
    EXPECT_EQ(static_cast<int>(book.Plots().size()), HOST_PLOT_LIMIT);
}
