/*
 * Keeps the process-wide state of a run: stop requests, simulation depth, job number, replica flag
 * and command runner. The two atomic counters use relaxed order, since they carry only a number
 * and publish no other data. A SamplingScope raises the depth while it lives, so a nested one
 * makes it 2 and leaving that one returns it to 1.
 */
#include "base/RunControl.h"

#include <cstdlib>

namespace run_control {
std::atomic<int> stopRequests{0};
}  // namespace run_control

using run_control::stopRequests;

namespace {
std::atomic<int> simulationDepth{0};
int job = 0;
bool quietReplica = false;
CommandRunner commandRunner = nullptr;
long long commandsRun = 0;
static_assert(std::atomic<int>::is_always_lock_free, "RequestStop runs in a signal handler");
}  // namespace

void RequestStop() { stopRequests.fetch_add(1, std::memory_order_relaxed); }

void ClearStopRequests() { stopRequests.store(0, std::memory_order_relaxed); }

int CurrentJob() { return job; }

void SetCurrentJob(int j) { job = j; }

bool IsQuietReplica() { return quietReplica; }

void SetQuietReplica(bool quiet) { quietReplica = quiet; }

void InstallCommandRunner(CommandRunner runner) { commandRunner = runner; }

long long CommandsRun() { return commandsRun; }

int RunCommand(const char* command)
{
    ++commandsRun;
    // Jobs from 1 up bypass the runner and run the command in their own process.
    if (commandRunner && job == 0) return commandRunner(command);
    return system(command);
}

bool InSimulation()
{
    return SimulationDepth() > 0;
}

int SimulationDepth()
{
    return simulationDepth.load(std::memory_order_relaxed);
}

SamplingScope::SamplingScope()
{
    simulationDepth.fetch_add(1, std::memory_order_relaxed);
}

SamplingScope::~SamplingScope()
{
    simulationDepth.fetch_sub(1, std::memory_order_relaxed);
}
