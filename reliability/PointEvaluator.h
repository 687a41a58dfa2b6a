// How the simulation methods have their limit state evaluated: they draw the
// points in the order of a sequential run, hand them over a block at a time
// to the point evaluator in force, and take the values back one by one in
// sample order. Whoever drives the library may install an evaluator that
// spreads a block over worker processes or MPI ranks; the library itself
// knows nothing of either. Without one, points are evaluated here, one at a
// time, right after their draw.
//
// SampleInOrder is the one loop that every simulation method runs: it keeps
// the stopping rule, the count and the generator state after the call exactly
// those of the sequential run, whatever the evaluator and its block size.
#pragma once

#include "numeric/Fnc.h"
#include "numeric/Vector.h"
#include "prob/RNGenerator.h"

// What a simulation tells the evaluator about its progress after each block.
struct SampleProgress {
    long long done = 0;      // values taken so far
    long long largest = 0;   // the most the call may take
    double cov = 0.0;        // the running coefficient of variation; NaN when there is none
    double targetCov = 0.0;  // NaN when the method has no precision target
    long long blocks = 1;    // blocks since the last report
};

class PointEvaluator {
public:
    virtual ~PointEvaluator() = default;

    // A simulation over points of dim coordinates begins or ends. Calls nest
    // when a limit state runs a simulation of its own; end also runs when the
    // simulation is left by an error.
    virtual void begin(Fnc& G, int dim) { (void)G, (void)dim; }
    virtual void end() {}
    // How many points the next block holds, 1 to remaining.
    virtual int blockSize(long long remaining) = 0;
    // The next block: rows[0 .. count-1], each of dim coordinates. The
    // evaluator may start on them at once; rows stay valid until the block
    // has been taken or abandoned.
    virtual void evaluate(Fnc& G, const dVector* rows, int count) = 0;
    // G at rows[k] of the current block, taken for k = 0, 1, ... in order,
    // possibly not to the end of the block. Taking a value is when whatever
    // the evaluation did shows (its console output), and when its error is
    // raised, exactly as the sequential call at that point would.
    virtual double take(int k) = 0;
    // After every block; the default shows nothing.
    virtual void progress(const SampleProgress& p) { (void)p; }
    // How many blocks from now progress needs calling next: the calls in
    // between would do nothing, and the simulation leaves them out (a call
    // sooner does no harm). Asked at the start and after every call of
    // progress.
    virtual long long progressStride() { return 1; }
    // True when every block is one point whose value take computes here as
    // G.fnc of its row: the simulation then draws and evaluates each point in
    // one loop, without a block to hand over.
    virtual bool evaluatesInPlace() const { return false; }
};

// The evaluator that runs each point in this process when it is taken.
PointEvaluator& SequentialEvaluator();
// The evaluator in force; null restores the sequential one.
void InstallPointEvaluator(PointEvaluator* evaluator);
PointEvaluator& CurrentPointEvaluator();

// Draws sample k (0-based) into x (already sized). Every random number comes
// from the generator handed to SampleInOrder, so drawing the same samples
// again from the same generator state gives the same points.
class SampleDraw {
public:
    virtual ~SampleDraw() = default;
    virtual void draw(int k, dVector& x) = 0;
};

// Receives the values in sample order.
class SampleSink {
public:
    virtual ~SampleSink() = default;
    // false: the sample just added is the last one.
    virtual bool add(double g) = 0;
    // For the progress report.
    virtual double currentCov() const = 0;
    virtual double targetCov() const = 0;
};

struct SampleRun {
    int done = 0;              // values handed to the sink
    bool interrupted = false;  // a stop request ended it before the sink did
};

// Draws and evaluates up to largest samples of dim coordinates, handing each
// value to sink in sample order, until the sink says stop or a stop request
// arrives (looked at after each block). When the sink stops in the middle of
// a block, the generator is put back to where the sequential run leaves it.
// An error raised by G propagates; the evaluator's end runs on the way out.
SampleRun SampleInOrder(Fnc& G, int dim, int largest, RNGenerator& R, SampleDraw& draw, SampleSink& sink);

// Writes "Simulation interrupted after N simulations." through the library's
// diagnostics, as a warning: the estimate so far is returned all the same.
void SimulationInterrupted(int done);
