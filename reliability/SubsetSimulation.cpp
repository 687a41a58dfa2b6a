#include "reliability/SubsetSimulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "base/Diagnostics.h"
#include "numeric/MathFuns.h"
#include "reliability/PointEvaluator.h"

namespace {

const int MAX_LEVELS = 50;
const double TARGET_ACCEPTANCE = 0.44;

// The samples of one level: chain c's state l is sample c * Ns + l (level 0
// has a single "chain" of independent draws).
struct Level {
    int n = 0;
    std::vector<dVector> y;
    std::vector<double> g;
};

// Level 0: independent standard normal points, one deviate per coordinate.
class StandardDraw final : public SampleDraw {
public:
    StandardDraw(Vjar& v, RNGenerator& r, Level& l) : V(v), R(r), level(l) {}
    void draw(int k, dVector& x) override
    {
        dVector& y = level.y[static_cast<size_t>(k)];
        for (int i = 0; i < y.size; ++i) y.data[i] = NormalQuantile(R.random());
        x = V.x_from_y(y);
    }

private:
    Vjar& V;
    RNGenerator& R;
    Level& level;
};

// A value that is not a number counts as far from failure, so that the
// levels' ordering stays a strict one.
class Collect final : public SampleSink {
public:
    explicit Collect(Level& l) : level(l) {}
    bool add(double g) override
    {
        level.g[static_cast<size_t>(count++)] = std::isnan(g) ? INFINITY : g;
        return true;
    }
    double currentCov() const override { return std::nan(""); }
    double targetCov() const override { return std::nan(""); }
    int count = 0;

private:
    Level& level;
};

// One step of every chain, drawn before any of its points is evaluated:
// candidate c from chain c's current state by the modified Metropolis rule
// (Au and Beck, section 3), a normal proposal of spread sigma per component
// accepted with probability phi(xi)/phi(y). Every component draws its two
// deviates, accepted or not. Returns the chains whose candidate differs from
// their state: only those need G.
std::vector<int> proposeStep(RNGenerator& R, const std::vector<dVector>& current,
                             std::vector<dVector>& candidate, double sigma)
{
    std::vector<int> movers;
    for (size_t c = 0; c < current.size(); ++c) {
        const dVector& y = current[c];
        dVector& t = candidate[c];
        bool moved = false;
        for (int i = 0; i < y.size; ++i) {
            double xi = y.data[i] + sigma * NormalQuantile(R.random());
            double u = R.random();
            bool accepted = u < std::exp(-0.5 * (xi * xi - y.data[i] * y.data[i]));
            t.data[i] = accepted ? xi : y.data[i];
            moved = moved || (accepted && xi != y.data[i]);
        }
        if (moved) movers.push_back(static_cast<int>(c));
    }
    return movers;
}

// The points of the chains that moved, in chain order; no deviate is drawn
// here.
class MoverDraw final : public SampleDraw {
public:
    MoverDraw(Vjar& v, const std::vector<dVector>& candidates, const std::vector<int>& chains)
        : V(v), candidate(candidates), movers(chains)
    {
    }
    void draw(int k, dVector& x) override
    {
        x = V.x_from_y(candidate[static_cast<size_t>(movers[static_cast<size_t>(k)])]);
    }

private:
    Vjar& V;
    const std::vector<dVector>& candidate;
    const std::vector<int>& movers;
};

// A candidate inside the current subset replaces its chain's state.
class ChainAccept final : public SampleSink {
public:
    ChainAccept(std::vector<dVector>& states, std::vector<double>& values,
                const std::vector<dVector>& candidates, const std::vector<int>& chains, double threshold)
        : current(states), currentG(values), candidate(candidates), movers(chains), b(threshold)
    {
    }
    bool add(double g) override
    {
        size_t c = static_cast<size_t>(movers[static_cast<size_t>(count++)]);
        if (g <= b) {
            current[c] = candidate[c];
            currentG[c] = g;
            ++moved;
        }
        return true;
    }
    double currentCov() const override { return std::nan(""); }
    double targetCov() const override { return std::nan(""); }
    int count = 0;
    int moved = 0;

private:
    std::vector<dVector>& current;
    std::vector<double>& currentG;
    const std::vector<dVector>& candidate;
    const std::vector<int>& movers;
    double b;
};

}  // namespace

double chainCorrelationFactor(const std::vector<char>& I, int Nc, int Ns, double P)
{
    double R0 = P * (1.0 - P);
    if (!(R0 > 0)) return 0.0;
    double gamma = 0.0;
    for (int k = 1; k < Ns; ++k) {
        double s = 0.0;
        for (int c = 0; c < Nc; ++c)
            for (int l = 0; l + k < Ns; ++l)
                s += I[static_cast<size_t>(c * Ns + l)] * I[static_cast<size_t>(c * Ns + l + k)];
        double Rk = s / (static_cast<double>(Nc) * (Ns - k)) - P * P;
        gamma += 2.0 * (1.0 - static_cast<double>(k) / Ns) * Rk / R0;
    }
    return gamma;
}

