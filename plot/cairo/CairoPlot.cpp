/*
 * Draws a Plot into a PNG or SVG file of fixed size. Both writers first check that Cairo could be
 * loaded, then let layOut measure the labels and fix the frame, and pass a Canvas to drawPlot. The
 * drawing code works in page pixels and knows only the Canvas interface, so the two formats share
 * every position. The SVG writer needs Cairo too, for its font metrics.
 */
#include "plot/cairo/CairoPlot.h"

#include <cairo.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "plot/PlotAxis.h"
#include "plot/PlotStyle.h"

namespace {

// Cairo is loaded when the first plot is drawn, not when tolvane starts: the
// libraries it brings (fonts, X rendering) took about a millisecond of every
// run's start, half of a short script's whole run, in runs that draw nothing.
#define TOLVANE_CAIRO_FUNCTIONS(X) \
    X(arc)                         \
    X(clip)                        \
    X(create)                      \
    X(destroy)                     \
    X(fill)                        \
    X(fill_preserve)               \
    X(image_surface_create)        \
    X(line_to)                     \
    X(move_to)                     \
    X(paint)                       \
    X(rectangle)                   \
    X(restore)                     \
    X(rotate)                      \
    X(save)                        \
    X(select_font_face)            \
    X(set_font_size)               \
    X(set_line_join)               \
    X(set_line_width)              \
    X(set_source_rgb)              \
    X(set_source_rgba)             \
    X(show_text)                   \
    X(status_to_string)            \
    X(stroke)                      \
    X(surface_destroy)             \
    X(surface_flush)               \
    X(surface_write_to_png)        \
    X(text_extents)                \
    X(translate)

// One pointer per name in the list above, with the type taken from Cairo's header so that calls
// are still checked by the compiler. X(arc) becomes a member arc with the type of cairo_arc. A
// further Cairo function must be added to the list before it can be used here.
struct CairoLibrary {
#define TOLVANE_CAIRO_POINTER(name) decltype(&::cairo_##name) name = nullptr;
    TOLVANE_CAIRO_FUNCTIONS(TOLVANE_CAIRO_POINTER)
#undef TOLVANE_CAIRO_POINTER
    std::string error;  // why it could not be loaded; empty once it is
};

// Returns a table that may be called only when error is empty; after a failure some or all of its
// pointers are null.
CairoLibrary loadCairo()
{
    CairoLibrary cairo;
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a drawing, and
    // RTLD_LOCAL keeps Cairo's symbols from serving libraries loaded later.
    void* library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        cairo.error = "cannot load Cairo: ";
        // dlerror may return null, which must not be appended to a string.
        cairo.error += why ? why : "libcairo.so.2";
        return cairo;
    }
// The return inside the macro leaves loadCairo itself, at the first function that is missing.
#define TOLVANE_CAIRO_LOAD(name)                                                              \
    cairo.name = reinterpret_cast<decltype(&::cairo_##name)>(dlsym(library, "cairo_" #name)); \
    if (!cairo.name) {                                                                        \
        cairo.error = "cannot load Cairo: it has no cairo_" #name;                            \
        return cairo;                                                                         \
    }
    TOLVANE_CAIRO_FUNCTIONS(TOLVANE_CAIRO_LOAD)
#undef TOLVANE_CAIRO_LOAD
    return cairo;
}

// Loaded once, at the first call; the library stays loaded until the end.
const CairoLibrary& Cairo()
{
    // A failed load is kept as well, so later plots report the same error without another attempt.
    static const CairoLibrary cairo = loadCairo();
    return cairo;
}

}  // namespace

