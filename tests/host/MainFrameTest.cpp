/*
 * Drives the main window as a user would, through menu actions, shortcuts and typed keys, then
 * checks the document's state, its output lines and the pixels drawn. Each test, and each data row
 * of it, gets a new scratch folder and a new active window from init(), and cleanup() takes both
 * away. A dialog blocks the call that opens it, so a test arms onModal() with the answer first,
 * opens the dialog next, and checks the returned flag before it trusts what the answer captured.
 * Drawing is judged by grabbing a widget as an image and looking for ink row by row.
 */
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "base/Console.h"
#include "base/Host.h"
#include "base/Version.h"
#include "host/gui/Dialogs.h"
#include "host/gui/MainFrame.h"
#include "host/gui/TvlWMainDoc.h"
#include "host/gui/TvlWMainView.h"
#include "tests/host/OnModal.h"
#include "tests/host/ScratchFolder.h"

namespace {
// The ampersands that mark the accelerators stay in the texts, so a comparison with this list also
// pins the accelerator letters.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        if (!action->isSeparator()) texts << action->text();
    return texts;
}

// Pixels that are not the white page: text drawn with some coverage.
bool isInk(QRgb pixel)
{
    // The limit is a channel sum of 645: a grey of 215 in each channel is still page, a grey of
    // 214 (sum 642) is ink. Full red has the sum 255, so coloured text counts as well as black.
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 255 - 120;
}

// Takes top as included and bottom as excluded, and clamps both to the image, so a caller may pass
// a range that runs past an edge. An empty range gives 0.
int inkInRows(const QImage& image, int top, int bottom)
{
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x) count += isInk(image.pixel(x, y));
    return count;
}

// The ink pixel farthest from white: where a glyph covers the pixel fully, it
// is the text colour itself.
QColor darkestInk(const QImage& image, const QRect& area)
{
    // Starting from white means that an area without ink gives white, which then fails a
    // comparison with a dark text colour.
    QColor darkest = Qt::white;
    int best = 3 * 255;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=.
    // The area is not clamped as in inkInRows(), so it has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QRgb pixel = image.pixel(x, y);
            int sum = qRed(pixel) + qGreen(pixel) + qBlue(pixel);
            if (sum < best) {
                best = sum;
                darkest = QColor(pixel);
            }
        }
    return darkest;
}

// The tolerance holds for each channel by itself, not for the sum: with 70, (200, 0, 0) matches
// (215, 60, 60) but not (200, 0, 80).
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Gives the name in the form #rrggbb as a QByteArray, which converts to the const char pointer
// that QVERIFY2 takes as its message.
QByteArray describe(const QColor& colour)
{
    return colour.name().toLatin1();
}
}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    // The recent-file list goes to a test location, not the user's settings.
    void initTestCase() { UsePrivateSettings(); }
    void init();
    void cleanup();

    void windowMenusAndStart();
    void newFileName_data();
    void newFileName();
    void openChoosesTheSource_data();
    void openChoosesTheSource();
    void inputData_data();
    void inputData();
    void aboutBox();
    void fontAndColour_data();
    void fontAndColour();
    void drawsFinishedLinesInTheColour_data();
    void drawsFinishedLinesInTheColour();
    void scrollSizesFollowLinesAndFont();
    void scrolledViewDrawsTheRowsInSight();
    void runReadsThroughTheDialog_data();
    void runReadsThroughTheDialog();
    void survivesALibraryDomainError();

private:
    // Grabs the viewport and not the frame, so row 0 of the image is the top of the page and menu
    // bar and scroll bars are left out. The grab renders the widget itself, so a test needs no
    // wait for a repaint.
    QImage viewImage() const { return frame_->View()->viewport()->grab().toImage(); }

    // Members are destroyed in reverse order, which would take the folder before the window;
    // cleanup() resets both by hand in the other order.
    std::unique_ptr<MainFrame> frame_;
    std::unique_ptr<ScratchFolder> folder_;
};

void MainFrameTest::init()
{
    // The folder comes before the window, because tests name their scripts by relative names such
    // as input.tvl, which must resolve inside it.
    folder_ = std::make_unique<ScratchFolder>();
    // When a check in init() fails, Qt Test skips the test function, so the tests use folder_ and
    // frame_ without checking them again.
    QVERIFY(folder_->IsEntered());
    frame_ = std::make_unique<MainFrame>();
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    // Accelerators reach only the active window.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
}

