#include "reliability/PointEvaluator.h"

#include <cmath>
#include <vector>

#include "base/Diagnostics.h"
#include "base/RunControl.h"

namespace {

// One point per block, evaluated when taken: the draw of sample k+1 follows
// the evaluation of sample k, as it always has, so a limit state that draws
// from the generator itself sees the same numbers.
class Sequential final : public PointEvaluator {
public:
    static constexpr long long NEVER = 1LL << 62;

    int blockSize(long long) override { return 1; }
    void evaluate(Fnc& G, const dVector* r, int) override
    {
        function = &G;
        rows = r;
    }
    double take(int k) override { return function->fnc(rows[k]); }
    long long progressStride() override { return NEVER; }
    bool evaluatesInPlace() const override { return true; }

private:
    Fnc* function = nullptr;
    const dVector* rows = nullptr;
};

Sequential sequential;

// After a block: calls progress once the stride it asked for has run out.
void report(PointEvaluator& evaluator, SampleSink& sink, SampleProgress& progress, long long& untilProgress)
{
    if (--untilProgress > 0) return;
    progress.cov = sink.currentCov();
    evaluator.progress(progress);
    untilProgress = progress.blocks = evaluator.progressStride();
}

// The loop of an evaluator that evaluates in place: one point per block, so
// no rows to keep and no generator state to put back.
SampleRun sampleInPlace(Fnc& G, int dim, int largest, SampleDraw& draw, SampleSink& sink,
                        PointEvaluator& evaluator, SampleProgress& progress)
{
    SampleRun run;
    dVector x(dim);
    long long untilProgress = progress.blocks = evaluator.progressStride();
    while (run.done < largest) {
        draw.draw(run.done, x);
        bool more = sink.add(G.fnc(x));
        progress.done = ++run.done;
        report(evaluator, sink, progress, untilProgress);
        if (!more) break;
        if (run.done < largest && StopRequests() > 0) {
            run.interrupted = true;
            ClearStopRequests();
            break;
        }
    }
    return run;
}

PointEvaluator* installed = nullptr;

// end runs however the simulation is left.
class EvaluationScope {
public:
    EvaluationScope(PointEvaluator& e, Fnc& G, int dim) : evaluator(e) { evaluator.begin(G, dim); }
    ~EvaluationScope() { evaluator.end(); }
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;

private:
    PointEvaluator& evaluator;
};

}  // namespace

PointEvaluator& SequentialEvaluator()
{
    return sequential;
}

void InstallPointEvaluator(PointEvaluator* evaluator)
{
    installed = evaluator;
}

PointEvaluator& CurrentPointEvaluator()
{
    return installed ? *installed : sequential;
}

// An early stop inside a block leaves the generator past points that the
// sequential run never drew. Rather than keeping a copy of the generator for
// every point, the block start is kept and the points up to the stop are drawn
// again: drawing also leaves state in the jar (the parameters that links set
// from the last point), and only a redraw puts that back as well.
SampleRun SampleInOrder(Fnc& G, int dim, int largest, RNGenerator& R, SampleDraw& draw, SampleSink& sink)
{
    SampleRun run;
    if (largest < 1) return run;
    PointEvaluator& evaluator = CurrentPointEvaluator();
    // The sampling scope opens first, so that the evaluator's begin and end
    // see the depth of the simulation they belong to.
    SamplingScope simulating;
    EvaluationScope scope(evaluator, G, dim);
    SampleProgress progress;
    progress.largest = largest;
    progress.targetCov = sink.targetCov();
    if (evaluator.evaluatesInPlace()) return sampleInPlace(G, dim, largest, draw, sink, evaluator, progress);
    std::vector<dVector> rows;
    long long untilProgress = progress.blocks = evaluator.progressStride();
    bool stopped = false;
    RNGenerator blockStart = R;
    while (!stopped && run.done < largest) {
        int block = evaluator.blockSize(largest - run.done);
        if (block < 1) block = 1;
        if (block > largest - run.done) block = largest - run.done;
        while (static_cast<int>(rows.size()) < block) rows.emplace_back(dim);
        // A block of one is always taken whole.
        if (block > 1) blockStart = R;
        for (int j = 0; j < block; ++j) draw.draw(run.done + j, rows[j]);
        evaluator.evaluate(G, rows.data(), block);
        int taken = 0;
        while (taken < block && !stopped) stopped = !sink.add(evaluator.take(taken++));
        if (taken < block) {
            R = blockStart;
            for (int j = 0; j < taken; ++j) draw.draw(run.done + j, rows[j]);
        }
        run.done += taken;
        progress.done = run.done;
        report(evaluator, sink, progress, untilProgress);
        if (!stopped && run.done < largest && StopRequests() > 0) {
            run.interrupted = true;
            ClearStopRequests();
            break;
        }
    }
    return run;
}

void SimulationInterrupted(int done)
{
    LibraryWarning("Simulation interrupted after %d simulations.\n", done);
}
