#include "plot/cairo/CairoPlot.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "plot/PlotAxis.h"
#include "plot/PlotStyle.h"

namespace {

// The area the data is drawn in and the axes' ranges.
struct PlotFrame {
    double left, top, right, bottom;
    double xlo, xhi, ylo, yhi;
};

void setColour(cairo_t* cr, uint32_t rgb)
{
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

void useFont(cairo_t* cr, double size, bool bold)
{
    cairo_select_font_face(cr, PlotStyle::FONT, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// Text with its reference point at (x, y): alignX 0 left, 0.5 centre, 1 right;
// y is the middle of the capitals when middle, else the baseline.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double alignX, bool middle)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    double baseline = middle ? y - (extents.y_bearing + extents.height / 2) : y;
    cairo_move_to(cr, x - alignX * extents.x_advance, baseline);
    cairo_show_text(cr, text.c_str());
}

struct Layout {
    PlotFrame frame;
    AxisTicks x, y;
};

Layout layOut(cairo_t* cr, const Plot& plot)
{
    Layout l;
    double min = 0, max = 1;
    if (!DataRange(plot, true, min, max)) min = 0, max = 1;
    l.x = NiceAxis(min, max, PlotStyle::TARGET_TICKS);
    if (!DataRange(plot, false, min, max)) min = 0, max = 1;
    l.y = NiceAxis(min, max, PlotStyle::TARGET_TICKS);
    useFont(cr, PlotStyle::TICK_SIZE, false);
    double widest = 0;
    for (double v : l.y.Values()) widest = std::max(widest, textWidth(cr, l.y.Label(v)));
    PlotFrame& f = l.frame;
    f.left = 16 + (plot.ylabel.empty() ? 0 : PlotStyle::LABEL_SIZE + 10) + widest + 8;
    f.right = PlotStyle::WIDTH - 24;
    f.top = plot.title.empty() ? 20 : 20 + PlotStyle::TITLE_SIZE + 14;
    f.bottom = PlotStyle::HEIGHT - 16 - (plot.xlabel.empty() ? 0 : PlotStyle::LABEL_SIZE + 10) - PlotStyle::TICK_SIZE - 10;
    f.xlo = l.x.lo, f.xhi = l.x.hi, f.ylo = l.y.lo, f.yhi = l.y.hi;
    return l;
}

double pixelX(const PlotFrame& f, double x) { return f.left + (x - f.xlo) / (f.xhi - f.xlo) * (f.right - f.left); }
double pixelY(const PlotFrame& f, double y) { return f.bottom - (y - f.ylo) / (f.yhi - f.ylo) * (f.bottom - f.top); }

void drawAxes(cairo_t* cr, const Plot& plot, const Layout& l)
{
    const PlotFrame& f = l.frame;
    cairo_set_line_width(cr, PlotStyle::GRID_WIDTH);
    setColour(cr, PlotStyle::GRID);
    for (double v : l.x.Values()) {
        cairo_move_to(cr, pixelX(f, v), f.top);
        cairo_line_to(cr, pixelX(f, v), f.bottom);
    }
    for (double v : l.y.Values()) {
        cairo_move_to(cr, f.left, pixelY(f, v));
        cairo_line_to(cr, f.right, pixelY(f, v));
    }
    cairo_stroke(cr);

    setColour(cr, PlotStyle::FRAME);
    cairo_set_line_width(cr, PlotStyle::FRAME_WIDTH);
    cairo_rectangle(cr, f.left, f.top, f.right - f.left, f.bottom - f.top);
    for (double v : l.x.Values()) {
        cairo_move_to(cr, pixelX(f, v), f.bottom);
        cairo_line_to(cr, pixelX(f, v), f.bottom + 5);
    }
    for (double v : l.y.Values()) {
        cairo_move_to(cr, f.left - 5, pixelY(f, v));
        cairo_line_to(cr, f.left, pixelY(f, v));
    }
    cairo_stroke(cr);

    setColour(cr, PlotStyle::TEXT);
    useFont(cr, PlotStyle::TICK_SIZE, false);
    for (double v : l.x.Values()) drawText(cr, l.x.Label(v), pixelX(f, v), f.bottom + 8 + PlotStyle::TICK_SIZE, 0.5, false);
    for (double v : l.y.Values()) drawText(cr, l.y.Label(v), f.left - 8, pixelY(f, v), 1.0, true);

    useFont(cr, PlotStyle::LABEL_SIZE, false);
    if (!plot.xlabel.empty())
        drawText(cr, plot.xlabel, (f.left + f.right) / 2, PlotStyle::HEIGHT - 14, 0.5, false);
    if (!plot.ylabel.empty()) {
        cairo_save(cr);
        cairo_translate(cr, 14 + PlotStyle::LABEL_SIZE, (f.top + f.bottom) / 2);
        cairo_rotate(cr, -M_PI / 2);
        drawText(cr, plot.ylabel, 0, 0, 0.5, false);
        cairo_restore(cr);
    }
    if (!plot.title.empty()) {
        useFont(cr, PlotStyle::TITLE_SIZE, true);
        drawText(cr, plot.title, PlotStyle::WIDTH / 2.0, 20 + PlotStyle::TITLE_SIZE, 0.5, false);
    }
}

// One polyline per series, clipped to the frame; a series of one point is a dot.
void drawSeries(cairo_t* cr, const Plot& plot, const PlotFrame& f)
{
    cairo_save(cr);
    cairo_rectangle(cr, f.left, f.top, f.right - f.left, f.bottom - f.top);
    cairo_clip(cr);
    cairo_set_line_width(cr, PlotStyle::SERIES_WIDTH);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (size_t s = 0; s < plot.series.size(); ++s) {
        const PlotSeries& series = plot.series[s];
        if (series.xs.empty()) continue;
        setColour(cr, PlotStyle::SeriesColour(static_cast<int>(s)));
        if (series.xs.size() == 1) {
            cairo_arc(cr, pixelX(f, series.xs[0]), pixelY(f, series.ys[0]), 3, 0, 2 * M_PI);
            cairo_fill(cr);
            continue;
        }
        cairo_move_to(cr, pixelX(f, series.xs[0]), pixelY(f, series.ys[0]));
        for (size_t i = 1; i < series.xs.size(); ++i) cairo_line_to(cr, pixelX(f, series.xs[i]), pixelY(f, series.ys[i]));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawLegend(cairo_t* cr, const Plot& plot, const PlotFrame& f)
{
    if (!plot.HasLegend()) return;
    useFont(cr, PlotStyle::LABEL_SIZE, false);
    double widest = 0;
    for (const PlotSeries& s : plot.series) widest = std::max(widest, textWidth(cr, s.name));
    double row = PlotStyle::LABEL_SIZE + 8;
    double width = 24 + 8 + widest + 16, height = row * static_cast<double>(plot.series.size()) + 8;
    double x = f.right - width - 10, y = f.top + 10;
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill_preserve(cr);
    setColour(cr, PlotStyle::GRID);
    cairo_set_line_width(cr, PlotStyle::FRAME_WIDTH);
    cairo_stroke(cr);
    for (size_t s = 0; s < plot.series.size(); ++s) {
        double middle = y + 4 + row * (static_cast<double>(s) + 0.5);
        setColour(cr, PlotStyle::SeriesColour(static_cast<int>(s)));
        cairo_set_line_width(cr, PlotStyle::SERIES_WIDTH);
        cairo_move_to(cr, x + 8, middle);
        cairo_line_to(cr, x + 32, middle);
        cairo_stroke(cr);
        setColour(cr, PlotStyle::TEXT);
        drawText(cr, plot.series[s].name, x + 40, middle, 0.0, true);
    }
}

void drawPlot(cairo_t* cr, const Plot& plot)
{
    setColour(cr, PlotStyle::BACKGROUND);
    cairo_paint(cr);
    Layout l = layOut(cr, plot);
    drawAxes(cr, plot, l);
    drawSeries(cr, plot, l.frame);
    drawLegend(cr, plot, l.frame);
}

bool finish(cairo_surface_t* surface, cairo_t* cr, std::string& error)
{
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) error = cairo_status_to_string(status);
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool WritePlotSvg(const Plot& plot, const std::string& path, std::string& error)
{
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), PlotStyle::WIDTH, PlotStyle::HEIGHT);
    // Pixels, as the PNG files and the window count them.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) drawPlot(cr, plot);
    return finish(surface, cr, error);
}

bool WritePlotPng(const Plot& plot, const std::string& path, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, PlotStyle::WIDTH, PlotStyle::HEIGHT);
    cairo_t* cr = cairo_create(surface);
    drawPlot(cr, plot);
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return false;
    }
    return finish(surface, cr, error);
}