void MainFrameTest::cleanup()
{
    frame_.reset();
    folder_.reset();
    // The console and the input channel are globals that outlive the window. Clearing their hosts
    // keeps the next test from starting with one left by this test.
    TheConsole.SetHost(nullptr);
    TheInputChannel.SetHost(nullptr);
}

void MainFrameTest::windowMenusAndStart()
{
    QCOMPARE(frame_->windowTitle(), QString("Tolvane"));
    QList<QAction*> top = frame_->menuBar()->actions();
    QCOMPARE(actionTexts(top), (QStringList{"&File", "&Run", "&Options", "&Help"}));
    QCOMPARE(actionTexts(top[0]->menu()->actions()), (QStringList{"&New...", "E&xit"}));
    // Run sits on the menu bar as a plain action without a menu, so choosing it starts the run
    // directly.
    QCOMPARE(top[1]->menu(), nullptr);
    QCOMPARE(actionTexts(top[2]->menu()->actions()), QStringList{"&Font..."});
    QCOMPARE(actionTexts(top[3]->menu()->actions()), QStringList{"&About TvlWMain..."});

    // With no output yet the size is a fixed 40 by 40, not the result of the line formula that
    // scrollSizesFollowLinesAndFont() checks.
    QCOMPARE(frame_->View()->ScrollSize(), QSize(40, 40));
    // QFontInfo tells which font was really matched, not which was asked for, so the test notices
    // when a fallback on this machine is not fixed pitch.
    QFontInfo font(frame_->Document()->OutputFont());
    QVERIFY2(font.fixedPitch(), qPrintable(font.family()));
    QCOMPARE(font.pointSize(), 11);
    QCOMPARE(frame_->Document()->TextColour(), QColor(Qt::black));

    // No events are processed between the trigger and the check, so the window has to be hidden by
    // the time trigger() returns.
    frame_->exitAction->trigger();
    QVERIFY(!frame_->isVisible());
}

void MainFrameTest::newFileName_data()
{
    // Each row starts from previous.tvl, so an empty expected name means that the old name was
    // cleared, not that it was kept. Cancel differs here from the Open dialog, where it leaves the
    // name alone.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("name");
    QTest::newRow("OK takes the name") << "script.tvl" << true << "script.tvl";
    QTest::newRow("Cancel clears the name") << "script.tvl" << false << "";
    QTest::newRow("OK on an empty field clears it") << "" << true << "";
}

void MainFrameTest::newFileName()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, name);
    frame_->Document()->SetSourceFileName("previous.tvl");
    QString title;
    // A value that the dialog cannot show at its start, so that the later comparison with an empty
    // string proves that the field was really read.
    QString startText = "unset";
    auto handled = onModal<NewFileNameDialog>([&](NewFileNameDialog* dialog) {
        title = dialog->windowTitle();
        startText = dialog->Edit()->text();
        QTest::keyClicks(dialog->Edit(), typed);
        finishDialog(dialog, accept);
    });
    QTest::keyClick(frame_.get(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(*handled);
    QCOMPARE(title, QString("New File Name:"));
    QCOMPARE(startText, QString());
    QCOMPARE(frame_->Document()->SourceFileName(), name);
}

void MainFrameTest::openChoosesTheSource_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("a file chosen") << true;
    QTest::newRow("cancelled") << false;
}

void MainFrameTest::openChoosesTheSource()
{
    QFETCH(bool, accept);
    // The typed name is relative, but the document is expected to hold the full path, so the two
    // differ on purpose.
    QString path = folder_->FilePath("chosen.tvl");
    QVERIFY(folder_->Write("chosen.tvl", ""));
    frame_->Document()->SetSourceFileName("previous.tvl");
    auto handled = onModal<QFileDialog>([&](QFileDialog* dialog) {
        // Typed into the name field, which has the focus, as a user would:
        // the dialog fills its listing from a thread, so picking the file
        // from the list would race with it.
        auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget());
        // A failed QVERIFY returns from the lambda, not from the test function. onModal() then
        // rejects the dialog, and the test goes on to its own checks below.
        QVERIFY(field);
        QTest::keyClicks(field, "chosen.tvl");
        finishDialog(dialog, accept);
    });
    QTest::keyClick(frame_.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(*handled);
    QCOMPARE(frame_->Document()->SourceFileName(), accept ? path : QString("previous.tvl"));
}

