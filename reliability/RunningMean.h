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

    double goal, running;
    double sum = 0.0, sum2 = 0.0, var = 0.0;
    int count = 0;
};
