/*
 * Checks the store of output lines without a window or an event loop. Data rows drive a buffer
 * through short sequences of operations and compare the finished lines and the unfinished current
 * one separately. Buffers limited to four lines then show how old lines give way to a notice, and
 * that clearing forgets both the lines and the count of dropped ones.
 */
#include <QTest>
#include <string>
#include <vector>

#include "host/gui/OutputBuffer.h"

using Lines = std::vector<std::string>;
// Qt Test keeps column values in QVariant, so the type has to be declared before
// addColumn<Lines>() can use it.
Q_DECLARE_METATYPE(Lines)

namespace {
Lines finished(const OutputBuffer& buffer)
{
    Lines lines;
    for (size_t i = 0; i < buffer.LineCount(); ++i) lines.push_back(buffer.Line(i));
    return lines;
}

// The brackets make empty lines and the line borders visible in a failure message: an empty line
// followed by x reads [][x].
QByteArray show(const Lines& lines)
{
    QByteArray text;
    for (const auto& line : lines) text += "[" + QByteArray::fromStdString(line) + "]";
    return text;
}
}  // namespace

class OutputBufferTest : public QObject {
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void oldestLinesDropped_data();
    void oldestLinesDropped();
    void clearStartsAgain();
};

// Each step is an operation letter and its text: + AppendToLine, L AppendLine,
// E EndLine, F FinishWith.
void OutputBufferTest::operations_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("current");
    QTest::newRow("pieces make one line") << QStringList{"+a", "+b", "E"} << Lines{"ab"} << "";
    QTest::newRow("end of an empty line, then a line") << QStringList{"E", "Lx"} << Lines{"", "x"} << "";
    QTest::newRow("a line replaces the pieces before it")
        << QStringList{"+lost", "+ too", "Lx"} << Lines{"x"} << "";
    QTest::newRow("one trailing newline dropped") << QStringList{"Lab\n\n"} << Lines{"ab\n"} << "";
    QTest::newRow("newline inside a piece stays in the line")
        << QStringList{"+a\nb", "E", "+c"} << Lines{"a\nb"} << "c";
    QTest::newRow("empty line") << QStringList{"L"} << Lines{""} << "";
    QTest::newRow("finish keeps the text as given") << QStringList{"+prompt ", "Fx\n"} << Lines{"x\n"} << "";
    QTest::newRow("unfinished piece stays current") << QStringList{"Lone", "+tail"} << Lines{"one"} << "tail";
}

void OutputBufferTest::operations()
{
    QFETCH(QStringList, steps);
    QFETCH(Lines, lines);
    QFETCH(QString, current);
    OutputBuffer buffer;
    for (const QString& step : steps) {
        // The first character is the operation and the rest its text, which may be empty: "L"
        // appends an empty line.
        std::string text = step.mid(1).toStdString();
        switch (step.at(0).toLatin1()) {
            case '+':
                buffer.AppendToLine(text.c_str());
                break;
            case 'L':
                buffer.AppendLine(text.c_str());
                break;
            case 'E':
                buffer.EndLine();
                break;
            case 'F':
                buffer.FinishWith(text.c_str());
                break;
        }
    }
    QCOMPARE(show(finished(buffer)), show(lines));
    QCOMPARE(QString::fromStdString(buffer.Current()), current);
}

// A store of four lines; the notice takes the first row once a line is dropped.
void OutputBufferTest::oldestLinesDropped_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("full, nothing dropped") << 4 << Lines{"1", "2", "3", "4"};
    QTest::newRow("one over: two go, one for the notice")
        << 5 << Lines{"... 2 earlier lines dropped ...", "3", "4", "5"};
    // Three of the four rows are left for text, so 12 lines keep the last three and 9 are dropped.
    QTest::newRow("many over") << 12 << Lines{"... 9 earlier lines dropped ...", "10", "11", "12"};
}

void OutputBufferTest::oldestLinesDropped()
{
    QFETCH(int, written);
    QFETCH(Lines, lines);
    OutputBuffer buffer(4);
    for (int i = 1; i <= written; ++i) buffer.AppendLine(std::to_string(i).c_str());
    // The unfinished piece takes none of the four rows, so it drops nothing.
    buffer.AppendToLine("pending");
    QCOMPARE(show(finished(buffer)), show(lines));
    QCOMPARE(buffer.Current(), std::string("pending"));
}

void OutputBufferTest::clearStartsAgain()
{
    OutputBuffer buffer(4);
    // Nine lines in a store of four make the dropped count non-zero, so the zero after Clear()
    // means something.
    for (int i = 0; i < 9; ++i) buffer.EndLine();
    buffer.AppendToLine("x");
    unsigned long before = buffer.Generation();
    buffer.Clear();
    QCOMPARE(buffer.LineCount(), size_t{0});
    QCOMPARE(buffer.Dropped(), size_t{0});
    QCOMPARE(buffer.Current(), std::string());
    // The test relies on a change of the number, not on a particular value.
    QVERIFY(buffer.Generation() != before);
    buffer.AppendLine("a");
    // A single row without a notice shows that the earlier drops no longer count.
    QCOMPARE(show(finished(buffer)), show({"a"}));
}

QTEST_APPLESS_MAIN(OutputBufferTest)
#include "OutputBufferTest.moc"