SimulationEstimate SubsetSimulation(Fnc& G, Vjar& V, RNGenerator& R, int N, double p0)
{
    SimulationEstimate e;
    e.mean = e.stdv = e.cov = std::nan("");
    if (N < 2) return e;
    if (p0 <= 0 || p0 >= 0.5) p0 = 0.1;
    const int n = V.total;
    int Nc = std::max(1, static_cast<int>(p0 * N));
    int Ns = std::max(2, N / Nc);

    Level level;
    level.n = N;
    level.y.assign(static_cast<size_t>(N), dVector(n));
    level.g.assign(static_cast<size_t>(N), 0.0);
    StandardDraw first(V, R, level);
    Collect collect(level);
    SampleRun run = SampleInOrder(G, n, N, R, first, collect);
    e.simulations = run.done;
    if (run.interrupted) {
        SimulationInterrupted(e.simulations);
        return e;
    }

    double product = 1.0, delta2 = 0.0;
    int chainsOfLevel = 1;  // level 0's draws are independent
    for (int depth = 1;; ++depth) {
        // The level's samples in ascending order of g, ties by sample number.
        std::vector<int> order(static_cast<size_t>(level.n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&level](int a, int b) {
            return level.g[static_cast<size_t>(a)] < level.g[static_cast<size_t>(b)];
        });
        double b = 0.5 * (level.g[static_cast<size_t>(order[static_cast<size_t>(Nc - 1)])] +
                          level.g[static_cast<size_t>(order[static_cast<size_t>(Nc)])]);
        bool last = b <= 0 || depth == MAX_LEVELS;
        if (b > 0 && last)
            LibraryWarning("SubsetSimulation Warning: %d levels without reaching the failure domain\n",
                           MAX_LEVELS);
        if (last) b = 0.0;
        std::vector<char> I(static_cast<size_t>(level.n));
        int hits = 0;
        for (int k = 0; k < level.n; ++k)
            hits += (I[static_cast<size_t>(k)] = level.g[static_cast<size_t>(k)] <= b);
        // An intermediate level keeps p0 of its samples as seeds: P is that
        // share, also where repeated chain states tie at the threshold.
        double P = static_cast<double>(last ? hits : Nc) / level.n;
        double gamma =
            chainsOfLevel > 1 ? chainCorrelationFactor(I, chainsOfLevel, level.n / chainsOfLevel, P) : 0.0;
        product *= P;
        if (P > 0) delta2 += (1.0 - P) / (P * level.n) * (1.0 + gamma);
        if (last) break;

        // Chains from the Nc best samples, Ns states each (the seed first).
        std::vector<dVector> states, candidates(static_cast<size_t>(Nc), dVector(n));
        std::vector<double> values;
        for (int c = 0; c < Nc; ++c) {
            states.push_back(level.y[static_cast<size_t>(order[static_cast<size_t>(c)])]);
            values.push_back(level.g[static_cast<size_t>(order[static_cast<size_t>(c)])]);
        }
        Level next;
        next.n = Nc * Ns;
        next.y.assign(static_cast<size_t>(next.n), dVector());
        next.g.assign(static_cast<size_t>(next.n), 0.0);
        auto record = [&](int l) {
            for (int c = 0; c < Nc; ++c) {
                next.y[static_cast<size_t>(c * Ns + l)] = states[static_cast<size_t>(c)];
                next.g[static_cast<size_t>(c * Ns + l)] = values[static_cast<size_t>(c)];
            }
        };
        record(0);
        // The proposal spread starts at Au and Beck's unit value and shrinks,
        // between steps, while fewer than 44% of the chains move (the rate
        // of Papaioannou et al., Prob. Eng. Mech. 41, 2015): in a thin shell
        // a unit step is nearly always refused and the chains stand still.
        // Set from whole steps only, it is the same however the step's
        // points are evaluated.
        double lambda = 1.0;
        for (int l = 1; l < Ns; ++l) {
            std::vector<int> movers = proposeStep(R, states, candidates, lambda);
            MoverDraw draw(V, candidates, movers);
            ChainAccept accept(states, values, candidates, movers, b);
            run = SampleInOrder(G, n, static_cast<int>(movers.size()), R, draw, accept);
            lambda =
                std::fmin(1.0, lambda * std::exp(static_cast<double>(accept.moved) / Nc - TARGET_ACCEPTANCE));
            e.simulations += run.done;
            if (run.interrupted) {
                SimulationInterrupted(e.simulations);
                e.mean = e.stdv = e.cov = std::nan("");
                return e;
            }
            record(l);
        }
        level = std::move(next);
        chainsOfLevel = Nc;
    }
    e.mean = product;
    e.cov = product > 0 ? std::sqrt(delta2) : std::nan("");
    e.stdv = e.mean * e.cov;
    return e;
}
