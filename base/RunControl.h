// Requests that reach a run from outside it: Ctrl+C in the terminal, the Stop
// button of the window. A request only sets a counter, so it may come from a
// signal handler or another thread; the run looks at it where stopping is
// safe (a simulation between blocks, the executor between statements).
#pragma once

#include <atomic>

// How many stops were asked for since the run began: the first one ends the
// current simulation with its estimate so far, the second the run itself.
int StopRequests();
// Async-signal-safe and thread-safe.
void RequestStop();
// At the start of each run.
void ClearStopRequests();

// While a simulation runs, a first stop request is the simulation's; outside
// one, it is the run's. The simulation loop holds a SimulationScope for its
// length; the executor asks InSimulation between statements.
bool InSimulation();
class SimulationScope {
public:
    SimulationScope();
    ~SimulationScope();
    SimulationScope(const SimulationScope&) = delete;
    SimulationScope& operator=(const SimulationScope&) = delete;
};
