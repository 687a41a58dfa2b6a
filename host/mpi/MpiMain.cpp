// tolvane-mpi [--strict] [--plots DIR] [FILE], started by mpirun -n K: every rank runs the
// script in lockstep with the same draws; the simulations spread their blocks
// over the ranks and gather the values, so every rank takes the same ones.
// Rank 0 alone writes to the console and to files, reads standard input and
// hands each line to the others, and runs the commands of system outside a
// limit state, handing their status on. Inside a limit state a command runs
// on the rank that evaluates the point.
#include <fcntl.h>
#include <mpi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Console.h"
#include "base/Host.h"
#include "base/RunControl.h"
#include "driver/Interpreter.h"
#include "driver/LongSimulations.h"
#include "host/terminal/PlotFiles.h"
#include "host/terminal/TerminalHost.h"
#include "host/terminal/TerminalOptions.h"

namespace {

class MpiRanks final : public RankGroup {
public:
    MpiRanks()
    {
        MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
        MPI_Comm_size(MPI_COMM_WORLD, &size_);
    }
    int rank() const override { return rank_; }
    int size() const override { return size_; }
    std::vector<std::string> gather(const std::string& mine) override
    {
        int length = static_cast<int>(mine.size());
        std::vector<int> lengths(static_cast<size_t>(size_)), offsets(static_cast<size_t>(size_));
        MPI_Allgather(&length, 1, MPI_INT, lengths.data(), 1, MPI_INT, MPI_COMM_WORLD);
        int total = 0;
        for (int r = 0; r < size_; ++r) {
            offsets[static_cast<size_t>(r)] = total;
            total += lengths[static_cast<size_t>(r)];
        }
        std::string all(static_cast<size_t>(total), '\0');
        MPI_Allgatherv(mine.data(), length, MPI_CHAR, all.data(), lengths.data(), offsets.data(), MPI_CHAR,
                       MPI_COMM_WORLD);
        std::vector<std::string> shares;
        for (int r = 0; r < size_; ++r)
            shares.push_back(all.substr(static_cast<size_t>(offsets[static_cast<size_t>(r)]),
                                        static_cast<size_t>(lengths[static_cast<size_t>(r)])));
        return shares;
    }
    long long broadcast(long long value) override
    {
        MPI_Bcast(&value, 1, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
        return value;
    }

private:
    int rank_ = 0, size_ = 1;
};

// Rank 0: the terminal, with each line read handed to the other ranks.
class RankZeroHost final : public TerminalHost {
public:
    void ReadLine(char* buffer) override
    {
        TerminalHost::ReadLine(buffer);
        MPI_Bcast(buffer, HOST_INPUT_LIMIT + 1, MPI_CHAR, 0, MPI_COMM_WORLD);
    }
};

// The other ranks show nothing and read what rank 0 read.
class FollowerHost final : public Host {
public:
    void AppendToLine(const char*) override {}
    void AppendLine(const char*) override {}
    void EndLine() override {}
    void ReadLine(char* buffer) override
    {
        MPI_Bcast(buffer, HOST_INPUT_LIMIT + 1, MPI_CHAR, 0, MPI_COMM_WORLD);
    }
    void WriteError(const char*) override {}
    // Plots are drawn on rank 0; the others take the calls as it does, so
    // that every rank says the same about them.
    void CollectPlots() { drawsPlots_ = true; }
    bool DrawsPlots() const override { return drawsPlots_; }
    bool Plot(const PlotCall&) override { return drawsPlots_; }

private:
    bool drawsPlots_ = false;
};

int rankOfThisProcess = 0;

// A command outside a limit state runs on rank 0; the others wait for its
// status, so that what it made is there before any rank reads it.
int runOnRankZero(const char* command)
{
    int status = 0;
    if (rankOfThisProcess == 0) status = system(command);
    MPI_Bcast(&status, 1, MPI_INT, 0, MPI_COMM_WORLD);
    return status;
}

bool takeStrict(int& argc, char** argv)
{
    if (argc < 2 || strcmp(argv[1], "--strict") != 0) return false;
    for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
    --argc;
    return true;
}

// The run's flags, in any order, before the file, as the terminal host takes
// them; false (message written) for a bad --plots.
bool takeRunFlags(int& argc, char** argv, InvocationOptions& options, bool& plots, std::string& plotFolder)
{
    for (;;) {
        if (takeStrict(argc, argv)) {
            options.strict = true;
            continue;
        }
        int taken = TakePlotsOption(argc, argv, plotFolder);
        if (taken < 0) return false;
        if (taken == 0) return true;
        plots = true;
    }
}

// What the other ranks write outside the console (a library routine's own
// output, a command's) goes nowhere.
void silenceStandardStreams()
{
    int null = open("/dev/null", O_WRONLY);
    if (null < 0) return;
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
}

}  // namespace

int main(int argc, char** argv)
{
    MPI_Init(&argc, &argv);
    MpiRanks ranks;
    rankOfThisProcess = ranks.rank();
    int code = 2;
    if (TakeTerminalOptions(argc, argv)) {
        InvocationOptions options;
        bool plots = false;
        std::string plotFolder;
        if (!takeRunFlags(argc, argv, options, plots, plotFolder)) {
            MPI_Finalize();
            return 1;
        }
        UseRankGroup(&ranks);
        InstallCommandRunner(runOnRankZero);
        if (ranks.rank() == 0) {
            RankZeroHost host;
            TheConsole.SetHost(&host);
            TheInputChannel.SetHost(&host);
            if (plots) host.CollectPlots();
            if (const char* after = getenv("TOLVANE_PROGRESS_AFTER")) SetProgressDelay(atof(after));
            code = InterpreterMain(argc, argv, options);
            host.Flush();
            if (plots) WritePlotFiles(host.Plots(), plotFolder);
            TheConsole.SetHost(nullptr);
            TheInputChannel.SetHost(nullptr);
        } else {
            SetQuietReplica(true);
            silenceStandardStreams();
            FollowerHost host;
            if (plots) host.CollectPlots();
            TheConsole.SetHost(&host);
            TheInputChannel.SetHost(&host);
            code = InterpreterMain(argc, argv, options);
            TheConsole.SetHost(nullptr);
            TheInputChannel.SetHost(nullptr);
        }
    }
    fflush(nullptr);
    MPI_Finalize();
    return code;
}
