// Draws a plot with Cairo, as an SVG or a PNG file of PlotStyle's size: the
// terminal host's --plots files. Built only where Cairo is found; the plot
// model and its axes (plot/) need nothing of it.
#pragma once

#include <string>

#include "plot/PlotBook.h"

// False with error set when the file cannot be made or written.
bool WritePlotSvg(const Plot& plot, const std::string& path, std::string& error);
bool WritePlotPng(const Plot& plot, const std::string& path, std::string& error);
