// The finished output lines of a document, for comparing with what a run should show.
#pragma once

#include <QString>
#include <QStringList>

#include "host/gui/TvlWMainDoc.h"

inline QStringList finished(const TvlWMainDoc& document)
{
    QStringList lines;
    for (size_t i = 0; i < document.Output().LineCount(); ++i)
        lines << QString::fromStdString(document.Output().Line(i));
    return lines;
}
