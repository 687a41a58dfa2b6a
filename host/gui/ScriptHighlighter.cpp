/*
 * Colours a script line by line in a single left-to-right scan. highlightBlock looks at the first
 * character of each token to choose its class, a helper finds where the token ends, and the scan
 * resumes there. Words are looked up in one table that is filled from the interpreter's vocabulary
 * and shared by all highlighters. No state passes from one line to the next, since no token here
 * spans lines.
 */
#include "host/gui/ScriptHighlighter.h"

#include "driver/Vocabulary.h"

namespace {

// Built once, before the first run: reading the registry is not allowed
// while an invocation holds it.
const QHash<QString, TokenClass>& wordClasses()
{
    static const QHash<QString, TokenClass> classes = [] {
        QHash<QString, TokenClass> table;
        LanguageVocabulary words = DescribeLanguage();
        auto add = [&](const std::vector<std::string>& list, TokenClass kind) {
            for (const std::string& word : list) table.insert(QString::fromStdString(word), kind);
        };
        // insert replaces an earlier entry, so the order sets the precedence: a word that is both
        // a built-in and a keyword ends as a keyword.
        add(words.builtins, TokenClass::Builtin);
        add(words.objectTypes, TokenClass::ObjectType);
        add(words.types, TokenClass::Type);
        add(words.keywords, TokenClass::Keyword);
        return table;
    }();
    return classes;
}

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A number as the lexer reads it: digits, a fraction, an exponent.
int numberEnd(const QString& text, int i)
{
    // i may stand on a digit or on a leading point: for ".5" the first loop takes nothing and the
    // fraction does the rest. A second point ends the number, so "3.4.5" stops after "3.4".
    int n = static_cast<int>(text.size());
    while (i < n && text[i].isDigit()) ++i;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit()) ++i;
    }
    // The exponent counts only when a digit follows: "2e-5" is taken whole, while "2em" ends after
    // the 2 and leaves "em" to be read as a word.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) ++j;
        if (j < n && text[j].isDigit()) {
            i = j;
            while (i < n && text[i].isDigit()) ++i;
        }
    }
    return i;
}

// A chars literal: a doubled quote stands for one quote; it ends at the line's end at the latest.
int stringEnd(const QString& text, int i)
{
    int n = static_cast<int>(text.size());
    // i comes in on the opening quote, which the first ++i skips. The result is the index after
    // the closing quote: in "a""b" the quotes at 2 and 3 are one pair, the quote at 5 closes, and
    // 6 is returned.
    for (++i; i < n; ++i) {
        if (text[i] != QLatin1Char('"')) continue;
        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return n;
}

}  // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    // Called for its effect alone: it fills the table now and not at the first highlighted word.
    wordClasses();
}

QTextCharFormat ScriptHighlighter::FormatOf(TokenClass kind)
{
    QTextCharFormat format;
    switch (kind) {
        case TokenClass::Plain:
            break;
        case TokenClass::Keyword:
            format.setForeground(QColor(0x00, 0x33, 0x99));
            format.setFontWeight(QFont::Bold);
            break;
        case TokenClass::Type:
            format.setForeground(QColor(0x00, 0x80, 0x80));
            break;
        case TokenClass::Builtin:
            format.setForeground(QColor(0x80, 0x00, 0x80));
            break;
        case TokenClass::ObjectType:
            format.setForeground(QColor(0x99, 0x4c, 0x00));
            format.setFontWeight(QFont::Bold);
            break;
        case TokenClass::Number:
            format.setForeground(QColor(0xc0, 0x30, 0x00));
            break;
        case TokenClass::String:
            format.setForeground(QColor(0x1a, 0x80, 0x1a));
            break;
        case TokenClass::Comment:
            format.setForeground(QColor(0x80, 0x80, 0x80));
            format.setFontItalic(true);
            break;
    }
    return format;
}

// The lookup is case-sensitive and takes the whole word.
TokenClass ScriptHighlighter::ClassOfWord(const QString& word)
{
    return wordClasses().value(word, TokenClass::Plain);
}

void ScriptHighlighter::highlightBlock(const QString& text)
{
    int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        QChar c = text[i];
        // One character is the least a step takes, so operators and blanks move the scan on and it
        // always ends.
        int end = i + 1;
        TokenClass kind = TokenClass::Plain;
        // A "#" inside a string never gets here, because the string branch jumps past its closing
        // quote.
        if (c == QLatin1Char('#')) {
            end = n;
            kind = TokenClass::Comment;
        } else if (c == QLatin1Char('"')) {
            end = stringEnd(text, i);
            // A point starts a number only with a digit right after it; otherwise it stays plain.
            kind = TokenClass::String;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            end = numberEnd(text, i);
            kind = TokenClass::Number;
        } else if (isWordStart(c)) {
            while (end < n && isWordPart(text[end])) ++end;
            kind = ClassOfWord(text.mid(i, end - i));
        }
        // Plain text needs no call: the base class starts each block without formats.
        if (kind != TokenClass::Plain) setFormat(i, end - i, FormatOf(kind));
        i = end;
    }
}
