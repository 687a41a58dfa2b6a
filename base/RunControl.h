// Requests that reach a run from outside it: Ctrl+C in the terminal, the Stop
// button of the window. A request only sets a counter, so it may come from a
// signal handler or another thread; the run looks at it where stopping is
// safe (a simulation between blocks, the executor between statements).
#pragma once

#include <atomic>

namespace run_control {
// The counter behind StopRequests, visible so that the executor's check
// between statements is an inline relaxed load and not a call.
extern std::atomic<int> stopRequests;
}  // namespace run_control

// How many stops were asked for since the run began: the first one ends the
// current simulation with its estimate so far, the second the run itself.
inline int StopRequests()
{
    return run_control::stopRequests.load(std::memory_order_relaxed);
}
// Async-signal-safe and thread-safe.
void RequestStop();
// At the start of each run.
void ClearStopRequests();

// While a simulation runs, a first stop request is the simulation's; outside
// one, it is the run's. The sampling loop holds a SamplingScope for its
// length; the executor asks InSimulation between statements, and the
// simulation's evaluator SimulationDepth to tell the outermost simulation.
bool InSimulation();
int SimulationDepth();
class SamplingScope {
public:
    SamplingScope();
    ~SamplingScope();
    SamplingScope(const SamplingScope&) = delete;
    SamplingScope& operator=(const SamplingScope&) = delete;
};

// The job that this process is: 0 in a sequential run and in the process
// that runs the script, 1 to N in the worker processes or MPI ranks that
// evaluate the points of a simulation. The built-in job() reads it.
int CurrentJob();
void SetCurrentJob(int job);

// A process that runs the script in lockstep with the one that shows it (an
// MPI rank other than 0): its console output and the files it writes outside
// a limit state are dropped.
bool IsQuietReplica();
void SetQuietReplica(bool quiet);

// How system runs a command: here, unless a host that runs the script on
// several MPI ranks installs a runner that runs it on rank 0 alone and hands
// its status to the others. Inside a limit state (job() > 0) a command runs
// where the point is evaluated.
using CommandRunner = int (*)(const char* command);
void InstallCommandRunner(CommandRunner runner);
int RunCommand(const char* command);
// How many commands RunCommand has run in this process.
long long CommandsRun();