namespace {

// The area the data is drawn in and the axes' ranges.
struct PlotFrame {
    // Page pixels, with y growing downwards, so top is the smaller number.
    double left, top, right, bottom;
    // The data values at the left, right, bottom and top edges. The two ends of an axis must
    // differ, because pixelX and pixelY divide by their distance.
    double xlo, xhi, ylo, yhi;
};

using Points = std::vector<std::pair<double, double>>;

// What a plot is drawn with: the Cairo image for PNG files, and SVG text
// written out directly, so that the SVG keeps its words as text (readable,
// searchable, shown by every renderer) where Cairo's SVG surface would turn
// them into glyph outlines. Text is measured with Cairo's font metrics for
// both, so both lay out alike.
class Canvas {
public:
    virtual ~Canvas() = default;
    // Covers the whole page, so it has to be drawn before anything else.
    virtual void background(uint32_t rgb) = 0;
    // Straight segments (x1, y1, x2, y2), one stroke.
    virtual void segments(const std::vector<double>& xyxy, uint32_t rgb, double width) = 0;
    // An opacity of 0 draws the outline alone; above 0 the inside is filled with white of that
    // opacity.
    virtual void frame(double x, double y, double w, double h, uint32_t rgb, double width,
                       double fillOpacity) = 0;
    // Clipped to the plot's frame.
    virtual void polyline(const Points& points, uint32_t rgb, double width, const PlotFrame& clip) = 0;
    virtual void dot(double x, double y, double radius, uint32_t rgb, const PlotFrame& clip) = 0;
    // Text whose baseline starts at (x, y) after the anchor (0 start, 0.5 middle, 1 end);
    // vertical text turns a quarter counterclockwise about (x, y).
    virtual void text(const std::string& text, double x, double y, double size, bool bold, double anchor,
                      bool vertical) = 0;
};

// Splits 0xRRGGBB into Cairo's range of 0 to 1: 0xff7f0e gives about 1.0, 0.498 and 0.055.
void setColour(cairo_t* cr, uint32_t rgb)
{
    Cairo().set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                           (rgb & 0xff) / 255.0);
}

