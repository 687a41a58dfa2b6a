// tolvane --plots DIR: the run's plots become DIR/plot-1.svg, plot-2.svg, ...
// in the order the plots began. Kept apart from the other flags.
#pragma once

#include <string>

#include "plot/PlotBook.h"

// Takes "--plots DIR" from the front of the arguments, shifting the rest
// down. 1 when it was taken, 0 when absent, -1 (message written) when DIR is
// missing or cannot be made.
int TakePlotsOption(int& argc, char** argv, std::string& dir);

// Writes one SVG file per plot; false (each failure written to standard
// error) when a file could not be written.
bool WritePlotFiles(const PlotBook& plots, const std::string& dir);
