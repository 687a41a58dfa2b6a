// The editor pane: typing and saving, the recent files, the colours of the
// token classes, and a syntax error that puts the cursor on its place.
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

#include "base/Console.h"
#include "host/gui/MainFrame.h"
#include "host/gui/ScriptEditor.h"
#include "host/gui/ScriptHighlighter.h"
#include "host/gui/TvlWMainDoc.h"
#include "tests/host/OnModal.h"
#include "tests/host/ScratchFolder.h"

namespace {
// A file that cannot be opened gives a marker text, so that a comparison with expected content,
// even empty content, fails instead of matching by chance.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The class whose format the highlighter gave the character at position.
TokenClass classAt(const QTextBlock& block, int position)
{
    // Ranges are half-open: one that starts at 4 with length 5 covers positions 4 to 8.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length) {
            // The class is found by comparing formats, so the test depends on each class having a
            // format unlike the others; with two equal ones the earlier in this list would win.
            for (TokenClass kind :
                 {TokenClass::Keyword, TokenClass::Type, TokenClass::Builtin, TokenClass::ObjectType,
                  TokenClass::Number, TokenClass::String, TokenClass::Comment})
                if (range.format == ScriptHighlighter::FormatOf(kind)) return kind;
        }
    return TokenClass::Plain;
}
}  // namespace

// Qt Test keeps the data columns as QVariant values, and this lets TokenClass be stored in one.
Q_DECLARE_METATYPE(TokenClass)

class EditorTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, ahead of the first init(), which clears the settings.
    void initTestCase() { UsePrivateSettings(); }
    void init();
    void cleanup();

    void typingAndSaving();
    void saveAsNamesAnUntitledScript();
    void recentFilesAreBounded();
    void highlighterClasses_data();
    void highlighterClasses();
    void syntaxErrorMovesTheCursor_data();
    void syntaxErrorMovesTheCursor();
    void runSavesFirst();

private:
    std::unique_ptr<ScratchFolder> folder_;
    // Declared after folder_ and so destroyed before it, the same order that cleanup() follows.
    std::unique_ptr<MainFrame> frame_;
};

void EditorTest::init()
{
    folder_ = std::make_unique<ScratchFolder>();
    QVERIFY(folder_->IsEntered());
    // Cleared before the frame is built, so that no recent files from an earlier test reach it;
    // the tests compare the whole list.
    QSettings(QStringLiteral("Tolvane"), QStringLiteral("TvlWMain")).clear();
    frame_ = std::make_unique<MainFrame>();
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    // Key presses and the save shortcut need an active window, so the test does not start until
    // the window has become one.
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
}

void EditorTest::cleanup()
{
    // The window goes first, while the folder it worked in still exists.
    frame_.reset();
    folder_.reset();
    // The console and the input channel outlive the frame, so their hosts are reset here and the
    // next test starts with none left over.
    TheConsole.SetHost(nullptr);
    TheInputChannel.SetHost(nullptr);
}

void EditorTest::typingAndSaving()
{
    QVERIFY(folder_->Write("script.tvl", "old\n"));
    ScriptEditor* editor = frame_->Editor();
    QVERIFY(editor->Load(folder_->FilePath("script.tvl")).isEmpty());
    QCOMPARE(editor->toPlainText(), QString("old\n"));
    QVERIFY(!editor->IsModified());
    editor->setFocus();
    // The cursor goes to the end so that the typed text follows the old line instead of preceding
    // it.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "worksheet w { writeln(1) }");
    QVERIFY(editor->IsModified());
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fileText(folder_->FilePath("script.tvl")), QByteArray("old\nworksheet w { writeln(1) }"));
    QVERIFY(!editor->IsModified());
    // The margin is wide enough for three digits at least, and grows with the lines.
    int narrow = editor->LineNumberWidth();
    // A thousand line ends make 1001 lines, which need four digits.
    editor->setPlainText(QString(1000, '\n'));
    QVERIFY(editor->LineNumberWidth() > narrow);
}

