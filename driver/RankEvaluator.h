// The evaluator of a run spread over ranks (tolvane-mpi): each block is cut
// into one contiguous share per rank; each rank evaluates its share in a
// worker process of its own (so that an error there leaves the rank's run
// as it was, as a sequential run's would be until the error is taken) and
// the records of all shares are gathered on every rank. Taking a value then
// replays the same record everywhere: rank 0 shows it, the others follow.
#pragma once

#include "driver/LongSimulations.h"
#include "driver/WorkerPool.h"
#include "reliability/PointEvaluator.h"

class RankEvaluator final : public PointEvaluator {
public:
    explicit RankEvaluator(RankGroup& group);

    void begin(Fnc& G, int dim) override;
    void end() override;
    int blockSize(long long remaining) override;
    void evaluate(Fnc& G, const dVector* rows, int count) override;
    double take(int k) override;
    void progress(const SampleProgress& p) override;

private:
    RankGroup& ranks;
    WorkerPool local;
    int depth = 0;
    int blockPoints = 1;
    bool timed = false;
    std::chrono::steady_clock::time_point blockStart;
    std::vector<std::string> shares;
    std::vector<WorkerPool::Point> points;
    std::vector<int> shareOf;  // the share that holds each point taken so far
    std::string mine;
};