// The font stays set in the context, so this must run before text is measured or shown there.
void useFont(cairo_t* cr, double size, bool bold)
{
    Cairo().select_font_face(cr, PlotStyle::FONT, CAIRO_FONT_SLANT_NORMAL,
                             bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    Cairo().set_font_size(cr, size);
}

// Font metrics from a Cairo context of its own.
class Measure {
public:
    // The image of one pixel exists only because Cairo needs a context to measure text. Cairo must
    // have been loaded without error before a Measure is made.
    Measure()
        : surface_(Cairo().image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)), cr_(Cairo().create(surface_))
    {
    }
    ~Measure()
    {
        Cairo().destroy(cr_);
        Cairo().surface_destroy(surface_);
    }
    // A copy would release the same context and surface a second time.
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    double width(const std::string& text, double size, bool bold = false)
    {
        // The advance counts leading and trailing spaces, which the ink width leaves out, and is
        // what CairoCanvas uses to place anchored text.
        return extents(text, size, bold).x_advance;
    }
    // The baseline that puts the middle of the text's ink at y.
    double centredBaseline(const std::string& text, double y, double size)
    {
        // y_bearing runs from the baseline to the top of the ink and is negative above it. With a
        // bearing of -8, a height of 8 and y at 100 the baseline is 104, so the ink spans 96 to
        // 104.
        cairo_text_extents_t e = extents(text, size, false);
        return y - (e.y_bearing + e.height / 2);
    }

private:
    cairo_text_extents_t extents(const std::string& text, double size, bool bold)
    {
        useFont(cr_, size, bold);
        cairo_text_extents_t e;
        Cairo().text_extents(cr_, text.c_str(), &e);
        return e;
    }
    // Declared before cr_ because members are initialised in this order and the context is created
    // on the surface.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Draws straight into a Cairo context that it borrows: the caller creates the context and destroys
// it after the last drawing call.
class CairoCanvas : public Canvas {
public:
    explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}
    void background(uint32_t rgb) override
    {
        setColour(cr_, rgb);
        Cairo().paint(cr_);
    }
    void segments(const std::vector<double>& xyxy, uint32_t rgb, double width) override
    {
        // Takes four numbers at a time and ignores an incomplete group at the end. The bound is
        // written as a sum because size() - 3 would wrap around for a short list.
        for (size_t i = 0; i + 3 < xyxy.size(); i += 4) {
            Cairo().move_to(cr_, xyxy[i], xyxy[i + 1]);
            Cairo().line_to(cr_, xyxy[i + 2], xyxy[i + 3]);
        }
        stroke(rgb, width);
    }
    void frame(double x, double y, double w, double h, uint32_t rgb, double width,
               double fillOpacity) override
    {
        Cairo().rectangle(cr_, x, y, w, h);
        if (fillOpacity > 0) {
            Cairo().set_source_rgba(cr_, 1, 1, 1, fillOpacity);
            // Keeps the rectangle as the current path, which a plain fill would clear before the
            // outline is stroked.
            Cairo().fill_preserve(cr_);
        }
        stroke(rgb, width);
    }
    void polyline(const Points& points, uint32_t rgb, double width, const PlotFrame& clip) override
    {
        // Cairo's clip can only shrink the current area, so save and restore bracket it; otherwise
        // the legend and later drawing would be cut as well.
        Cairo().save(cr_);
        clipTo(clip);
        Cairo().set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        // Needs at least one point; drawSeries calls this with two or more.
        Cairo().move_to(cr_, points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i) Cairo().line_to(cr_, points[i].first, points[i].second);
        stroke(rgb, width);
        Cairo().restore(cr_);
    }
    void dot(double x, double y, double radius, uint32_t rgb, const PlotFrame& clip) override
    {
        Cairo().save(cr_);
        clipTo(clip);
        setColour(cr_, rgb);
        // Clipping has emptied the path, so the circle starts without a line leading to it.
        Cairo().arc(cr_, x, y, radius, 0, 2 * M_PI);
        Cairo().fill(cr_);
        Cairo().restore(cr_);
    }
    void text(const std::string& text, double x, double y, double size, bool bold, double anchor,
              bool vertical) override
    {
        Cairo().save(cr_);
        useFont(cr_, size, bold);
        setColour(cr_, PlotStyle::TEXT);
        // The origin moves to the anchor point before the turn, so the text rotates about (x, y)
        // and not about the page corner. With y pointing down, a negative angle is
        // counterclockwise.
        Cairo().translate(cr_, x, y);
        if (vertical) Cairo().rotate(cr_, -M_PI / 2);
        cairo_text_extents_t e;
        Cairo().text_extents(cr_, text.c_str(), &e);
        // Shifts along the text's own direction, turned or not: an advance of 40 with anchor 0.5
        // starts at -20.
        Cairo().move_to(cr_, -anchor * e.x_advance, 0);
        Cairo().show_text(cr_, text.c_str());
        Cairo().restore(cr_);
    }

private:
    // Strokes the path built so far and clears it, so the next shape begins with an empty one.
    void stroke(uint32_t rgb, double width)
    {
        setColour(cr_, rgb);
        Cairo().set_line_width(cr_, width);
        Cairo().stroke(cr_);
    }
    void clipTo(const PlotFrame& f)
    {
        // The rectangle is used up by the clip and does not become part of what is drawn next.
        Cairo().rectangle(cr_, f.left, f.top, f.right - f.left, f.bottom - f.top);
        Cairo().clip(cr_);
    }
    cairo_t* cr_;
};

std::string hex(uint32_t rgb)
{
    // Room for '#', six digits and the terminating zero; the mask below keeps the value to six
    // digits.
    char text[8];
    snprintf(text, sizeof text, "#%06x", rgb & 0xffffffu);
    return text;
}

