#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/Diagnostics.h"
#include "base/RunControl.h"
#include "prob/RNGenerator.h"
#include "reliability/PointEvaluator.h"
#include "reliability/Simulation.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace {

// Evaluates a whole block as soon as it is handed over, as worker processes
// do, and hands the values back when taken. Calls a hook when a value is
// taken, so a test can raise a stop request in the middle of a run.
class EagerBlocks : public PointEvaluator {
public:
    explicit EagerBlocks(int block) : size(block) {}
    void begin(Fnc&, int) override { ++depth; }
    void end() override { --depth; }
    int blockSize(long long) override { return size; }
    void evaluate(Fnc& G, const dVector* rows, int count) override
    {
        values.clear();
        for (int k = 0; k < count; ++k) values.push_back(G.fnc(rows[k]));
        evaluated += count;
    }
    double take(int k) override
    {
        ++taken;
        if (onTake) onTake(taken);
        return values.at(k);
    }

    int size, depth = 0;
    long long evaluated = 0, taken = 0;
    std::vector<double> values;
    std::function<void(long long)> onTake;
};

class Installed {
public:
    explicit Installed(PointEvaluator* e) { InstallPointEvaluator(e); }
    ~Installed() { InstallPointEvaluator(nullptr); }
};

struct Captured : Diagnostics {
    std::string text;
    void report(Severity, const char* t) override { text += t; }
};

// R - S with a third variable that the limit state ignores, so a draw uses
// more than one deviate per sample.
struct Case {
    IndependentJar v{{"Normal", {200, 20}}, {"Normal", {150, 30}}, {"Lognormal", {10, 2}}};
    LimitState G{[](const dVector& x) { return x[0] - x[1]; }};
};

struct Outcome {
    int count = 0, n = 0;
    double cov = 0, mean = 0, stdv = 0, nextDraw = 0;
};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSame(const Outcome& a, const Outcome& b)
{
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.n, b.n);
    EXPECT_TRUE(SameBits(a.mean, b.mean)) << a.mean << " " << b.mean;
    EXPECT_TRUE(SameBits(a.stdv, b.stdv)) << a.stdv << " " << b.stdv;
    EXPECT_TRUE(SameBits(a.cov, b.cov)) << a.cov << " " << b.cov;
    EXPECT_TRUE(SameBits(a.nextDraw, b.nextDraw)) << "the generator after the call differs";
}

Outcome MonteCarloRun(int n, double cov)
{
    Case c;
    RNGenerator R;
    R.init(4711);
    Outcome o;
    o.n = n;
    o.cov = cov;
    o.count = MonteCarlo(c.G, c.v.jar, R, o.n, o.cov, o.mean, o.stdv);
    o.nextDraw = R.random();
    return o;
}

Outcome LatinRun(int n)
{
    Case c;
    RNGenerator R;
    R.init(4711);
    Outcome o;
    o.count = LatinHypercube(c.G, c.v.jar, R, n, o.cov, o.mean, o.stdv);
    o.nextDraw = R.random();
    return o;
}

}  // namespace

// The c.o.v. of the mean of R - S falls below 0.05 after about 210 samples:
// with blocks of 7, 64 and 1000 the stop falls inside a block, and the count,
// the statistics and the next draw must still be those of one point at a time.
TEST(PointEvaluator, BlocksGiveTheSequentialSimulationBitForBit)
{
    Outcome early = MonteCarloRun(100000, 0.05);
    Outcome full = MonteCarloRun(500, 0.0);
    Outcome latin = LatinRun(333);
    ASSERT_GT(early.count, 101);
    ASSERT_LT(early.count, 1000);
    for (int size : {1, 2, 3, 7, 64, 1000}) {
        SCOPED_TRACE("block size " + std::to_string(size));
        EagerBlocks blocks(size);
        Installed scope(&blocks);
        ExpectSame(MonteCarloRun(100000, 0.05), early);
        ExpectSame(MonteCarloRun(500, 0.0), full);
        ExpectSame(LatinRun(333), latin);
        EXPECT_EQ(blocks.depth, 0);
    }
}

TEST(PointEvaluator, TheSequentialEvaluatorEvaluatesEachPointRightAfterItsDraw)
{
    Case c;
    RNGenerator R;
    R.init(5);
    std::vector<double> seen;
    // A limit state that draws from the generator itself: it sees the deviate
    // that follows the point's own draw.
    LimitState G{[&](const dVector& x) {
        seen.push_back(R.random());
        return x[0];
    }};
    int n = 3;
    double cov = 0, mean, stdv;
    MonteCarlo(G, c.v.jar, R, n, cov, mean, stdv);
    RNGenerator replay;
    replay.init(5);
    for (double s : seen) {
        replay.random(), replay.random(), replay.random();  // the point's three variables
        EXPECT_EQ(s, replay.random());
    }
}

