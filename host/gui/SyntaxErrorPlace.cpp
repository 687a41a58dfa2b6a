/*
 * Scans the output for the first complete syntax-error report and maps its caret back to a
 * character of the unexpanded source line.
 */
#include "host/gui/SyntaxErrorPlace.h"

#include <QRegularExpression>

#include "host/gui/OutputBuffer.h"

bool FindSyntaxError(const OutputBuffer& output, SyntaxErrorPlace& place)
{
    static const QRegularExpression header(QStringLiteral("^Syntax error in file <(.*)> line (\\d+):$"));
    for (size_t i = 0; i + 2 < output.LineCount(); ++i) {
        QRegularExpressionMatch match = header.match(QString::fromStdString(output.Line(i)));
        if (!match.hasMatch()) continue;
        QString caretLine = QString::fromStdString(output.Line(i + 2));
        int caret = static_cast<int>(caretLine.indexOf(QLatin1Char('^')));
        // Output that merely looks like the header has no caret two lines on, so the search
        // continues; place is written only on success.
        if (caret < 0) continue;
        place.file = match.captured(1);
        place.line = match.captured(2).toInt();
        place.caret = caret;
        return true;
    }
    return false;
}

int SourceColumn(const QString& sourceLine, int caret)
{
    int shown = 0;
    for (int i = 0; i < sourceLine.size(); ++i) {
        // A tab at column 3 reaches to 3 + 8 - 3 = 8, so carets 3 to 7 all mean the tab.
        int next = sourceLine[i] == QLatin1Char('\t') ? shown + 8 - shown % 8 : shown + 1;
        if (caret < next) return i + 1;
        shown = next;
    }
    return static_cast<int>(sourceLine.size()) + 1;
}