std::string number(double v)
{
    char text[32];
    // Three decimals keep positions to a thousandth of a pixel without long digit strings:
    // 12.34567 becomes 12.346.
    snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// Text for XML: the five special characters escaped, and bytes that are not
// UTF-8 (a script's strings are bytes) shown as '?', so the file stays well formed.
std::string xmlText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte give the length of the sequence: 0xC3 >> 5 is 6, so
        // two bytes. A continuation byte in first place gives 0.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is checked against the end of the text before the next loop reads the
        // following bytes. Control characters other than tab, line breaks included, count as
        // invalid.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size() && (c >= 0x20 || c == '\t');
        for (int k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
        if (!valid) {
            out += '?';
            // Moves on by a single byte, so a valid character right after a broken sequence is
            // still found.
            ++i;
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Copies a sequence of several bytes whole; the characters escaped above are
                // single bytes.
                out.append(text, i, static_cast<size_t>(length));
        }
        i += static_cast<size_t>(length);
    }
    return out;
}

// Builds the SVG document as one string. The constructor writes the opening and the clip path, the
// drawing calls append elements, with later ones shown on top, and finish adds the closing tag.
class SvgCanvas : public Canvas {
public:
    explicit SvgCanvas(const PlotFrame& clip)
    {
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(PlotStyle::WIDTH) +
                "\" height=\"" + std::to_string(PlotStyle::HEIGHT) + "\" viewBox=\"0 0 " +
                std::to_string(PlotStyle::WIDTH) + " " + std::to_string(PlotStyle::HEIGHT) + "\">\n";
        // Polylines and dots refer to this clip path by its id, which is why they ignore their own
        // clip argument. The frame given here must therefore be the one the plot is drawn with.
        out_ += "<defs><clipPath id=\"frame\"><rect x=\"" + number(clip.left) + "\" y=\"" + number(clip.top) +
                "\" width=\"" + number(clip.right - clip.left) + "\" height=\"" +
                number(clip.bottom - clip.top) + "\"/></clipPath></defs>\n";
    }
    // Returns a closed copy and leaves out_ itself open.
    std::string finish() { return out_ + "</svg>\n"; }

    void background(uint32_t rgb) override
    {
        out_ += "<rect width=\"100%\" height=\"100%\" fill=\"" + hex(rgb) + "\"/>\n";
    }
    void segments(const std::vector<double>& xyxy, uint32_t rgb, double width) override
    {
        out_ += "<path fill=\"none\" stroke=\"" + hex(rgb) + "\" stroke-width=\"" + number(width) + "\" d=\"";
        // Each segment is a move and a line within one path element, so the whole grid takes a
        // single element.
        for (size_t i = 0; i + 3 < xyxy.size(); i += 4)
            out_ += "M" + number(xyxy[i]) + " " + number(xyxy[i + 1]) + "L" + number(xyxy[i + 2]) + " " +
                    number(xyxy[i + 3]);
        out_ += "\"/>\n";
    }
    void frame(double x, double y, double w, double h, uint32_t rgb, double width,
               double fillOpacity) override
    {
        out_ += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) +
                "\" height=\"" + number(h) + "\" stroke=\"" + hex(rgb) + "\" stroke-width=\"" +
                number(width) + "\" fill=\"" +
                (fillOpacity > 0 ? "#ffffff\" fill-opacity=\"" + number(fillOpacity) : std::string("none")) +
                "\"/>\n";
    }
    void polyline(const Points& points, uint32_t rgb, double width, const PlotFrame&) override
    {
        out_ += "<polyline clip-path=\"url(#frame)\" fill=\"none\" stroke=\"" + hex(rgb) +
                "\" stroke-width=\"" + number(width) + "\" stroke-linejoin=\"round\" points=\"";
        for (size_t i = 0; i < points.size(); ++i)
            out_ += (i ? " " : "") + number(points[i].first) + "," + number(points[i].second);
        out_ += "\"/>\n";
    }
    void dot(double x, double y, double radius, uint32_t rgb, const PlotFrame&) override
    {
        out_ += "<circle clip-path=\"url(#frame)\" cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" +
                number(radius) + "\" fill=\"" + hex(rgb) + "\"/>\n";
    }
    void text(const std::string& text, double x, double y, double size, bool bold, double anchor,
              bool vertical) override
    {
        // The comparisons are exact: 0 and 1 pick the ends, and any other anchor is written as the
        // middle. The renderer then aligns the text with its own font, so no width is needed here.
        const char* anchorName = anchor == 0 ? "start" : anchor == 1 ? "end" : "middle";
        out_ += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-family=\"" + PlotStyle::FONT +
                ", sans-serif\" font-size=\"" + number(size) + "\" fill=\"" + hex(PlotStyle::TEXT) +
                "\" text-anchor=\"" + anchorName + "\"" + (bold ? " font-weight=\"bold\"" : "") +
                (vertical ? " transform=\"rotate(-90 " + number(x) + " " + number(y) + ")\"" : "") + ">" +
                xmlText(text) + "</text>\n";
    }

