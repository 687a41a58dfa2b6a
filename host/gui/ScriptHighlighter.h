// Colours a Tolvane script in the editor by token class: keywords, types,
// built-in functions, object types, numbers, strings and comments. The words
// of each class come from the interpreter's own tables (DescribeLanguage), so
// a new built-in is coloured without touching this file.
#pragma once

#include <QHash>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

enum class TokenClass { Plain, Keyword, Type, Builtin, ObjectType, Number, String, Comment };

class ScriptHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument* document);

    // The format each class is drawn in.
    static QTextCharFormat FormatOf(TokenClass kind);
    // The class of a word that is not a number: Plain for the script's own names.
    static TokenClass ClassOfWord(const QString& word);

protected:
    void highlightBlock(const QString& text) override;
};