void MainFrameTest::inputData_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK passes the line whole") << "12 3.5 x" << true << "12 3.5 x";
    QTest::newRow("Cancel gives an empty line") << "12" << false << "";
    // The word buffer in inputData() has 400 bytes, well above 182, so the cut from 200 characters
    // comes from the field and not from the reader.
    QTest::newRow("the field stops at 182 characters") << QString(200, '7') << true << QString(182, '7');
}

void MainFrameTest::inputData()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, expected);
    TvlWMainDoc* document = frame_->Document();
    // The test reads without a run, so it connects the document to the input channel itself;
    // cleanup() disconnects it.
    TheInputChannel.SetHost(document);
    // The finished line supplies the ink that the dialog check looks for, while the unfinished
    // piece after it becomes the prompt.
    document->AppendLine("HHHH");
    document->AppendToLine("x = ");
    int paintsBefore = 0, paintsAtDialog = 0;
    // Returning false lets each event go on to the viewport, so counting does not change the
    // painting. Qt drops a destroyed filter from the object it watched, so a local object will do.
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    frame_->View()->viewport()->installEventFilter(&paints);
    QString title, prompt;
    int inkAtDialog = 0;
    auto handled = onModal<InputDataDialog>([&](InputDataDialog* dialog) {
        // Read before viewImage() is called, because grabbing the viewport renders it and could
        // raise the count by itself.
        paintsAtDialog = paints.count;
        title = dialog->windowTitle();
        prompt = dialog->Prompt()->text();
        inkAtDialog = inkInRows(viewImage(), 0, 10 + frame_->View()->LineHeight());
        QTest::keyClicks(dialog->Edit(), typed);
        finishDialog(dialog, accept);
    });
    // Taken right before the blocking read, so that the difference covers just the paints between
    // the request and the dialog's answer.
    paintsBefore = paints.count;
    char word[400];
    TheInputChannel.ReadWord(word, sizeof word);
    QVERIFY(*handled);
    QCOMPARE(title, QString("Input Data"));
    QCOMPARE(prompt, QString("x = "));
    // The window was repainted with the output so far before the dialog asked.
    QVERIFY(paintsAtDialog > paintsBefore);
    QVERIFY(inkAtDialog > 0);
    QCOMPARE(QString::fromUtf8(word), expected);
    const OutputBuffer& output = document->Output();
    QCOMPARE(output.LineCount(), size_t{2});
    // The second line holds the answer alone. For the first data row it is "12 3.5 x" and not "x =
    // 12 3.5 x", so the prompt has given way to the echo.
    QCOMPARE(QString::fromStdString(output.Line(1)), expected);
}

