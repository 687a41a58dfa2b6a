// What the driver puts behind the simulations of a run: the evaluator that
// spreads blocks over worker processes when more than one job is asked for,
// the progress report to the host for a simulation that runs long, and the
// state a signal handler needs to decide between stopping a simulation and
// ending the run.
#pragma once

#include "reliability/PointEvaluator.h"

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
