/*
 * Takes the plot folder from the command line before a run and, after it, writes the gathered
 * plots there through Cairo.
 */
#include "host/terminal/PlotFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef TOLVANE_HAVE_CAIRO
#include "plot/cairo/CairoPlot.h"
#endif

int TakePlotsOption(int& argc, char** argv, std::string& dir)
{
    if (argc < 2 || strcmp(argv[1], "--plots") != 0) return 0;
#ifndef TOLVANE_HAVE_CAIRO
    fputs("tolvane: this build draws no plots (it was built without Cairo)\n", stderr);
    return -1;
#endif
    if (argc < 3) {
        fputs("usage: tolvane --plots DIR [FILE]\n", stderr);
        return -1;
    }
    dir = argv[2];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // Also refuses a path that exists but is no folder, should no error have been reported.
    if (error || !std::filesystem::is_directory(dir)) {
        fprintf(stderr, "tolvane: the plot folder %s cannot be made: %s\n", dir.c_str(),
                error ? error.message().c_str() : "not a folder");
        return -1;
    }
    // Runs up to argc itself so that the closing null pointer moves too: with argc 4, argv[3] goes
    // to argv[1], the null to argv[2], and argc becomes 2.
    for (int i = 3; i <= argc; ++i) argv[i - 2] = argv[i];
    argc -= 2;
    return 1;
}

bool WritePlotFiles(const PlotBook& plots, const std::string& dir)
{
    bool written = true;
#ifdef TOLVANE_HAVE_CAIRO
    // A plot that fails does not stop the ones after it; the result just turns false.
    for (size_t i = 0; i < plots.Plots().size(); ++i) {
        std::string path = (std::filesystem::path(dir) / ("plot-" + std::to_string(i + 1) + ".svg")).string();
        std::string error;
        if (!WritePlotSvg(plots.Plots()[i], path, error)) {
            fprintf(stderr, "tolvane: %s cannot be written: %s\n", path.c_str(), error.c_str());
            written = false;
        }
    }
#else
    (void)plots, (void)dir;
#endif
    return written;
}
