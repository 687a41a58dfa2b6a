// Runs on the worker thread: the interface keeps turning while a script
// runs, the script's input reaches it through the prompt from the worker, the
// output is shown while it grows, and the status line follows the run.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>
#include <thread>

#include "base/Console.h"
#include "driver/LongSimulations.h"
#include "host/gui/MainFrame.h"
#include "host/gui/TvlWMainDoc.h"
#include "tests/host/FinishedLines.h"
#include "tests/host/ScratchFolder.h"

namespace {

// Long enough for many refresh intervals even in an optimised build, with a
// line now and then.
const char busyScript[] =
    "worksheet busy {\n"
    "    int i, j;\n"
    "    float x;\n"
    "    x = 0;\n"
    "    for (i = 1; 40; 1) {\n"
    "        for (j = 1; 1000000; 1) x = x + 1;\n"
    "        writeln(\"step \", i)\n"
    "    }\n"
    "}\n";
}  // namespace

class RunThreadTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eventLoopTurnsDuringARun();
    void inputComesFromTheWorker();
    void statusLineFollowsTheRun();
    void progressDrivesTheBar();
    void closingStopsTheRunFirst();
    void stopEndsTheRun_data();
    void stopEndsTheRun();

private:
    std::unique_ptr<ScratchFolder> folder_;
};

void RunThreadTest::init()
{
    folder_ = std::make_unique<ScratchFolder>();
    QVERIFY(folder_->IsEntered());
}

void RunThreadTest::cleanup()
{
    folder_.reset();
    TheConsole.SetHost(nullptr);
    TheInputChannel.SetHost(nullptr);
}

void RunThreadTest::eventLoopTurnsDuringARun()
{
    QVERIFY(folder_->Write("busy.tvl", busyScript));
    TvlWMainDoc document;
    document.SetSourceFileName("busy.tvl");
    int ticks = 0;
    size_t linesSeenWhileRunning = 0;
    QTimer timer;
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, [&] {
        if (!document.IsRunning()) return;
        ++ticks;
        auto lock = document.OutputLock();
        linesSeenWhileRunning = std::max(linesSeenWhileRunning, document.Output().LineCount());
    });
    QSignalSpy grew(&document, &TvlWMainDoc::OutputGrew);
    timer.start();
    QCOMPARE(document.Run(), 0);
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    // The lines were shown while they came, not only at the end.
    QVERIFY(grew.count() >= 1);
    QVERIFY(linesSeenWhileRunning >= 1);
    QStringList lines = finished(document);
    QVERIFY(lines.contains("step          40"));
    QCOMPARE(lines.last(), QString(";-) bye."));
}

// The prompt runs on the interface thread while the interpreter waits on its
// own; two reads in a row each get their answer, in order.
void RunThreadTest::inputComesFromTheWorker()
{
    QVERIFY(folder_->Write("ask.tvl",
                           "worksheet ask {\n"
                           "    int a, b;\n"
                           "    write(\"a? \"); readln(a);\n"
                           "    write(\"b? \"); readln(b);\n"
                           "    writeln(\"sum \", a + b)\n"
                           "}\n"));
    TvlWMainDoc document;
    document.SetSourceFileName("ask.tvl");
    QStringList prompts;
    bool onInterfaceThread = true;
    document.SetInputPrompt([&](const QString& pending) {
        prompts << pending;
        onInterfaceThread = onInterfaceThread && QThread::currentThread() == qApp->thread();
        return prompts.size() == 1 ? QString("20") : QString("22");
    });
    QCOMPARE(document.Run(), 0);
    QVERIFY(onInterfaceThread);
    QCOMPARE(prompts, (QStringList{"a?      ", "b?      "}));
    QStringList lines = finished(document);
    QVERIFY2(lines.contains("20") && lines.contains("22") && lines.contains("sum           42"),
             qPrintable(lines.join('|')));
}

void RunThreadTest::statusLineFollowsTheRun()
{
    QVERIFY(folder_->Write("busy.tvl", busyScript));
    MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.Document()->SetSourceFileName("busy.tvl");
    QString during;
    bool runDisabled = false;
    QTimer::singleShot(100, [&] {
        during = frame.StatusText()->text();
        runDisabled = !frame.runAction->isEnabled();
    });
    frame.runAction->trigger();
    QVERIFY2(during.startsWith("running 0:0"), qPrintable(during));
    QVERIFY(runDisabled);
    QVERIFY(frame.runAction->isEnabled());
    QVERIFY2(frame.StatusText()->text().startsWith("finished after "),
             qPrintable(frame.StatusText()->text()));
}

// Progress reaches the bar at the next refresh, from whatever thread reports it.
// The script runs until the test has looked, and is then stopped: a script of
// fixed length could end before the last look on a fast build.
void RunThreadTest::progressDrivesTheBar()
{
    QVERIFY(folder_->Write("forever.tvl", "worksheet forever {\n"
                                          "    float x;\n"
                                          "    x = 0;\n"
                                          "    while (x >= 0)\n"
                                          "        x = x + 1\n"
                                          "}\n"));
    MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.Document()->SetSourceFileName("forever.tvl");
    bool shown = false, hiddenAtFinish = false;
    int value = -1;
    QString text;
    QTimer::singleShot(50, [&] {
        std::thread reporter([&] {
            ProgressInfo info;
            info.done = 250;
            info.total = 1000;
            info.cov = 0.0412;
            frame.Document()->Progress(info);
        });
        reporter.join();
        QTimer::singleShot(3 * TvlWMainDoc::REFRESH_INTERVAL_MS, [&] {
            shown = frame.ProgressBar()->isVisible();
            value = frame.ProgressBar()->value();
            text = frame.ProgressBar()->text();
            ProgressInfo done;
            done.finished = true;
            frame.Document()->Progress(done);
            QTimer::singleShot(3 * TvlWMainDoc::REFRESH_INTERVAL_MS, [&] {
                hiddenAtFinish = !frame.ProgressBar()->isVisible();
                QTest::keyClick(&frame, Qt::Key_Escape);
            });
        });
    });
    frame.runAction->trigger();
    QVERIFY(shown);
    QCOMPARE(value, 250);
    QCOMPARE(text, QString("250 of 1000, c.o.v. 0.0412"));
    QVERIFY(hiddenAtFinish);
    QVERIFY(!frame.ProgressBar()->isVisible());
}

