// tolvane-gui [FILE]: the desktop host. One window shows the output of each
// run; File / New names the source file (FILE when given, input.tvl in the
// current directory while the name is empty), Run compiles and runs it.
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "host/gui/MainFrame.h"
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
    frame.show();
    return QApplication::exec();
}
