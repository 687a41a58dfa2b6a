#include "host/gui/TvlWMainDoc.h"

#include <QFile>
#include <cstring>

#include "base/Console.h"
#include "driver/Interpreter.h"

TvlWMainDoc::TvlWMainDoc(QObject* parent) : QObject(parent), font_(DefaultFont()) {}

TvlWMainDoc::~TvlWMainDoc()
{
    // The channels outlive the window; they must not keep a pointer to it.
    if (TheConsole.GetHost() == this) {
        TheConsole.SetHost(nullptr);
        TheInputChannel.SetHost(nullptr);
    }
}

QFont TvlWMainDoc::DefaultFont()
{
    // Courier where it is installed; otherwise the font matcher picks the
    // nearest fixed-pitch family.
    QFont font(QStringLiteral("Courier"), 11);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void TvlWMainDoc::AppendToLine(const char* text)
{
    output_.AppendToLine(text);
}

void TvlWMainDoc::AppendLine(const char* text)
{
    output_.AppendLine(text);
}

void TvlWMainDoc::EndLine()
{
    output_.EndLine();
}

void TvlWMainDoc::WriteError(const char* text)
{
    if (!output_.Current().empty()) output_.EndLine();
    for (const char* line = text; *line != '\0';) {
        const char* end = strchr(line, '\n');
        std::string piece = end ? std::string(line, end) : std::string(line);
        output_.AppendLine(piece.c_str());
        if (!end) break;
        line = end + 1;
    }
}

// Longest prefix of text that fits in limit bytes without splitting a UTF-8 character.
static size_t utf8Prefix(const QByteArray& text, size_t limit)
{
    size_t n = static_cast<size_t>(text.size());
    if (n <= limit) return n;
    n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[static_cast<qsizetype>(n)]) & 0xC0) == 0x80) --n;
    return n;
}

void TvlWMainDoc::ReadLine(char* buffer)
{
    UpdateAllViews();
    QString answer = prompt_ ? prompt_(QString::fromStdString(output_.Current())) : QString();
    // The field takes HOST_INPUT_LIMIT characters, but one character may need
    // several bytes: the caller's buffer is the bound that counts.
    QByteArray bytes = answer.toUtf8();
    size_t n = utf8Prefix(bytes, HOST_INPUT_LIMIT);
    memcpy(buffer, bytes.constData(), n);
    buffer[n] = '\0';
    output_.FinishWith(buffer);
}

bool TvlWMainDoc::SetSourceFileName(const QString& name)
{
    if (name.size() > SOURCE_NAME_LIMIT) return false;
    sourceName_ = name;
    return true;
}

void TvlWMainDoc::SetOutputFont(const QFont& font, const QColor& colour)
{
    font_ = font;
    colour_ = colour;
}

int TvlWMainDoc::Run()
{
    // A dialog opened by the run spins an event loop; the Run command must
    // not start a second invocation inside the first.
    if (running_) return -1;
    running_ = true;
    output_.Clear();
    UpdateAllViews();
    TheConsole.SetHost(this);
    TheInputChannel.SetHost(this);
    QByteArray name = QFile::encodeName(sourceName_);
    char program[] = "tolvane-gui";
    char* argv[] = {program, name.data(), nullptr};
    int code = InterpreterMain(sourceName_.isEmpty() ? 0 : 2, argv);
    running_ = false;
    UpdateAllViews();
    return code;
}
