// What the driver puts behind the simulations of a run: the evaluator that
// spreads blocks over worker processes when more than one job is asked for,
// the progress report to the host for a simulation that runs long, and the
// state a signal handler needs to decide between stopping a simulation and
// ending the run.
#pragma once

#include <string>
#include <vector>

#include "base/Host.h"

// The jobs a run's simulations use: 1 (the default) evaluates every point in
// this process, N > 1 in N worker processes, 0 one per core. Set before
// InterpreterMain.
void SetSimulationJobs(int jobs);
int SimulationJobs();

// A simulation reports its progress to the host once it has run this long
// (1 second unless set).
void SetProgressDelay(double seconds);

// Ends every worker process at once (the run is ending from a signal).
void EndSimulationWorkers();

// The processes that run one script in lockstep (MPI ranks): every rank draws
// the same points, evaluates its share of each block and gathers the rest,
// so that every rank takes the same values. The host that starts them
// supplies the communication; the driver knows nothing of MPI.
class RankGroup {
public:
    virtual ~RankGroup() = default;
    virtual int rank() const = 0;
    virtual int size() const = 0;
    // Every rank's bytes in rank order, on every rank.
    virtual std::vector<std::string> gather(const std::string& mine) = 0;
    // Rank 0's value, on every rank.
    virtual long long broadcast(long long value) = 0;
};

// Simulations then spread over the group instead of over worker processes.
void UseRankGroup(RankGroup* group);

// Installs the run's evaluator for the length of a scope.
class SimulationScope {
public:
    SimulationScope();
    ~SimulationScope();
    SimulationScope(const SimulationScope&) = delete;
    SimulationScope& operator=(const SimulationScope&) = delete;
};

// The progress of a simulation as one line of at most width - 1 characters,
// for a host that shows it as text: "Simulation 12000/1000000  c.o.v.
// 0.0612/0.0200  4.1e+03/s  0:03:59 left". The c.o.v. shows when there is
// one, its target when there is one above 0.
std::string ProgressText(const ProgressInfo& info, int width);
