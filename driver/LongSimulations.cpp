#include "driver/LongSimulations.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/Console.h"
#include "base/Host.h"
#include "base/RunControl.h"
#include "driver/RankEvaluator.h"
#include "driver/WorkerPool.h"

namespace {

int jobsAsked = 1;
RankGroup* rankGroup = nullptr;

using Clock = std::chrono::steady_clock;

// A simulation shows its progress once it has run this long,
double quietSeconds = 1.0;
// and redraws it at most this often.
constexpr double REDRAW_SECONDS = 0.1;

// Times the outermost simulation and tells the host how it is getting on.
// The clock is read every stride blocks, the stride adapted so that a cheap
// limit state, one point a block, is not slowed by it.
class ProgressClock {
public:
    void start()
    {
        began = lastLook = lastShown = Clock::now();
        stride = 1;
        untilLook = 1;
        shown = false;
    }
    // Blocks until the clock is read next.
    long long blocksToLook() const { return untilLook; }
    void report(const SampleProgress& p)
    {
        untilLook -= p.blocks;
        if (untilLook > 0) return;
        auto now = Clock::now();
        double sinceLook = seconds(lastLook, now);
        if (sinceLook < 0.005 && stride < (1 << 20)) stride *= 2;
        if (sinceLook > 0.02 && stride > 1) stride /= 2;
        untilLook = stride;
        lastLook = now;
        double elapsed = seconds(began, now);
        if (elapsed < quietSeconds || (shown && seconds(lastShown, now) < REDRAW_SECONDS)) return;
        lastShown = now;
        shown = true;
        show(p, elapsed);
    }
    void finish()
    {
        if (!shown) return;
        ProgressInfo info;
        info.finished = true;
        if (Host* host = TheConsole.GetHost()) host->Progress(info);
        shown = false;
    }

private:
    static double seconds(Clock::time_point a, Clock::time_point b)
    {
        return std::chrono::duration<double>(b - a).count();
    }

    // The time left counts to the largest number, or, with a precision
    // target, to the count at which the c.o.v. (falling as 1/sqrt(n)) reaches
    // it, when that comes sooner.
    static void show(const SampleProgress& p, double elapsed)
    {
        ProgressInfo info;
        info.done = p.done;
        info.total = p.largest;
        info.cov = p.cov;
        info.targetCov = p.targetCov;
        info.rate = elapsed > 0 ? p.done / elapsed : 0.0;
        double end = static_cast<double>(p.largest);
        if (std::isfinite(p.cov) && std::isfinite(p.targetCov) && p.targetCov > 0) {
            double needed = p.done * (p.cov / p.targetCov) * (p.cov / p.targetCov);
            if (needed < end) end = needed > p.done ? needed : p.done;
        }
        info.secondsLeft = info.rate > 0 ? (end - p.done) / info.rate : std::nan("");
        if (Host* host = TheConsole.GetHost()) host->Progress(info);
    }

    Clock::time_point began, lastLook, lastShown;
    long long stride = 1, untilLook = 1;
    bool shown = false;
};

// The evaluator of the run: the sequential one or the worker pool, with the
// progress report and the running flag around the outermost simulation.
class RunEvaluator final : public PointEvaluator {
public:
    explicit RunEvaluator(int jobs)
    {
        if (rankGroup)
            spread = std::make_unique<RankEvaluator>(*rankGroup);
        else if (jobs > 1)
            spread = std::make_unique<WorkerPool>(jobs);
    }
    void begin(Fnc& G, int dim) override
    {
        if (SimulationDepth() == 1) clock.start();
        inner().begin(G, dim);
    }
    void end() override
    {
        inner().end();
        if (SimulationDepth() == 1) {
            clock.finish();
            // A stop asked for as the simulation came to its end anyway is
            // not carried over to the next one.
            ClearStopRequests();
        }
    }
    int blockSize(long long remaining) override { return inner().blockSize(remaining); }
    void evaluate(Fnc& G, const dVector* rows, int count) override { inner().evaluate(G, rows, count); }
    double take(int k) override { return inner().take(k); }
    bool evaluatesInPlace() const override { return inner().evaluatesInPlace(); }
    // The inner evaluator is called as often as it asks, the clock after as
    // many blocks as it asks: whichever comes first sets the stride.
    long long progressStride() override
    {
        long long stride = inner().progressStride();
        if (SimulationDepth() == 1 && clock.blocksToLook() < stride) stride = clock.blocksToLook();
        return stride;
    }
    void progress(const SampleProgress& p) override
    {
        if (SimulationDepth() == 1) clock.report(p);
        inner().progress(p);
    }

private:
    PointEvaluator& inner() const { return spread ? *spread : SequentialEvaluator(); }

    std::unique_ptr<PointEvaluator> spread;
    ProgressClock clock;
};

std::unique_ptr<RunEvaluator> current;

int jobsInForce()
{
    if (jobsAsked > 0) return jobsAsked;
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace

void UseRankGroup(RankGroup* group)
{
    rankGroup = group;
}

void SetProgressDelay(double seconds)
{
    quietSeconds = seconds;
}

void SetSimulationJobs(int jobs)
{
    jobsAsked = jobs < 0 ? 1 : jobs;
}

int SimulationJobs()
{
    return jobsInForce();
}

void EndSimulationWorkers()
{
    WorkerPool::KillAll();
}

SimulationScope::SimulationScope()
{
    // The commands a script runs can name their work files after the job.
    setenv("TOLVANE_JOB", "0", 1);
    current = std::make_unique<RunEvaluator>(jobsInForce());
    InstallPointEvaluator(current.get());
}

SimulationScope::~SimulationScope()
{
    InstallPointEvaluator(nullptr);
    current.reset();
}

namespace {

// h:mm:ss, or "?" when unknown.
std::string duration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e8) return "?";
    long long s = std::llround(seconds);
    char text[32];
    snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

}  // namespace

std::string ProgressText(const ProgressInfo& info, int width)
{
    char text[256];
    int n = snprintf(text, sizeof text, "Simulation %lld/%lld", info.done, info.total);
    if (std::isfinite(info.cov) && std::isfinite(info.targetCov) && info.targetCov > 0)
        n += snprintf(text + n, sizeof text - n, "  c.o.v. %.4f/%.4f", info.cov, info.targetCov);
    else if (std::isfinite(info.cov))
        n += snprintf(text + n, sizeof text - n, "  c.o.v. %.4f", info.cov);
    n += snprintf(text + n, sizeof text - n, "  %.3g/s  %s left", info.rate,
                  duration(info.secondsLeft).c_str());
    std::string line(text);
    // One character short of the width, so the terminal never wraps it.
    if (width > 1 && static_cast<int>(line.size()) >= width) line.resize(static_cast<size_t>(width - 1));
    return line;
}
