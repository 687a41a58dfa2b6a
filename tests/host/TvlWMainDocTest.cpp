/*
 * Drives the document object directly, in place of the window, and checks what it keeps as output,
 * how it hands on typed input and which source file a run opens. Text goes in through the console,
 * through the document's own append calls or through a run; the cases then read back the finished
 * lines and the pending one. The console and the input channel are shared by the whole process and
 * keep a pointer to their host, so each case must leave both detached. Every case also works
 * inside its own scratch folder, because runs look up source files relative to the current
 * directory.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "base/Console.h"
#include "base/Host.h"
#include "host/gui/TvlWMainDoc.h"
#include "tests/host/FinishedLines.h"
#include "tests/host/ScratchFolder.h"

// The document needs no display: these run under a plain core application.
class TvlWMainDocTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so rows never
    // see each other's files.
    void init();
    void cleanup();

    void consoleReachesTheLines();
    void readLineShowsTheAnswer_data();
    void readLineShowsTheAnswer();
    void readWordTakesTheWholeLine();
    void storeKeepsTheLastLines();
    void sourceNameIsBounded_data();
    void sourceNameIsBounded();
    void runChoosesTheSourceFile_data();
    void runChoosesTheSourceFile();
    void runClearsAndRefreshes();
    void runIsNotReentered();
    void detachesWhenDestroyed();

private:
    std::unique_ptr<ScratchFolder> folder_;
};

void TvlWMainDocTest::init()
{
    // The new folder is built before the assignment destroys an old one, whose destructor would
    // switch the current directory away again. This works because cleanup() has already emptied
    // the pointer.
    folder_ = std::make_unique<ScratchFolder>();
    QVERIFY(folder_->IsEntered());
}

void TvlWMainDocTest::cleanup()
{
    folder_.reset();
    // The documents are locals of the test functions and are gone by now; a host pointer left
    // behind would dangle into the next case.
    TheConsole.SetHost(nullptr);
    TheInputChannel.SetHost(nullptr);
}

void TvlWMainDocTest::consoleReachesTheLines()
{
    TvlWMainDoc document;
    TheConsole.SetHost(&document);
    TheConsole.Print("a");
    TheConsole.Print("%d", 1);
    TheConsole.NewLine();
    TheConsole.Print("replaced");
    // A finished line replaces the pending text, so "replaced" must vanish. The trailing line end
    // is absorbed and must not add an empty line.
    TheConsole.PrintLine("%s\n", "x");
    TheConsole.PrintLine("first\n");
    TheConsole.PrintLine("second\n");
    TheConsole.Print("pending");
    QCOMPARE(finished(document), (QStringList{"a1", "x", "first", "second"}));
    QCOMPARE(document.Output().Current(), std::string("pending"));
}

// The answer as the prompt gives it, and what the buffer must then hold: at
// most HOST_INPUT_LIMIT bytes, cut only between whole UTF-8 characters.
void TvlWMainDocTest::readLineShowsTheAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("words and blanks") << "1.5 2  x" << QByteArray("1.5 2  x");
    // A null answer stands for a cancelled prompt and still finishes a line, an empty one.
    QTest::newRow("cancelled") << QString() << QByteArray();
    QTest::newRow("at the limit") << QString(182, 'a') << QByteArray(182, 'a');
    QTest::newRow("over the limit") << QString(200, 'b') << QByteArray(182, 'b');
    QString wide = QString("a") + QString(91, QChar(0xE9));  // 1 + 91 * 2 bytes
    // The answer is 183 bytes, one over the limit, and a cut at 182 would split the last
    // character. The whole character goes instead, leaving "a" and 90 two-byte characters, 181
    // bytes.
    QTest::newRow("two-byte characters not split") << wide << wide.left(91).toUtf8();
}

void TvlWMainDocTest::readLineShowsTheAnswer()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, expected);
    TvlWMainDoc document;
    QSignalSpy updates(&document, &TvlWMainDoc::Updated);
    QString pendingSeen;
    int updatesBeforePrompt = -1;
    document.SetInputPrompt([&](const QString& pending) {
        pendingSeen = pending;
        // Counted inside the prompt, this shows that ReadLine announces the pending text before it
        // asks. The two appends emit nothing themselves, so the count is exactly 1.
        updatesBeforePrompt = static_cast<int>(updates.count());
        return answer;
    });
    document.AppendLine("before");
    document.AppendToLine("Value? ");
    // Exactly the room the host interface promises, so an overrun is caught by the sanitizer.
    std::vector<char> buffer(HOST_INPUT_LIMIT + 1, 'Z');
    document.ReadLine(buffer.data());
    // The comparison reads up to the first zero byte; as the buffer was filled with 'Z', that byte
    // must come from ReadLine.
    QCOMPARE(QByteArray(buffer.data()), expected);
    QCOMPARE(pendingSeen, QString("Value? "));
    QCOMPARE(updatesBeforePrompt, 1);
    // The answer takes the place of the prompt text, so "Value? " is in no finished line.
    QCOMPARE(finished(document), (QStringList{"before", QString::fromUtf8(expected)}));
    QCOMPARE(document.Output().Current(), std::string());
}

void TvlWMainDocTest::readWordTakesTheWholeLine()
{
    TvlWMainDoc document;
    document.SetInputPrompt([](const QString&) { return QString("3 4.5 end"); });
    TheInputChannel.SetHost(&document);
    char word[300];
    TheInputChannel.ReadWord(word, sizeof word);
    // Blanks do not end the word: one read consumes the whole answer.
    QCOMPARE(QByteArray(word), QByteArray("3 4.5 end"));
    QCOMPARE(finished(document), QStringList{"3 4.5 end"});
}

void TvlWMainDocTest::storeKeepsTheLastLines()
{
    TvlWMainDoc document;
    TheConsole.SetHost(&document);
    // One line too many costs two, since the notice needs a place as well. With a limit of N, the
    // numbers 0 to N are written; 0 and 1 go, and the notice plus 2 to N make N lines again.
    const int written = static_cast<int>(OutputBuffer::DEFAULT_LINE_LIMIT) + 1;
    for (int i = 0; i < written; ++i) TheConsole.PrintLine("%d", i);
    const OutputBuffer& output = document.Output();
    QCOMPARE(output.LineCount(), OutputBuffer::DEFAULT_LINE_LIMIT);
    QCOMPARE(output.Line(0), std::string("... 2 earlier lines dropped ..."));
    QCOMPARE(output.Line(1), std::string("2"));
    QCOMPARE(output.Line(output.LineCount() - 1), std::to_string(written - 1));
}

void TvlWMainDocTest::sourceNameIsBounded_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("at the bound") << TvlWMainDoc::SOURCE_NAME_LIMIT << true;
    QTest::newRow("over the bound") << TvlWMainDoc::SOURCE_NAME_LIMIT + 1 << false;
}

void TvlWMainDocTest::sourceNameIsBounded()
{
    QFETCH(int, length);
    QFETCH(bool, taken);
    TvlWMainDoc document;
    // A known earlier name makes a refusal visible: the setter must return false and leave this
    // name in place.
    document.SetSourceFileName("kept.tvl");
    QString name(length, 'n');
    QCOMPARE(document.SetSourceFileName(name), taken);
    QCOMPARE(document.SourceFileName(), taken ? name : QString("kept.tvl"));
}

// Which file a run opens: the named one, or input.tvl while the name is empty.
void TvlWMainDocTest::runChoosesTheSourceFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("missingReport");
    QTest::newRow("empty name, default missing") << ""
                                                 << ""
                                                 << "Error: file <input.tvl> cannot be found";
    QTest::newRow("empty name runs the default") << ""
                                                 << "input.tvl"
                                                 << "";
    // The default file exists here, which proves that a missing named file is reported and not
    // replaced by input.tvl.
    QTest::newRow("named file missing") << "other.tvl"
                                        << "input.tvl"
                                        << "Error: file <other.tvl> cannot be found";
    QTest::newRow("named file") << "other.tvl"
                                << "other.tvl"
                                << "";
    QTest::newRow("name with blanks") << "my script.tvl"
                                      << "my script.tvl"
                                      << "";
}

void TvlWMainDocTest::runChoosesTheSourceFile()
{
    QFETCH(QString, name);
    QFETCH(QString, present);
    QFETCH(QString, missingReport);
    if (!present.isEmpty()) QVERIFY(folder_->Write(present, "worksheet w {\n}\n"));
    TvlWMainDoc document;
    document.SetSourceFileName(name);
    int code = document.Run();
    QStringList lines = finished(document);
    if (!missingReport.isEmpty()) {
        QCOMPARE(code, 3);
        QCOMPARE(lines, QStringList{missingReport});
    } else {
        QCOMPARE(code, 0);
        QVERIFY2(!lines.isEmpty() && lines.last() == ";-) bye.", qPrintable(lines.join('|')));
    }
}

void TvlWMainDocTest::runClearsAndRefreshes()
{
    TvlWMainDoc document;
    document.AppendLine("old output");
    document.AppendToLine("old pending");
    std::vector<size_t> linesAtUpdate;
    connect(&document, &TvlWMainDoc::Updated,
            [&] { linesAtUpdate.push_back(document.Output().LineCount()); });
    document.SetSourceFileName("missing.tvl");
    // The old output held one line, so a first count of 0 shows that clearing comes before the
    // first signal.
    document.Run();
    // Blank at the start, the report at the end.
    QCOMPARE(linesAtUpdate, (std::vector<size_t>{0, 1}));
    QCOMPARE(finished(document), QStringList{"Error: file <missing.tvl> cannot be found"});
    QCOMPARE(document.Output().Current(), std::string());
}

void TvlWMainDocTest::runIsNotReentered()
{
    TvlWMainDoc document;
    int inner = 0;
    bool once = false;
    connect(&document, &TvlWMainDoc::Updated, [&] {
        // A run emits the signal twice; only the first emission, while the run is under way, may
        // try the nested call, or a later result would overwrite it.
        if (once) return;
        once = true;
        inner = document.Run();
    });
    document.SetSourceFileName("missing.tvl");
    QCOMPARE(document.Run(), 3);
    QCOMPARE(inner, -1);
    QVERIFY(!document.IsRunning());
    // A single report shows that the refused call neither cleared the output nor added to it.
    QCOMPARE(finished(document), QStringList{"Error: file <missing.tvl> cannot be found"});
}

void TvlWMainDocTest::detachesWhenDestroyed()
{
    auto document = std::make_unique<TvlWMainDoc>();
    document->SetSourceFileName("missing.tvl");
    document->Run();
    // No case code attached the document here; Run itself made it the console's host and leaves it
    // attached afterwards.
    QCOMPARE(TheConsole.GetHost(), static_cast<Host*>(document.get()));
    document.reset();
    QCOMPARE(TheConsole.GetHost(), nullptr);
    TheConsole.PrintLine("nobody listens");  // must not reach the freed document
}

QTEST_GUILESS_MAIN(TvlWMainDocTest)
#include "TvlWMainDocTest.moc"
