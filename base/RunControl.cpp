#include "base/RunControl.h"

namespace {
std::atomic<int> stopRequests{0};
std::atomic<int> simulationDepth{0};
static_assert(std::atomic<int>::is_always_lock_free, "RequestStop runs in a signal handler");
}  // namespace

int StopRequests() { return stopRequests.load(std::memory_order_relaxed); }

void RequestStop() { stopRequests.fetch_add(1, std::memory_order_relaxed); }

void ClearStopRequests() { stopRequests.store(0, std::memory_order_relaxed); }

bool InSimulation() { return simulationDepth.load(std::memory_order_relaxed) > 0; }

SimulationScope::SimulationScope() { simulationDepth.fetch_add(1, std::memory_order_relaxed); }

SimulationScope::~SimulationScope() { simulationDepth.fetch_sub(1, std::memory_order_relaxed); }
