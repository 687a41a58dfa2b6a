// libFuzzer target: one call into the probability library, decoded from the
// input: a law, up to four parameters, an operation and its argument. Every
// routine must end in bounded time on every input; the run's per-input time
// limit (-timeout) makes a routine that does not a failure, found in seconds.
//
// Byte layout: law, parameter count, the parameters, operation, argument.
// A number is one selector byte: below 48 it picks a value of the table
// below (the edges where laws break), else the next 8 bytes are a double.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "base/Diagnostics.h"
#include "base/Errors.h"
#include "fuzz/FuzzSupport.h"
#include "numeric/Vector.h"
#include "prob/RNGenerator.h"
#include "prob/Var.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

const double Special[48] = {
    0,    1,    -1,     0.5,   2,     3,        10,         100,           1e30,         -1e30,     inf,
    -inf, nan,  1e-300, 1e300, 1e6,   1e-6,     0.999,      1e-10,         1e10,         -0.5,      1.5,
    5,    20,   50,     1e15,  -1e15, 4.9e-324, 1.7e308,    0.25,          0.75,         1 - 1e-16, 1e-16,
    7,    -2,   0.1,    1e20,  1e100, -1e100,   2147483647, -2147483648.0, 4294967296.0, 30,        1000,
    1e5,  0.01, 0.99,   12.5,
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    double number()
    {
        uint8_t selector = byte();
        if (selector < 48) return Special[selector];
        double v = 0.0;
        uint8_t bytes[8] = {};
        for (uint8_t& b : bytes) b = byte();
        memcpy(&v, bytes, sizeof v);
        return v;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The laws with a closed form (Continuous and Discrete need script functions).
const int Laws[] = {VAR_BETA,           VAR_CHISQUARE,     VAR_EXPONENTIAL,    VAR_F_DIST,
                    VAR_GAMMA,          VAR_LARGESTVALUE,  VAR_LOGNORMAL,      VAR_NORMAL,
                    VAR_RAYLEIGH,       VAR_SMALLESTVALUE, VAR_T_DIST,         VAR_UNIFORM,
                    VAR_WEIBULL,        VAR_BERNOULLI,     VAR_BINOMIAL,       VAR_GEOMETRIC,
                    VAR_HYPERGEOMETRIC, VAR_POISSON,       VAR_DISCRETEUNIFORM};

void call(Reader& in)
{
    int law = Laws[in.byte() % (sizeof Laws / sizeof Laws[0])];
    std::unique_ptr<Var> v(CreateVar(law));
    int count = in.byte() % 5;
    dVector par;
    DefaultModel(law, v->range, par);
    if (count > 0) {
        par = dVector(count);
        for (int k = 0; k < count; ++k) par[k] = in.number();
    }
    v->set_par(par);
    int operation = in.byte() % 9;
    double x = in.number();
    RNGenerator g;
    g.init(12345);
    switch (operation) {
        case 0:
            v->pdf(x);
            break;
        case 1:
            v->cdf(x);
            break;
        case 2:
            v->quantile(x);
            break;
        case 3:
            v->mean();
            break;
        case 4:
            v->stdv();
            break;
        case 5:
            v->random(g);
            break;
        case 6:
            v->x_from_y(x);
            break;
        case 7:
            v->y_from_x(x);
            break;
        default:
            v->dx_dy(x);
            break;
    }
}

// The library's reports, formatted as always and then dropped: written to
// standard error they were a system call each, for most inputs.
class DroppedReports : public Diagnostics {
public:
    void report(Severity, const char*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static DroppedReports dropped;
    InstallDiagnostics(&dropped);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::SetUpProcess();
    Reader in(data, size);
    try {
        call(in);
    } catch (const InterpreterError&) {
        // A domain error the numerical library ends the run with: a report, not a fault.
    }
    return 0;
}
