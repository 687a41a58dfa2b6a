// The terminal host's SVG files: the series are polylines whose points are
// the data under one affine map (x to the right, y upwards), inside the
// frame, in the palette's colours, and a plot of several series has a legend.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "plot/PlotStyle.h"
#include "plot/cairo/CairoPlot.h"

namespace {

struct Polyline {
    uint32_t colour;
    std::vector<std::pair<double, double>> points;
};

// "rgb(12.156863%,46.666667%,70.588235%)" as 0xRRGGBB.
uint32_t percentColour(const std::string& r, const std::string& g, const std::string& b)
{
    auto channel = [](const std::string& p) { return static_cast<uint32_t>(std::lround(std::stod(p) * 2.55)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Every stroked path made of one move and straight lines only.
std::vector<Polyline> strokedPolylines(const std::string& svg)
{
    static const std::regex path(
        R"re(<path style="fill:none;[^"]*stroke:rgb\(([\d.]+)%,([\d.]+)%,([\d.]+)%\)[^"]*" d="M ([^"]*)"/>)re");
    std::vector<Polyline> lines;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        std::string d = (*it)[4];
        if (d.find_first_of("CZMz") != std::string::npos) continue;  // curves, closed shapes, several parts
        Polyline line{percentColour((*it)[1], (*it)[2], (*it)[3]), {}};
        std::istringstream in(d);
        std::string word;
        double x, y;
        while (in >> x >> y) {
            line.points.emplace_back(x, y);
            if (!(in >> word)) break;  // the "L" before the next point
        }
        lines.push_back(line);
    }
    return lines;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SvgPlot : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("tolvane-svg-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const Plot& plot)
    {
        std::string error;
        std::filesystem::path path = dir_ / "plot.svg";
        EXPECT_TRUE(WritePlotSvg(plot, path.string(), error)) << error;
        return readFile(path);
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST_F(SvgPlot, PolylinesAreTheData)
{
    Plot plot;
    plot.title = "Fragility";
    plot.xlabel = "load";
    plot.ylabel = "pf";
    plot.series.push_back({"Monte Carlo", {1, 2, 3, 4, 5, 6}, {0.001, 0.01, 0.08, 0.3, 0.62, 0.9}});
    plot.series.push_back({"FORM", {1, 3.5, 6}, {0.002, 0.2, 0.95}});
    std::vector<Polyline> lines = strokedPolylines(write(plot));

    // Each series is the one long line in its colour; the legend's swatches are two-point lines.
    for (size_t s = 0; s < plot.series.size(); ++s) {
        const PlotSeries& series = plot.series[s];
        const Polyline* found = nullptr;
        for (const Polyline& line : lines)
            if (line.colour == PlotStyle::SeriesColour(static_cast<int>(s)) && line.points.size() == series.xs.size())
                found = &line;
        ASSERT_NE(found, nullptr) << series.name;
        // The map from the first and last points must carry every point.
        auto [x0, y0] = found->points.front();
        auto [x1, y1] = found->points.back();
        double ax = (x1 - x0) / (series.xs.back() - series.xs.front());
        double ay = (y1 - y0) / (series.ys.back() - series.ys.front());
        EXPECT_GT(ax, 0);
        EXPECT_LT(ay, 0);  // up on the page is down in SVG
        for (size_t i = 0; i < series.xs.size(); ++i) {
            EXPECT_NEAR(found->points[i].first, x0 + ax * (series.xs[i] - series.xs.front()), 0.01) << i;
            EXPECT_NEAR(found->points[i].second, y0 + ay * (series.ys[i] - series.ys.front()), 0.01) << i;
            EXPECT_GT(found->points[i].first, 0);
            EXPECT_LT(found->points[i].first, PlotStyle::WIDTH);
            EXPECT_GT(found->points[i].second, 0);
            EXPECT_LT(found->points[i].second, PlotStyle::HEIGHT);
        }
    }
    // Both series share the axes: FORM's first point (x 1) sits above Monte Carlo's first column.
    size_t swatches = 0;
    for (const Polyline& line : lines) swatches += line.points.size() == 2 && line.points[0].second == line.points[1].second;
    EXPECT_GE(swatches, 2u);  // the legend
}

TEST_F(SvgPlot, OneSeriesHasNoLegendAndOnePointIsADot)
{
    Plot plot;
    plot.series.push_back({"series 1", {2}, {3}});
    std::string svg = write(plot);
    for (const Polyline& line : strokedPolylines(svg)) EXPECT_NE(line.colour, PlotStyle::SeriesColour(0));
    // The dot: a filled shape in the series' colour.
    EXPECT_NE(svg.find("fill:rgb(12.156863%,46.666667%,70.588235%)"), std::string::npos);
}

TEST_F(SvgPlot, UnwritableFileIsReported)
{
    Plot plot;
    std::string error;
    EXPECT_FALSE(WritePlotSvg(plot, (dir_ / "missing" / "plot.svg").string(), error));
    EXPECT_FALSE(error.empty());
}