void MainFrameTest::aboutBox()
{
    QString title;
    QStringList texts;
    auto handled = onModal<AboutDialog>([&](AboutDialog* dialog) {
        title = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    frame_->aboutAction->trigger();
    QVERIFY(*handled);
    QCOMPARE(title, QString("About Tolvane"));
    // The whole list is compared, so an additional label with text fails the test as much as a
    // wrong version line does.
    QCOMPARE(texts, QStringList{QString::fromLatin1(TolvaneVersionLine)});
}

void MainFrameTest::fontAndColour_data()
{
    QTest::addColumn<QString>("colourItem");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("accept");
    QTest::newRow("a listed colour") << "Red" << QColor(Qt::red) << true;
    QTest::newRow("another colour") << "Other..." << QColor(0x12, 0x34, 0x56) << true;
    // Blue differs from the black start, so a colour that slipped through in spite of Cancel would
    // show.
    QTest::newRow("cancelled") << "Blue" << QColor(Qt::blue) << false;
}

void MainFrameTest::fontAndColour()
{
    QFETCH(QString, colourItem);
    QFETCH(QColor, colour);
    QFETCH(bool, accept);
    TvlWMainDoc* document = frame_->Document();
    QFont before = document->OutputFont();
    QFont wanted = before;
    wanted.setPointSize(17);
    QSignalSpy updates(document, &TvlWMainDoc::Updated);
    auto handled = onModal<FontColourDialog>([&](FontColourDialog* dialog) {
        dialog->FontChooser()->setCurrentFont(wanted);
        QComboBox* colours = dialog->ColourChooser();
        int index = colours->findText(colourItem);
        if (colourItem == "Other...") {
            // The colour picker opens inside the emit below and blocks there, so its answer has to
            // be armed before that, from within the outer answer.
            onModal<QColorDialog>([&](QColorDialog* picker) {
                picker->setCurrentColor(colour);
                picker->accept();
            });
        }
        colours->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which QComboBox sends for a user's choice,
        // so the test sends it by hand.
        emit colours->activated(index);
        finishDialog(dialog, accept);
    });
    frame_->fontAction->trigger();
    QVERIFY(*handled);
    if (accept) {
        QCOMPARE(document->OutputFont().pointSize(), 17);
        QCOMPARE(document->TextColour(), colour);
    } else {
        QCOMPARE(document->OutputFont(), before);
        QCOMPARE(document->TextColour(), QColor(Qt::black));
    }
    // The choice shows at the next repaint; the lines are not refreshed for it.
    QCOMPARE(updates.count(), 0);
}

void MainFrameTest::drawsFinishedLinesInTheColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::newRow("black, the start") << QColor(Qt::black);
    QTest::newRow("red") << QColor(Qt::red);
    QTest::newRow("navy") << QColor(0, 0, 128);
}

void MainFrameTest::drawsFinishedLinesInTheColour()
{
    QFETCH(QColor, colour);
    TvlWMainDoc* document = frame_->Document();
    document->SetOutputFont(document->OutputFont(), colour);
    for (int i = 0; i < 3; ++i) document->AppendLine("HHHH HHHH");
    document->AppendToLine("HHHH not finished");
    document->UpdateAllViews();
    QImage image = viewImage();
    int height = frame_->View()->LineHeight();
    for (int i = 0; i < 3; ++i) {
        int top = TvlWMainView::MARGIN + i * height;
        QVERIFY2(inkInRows(image, top, top + height) > 0, qPrintable(QString("line %1").arg(i)));
        // The width leaves out the left margin, so the last column is image.width() - 1 and
        // darkestInk() stays inside the image.
        QRect row(TvlWMainView::MARGIN, top, image.width() - TvlWMainView::MARGIN, height);
        // Thin strokes may not reach the full colour, hence the wide tolerance. It still tells the
        // rows apart: navy's blue of 128 is more than 70 away from black.
        QVERIFY2(near(darkestInk(image, row), colour, 70), describe(darkestInk(image, row)));
    }
    // The current line is not drawn, and nothing lies in the margins.
    int current = TvlWMainView::MARGIN + 3 * height;
    QCOMPARE(inkInRows(image, current, image.height()), 0);
    // The check stops one pixel short of the text, so that the soft edge of a glyph does not count
    // as ink in the margin.
    QCOMPARE(inkInRows(image, 0, TvlWMainView::MARGIN - 1), 0);
    QImage left = image.copy(0, 0, TvlWMainView::MARGIN - 1, image.height());
    QCOMPARE(inkInRows(left, 0, left.height()), 0);
}

void MainFrameTest::scrollSizesFollowLinesAndFont()
{
    TvlWMainDoc* document = frame_->Document();
    TvlWMainView* view = frame_->View();
    // A small window makes the content larger than the viewport. Without that the scroll bars
    // would have no range and the scrolling below would not move the view.
    frame_->resize(300, 200);
    // The width is that of the widest finished line plus the margin, and the height has one row
    // more than there are lines: 100 lines take 101 line heights plus the margin. The font is read
    // at the call, so the check follows a font change. It also expects the view back at its
    // origin, so each call tests that the update reset the scrolling.
    auto expectSize = [&](const QString& widest, int lines) {
        QFontMetrics metrics(document->OutputFont(), view->viewport());
        QCOMPARE(view->ScrollSize(), QSize(metrics.horizontalAdvance(widest) + TvlWMainView::MARGIN,
                                           view->LineHeight() * (lines + 1) + TvlWMainView::MARGIN));
        QCOMPARE(view->ScrollPosition(), QPoint(0, 0));
    };
    for (int i = 0; i < 100; ++i) document->AppendLine(i == 40 ? "a wide line of output here" : "short");
    // Wider than the finished lines, but it must not count for the width until EndLine() finishes
    // it further down.
    document->AppendToLine("an unfinished line that is wider than every finished one");
    document->UpdateAllViews();
    expectSize("a wide line of output here", 100);

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QVERIFY(view->ScrollPosition() != QPoint(0, 0));
    document->EndLine();
    document->UpdateAllViews();
    expectSize("an unfinished line that is wider than every finished one", 101);

    QFont larger = document->OutputFont();
    larger.setPointSize(20);
    document->SetOutputFont(larger, Qt::black);
    document->UpdateAllViews();
    expectSize("an unfinished line that is wider than every finished one", 101);

    // A run starts from nothing: the widths of the last run's lines are gone.
    document->SetSourceFileName("x.tvl");
    document->Run();
    expectSize("Error: file <x.tvl> cannot be found", 1);

    // A full store drops its oldest lines, the widest among them here.
    document->SetOutputFont(TvlWMainDoc::DefaultFont(), Qt::black);
    const int limit = static_cast<int>(OutputBuffer::DEFAULT_LINE_LIMIT);
    // Starts at 1 because the error line already takes a row: with limit - 1 more lines the store
    // is exactly full and nothing is dropped yet.
    for (int i = 1; i < limit; ++i) document->AppendLine("short");
    document->UpdateAllViews();
    expectSize("Error: file <x.tvl> cannot be found", limit);
    // Ten lines too many cost eleven old ones, since the notice needs a row too. The count stays
    // at the limit, and the notice is now the widest line.
    for (int i = 0; i < 10; ++i) document->AppendLine("short");
    document->UpdateAllViews();
    expectSize("... 11 earlier lines dropped ...", limit);
}

void MainFrameTest::scrolledViewDrawsTheRowsInSight()
{
    TvlWMainDoc* document = frame_->Document();
    TvlWMainView* view = frame_->View();
    // The 49 empty rows after row 250 give the scroll bar room to bring that row to the top; a
    // viewport taller than them would stop the scrolling short.
    for (int i = 0; i < 300; ++i) document->AppendLine(i == 250 ? "HHHH" : "");
    document->UpdateAllViews();
    int height = view->LineHeight();
    // The value is the top of row 250 in the page, so that row lands at the top of the viewport.
    // The other rows are empty, so any ink below the first row means a wrong offset.
    view->verticalScrollBar()->setValue(TvlWMainView::MARGIN + 250 * height);
    QImage image = viewImage();
    QVERIFY(inkInRows(image, 0, height) > 0);
    QCOMPARE(inkInRows(image, height, image.height()), 0);
}

// A script that asks for two numbers on the unfinished line and prints their product.
static const char productScript[] =
    "worksheet demo {\n"
    "    float a, b;\n"
    "    a = 1.5;\n"
    "    b = 2.0;\n"
    "    write(\"a and b? \");\n"
    "    readln(a, b);\n"
    "    writeln(\"a * b = \", a * b : 8.2);\n"
    "}\n";

void MainFrameTest::runReadsThroughTheDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("echo");
    QTest::addColumn<QString>("product");
    // 3 * 2.5 is 7.5, printed by the format 8.2 as 7.50 with four blanks before it. After Cancel
    // the script's own values remain, and 1.5 * 2.0 gives 3.00.
    QTest::newRow("answered") << true << "3 2.5"
                              << "a * b =     7.50";
    // An empty line leaves both values as they were.
    QTest::newRow("cancelled") << false << ""
                               << "a * b =     3.00";
}

