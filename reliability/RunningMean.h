// The sink of the simulations that estimate a mean with an early stop: the
// running mean and the coefficient of variation of that mean (population
// variance), stopping once more than 100 values are in and the coefficient is
// below the target. Crude Monte Carlo feeds it G's values, importance
// sampling the weighted failure indicators.
#pragma once

#include <cmath>

#include "reliability/PointEvaluator.h"

class RunningMean : public SampleSink {
public:
    explicit RunningMean(double target) : goal(target), running(target + 1e-06) {}
    bool add(double g) override
    {
        ++count;
        sum += g;
        sum2 += g * g;
        double m = sum / count;
        var = sum2 / count - m * m;
        if (var > 0) running = std::sqrt(var / count) / std::fabs(m);
        return !(running < goal && count > 100);
    }
    double currentCov() const override { return count > 0 && var > 0 ? running : std::nan(""); }
    double targetCov() const override { return goal; }

    // The coefficient of variation of the estimate itself, which the loop's
    // running value (kept above the target until the values vary) is not: 0
    // where the values do not vary around a non-zero mean, +inf where the
    // mean is 0 (a failure probability with no failure seen: nothing is known
    // of it), NaN where a value was NaN; the running value before any value.
    double estimateCov() const
    {
        if (count == 0) return running;
        double mean = sum / count;
        if (std::isnan(mean) || std::isnan(var)) return std::nan("");
        if (mean == 0.0) return HUGE_VAL;
        double spread = var > 0 ? std::sqrt(var / count) : 0.0;  // a rounding residue below 0 is 0
        return spread / std::fabs(mean);
    }

    double goal, running;
    double sum = 0.0, sum2 = 0.0, var = 0.0;
    int count = 0;
};