// Closing the window during a run stops the run; the window goes once it has ended.
void RunThreadTest::closingStopsTheRunFirst()
{
    QVERIFY(folder_->Write("forever.tvl", "worksheet w { float x; x = 0; while (x >= 0) x = x + 1 }\n"));
    MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.Document()->SetSourceFileName("forever.tvl");
    bool openAfterClose = false;
    QTimer::singleShot(200, [&] {
        frame.close();
        openAfterClose = frame.isVisible();
    });
    QSignalSpy finishedSpy(frame.Document(), &TvlWMainDoc::RunFinished);
    frame.runAction->trigger();
    QVERIFY(openAfterClose);  // not while the run still went on
    QCOMPARE(finishedSpy.count(), 1);
    QCOMPARE(finishedSpy.at(0).at(0).toInt(), 2);
    QVERIFY(!frame.isVisible());
}

void RunThreadTest::stopEndsTheRun_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("afterFirstStop");
    QTest::addColumn<int>("line");
    QTest::newRow("an endless loop") << QByteArray(
                                            "worksheet forever {\n"
                                            "    float x;\n"
                                            "    x = 0;\n"
                                            "    while (x >= 0)\n"
                                            "        x = x + 1\n"
                                            "}\n")
                                     << QString() << 5;
    // A stop during the simulation ends the simulation with the estimate so
    // far and the script goes on into its loop; the next stop ends the run there.
    QTest::newRow("a long simulation") << QByteArray(
                                              "float g(const float x[]) {\n"
                                              "    return 10 - x[1]\n"
                                              "}\n"
                                              "worksheet simulate {\n"
                                              "    Var load;\n"
                                              "    Vjar jar;\n"
                                              "    FncWrapper limit;\n"
                                              "    SimulationSol mc;\n"
                                              "    float x;\n"
                                              "    load.init(\"Normal\", [0, 1]);\n"
                                              "    jar.fill(load);\n"
                                              "    limit.wrap(1, , g);\n"
                                              "    mc = MonteCarlo(jar, limit, 0.0, 100000000);\n"
                                              "    writeln(\"estimate \", mc.mean);\n"
                                              "    x = 0;\n"
                                              "    while (x >= 0)\n"
                                              "        x = x + 1\n"
                                              "}\n")
                                       << QString("Simulation interrupted after ") << 17;
}

// Esc while the run goes on (and again once a simulation has taken the
// first): the run ends as a run-time error at the statement it had reached,
// and the window stays.
void RunThreadTest::stopEndsTheRun()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, afterFirstStop);
    QFETCH(int, line);
    QVERIFY(folder_->Write("long.tvl", script));
    MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    TvlWMainDoc* document = frame.Document();
    document->SetSourceFileName("long.tvl");
    // A simulation reports its progress at once here, not after a second.
    SetProgressDelay(0);
    QString statusAfterFirst, barText;
    QTimer::singleShot(300, [&] {
        if (frame.ProgressBar()->isVisible()) barText = frame.ProgressBar()->text();
        QTest::keyClick(&frame, Qt::Key_Escape);
        statusAfterFirst = frame.StatusText()->text();
    });
    // The second press once the first has shown its effect in the output.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
        if (statusAfterFirst.isEmpty()) return;
        if (afterFirstStop.isEmpty()) {
            poll.stop();
            return;
        }
        bool taken = false;
        {
            auto lock = document->OutputLock();
            const OutputBuffer& output = document->Output();
            for (size_t i = 0; i < output.LineCount() && !taken; ++i)
                taken = QString::fromStdString(output.Line(i)).startsWith(afterFirstStop);
        }
        if (!taken) return;
        poll.stop();
        QTest::keyClick(&frame, Qt::Key_Escape);
    });
    poll.start();
    QSignalSpy finishedSpy(document, &TvlWMainDoc::RunFinished);
    frame.runAction->trigger();
    QCOMPARE(finishedSpy.count(), 1);
    QCOMPARE(finishedSpy.at(0).at(0).toInt(), 2);
    QStringList lines = finished(*document);
    QCOMPARE(lines.last(), QString(":-( Run time error in line %1: Run interrupted").arg(line));
    SetProgressDelay(1);
    if (!afterFirstStop.isEmpty()) {
        // The simulation drove the progress bar while it ran.
        QVERIFY2(barText.contains(" of 100000000"), qPrintable(barText));
        // The library's notice and the estimate after it (the notice ends with a
        // line end inside the pending line, which the window keeps as it is).
        QVERIFY2(lines.join('\n').contains(
                     QRegularExpression("Simulation interrupted after \\d+ simulations.\nestimate ")),
                 qPrintable(lines.join('|')));
    }
    QVERIFY(frame.isVisible());
    QVERIFY2(frame.StatusText()->text().startsWith("stopped after "), qPrintable(frame.StatusText()->text()));
    QVERIFY(!frame.stopAction->isEnabled());
}

QTEST_MAIN(RunThreadTest)
#include "RunThreadTest.moc"
