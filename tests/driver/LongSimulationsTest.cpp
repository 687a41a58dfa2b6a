#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Console.h"
#include "driver/Interpreter.h"
#include "driver/LongSimulations.h"
#include "tests/support/RecordingHosts.h"

namespace {

// Records the transcript and every progress report.
class ProgressHost : public ConsoleCapture {
public:
    std::vector<ProgressInfo> reports;
    void Progress(const ProgressInfo& info) override { reports.push_back(info); }
};

// A simulation of some hundredths of a second with a c.o.v. target it
// reaches before the largest number.
const char* const SCRIPT = R"(
float g(const float x[])
{
    int i;
    float s;
    s = 0.0;
    for (i = 1; 100; 1) s = s + x[2];
    return x[1] - s / 100.0
}

worksheet w
{
    Var R, S;
    Vjar V;
    FncWrapper G;
    SimulationSol s;
    init_rn_generator(9);
    R.init("Normal", [200.0, 20.0]);
    S.init("Normal", [150.0, 30.0]);
    V.fill(R, S);
    G.wrap(2, , g);
    s = MonteCarlo(V, G, 0.005, 200000);
    writeln("simulations ", s.simulations, " mean ", s.mean : 14.8)
}
)";

// Runs SCRIPT with the given jobs; the progress shows from the start.
struct ScriptRun {
    std::string transcript;
    std::vector<ProgressInfo> reports;
};

ScriptRun RunScript(int jobs)
{
    char name[] = "/tmp/tolvane-progress-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    fputs(SCRIPT, f);
    fclose(f);
    ScriptRun run;
    {
        ProgressHost host;
        SetSimulationJobs(jobs);
        SetProgressDelay(0.0);
        char program[] = "tolvane";
        char* argv[] = {program, name, nullptr};
        EXPECT_EQ(InterpreterMain(2, argv), 0);
        SetProgressDelay(1.0);
        SetSimulationJobs(1);
        run.transcript = host.take();
        run.reports = host.reports;
    }
    unlink(name);
    // The greeting holds the time of day.
    run.transcript.erase(0, run.transcript.find('\n'));
    return run;
}

}  // namespace

// The host hears how far the simulation has got against the largest number
// and the target, in order, and is told to clear it at the end; the
// transcript does not change with the jobs.
TEST(LongSimulations, ProgressReachesTheHostAndEndsCleared)
{
    ScriptRun sequential = RunScript(1);
    ScriptRun parallel = RunScript(3);
    EXPECT_EQ(parallel.transcript, sequential.transcript);
    for (const ScriptRun* run : {&sequential, &parallel}) {
        ASSERT_GE(run->reports.size(), 2u);
        EXPECT_TRUE(run->reports.back().finished);
        long long last = 0;
        for (size_t i = 0; i + 1 < run->reports.size(); ++i) {
            const ProgressInfo& p = run->reports[i];
            EXPECT_FALSE(p.finished);
            EXPECT_EQ(p.total, 200000);
            EXPECT_EQ(p.targetCov, 0.005);
            EXPECT_GE(p.done, last);
            EXPECT_GT(p.rate, 0.0);
            last = p.done;
        }
    }
}

TEST(LongSimulations, ProgressText)
{
    struct Case {
        ProgressInfo info;
        int width;
        const char* text;
    } cases[] = {
        {{12000, 1000000, 0.0612, 0.02, 4100.0, 239.0, false},
         120,
         "Simulation 12000/1000000  c.o.v. 0.0612/0.0200  4.1e+03/s  0:03:59 left"},
        // Without a target (a c.o.v. of 0 asks for every simulation) only the c.o.v.
        {{500, 1000, 0.1, 0.0, 250.0, 2.0, false},
         120,
         "Simulation 500/1000  c.o.v. 0.1000  250/s  0:00:02 left"},
        // Before there is a c.o.v. (a design has none), and with the time unknown.
        {{3, 777, std::nan(""), std::nan(""), 1.5, std::nan(""), false},
         120,
         "Simulation 3/777  1.5/s  ? left"},
        {{1, 10, 0.5, 0.01, 1e-4, 30.0 * 3600, false},
         120,
         "Simulation 1/10  c.o.v. 0.5000/0.0100  0.0001/s  30:00:00 left"},
        // Never as wide as the terminal, which would wrap it.
        {{12000, 1000000, 0.0612, 0.02, 4100.0, 239.0, false}, 20, "Simulation 12000/10"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressText(c.info, c.width), c.text);
}
