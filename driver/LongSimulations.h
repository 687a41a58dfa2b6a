// What the driver puts behind the simulations of a run: the evaluator that
// spreads blocks over worker processes when more than one job is asked for,
// the progress report to the host for a simulation that runs long, and the
// state a signal handler needs to decide between stopping a simulation and
// ending the run.
#pragma once

#include <string>

#include "base/Host.h"

// The jobs a run's simulations use: 1 (the default) evaluates every point in
// this process, N > 1 in N worker processes, 0 one per core. Set before
// InterpreterMain.
void SetSimulationJobs(int jobs);
int SimulationJobs();

// A simulation reports its progress to the host once it has run this long
// (1 second unless set).
void SetProgressDelay(double seconds);

// Whether this process is inside a simulation now; readable from a signal handler.
bool SimulationRunning();

// Ends every worker process at once (the run is ending from a signal).
void EndSimulationWorkers();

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