void EditorTest::saveAsNamesAnUntitledScript()
{
    ScriptEditor* editor = frame_->Editor();
    editor->setFocus();
    QTest::keyClicks(editor, "# new");
    // The handler is set up before the save because the dialog is modal: OnFileSave() does not
    // return until it is finished.
    auto handled = onModal<QFileDialog>([](QFileDialog* dialog) {
        auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget());
        QVERIFY(field);
        // Typed without an extension; the file is expected as fresh.tvl.
        QTest::keyClicks(field, "fresh");
        finishDialog(dialog, true);
    });
    QVERIFY(frame_->OnFileSave());
    QVERIFY(*handled);
    QString path = folder_->FilePath("fresh.tvl");
    QCOMPARE(fileText(path), QByteArray("# new"));
    QCOMPARE(QFileInfo(editor->FileName()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(frame_->Document()->SourceFileName(), editor->FileName());
    QCOMPARE(frame_->RecentFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
}

void EditorTest::recentFilesAreBounded()
{
    // Five files for a list of four: after the loop it holds e, d, c, b, with a dropped. Opening c
    // again gives c, e, d, b, moved rather than repeated.
    QStringList names{"a.tvl", "b.tvl", "c.tvl", "d.tvl", "e.tvl"};
    for (const QString& name : names) {
        QVERIFY(folder_->Write(name, name.toUtf8()));
        frame_->OpenRecent(folder_->FilePath(name));
    }
    // Opening one again moves it to the front.
    frame_->OpenRecent(folder_->FilePath("c.tvl"));
    QCOMPARE(frame_->Editor()->toPlainText(), QString("c.tvl"));
    QStringList expected;
    for (const char* name : {"c.tvl", "e.tvl", "d.tvl", "b.tvl"})
        expected << QFileInfo(folder_->FilePath(name)).absoluteFilePath();
    QCOMPARE(frame_->RecentFiles(), expected);
}

void EditorTest::highlighterClasses_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<TokenClass>("kind");
    QTest::newRow("keyword") << "worksheet" << TokenClass::Keyword;
    QTest::newRow("statement keyword") << "while" << TokenClass::Keyword;
    QTest::newRow("type") << "float" << TokenClass::Type;
    QTest::newRow("built-in") << "MonteCarlo" << TokenClass::Builtin;
    QTest::newRow("elementary built-in") << "sqrt" << TokenClass::Builtin;
    QTest::newRow("predefined") << "pi" << TokenClass::Builtin;
    QTest::newRow("object type") << "Vjar" << TokenClass::ObjectType;
    QTest::newRow("result structure") << "SimulationSol" << TokenClass::ObjectType;
    QTest::newRow("number") << "2.5e-3" << TokenClass::Number;
    // Doubled quotes do not end the string, and a # inside it starts no comment.
    QTest::newRow("string") << "\"a \"\"b\"\" # c\"" << TokenClass::String;
    QTest::newRow("comment") << "# while float" << TokenClass::Comment;
    // A keyword at the start of a longer name must not be coloured.
    QTest::newRow("the script's own name") << "whilex" << TokenClass::Plain;
    QTest::newRow("a name with a digit") << "x2" << TokenClass::Plain;
}

// Each token inside a line of other tokens: every character of it has the
// class's format, and the characters on either side are plain blanks.
void EditorTest::highlighterClasses()
{
    QFETCH(QString, token);
    QFETCH(TokenClass, kind);
    ScriptEditor* editor = frame_->Editor();
    editor->setPlainText("x = " + token + "\n");
    QTextBlock block = editor->document()->firstBlock();
    QCOMPARE(classAt(block, 0), TokenClass::Plain);
    // "x = " is four characters long, so the token begins at position 4.
    for (int i = 0; i < token.size(); ++i) QCOMPARE(classAt(block, 4 + i), kind);
}

void EditorTest::syntaxErrorMovesTheCursor_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("a missing semicolon")
        << QByteArray("worksheet w\n{\n    float x\n    x = 1\n}\n") << 4 << 5;
    // The report shows a tab as the blanks to the next multiple of 8.
    QTest::newRow("after tabs") << QByteArray("worksheet w\n{\n\tint i;\n\ti = 1;\n\t\ty = 2\n}\n") << 5 << 3;
    QTest::newRow("an undefined name") << QByteArray("worksheet w\n{\n    y = 2\n}\n") << 3 << 5;
}

void EditorTest::syntaxErrorMovesTheCursor()
{
    QFETCH(QByteArray, script);
    QFETCH(int, line);
    QFETCH(int, column);
    QVERIFY(folder_->Write("bad.tvl", script));
    ScriptEditor* editor = frame_->Editor();
    QVERIFY(editor->Load(folder_->FilePath("bad.tvl")).isEmpty());
    // The cursor is read directly afterwards, so the run has to report its error before trigger()
    // returns.
    frame_->runAction->trigger();
    QTextCursor cursor = editor->textCursor();
    // Qt counts blocks and positions from 0, the table from 1. After two tabs y is at position 2,
    // hence column 3, although it is shown at column 17.
    QCOMPARE(cursor.blockNumber() + 1, line);
    QCOMPARE(cursor.positionInBlock() + 1, column);
}

void EditorTest::runSavesFirst()
{
    QVERIFY(folder_->Write("run.tvl", "worksheet w { writeln(\"before\") }\n"));
    ScriptEditor* editor = frame_->Editor();
    // Loaded by its bare name, which resolves because init() entered the folder; the document is
    // later expected to hold that same short name.
    QVERIFY(editor->Load("run.tvl").isEmpty());
    editor->selectAll();
    editor->insertPlainText("worksheet w { writeln(\"after\") }\n");
    frame_->runAction->trigger();
    QCOMPARE(fileText(folder_->FilePath("run.tvl")), QByteArray("worksheet w { writeln(\"after\") }\n"));
    QCOMPARE(frame_->Document()->SourceFileName(), QString("run.tvl"));
    const OutputBuffer& output = frame_->Document()->Output();
    bool found = false;
    // rfind() with position 0 tests whether a line begins with the word; every line is searched
    // because the run may print others around it.
    for (size_t i = 0; i < output.LineCount(); ++i) found = found || output.Line(i).rfind("after", 0) == 0;
    QVERIFY(found);
}

QTEST_MAIN(EditorTest)
#include "EditorTest.moc"
