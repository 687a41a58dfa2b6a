// tolvane-gui [FILE]: the desktop host. One window holds an editor for the
// script (FILE when given), the output of each run and its plots; Run saves
// the script and runs it (input.tvl in the current directory while no file is
// named), Stop ends it.
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "host/gui/MainFrame.h"
#include "host/gui/ScriptEditor.h"
#include "host/gui/TvlWMainDoc.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TvlWMain"));
    QApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION_TEXT));
    MainFrame frame;
    // QApplication has taken its own options out of argv.
    if (argc >= 2 && !frame.Document()->SetSourceFileName(QFile::decodeName(argv[1]))) {
        fprintf(stderr, "tolvane-gui: the file name is longer than %d characters\n",
                TvlWMainDoc::SOURCE_NAME_LIMIT);
        return 2;
    }
    if (argc >= 2) {
        QString error = frame.Editor()->Load(QFile::decodeName(argv[1]));
        if (!error.isEmpty()) fprintf(stderr, "tolvane-gui: %s\n", qPrintable(error));
    }
    frame.show();
    return QApplication::exec();
}
