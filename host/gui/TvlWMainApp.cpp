// tolvane-gui [FILE]: the desktop host. One window shows the output of each
// run; File / New names the source file (FILE when given, input.tvl in the
// current directory while the name is empty), Run compiles and runs it.
#include <QApplication>
#include <QStringList>

#include "host/gui/MainFrame.h"
#include "host/gui/TvlWMainDoc.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TvlWMain"));
    QApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION_TEXT));
    MainFrame frame;
    QStringList arguments = QApplication::arguments();
    if (arguments.size() >= 2) frame.Document()->SetSourceFileName(arguments.at(1));
    frame.show();
    return QApplication::exec();
}
