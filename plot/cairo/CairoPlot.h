// Draws a plot as an SVG or a PNG file of PlotStyle's size: the terminal
// host's --plots files. The layout measures its text with Cairo's font
// metrics; the PNG is drawn by Cairo, the SVG written as text (its lines as
// polylines, its words as text elements). Built only where Cairo is found;
// the plot model and its axes (plot/) need nothing of it.
#pragma once

#include <string>

#include "plot/PlotBook.h"

// False with error set when the file cannot be made or written.
bool WritePlotSvg(const Plot& plot, const std::string& path, std::string& error);
bool WritePlotPng(const Plot& plot, const std::string& path, std::string& error);
