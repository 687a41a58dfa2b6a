#include "driver/RankEvaluator.h"

#include "base/Errors.h"
#include "base/RunControl.h"

RankEvaluator::RankEvaluator(RankGroup& group) : ranks(group), local(1, group.rank() + 1) {}

void RankEvaluator::begin(Fnc& G, int dim)
{
    if (depth++ > 0) return;
    local.begin(G, dim);
    blockPoints = ranks.size();
    timed = false;
}

void RankEvaluator::end()
{
    if (--depth > 0) return;
    local.end();
}

// As in the worker pool, blocks double while they take less than a twentieth
// of a second; rank 0's clock decides, so that every rank cuts the same blocks.
int RankEvaluator::blockSize(long long remaining)
{
    auto now = std::chrono::steady_clock::now();
    int grow = 0;
    if (ranks.rank() == 0 && timed) grow = std::chrono::duration<double>(now - blockStart).count() < 0.05;
    if (ranks.broadcast(grow) && blockPoints < (1 << 15) * ranks.size()) blockPoints *= 2;
    blockStart = now;
    timed = true;
    return static_cast<int>(blockPoints < remaining ? blockPoints : remaining);
}

void RankEvaluator::evaluate(Fnc& G, const dVector* rows, int count)
{
    int n = ranks.size(), r = ranks.rank();
    long long first = static_cast<long long>(count) * r / n,
              last = static_cast<long long>(count) * (r + 1) / n;
    local.EvaluateRecords(G, rows + first, static_cast<int>(last - first), mine);
    shares = ranks.gather(mine);
    points.clear();
    shareOf.clear();
    for (int s = 0; s < n; ++s) {
        size_t size = static_cast<size_t>(static_cast<long long>(count) * (s + 1) / n -
                                          static_cast<long long>(count) * s / n);
        size_t before = points.size();
        WorkerPool::ParseRecords(shares[static_cast<size_t>(s)], size, points);
        shareOf.insert(shareOf.end(), points.size() - before, s);
        // A share cut short ends the points that can be taken.
        if (points.size() - before < size) break;
    }
}

double RankEvaluator::take(int k)
{
    if (k >= static_cast<int>(points.size()))
        RuntimeErrorText(UNIMPLEMENTED_RUNTIME_FEATURE, "Simulation worker ended unexpectedly");
    return WorkerPool::TakeRecord(shares[static_cast<size_t>(shareOf[static_cast<size_t>(k)])],
                                  points[static_cast<size_t>(k)]);
}

// A stop asked of any rank stops every rank after the same block.
void RankEvaluator::progress(const SampleProgress&)
{
    std::vector<std::string> asked = ranks.gather(StopRequests() > 0 ? "1" : "0");
    for (const std::string& a : asked) {
        if (a == "1") {
            if (StopRequests() == 0) RequestStop();
            return;
        }
    }
}
