// The terminal host's SVG files: the series are polylines whose points are
// the data under one affine map (x to the right, y upwards), inside the
// frame, in the palette's colours, and a plot of several series has a legend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "plot/PlotStyle.h"
#include "plot/cairo/CairoPlot.h"

namespace {

struct Polyline {
    uint32_t colour;
    std::vector<std::pair<double, double>> points;
};

uint32_t hexColour(const std::string& text)
{
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

std::vector<Polyline> polylines(const std::string& svg)
{
    static const std::regex element(R"re(<polyline [^>]*stroke="#([0-9a-f]{6})"[^>]*points="([^"]*)"/>)re");
    std::vector<Polyline> lines;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator();
         ++it) {
        Polyline line{hexColour((*it)[1]), {}};
        std::string points = (*it)[2];
        std::replace(points.begin(), points.end(), ',', ' ');
        std::istringstream in(points);
        double x, y;
        while (in >> x >> y) line.points.emplace_back(x, y);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> texts(const std::string& svg)
{
    static const std::regex element(R"re(<text [^>]*>([^<]*)</text>)re");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

bool has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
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
    std::string svg = write(plot);
    std::vector<Polyline> lines = polylines(svg);
    ASSERT_EQ(lines.size(), 2u);

    // One map from data to the page for both series: fitted on the first
    // series' end points, it must carry every point of both.
    const PlotSeries& first = plot.series[0];
    auto [x0, y0] = lines[0].points.front();
    auto [x1, y1] = lines[0].points.back();
    double ax = (x1 - x0) / (first.xs.back() - first.xs.front());
    double ay = (y1 - y0) / (first.ys.back() - first.ys.front());
    EXPECT_GT(ax, 0);
    EXPECT_LT(ay, 0);  // up on the page is down in SVG
    for (size_t s = 0; s < plot.series.size(); ++s) {
        const PlotSeries& series = plot.series[s];
        EXPECT_EQ(lines[s].colour, PlotStyle::SeriesColour(static_cast<int>(s)));
        ASSERT_EQ(lines[s].points.size(), series.xs.size()) << series.name;
        for (size_t i = 0; i < series.xs.size(); ++i) {
            EXPECT_NEAR(lines[s].points[i].first, x0 + ax * (series.xs[i] - first.xs.front()), 0.01) << i;
            EXPECT_NEAR(lines[s].points[i].second, y0 + ay * (series.ys[i] - first.ys.front()), 0.01) << i;
            EXPECT_GT(lines[s].points[i].first, 0);
            EXPECT_LT(lines[s].points[i].first, PlotStyle::WIDTH);
            EXPECT_GT(lines[s].points[i].second, 0);
            EXPECT_LT(lines[s].points[i].second, PlotStyle::HEIGHT);
        }
    }
    // The words are text: title, axis titles, the legend and readable ticks.
    std::vector<std::string> words = texts(svg);
    for (const char* word : {"Fragility", "load", "pf", "Monte Carlo", "FORM", "0.0", "0.2", "1.0", "1", "6"})
        EXPECT_TRUE(has(words, word)) << word;
}

TEST_F(SvgPlot, OneSeriesHasNoLegendAndOnePointIsADot)
{
    Plot plot;
    plot.title = "a < b & \"c\"";
    plot.series.push_back({"series 1", {2}, {3}});
    std::string svg = write(plot);
    EXPECT_TRUE(polylines(svg).empty());
    EXPECT_NE(svg.find("<circle"), std::string::npos);
    EXPECT_FALSE(has(texts(svg), "series 1"));
    // Special characters escaped, so the file stays well formed.
    EXPECT_TRUE(has(texts(svg), "a &lt; b &amp; &quot;c&quot;"));
}

TEST_F(SvgPlot, BytesThatAreNotUtf8AreReplaced)
{
    Plot plot;
    plot.title = "caf\xe9 \xc3\xa9t\xc3\xa9";  // a Latin-1 byte, then UTF-8
    plot.series.push_back({"series 1", {1, 2}, {1, 2}});
    EXPECT_TRUE(has(texts(write(plot)), "caf? \xc3\xa9t\xc3\xa9"));
}

TEST_F(SvgPlot, UnwritableFileIsReported)
{
    Plot plot;
    std::string error;
    EXPECT_FALSE(WritePlotSvg(plot, (dir_ / "missing" / "plot.svg").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WritePlotPng(plot, (dir_ / "missing" / "plot.png").string(), error));
}