// Run from the menu with the default source file; the drawn window is kept
// as an artifact of the build.
void MainFrameTest::runReadsThroughTheDialog()
{
    QFETCH(bool, accept);
    QFETCH(QString, echo);
    QFETCH(QString, product);
    QVERIFY(folder_->Write("input.tvl", productScript));
    TvlWMainDoc* document = frame_->Document();
    QColor colour(200, 0, 0);
    document->SetOutputFont(document->OutputFont(), colour);
    QString prompt;
    auto handled = onModal<InputDataDialog>([&](InputDataDialog* dialog) {
        prompt = dialog->Prompt()->text();
        // Typed in the cancelled row too, so that Cancel has to throw away real input and not just
        // an empty field.
        QTest::keyClicks(dialog->Edit(), "3 2.5");
        finishDialog(dialog, accept);
    });
    frame_->runAction->trigger();
    QVERIFY(*handled);
    QCOMPARE(prompt, QString("a and b? "));
    const OutputBuffer& output = document->Output();
    QStringList lines;
    for (size_t i = 0; i < output.LineCount(); ++i) lines << QString::fromStdString(output.Line(i));
    QVERIFY2(!lines.isEmpty() && lines[0].startsWith(":-D hello ... "), qPrintable(lines.join('|')));
    // Only the start of the greeting is known to the test, so it is checked by its prefix and
    // replaced, and the rest can be compared as one list.
    lines[0] = "greeting";
    QCOMPARE(lines, (QStringList{"greeting", "", "process worksheet <demo>:", "", echo, product, "",
                                 "exit worksheet <demo>.", ";-) bye."}));

    QImage window = frame_->grab().toImage();
    // Just the answered row saves the picture, so the cancelled row that follows does not
    // overwrite it.
    if (accept) {
        QVERIFY(QDir().mkpath(GUI_ARTIFACT_DIR));
        QVERIFY(window.save(QString(GUI_ARTIFACT_DIR) + "/tolvane-gui-run.png"));
    }
    // Every finished line is drawn on its row in the chosen colour; empty rows stay blank.
    QWidget* page = frame_->View()->viewport();
    // The grab covers the whole frame, so the rows are found from the place of the viewport within
    // it.
    QRect area(page->mapTo(frame_.get(), QPoint(0, 0)) * window.devicePixelRatio(), page->size());
    int height = frame_->View()->LineHeight();
    for (int i = 0; i < lines.size(); ++i) {
        QRect row = area.adjusted(0, TvlWMainView::MARGIN + i * height, 0, 0);
        row.setHeight(height);
        if (lines[i].isEmpty()) {
            // inkInRows() scans the full width of its image, so the row is cut out first;
            // otherwise parts of the frame beside the page would count.
            QCOMPARE(inkInRows(window.copy(row), 0, height), 0);
        } else {
            QVERIFY2(near(darkestInk(window, row), colour, 70), describe(darkestInk(window, row)));
        }
    }
}

