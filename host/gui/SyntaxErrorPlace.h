// Where a run's syntax error is, read back from its report in the output:
// "Syntax error in file <F> line N:", the source line as shown (tabs out to
// the next multiple of 8) and the caret below the character in error.
#pragma once

#include <QString>

class OutputBuffer;

struct SyntaxErrorPlace {
    QString file;
    int line = 0;
    int caret = 0;  // 0-based column of the caret under the shown line
};

// False when the output holds no syntax-error report.
bool FindSyntaxError(const OutputBuffer& output, SyntaxErrorPlace& place);

// The 1-based character column of sourceLine that the caret at the shown
// column stands under.
int SourceColumn(const QString& sourceLine, int caret);