private:
    std::string out_;
};

struct Layout {
    PlotFrame frame;
    AxisTicks x, y;
};

// Fixes the axes first, because the left margin depends on the width of the widest y tick label.
Layout layOut(Measure& measure, const Plot& plot)
{
    Layout l;
    double min = 0, max = 1;
    if (!DataRange(plot, true, min, max)) min = 0, max = 1;
    l.x = NiceAxis(min, max, PlotStyle::TARGET_TICKS);
    // The reset matters here: min and max still hold the x range when there are no y values.
    if (!DataRange(plot, false, min, max)) min = 0, max = 1;
    l.y = NiceAxis(min, max, PlotStyle::TARGET_TICKS);
    double widest = 0;
    for (double v : l.y.Values())
        widest = std::max(widest, measure.width(l.y.Label(v), PlotStyle::TICK_SIZE));
    PlotFrame& f = l.frame;
    // Margin, room for the turned y label if there is one, the tick labels and a gap. With a y
    // label and tick labels 30 wide this is 16 + 23 + 30 + 8 = 77.
    f.left = 16 + (plot.ylabel.empty() ? 0 : PlotStyle::LABEL_SIZE + 10) + widest + 8;
    f.right = PlotStyle::WIDTH - 24;
    f.top = plot.title.empty() ? 20 : 20 + PlotStyle::TITLE_SIZE + 14;
    // Counts up from the page's lower edge: 500 - 16 - 23 - 11 - 10 = 440 with an x label, 463
    // without.
    f.bottom = PlotStyle::HEIGHT - 16 - (plot.xlabel.empty() ? 0 : PlotStyle::LABEL_SIZE + 10) -
               PlotStyle::TICK_SIZE - 10;
    // Takes the widened axis range rather than that of the data, so the outer ticks fall on the
    // frame's edges.
    f.xlo = l.x.lo, f.xhi = l.x.hi, f.ylo = l.y.lo, f.yhi = l.y.hi;
    return l;
}

double pixelX(const PlotFrame& f, double x)
{
    return f.left + (x - f.xlo) / (f.xhi - f.xlo) * (f.right - f.left);
}
// Subtracts from the bottom because pixels grow downwards: ylo lands on the bottom edge and yhi on
// the top.
double pixelY(const PlotFrame& f, double y)
{
    return f.bottom - (y - f.ylo) / (f.yhi - f.ylo) * (f.bottom - f.top);
}

