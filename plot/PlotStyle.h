// The look both hosts give a plot: the page size of an exported plot, the
// series colours, line widths, fonts and the colours of frame and grid.
#pragma once

#include <cstdint>

namespace PlotStyle {
constexpr int WIDTH = 800;  // pixels of a plot file
constexpr int HEIGHT = 500;
constexpr double SERIES_WIDTH = 2.0;
constexpr double GRID_WIDTH = 1.0;
constexpr double FRAME_WIDTH = 1.0;
constexpr int TARGET_TICKS = 6;
constexpr double TITLE_SIZE = 16.0;  // pixels
constexpr double LABEL_SIZE = 13.0;
constexpr double TICK_SIZE = 11.0;
constexpr const char* FONT = "DejaVu Sans";

// The series colours in order, then again: the "tab10" palette of
// Matplotlib, chosen there to be told apart on screen and in print.
constexpr uint32_t SERIES_COLOURS[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
                                       0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
constexpr int SERIES_COLOUR_COUNT = sizeof SERIES_COLOURS / sizeof SERIES_COLOURS[0];
constexpr uint32_t SeriesColour(int i)
{
    return SERIES_COLOURS[i % SERIES_COLOUR_COUNT];
}

constexpr uint32_t BACKGROUND = 0xffffff;
constexpr uint32_t FRAME = 0x404040;
constexpr uint32_t GRID = 0xdddddd;
constexpr uint32_t TEXT = 0x202020;
}  // namespace PlotStyle