// A fatal domain error of the library ends the run, not the window: its three
// lines join the output after what the run wrote, and the next Run works.
void MainFrameTest::survivesALibraryDomainError()
{
    // The line written before the failing call shows that the output up to the error is kept.
    QVERIFY(folder_->Write("input.tvl", "worksheet bad\n{\n    writeln(\"before\");\n    writeln(qnormal(0))\n}\n"));
    TvlWMainDoc* document = frame_->Document();
    auto lines = [document] {
        QStringList all;
        for (size_t i = 0; i < document->Output().LineCount(); ++i)
            all << QString::fromStdString(document->Output().Line(i)).trimmed();
        return all;
    };
    frame_->runAction->trigger();
    QVERIFY(frame_->isVisible());
    QVERIFY(!document->IsRunning());
    QStringList failed = lines();
    // Checked before mid() counts back from the end, and the message shows the whole output when
    // the run wrote too little.
    QVERIFY2(failed.size() >= 4, qPrintable(failed.join('|')));
    QCOMPARE(failed.mid(failed.size() - 4),
             (QStringList{"before", "MathFuns error report: function <<argNormalCDF>>", "error", "now exit..."}));

    QVERIFY(folder_->Write("input.tvl", "worksheet good\n{\n    writeln(qnormal(0.975))\n}\n"));
    frame_->runAction->trigger();
    QStringList next = lines();
    QVERIFY2(next.size() >= 4, qPrintable(next.join('|')));
    QCOMPARE(next.mid(next.size() - 4), (QStringList{"1.960", "", "exit worksheet <good>.", ";-) bye."}));
    // Triggering the action gives no result, so the script runs once more through the document to
    // check the return value.
    QCOMPARE(document->Run(), 0);
}

// The test class stands in a .cpp file, so the code that moc generates for its Q_OBJECT has to be
// included here.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