// A stop request ends the simulation after the block in hand, with the
// statistics of what was made and the count in the message; the request is
// used up, so the next simulation runs to its end.
TEST(PointEvaluator, AStopRequestEndsTheSimulationAfterTheBlock)
{
    Captured captured;
    InstallDiagnostics(&captured);
    ClearStopRequests();
    EagerBlocks blocks(4);
    blocks.onTake = [](long long taken) {
        if (taken == 10) RequestStop();
    };
    Installed scope(&blocks);
    Outcome stopped = MonteCarloRun(500, 0.0);
    EXPECT_EQ(stopped.count, 12);
    EXPECT_EQ(stopped.n, 12);
    EXPECT_EQ(captured.text, "Simulation interrupted after 12 simulations.\n");
    EXPECT_EQ(StopRequests(), 0);
    blocks.onTake = nullptr;
    Outcome latin = LatinRun(50);
    EXPECT_EQ(latin.count, 50);
    InstallDiagnostics(nullptr);
}

TEST(PointEvaluator, AnErrorInTheLimitStateLeavesThroughTheEvaluatorsEnd)
{
    Case c;
    RNGenerator R;
    R.init(3);
    int calls = 0;
    LimitState G{[&](const dVector& x) {
        if (++calls == 6) throw std::runtime_error("limit state failed");
        return x[0];
    }};
    EagerBlocks blocks(8);
    Installed scope(&blocks);
    int n = 100;
    double cov = 0, mean, stdv;
    EXPECT_THROW(MonteCarlo(G, c.v.jar, R, n, cov, mean, stdv), std::runtime_error);
    EXPECT_EQ(blocks.depth, 0);
}

// An evaluator that asks for progress every stride blocks is called after
// blocks stride, 2 stride, ... and told how many blocks each call covers; one
// that asks for every block gets every block.
TEST(PointEvaluator, ProgressIsCalledAtTheStrideTheEvaluatorAsksFor)
{
    struct Strided : EagerBlocks {
        Strided(int block, long long every) : EagerBlocks(block), stride(every) {}
        long long progressStride() override { return stride; }
        void progress(const SampleProgress& p) override { seen.push_back({p.done, p.blocks}); }
        long long stride;
        std::vector<std::pair<long long, long long>> seen;
    };
    struct Row {
        int block;
        long long stride;
        std::vector<std::pair<long long, long long>> expected;
    };
    for (const Row& row : {Row{3, 4, {{12, 4}, {24, 4}}}, Row{10, 1, {{10, 1}, {20, 1}, {30, 1}}},
                           Row{1, 7, {{7, 7}, {14, 7}, {21, 7}, {28, 7}}}}) {
        SCOPED_TRACE("block " + std::to_string(row.block) + ", stride " + std::to_string(row.stride));
        Strided strided(row.block, row.stride);
        Installed scope(&strided);
        Outcome o = MonteCarloRun(30, 0.0);
        EXPECT_EQ(o.count, 30);
        EXPECT_EQ(strided.seen, row.expected);
    }
}

// Without an installed evaluator each point is its own block: a stop asked
// for by the tenth evaluation ends the run after it, with the message, and a
// limit state's error leaves the simulation at once.
TEST(PointEvaluator, TheSequentialRunStopsAfterThePointInHand)
{
    Captured captured;
    InstallDiagnostics(&captured);
    ClearStopRequests();
    Case c;
    RNGenerator R;
    R.init(9);
    int calls = 0;
    LimitState G{[&](const dVector& x) {
        if (++calls == 10) RequestStop();
        if (calls == 50) throw std::runtime_error("limit state failed");
        return x[0] - x[1];
    }};
    int n = 500;
    double cov = 0, mean, stdv;
    EXPECT_EQ(MonteCarlo(G, c.v.jar, R, n, cov, mean, stdv), 10);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(captured.text, "Simulation interrupted after 10 simulations.\n");
    EXPECT_EQ(StopRequests(), 0);
    n = 500;
    EXPECT_THROW(MonteCarlo(G, c.v.jar, R, n, cov, mean, stdv), std::runtime_error);
    EXPECT_EQ(calls, 50);
    InstallDiagnostics(nullptr);
}
