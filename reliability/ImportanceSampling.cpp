#include "reliability/ImportanceSampling.h"

#include <cmath>
#include <deque>

#include "base/Diagnostics.h"
#include "numeric/MathFuns.h"
#include "reliability/PointEvaluator.h"
#include "reliability/RunningMean.h"

namespace {

// y = y0 + z with z of independent standard normal deviates, and the
// likelihood ratio phi(y)/phi(z) = exp(-y0.z - |y0|^2/2) of the point, kept
// until its value is taken (a block draws ahead of the values).
class ShiftedDraw final : public SampleDraw {
public:
    ShiftedDraw(Vjar& v, RNGenerator& r, const dVector& centre)
        : V(v), R(r), y0(centre), y(centre.size), half(0.5 * dot(centre, centre))
    {
    }
    void draw(int, dVector& x) override
    {
        double s = 0.0;
        for (int i = 0; i < y.size; ++i) {
            double z = NormalQuantile(R.random());
            y.data[i] = y0.data[i] + z;
            s += y0.data[i] * z;
        }
        x = V.x_from_y(y);
        weights.push_back(std::exp(-s - half));
    }
    std::deque<double> weights;

private:
    Vjar& V;
    RNGenerator& R;
    const dVector& y0;
    dVector y;
    double half;
};

// The weighted indicator of each value, into the running mean.
class WeightedFailures final : public RunningMean {
public:
    WeightedFailures(double target, std::deque<double>& w) : RunningMean(target), weights(w) {}
    bool add(double g) override
    {
        double w = weights.front();
        weights.pop_front();
        return RunningMean::add(g <= 0 ? w : 0.0);
    }

private:
    std::deque<double>& weights;
};

}  // namespace

SimulationEstimate ImportanceSampling(Fnc& G, Vjar& V, RNGenerator& R, const dVector& y0, double cov, int N)
{
    SimulationEstimate e;
    if (y0.size != V.total) {
        LibraryError("ImportanceSampling Error: the centre has %d coordinates, the jar %d variables.\n",
                     y0.size, V.total);
        e.mean = e.stdv = e.cov = std::nan("");
        return e;
    }
    ShiftedDraw draw(V, R, y0);
    WeightedFailures sums(cov, draw.weights);
    SampleRun run = SampleInOrder(G, V.total, N, R, draw, sums);
    if (run.interrupted) SimulationInterrupted(run.done);
    e.simulations = run.done;
    e.mean = run.done > 0 ? sums.sum / run.done : 0.0;
    e.stdv = sums.var > 0 ? std::sqrt(sums.var) : 0.0;
    e.cov = sums.estimateCov();
    return e;
}