// Draws the grid first, then the frame over the grid's ends, then tick marks and text. The
// positions come from the frame that layOut sized for these same labels.
void drawAxes(Canvas& canvas, Measure& measure, const Plot& plot, const Layout& l)
{
    const PlotFrame& f = l.frame;
    std::vector<double> grid, ticks;
    for (double v : l.x.Values()) {
        grid.insert(grid.end(), {pixelX(f, v), f.top, pixelX(f, v), f.bottom});
        // Ticks point outwards, 5 pixels away from the data area.
        ticks.insert(ticks.end(), {pixelX(f, v), f.bottom, pixelX(f, v), f.bottom + 5});
    }
    for (double v : l.y.Values()) {
        grid.insert(grid.end(), {f.left, pixelY(f, v), f.right, pixelY(f, v)});
        ticks.insert(ticks.end(), {f.left - 5, pixelY(f, v), f.left, pixelY(f, v)});
    }
    canvas.segments(grid, PlotStyle::GRID, PlotStyle::GRID_WIDTH);
    canvas.frame(f.left, f.top, f.right - f.left, f.bottom - f.top, PlotStyle::FRAME, PlotStyle::FRAME_WIDTH,
                 0);
    canvas.segments(ticks, PlotStyle::FRAME, PlotStyle::FRAME_WIDTH);

    for (double v : l.x.Values())
        canvas.text(l.x.Label(v), pixelX(f, v), f.bottom + 8 + PlotStyle::TICK_SIZE, PlotStyle::TICK_SIZE,
                    false, 0.5, false);
    for (double v : l.y.Values()) {
        std::string label = l.y.Label(v);
        // The labels end 8 pixels left of the frame, 3 beyond the tick marks, and are centred on
        // the tick by their ink.
        canvas.text(label, f.left - 8, measure.centredBaseline(label, pixelY(f, v), PlotStyle::TICK_SIZE),
                    PlotStyle::TICK_SIZE, false, 1.0, false);
    }
    if (!plot.xlabel.empty())
        canvas.text(plot.xlabel, (f.left + f.right) / 2, PlotStyle::HEIGHT - 14, PlotStyle::LABEL_SIZE, false,
                    0.5, false);
    if (!plot.ylabel.empty())
        canvas.text(plot.ylabel, 14 + PlotStyle::LABEL_SIZE, (f.top + f.bottom) / 2, PlotStyle::LABEL_SIZE,
                    false, 0.5, true);
    if (!plot.title.empty())
        canvas.text(plot.title, PlotStyle::WIDTH / 2.0, 20 + PlotStyle::TITLE_SIZE, PlotStyle::TITLE_SIZE,
                    true, 0.5, false);
}

// One polyline per series; a series of one point is a dot.
void drawSeries(Canvas& canvas, const Plot& plot, const PlotFrame& f)
{
    for (size_t s = 0; s < plot.series.size(); ++s) {
        const PlotSeries& series = plot.series[s];
        // The colour follows the series' position, as in the legend, so an empty series draws
        // nothing but still uses up its colour.
        uint32_t rgb = PlotStyle::SeriesColour(static_cast<int>(s));
        if (series.xs.size() == 1) {
            canvas.dot(pixelX(f, series.xs[0]), pixelY(f, series.ys[0]), 3, rgb, f);
        } else if (series.xs.size() > 1) {
            Points points;
            points.reserve(series.xs.size());
            for (size_t i = 0; i < series.xs.size(); ++i)
                points.emplace_back(pixelX(f, series.xs[i]), pixelY(f, series.ys[i]));
            canvas.polyline(points, rgb, PlotStyle::SERIES_WIDTH, f);
        }
    }
}

