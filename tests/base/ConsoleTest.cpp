/*
 * Checks how Console builds lines from printed pieces, through a recording host and through a log
 * stream read back from a temporary file.
 */
#include "base/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Host.h"
#include "support/RecordingHosts.h"

namespace {

using LineHost = LineRecorder;

TEST(Console, PiecesLinesAndReplacement)
{
    LineHost host;
    Console console;
    console.SetHost(&host);
    console.Print("a");
    console.Print("%s", "b");
    console.NewLine();
    console.Print("lost");
    // Replaces the unfinished "lost", and its trailing newline adds no empty line before "100%".
    console.PrintLine("x=%d\n", 3);
    console.Print("100%%");
    EXPECT_EQ(host.lines, (std::vector<std::string>{"ab", "x=3", "100%"}));
}

TEST(Console, LongTextIsPassedWhole)
{
    LineHost host;
    Console console;
    console.SetHost(&host);
    std::string text(5000, 'q');
    console.PrintLine("<%s>", text.c_str());
    // Ending a line opens the next, so one PrintLine leaves two entries.
    ASSERT_EQ(host.lines.size(), 2u);
    EXPECT_EQ(host.lines[0], "<" + text + ">");
}

TEST(Console, LogSinkWritesLines)
{
    Console console;
    FILE* log = tmpfile();
    ASSERT_NE(log, nullptr);
    console.SetWindowSink(false);
    console.SetLogSink(true);
    console.SetLogStream(log);
    console.Print("a");
    console.NewLine();
    console.PrintLine("b");
    // Switching the stream from writing to reading needs a reposition, which also flushes buffered
    // output.
    rewind(log);
    char text[16] = {};
    size_t n = fread(text, 1, sizeof text - 1, log);
    fclose(log);
    EXPECT_EQ(std::string(text, n), "a\nb\n");
}

}  // namespace