// Sizes a box for the names, picks one of four corners and draws a line sample and a name for each
// series.
void drawLegend(Canvas& canvas, Measure& measure, const Plot& plot, const PlotFrame& f)
{
    if (!plot.HasLegend()) return;
    double widest = 0;
    for (const PlotSeries& s : plot.series)
        widest = std::max(widest, measure.width(s.name, PlotStyle::LABEL_SIZE));
    double row = PlotStyle::LABEL_SIZE + 8;
    // The width is the line sample of 24, a gap of 8, the widest name and 8 on either side. Rows
    // are 21 high, so two series make a box 50 high.
    double width = 24 + 8 + widest + 16, height = row * static_cast<double>(plot.series.size()) + 8;
    // The corner where the box hides the fewest points, top right on a tie.
    const double corners[4][2] = {{f.right - width - 10, f.top + 10},
                                  {f.left + 10, f.top + 10},
                                  {f.right - width - 10, f.bottom - height - 10},
                                  {f.left + 10, f.bottom - height - 10}};
    double x = corners[0][0], y = corners[0][1];
    // Starts at the largest value so that the first corner is taken; the strict comparison below
    // then keeps the earlier corner on a tie.
    size_t fewest = SIZE_MAX;
    for (const auto& corner : corners) {
        size_t covered = 0;
        for (const PlotSeries& series : plot.series)
            for (size_t i = 0; i < series.xs.size(); ++i) {
                double px = pixelX(f, series.xs[i]), py = pixelY(f, series.ys[i]);
                // Adds 1 for a point inside the box or on its edge. Lines that cross the box
                // between two points do not count.
                covered +=
                    px >= corner[0] && px <= corner[0] + width && py >= corner[1] && py <= corner[1] + height;
            }
        if (covered < fewest) {
            fewest = covered;
            x = corner[0];
            y = corner[1];
        }
    }
    canvas.frame(x, y, width, height, PlotStyle::GRID, PlotStyle::FRAME_WIDTH, 0.85);
    for (size_t s = 0; s < plot.series.size(); ++s) {
        // Rows start 4 pixels below the box's top, so the first middle lies at y + 4 + 10.5.
        // Sample and name are both centred on it.
        double middle = y + 4 + row * (static_cast<double>(s) + 0.5);
        canvas.segments({x + 8, middle, x + 32, middle}, PlotStyle::SeriesColour(static_cast<int>(s)),
                        PlotStyle::SERIES_WIDTH);
        const std::string& name = plot.series[s].name;
        canvas.text(name, x + 40, measure.centredBaseline(name, middle, PlotStyle::LABEL_SIZE),
                    PlotStyle::LABEL_SIZE, false, 0.0, false);
    }
}

// The order decides what covers what: the background must come first, and the legend last so that
// its box lies over the curves.
void drawPlot(Canvas& canvas, Measure& measure, const Plot& plot, const Layout& l)
{
    canvas.background(PlotStyle::BACKGROUND);
    drawAxes(canvas, measure, plot, l);
    drawSeries(canvas, plot, l.frame);
    drawLegend(canvas, measure, plot, l.frame);
}

}  // namespace

bool WritePlotSvg(const Plot& plot, const std::string& path, std::string& error)
{
    // Has to come before Measure, whose constructor calls through the loaded pointers.
    if (!Cairo().error.empty()) {
        error = Cairo().error;
        return false;
    }
    Measure measure;
    Layout layout = layOut(measure, plot);
    // The canvas takes its clip path from the same layout that drawPlot uses below.
    SvgCanvas canvas(layout.frame);
    drawPlot(canvas, measure, plot, layout);
    std::string text = canvas.finish();
    // The file is opened only once the text is complete, and an existing file is replaced.
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        error = strerror(errno);
        return false;
    }
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only at fclose, so a full disk can show up here after
    // fwrite has succeeded.
    if (fclose(file) != 0) written = false;
    if (!written) error = strerror(errno);
    return written;
}

// Same steps as WritePlotSvg, but drawn into an image in memory that Cairo writes out at the end.
// error is set only on failure.
bool WritePlotPng(const Plot& plot, const std::string& path, std::string& error)
{
    if (!Cairo().error.empty()) {
        error = Cairo().error;
        return false;
    }
    Measure measure;
    Layout layout = layOut(measure, plot);
    cairo_surface_t* surface =
        Cairo().image_surface_create(CAIRO_FORMAT_RGB24, PlotStyle::WIDTH, PlotStyle::HEIGHT);
    cairo_t* cr = Cairo().create(surface);
    CairoCanvas canvas(cr);
    drawPlot(canvas, measure, plot, layout);
    // The context is finished before the image is written. The canvas still holds the pointer but
    // has no drawing calls after this.
    Cairo().destroy(cr);
    Cairo().surface_flush(surface);
    // The status is kept so that the surface can be released before success or failure is
    // reported.
    cairo_status_t status = Cairo().surface_write_to_png(surface, path.c_str());
    Cairo().surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) error = Cairo().status_to_string(status);
    return status == CAIRO_STATUS_SUCCESS;
}
