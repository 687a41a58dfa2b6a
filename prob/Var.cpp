#include "prob/Var.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/Diagnostics.h"
#include "numeric/MathFuns.h"
#include "numeric/TailFunctions.h"
#include "prob/ContinuousDistributions.h"
#include "prob/DiscreteDistributions.h"
#include "prob/RNGenerator.h"
#include "prob/SafeguardedNewton.h"
#include "prob/TrapezoidStages.h"

const VarTypeEntry VarTypeTable[] = {
    {"Continuous", 1},       {"Beta", 2},       {"ChiSquare", 3},       {"Exponential", 4},
    {"F_dist", 5},           {"Gamma", 6},      {"LargestValue", 7},    {"Lognormal", 8},
    {"Normal", 9},           {"Rayleigh", 10},  {"SmallestValue", 11},  {"t_dist", 12},
    {"Uniform", 13},         {"Weibull", 14},   {"Discrete", 15},       {"Bernoulli", 16},
    {"Binomial", 17},        {"Geometric", 18}, {"Hypergeometric", 19}, {"Poisson", 20},
    {"DiscreteUniform", 21}, {nullptr, 0},
};
static_assert(sizeof VarTypeTable / sizeof VarTypeTable[0] == 22, "one entry per type 1 ... 21 and the end");

void VarErrorReport(const char* who, const char* message)
{
    LibraryError("%s Error:\n  %s\n", who, message);
}

bool FiniteParameters(const dVector& p, int n)
{
    // A short vector's missing elements read as 0 (after its own report).
    for (int k = 0; k < n && k < p.size; ++k)
        if (!std::isfinite(p[k])) return false;
    return true;
}

bool Var::quantileOutside(const char* who, double p, double* q) const
{
    if (std::isnan(p)) {
        *q = p;
        return true;
    }
    if (p >= 0.0 && p <= 1.0) return false;
    VarErrorReport(who, "Probability outside [0, 1].");
    *q = std::numeric_limits<double>::quiet_NaN();
    return true;
}

double Var::supportEnd(double p) const
{
    double inf = std::numeric_limits<double>::infinity();
    if (p <= 0.0) return range[0] <= NO_LOWER_BOUND ? -inf : range[0];
    return range[1] >= NO_UPPER_BOUND ? inf : range[1];
}

// ---------------------------------------------------------------- creation

namespace {

struct DefaultEntry {
    int number;
    double lower, upper;
    int count;
    double p[3];
};

constexpr double LO = NO_LOWER_BOUND, HI = NO_UPPER_BOUND;

const DefaultEntry Defaults[] = {
    {VAR_BETA, 0, 1, 2, {1, 1}},
    {VAR_CHISQUARE, 0, HI, 1, {1}},
    {VAR_EXPONENTIAL, 0, HI, 1, {1}},
    {VAR_F_DIST, 0, HI, 2, {1, 5}},
    {VAR_GAMMA, 0, HI, 2, {1, 1}},
    {VAR_LARGESTVALUE, LO, HI, 2, {1, 0}},
    {VAR_LOGNORMAL, 0, HI, 2, {0, 1}},
    {VAR_NORMAL, LO, HI, 2, {0, 1}},
    {VAR_RAYLEIGH, 0, HI, 1, {1}},
    {VAR_SMALLESTVALUE, LO, HI, 2, {1, 0}},
    {VAR_T_DIST, LO, HI, 1, {3}},
    {VAR_UNIFORM, LO, HI, 2, {0, 1}},
    {VAR_WEIBULL, 0, HI, 2, {1, 1}},
    {VAR_BERNOULLI, 0, HI, 1, {0.5}},
    {VAR_BINOMIAL, 0, HI, 2, {0.5, 1}},
    {VAR_GEOMETRIC, 1, HI, 1, {0.5}},
    {VAR_HYPERGEOMETRIC, 0, HI, 3, {20, 10, 5}},
    {VAR_POISSON, 0, HI, 1, {1}},
    {VAR_DISCRETEUNIFORM, LO, HI, 2, {LO, HI}},
};

}  // namespace

void DefaultModel(int number, dVector& range, dVector& par)
{
    range.init(2);
    range[0] = NO_LOWER_BOUND;
    range[1] = NO_UPPER_BOUND;
    par.init(0);
    for (const DefaultEntry& d : Defaults) {
        if (d.number != number) continue;
        range[0] = d.lower;
        range[1] = d.upper;
        par.init(d.count);
        for (int i = 0; i < d.count; ++i) par[i] = d.p[i];
    }
}

Var* CreateVar(int number)
{
    switch (number) {
        case VAR_BETA:
            return new Beta;
        case VAR_CHISQUARE:
            return new ChiSquare;
        case VAR_EXPONENTIAL:
            return new Exponential;
        case VAR_F_DIST:
            return new F_dist;
        case VAR_GAMMA:
            return new Gamma;
        case VAR_LARGESTVALUE:
            return new LargestValue;
        case VAR_LOGNORMAL:
            return new Lognormal;
        case VAR_NORMAL:
            return new Normal;
        case VAR_RAYLEIGH:
            return new Rayleigh;
        case VAR_SMALLESTVALUE:
            return new SmallestValue;
        case VAR_T_DIST:
            return new t_dist;
        case VAR_UNIFORM:
            return new Uniform;
        case VAR_WEIBULL:
            return new Weibull;
        case VAR_DISCRETE:
            return new DiscreteVar;
        case VAR_BERNOULLI:
            return new Bernoulli;
        case VAR_BINOMIAL:
            return new Binomial;
        case VAR_GEOMETRIC:
            return new Geometric;
        case VAR_HYPERGEOMETRIC:
            return new Hypergeometric;
        case VAR_POISSON:
            return new Poisson;
        case VAR_DISCRETEUNIFORM:
            return new DiscreteUniform;
        default:
            return new ContinuousVar;
    }
}

int VarTypeNumber(const char* name)
{
    if (name)
        for (const VarTypeEntry* e = VarTypeTable; e->name; ++e)
            if (std::strcmp(e->name, name) == 0) return e->number;
    return VAR_UNDEFINED;
}

Var* CreateVarByName(const char* name)
{
    return CreateVar(VarTypeNumber(name));
}

Var::Var(int number) : typeId(number)
{
    DefaultModel(number, range, par);
}

// ---------------------------------------------------------------- the standard normal scale

double Var::x_from_y(double y)
{
    if (std::isnan(y)) return y;
    double p = NormalCDF(y);
    if (p > UPPER_TAIL_SWITCH) return upperQuantile(std::fmax(NormalLowerTail(-y), DBL_MIN));
    if (p >= LOWER_TAIL_SWITCH || (p > 0 && !hasLowerTail())) return quantile(p);
    return lowerQuantile(std::fmax(NormalLowerTail(y), DBL_MIN));
}

double Var::y_from_x(double x)
{
    if (std::isnan(x)) return x;
    double p = cdf(x);
    if (p > UPPER_TAIL_SWITCH) return -NormalTailQuantile(std::fmax(ccdf(x), DBL_MIN));
    if (p >= LOWER_TAIL_SWITCH || (p > 0 && !hasLowerTail())) return NormalQuantile(p);
    return NormalTailQuantile(std::fmax(lowerCdf(x), DBL_MIN));
}

bool Var::hasLowerTail() const
{
    return false;
}

double Var::lowerCdf(double x)
{
    return cdf(x);
}

double Var::lowerQuantile(double)
{
    return quantile(0.0);
}

double Var::ccdf(double x)
{
    return 1.0 - cdf(x);
}

double Var::upperQuantile(double q)
{
    double p = 1.0 - q;
    // A discrete law's quantile of 1 is the last value its masses reach.
    return p < 1.0 || typeId >= VAR_DISCRETE ? quantile(p) : range[1];
}

double Var::dx_dy(double y)
{
    double d = NormalPDF(y) / pdf(x_from_y(y));
    if ((d > 0 && std::isfinite(d)) || !hasLowerTail()) return d;
    // Far in a tail the density at x can underflow before NormalPDF(y) does
    // (Student's t beyond y = 34): there a central difference of the mapping,
    // whose points stay inside |y| = 37.52, where the mapping is clamped, as
    // long as y is inside the 37.5 that FORM keeps to.
    double h = 1e-5 * std::fmax(1.0, std::fabs(y));
    return (x_from_y(y + h) - x_from_y(y - h)) / (2.0 * h);
}

void Var::set_parlink(const iVector& links)
{
    if (links.size < par.size) {
        LibraryError("Var error: invalid vector size.\n");
        return;
    }
    parlink.init(par.size);
    for (int i = 0; i < par.size; ++i) parlink[i] = links[i];
}

// ---------------------------------------------------------------- integration and inversion

double Var::integrate(double b)
{
    double a = range[0];
    if (a == b) return 0.0;
    const Integrand which = integrand;  // an integrand may integrate this variable again
    auto f = [this, which](double x) {
        double d = pdf(x);
        if (which == Integrand::XDensity) return x * d;
        if (which == Integrand::X2Density) return x * x * d;
        return d;
    };
    TrapezoidStages stages;
    double previousS = -1e30, previousT = -1e30, s = 0.0;
    for (int j = 1; j <= 20; ++j) {
        double t = stages.stage(f, a, b, j);
        s = (4.0 * t - previousT) / 3.0;
        if (j > 2 && std::fabs(s - previousS) <= 1e-8 * std::fabs(previousS)) return s;
        previousS = s;
        previousT = t;
    }
    LibraryWarning("Simpson integrator: max iterations reached.\n");
    return s;
}

double Var::auto_arg_cdf(double p, double xacc)
{
    return safeguardedNewton(
        [this, p](double x) { return cdf(x) - p; }, [this](double x) { return pdf(x); }, range[0], range[1],
        xacc, 30, [] { LibraryError("Error in auto_arg_cdf: abort.\n"); },
        [] { LibraryWarning("NewtonRaphson: Maximum number of iterations exceeded.\n"); });
}

// ---------------------------------------------------------------- discrete laws

int discreteLower(double v)
{
    if (!(v > static_cast<double>(INT_MIN) && v < 2147483648.0)) return v >= 2147483648.0 ? INT_MAX : INT_MIN;
    return static_cast<int>(v);  // truncation toward zero
}

int discreteUpper(double v)
{
    if (!(v > -2147483649.0 && v < static_cast<double>(INT_MAX)))
        return v <= -2147483649.0 ? INT_MIN : INT_MAX;
    return static_cast<int>(v);
}

namespace {

// Masses below this, summed from the first value, count as an empty head.
constexpr double NEGLIGIBLE_HEAD = 1e-9;
// An open end is reached when the running sum, once past the head, has not
// grown for this many values in a row (the rule of ggdt's overflow path).
constexpr int QUIET_RUN = 10;
// A walk whose head is still empty after this many values ends there: a law
// whose masses are all 0 (invalid, or lost to underflow) would otherwise walk
// to the end of the integers. The largest counts the laws take (10^6) have
// their bulk well within it.
constexpr long long EMPTY_HEAD_LIMIT = 4000000;
// No law's masses add up to more than 1, beyond rounding: a walk over an open
// end stops once its sum passes this, where masses that never fall (a script's
// constant function) would walk on through all the integers, billions of
// calls.
constexpr double MASS_TOTAL_LIMIT = 1.0 + 1e-6;
// The most values a walk over an open end looks at. Masses that fall too
// slowly to be a law's (a script's tiny constant) would otherwise be walked
// through all the integers, a minute of calls; the laws' bulk lies far
// within it (the largest counts they take are 10^6).
constexpr long long OPEN_WALK_LIMIT = 1LL << 24;
const char* const OVERFULL_MASSES = "Mass function sums to more than 1.";

// Follows a running sum of masses and tells when an open end is reached.
class OpenEnd {
public:
    // Adds a mass; true when it made the sum grow.
    bool add(double mass)
    {
        ++seen;
        double next = sum + mass;
        if (next > sum) {
            sum = next;
            quiet = 0;
            return true;
        }
        if (sum >= NEGLIGIBLE_HEAD) ++quiet;
        return false;
    }
    bool reached() const
    {
        return quiet >= QUIET_RUN || (sum < NEGLIGIBLE_HEAD && seen >= EMPTY_HEAD_LIMIT) || seen >= OPEN_WALK_LIMIT ||
               overfull();
    }
    bool overfull() const { return sum > MASS_TOTAL_LIMIT; }
    double sum = 0.0;

private:
    int quiet = 0;
    long long seen = 0;
};

// The first value of a law whose range has no lower bound: the lowest value
// that the masses reach going down from 0 (or from b when that is below 0),
// the scan ending after QUIET_RUN values in a row that add nothing.
long long lowestMass(Var& v, int b)
{
    long long start = b < 0 ? b : 0, lowest = start;
    double sum = 0.0;
    int quiet = 0;
    for (long long k = start; k > INT_MIN && k > start - OPEN_WALK_LIMIT && quiet < QUIET_RUN; --k) {
        double next = sum + v.pdf(static_cast<double>(k));
        if (next > MASS_TOTAL_LIMIT) {
            VarErrorReport("DiscreteVar", OVERFULL_MASSES);
            break;
        }
        if (next > sum) {
            sum = next;
            lowest = k;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return lowest;
}

// The masses pdf(first), pdf(first + 1), ... up to b, or, for an open b, up
// to where the masses stop adding to the sum; last is the last value that
// added mass.
class MassWalk {
public:
    MassWalk(Var& var, int a, int b)
        : v(var), k(a == INT_MIN ? lowestMass(var, b) : a), end(b), open(b == INT_MAX), last(k)
    {
    }
    // The next value and its mass; false when the walk is over.
    bool next(long long& value, double& mass)
    {
        if (k > end) return false;
        if (open && walk.reached()) {
            if (walk.overfull()) VarErrorReport("DiscreteVar", OVERFULL_MASSES);
            return false;
        }
        value = k;
        mass = v.pdf(static_cast<double>(k));
        if (walk.add(mass)) last = k;
        ++k;
        return true;
    }
    long long first() const { return start; }
    long long lastReached() const { return open ? last : end; }

private:
    Var& v;
    long long k;
    long long end;
    bool open;
    long long last;
    long long start = k;
    OpenEnd walk;
};

}  // namespace

double Var::interpolatedCdf(double x, int a, int b)
{
    if (std::isnan(x)) return x;
    MassWalk walk(*this, a, b);
    if (x < static_cast<double>(walk.first())) return 0.0;
    if (x > b) return 1.0;
    double k = std::floor(x), s = 0.0, mass;
    long long j = 0;
    bool past = false;
    while (walk.next(j, mass)) {
        if (static_cast<double>(j) > k) {
            past = true;  // the mass of k + 1
            break;
        }
        s += mass;
    }
    if (!past) return b == INT_MAX ? 1.0 : s;  // beyond the masses' reach, or k + 1 beyond b
    return s + mass * (x - k);
}

double Var::interpolatedQuantile(double p, int a, int b)
{
    if (std::isnan(p)) return p;
    MassWalk walk(*this, a, b);
    double first = static_cast<double>(walk.first());
    if (pdf(first) >= p) return first;
    long long j = 0;
    double s = 0.0, q;
    bool all = p >= 1.0;
    if (all && b != INT_MAX) return b;
    while (walk.next(j, q)) {
        s += q;
        if (!all && s >= p) return static_cast<double>(j) - (s - p) / q;
    }
    return static_cast<double>(walk.lastReached());
}

// ---------------------------------------------------------------- table draw

namespace {

// The cumulative table c[1 ...] of one draw: on the stack for the common
// small laws, on the heap beyond that, and never more than STORED entries.
// A law spread over more values (a script's law over millions of integers)
// is drawn without a table: its sums are walked a second time up to the
// deviate, which gives the same value in bounded memory.
class CumulativeTable {
public:
    static constexpr long long STORED = 1 << 20;
    double& operator[](long long j)
    {
        return j <= LOCAL ? local[j - 1] : heap[static_cast<size_t>(j - LOCAL - 1)];
    }
    // Keeps the sum of entry j while the table holds it; false beyond.
    bool set(long long j, double value)
    {
        if (j > STORED) return false;
        if (j > LOCAL && static_cast<size_t>(j - LOCAL) > heap.size())
            heap.resize(static_cast<size_t>(j - LOCAL));
        (*this)[j] = value;
        return true;
    }

private:
    static constexpr long long LOCAL = 128;
    double local[LOCAL];
    std::vector<double> heap;
};

// Error codes of ggdt.
constexpr int GGDT_SUMS_OVER_TWO = 65;  // the last two sums add to 2 or more
constexpr int GGDT_TABLE_FULL = 129;    // the table did not reach the total
constexpr int GGDT_SUMS_STOPPED = 130;  // ... and the sums stopped growing
constexpr int GGDT_NO_MASS = 131;       // no mass reaches 1e-9 in the range

double ggdtFailure(int code)
{
    LibraryError("ggdt error: code = %d\n", code);
    return 1.0;
}

// 7. and 8. of ggdt on a stored table: the guide table over 2^L equal parts
// of (0, 1), and the first entry i with u <= c[i].
long long guidedSearch(CumulativeTable& c, long long m, double scale, double u)
{
    if (scale != 1.0)
        for (long long i = 1; i <= m; ++i) c[i] *= scale;
    c[m] = 1.0;
    int L = static_cast<int>(std::trunc(std::log(static_cast<double>(m)) - 1.0));
    L = std::clamp(L, 0, 7);
    const float step = std::ldexp(1.0f, -L), parts = std::ldexp(1.0f, L);
    long long idx[129] = {1};
    int r = 1;
    float threshold = step;
    for (long long i = 1; i <= m && r <= static_cast<int>(parts); ++i)
        while (r <= static_cast<int>(parts) && c[i] >= threshold) {
            idx[r++] = i;
            threshold += step;
        }
    int slot = static_cast<int>(std::trunc(u * parts + 1.0));
    long long i = idx[slot - 1];
    while (u > c[i]) ++i;
    return i;
}

// The same entry for a table too long to keep: its sums again, in the same
// order, so each is the stored one to the last bit.
long long walkedSearch(Var& v, long long k0, long long m, double scale, double u)
{
    double acc = 0.0;
    for (long long i = 1; i < m; ++i) {
        acc += v.pdf(static_cast<double>(k0 + i - 1));
        if (u <= acc * scale) return i;
    }
    return m;
}

}  // namespace

// Table look-up with a guide table (the method of Chen and Asau): the
// cumulative sums c[i] of the masses from the first value of noticeable mass,
// and idx[r], the first i with c[i] >= r / 2^L, so the search for a deviate U
// starts next to its place.
//
// Beyond the published method: the head skip stops at the last value of the
// range or of the table (code 131, result 1); a capacity below 1 counts as 1;
// a law whose whole mass lies on one value yields that value without a
// report; an open end (INT_MAX) lets the table grow until the masses stop
// adding to it (code 130 when they stop short of the total); a table longer
// than CumulativeTable::STORED is not kept but walked again up to the deviate.
double Var::ggdt(RNGenerator& g, int a, int b, int N)
{
    if (N < 1) N = 1;
    const bool open = b == INT_MAX || N == INT_MAX;
    const long long first = a == INT_MIN ? lowestMass(*this, b) : a;

    // 1. Skip the negligible head.
    long long skipEnd = std::max<long long>({b, first + N - 1, first});
    if (skipEnd > INT_MAX) skipEnd = INT_MAX;
    double s = 0.0, p = 0.0;
    long long k0 = first;
    for (;; ++k0) {
        // An open law's head that stays empty ends as the walks' does.
        if (k0 > skipEnd || (open && k0 - first >= EMPTY_HEAD_LIMIT)) return ggdtFailure(GGDT_NO_MASS);
        p = pdf(static_cast<double>(k0));
        s += p;
        if (s >= NEGLIGIBLE_HEAD) break;
    }

    // 2. The table's first entry and the total it has to reach.
    CumulativeTable c;
    c.set(1, p);
    double acc = p, before = 0.0;  // the last sum and the one before it
    const double total = 1.0 - (s - p) - 1e-9;

    long long m = 1, next = 0;  // entries used; the value after a table that fell short
    bool shortfall = false;
    if (N < 2) {
        shortfall = acc < total;
        next = static_cast<long long>(b) + 1;
    } else {
        // 4. Cumulative sums until they reach the total.
        long long capacity = std::min<long long>(N, static_cast<long long>(INT_MAX) - k0 + 1);
        OpenEnd growth;
        growth.add(acc);
        for (m = 2;; ++m) {
            if (m > capacity) {
                shortfall = true;
                next = k0 + capacity;
                m = capacity;
                break;
            }
            double mass = pdf(static_cast<double>(k0 + m - 1));
            before = acc;
            acc += mass;
            c.set(m, acc);
            if (acc >= total) break;
            growth.add(mass);
            if (open && growth.reached()) return ggdtFailure(GGDT_SUMS_STOPPED);
        }
    }

    if (shortfall) {
        // 9. The table did not reach the total: follow the sums beyond it.
        int code = GGDT_TABLE_FULL, count = 0;
        double sum = acc;
        for (long long k = next; sum < total;) {
            if (k - next >= OPEN_WALK_LIMIT) {
                code = GGDT_SUMS_STOPPED;
                break;
            }
            double grown = sum + pdf(static_cast<double>(k++));
            if (!(grown > sum)) {
                if (++count >= 10) {
                    code = GGDT_SUMS_STOPPED;
                    break;
                }
            } else {
                count = 0;
                sum = grown;
            }
        }
        return ggdtFailure(code);
    }

    // 5. Sums that exceed 2 lose the last entry; an entry that adds nothing
    // (a law on one value) is dropped without a report.
    int err = 0;
    if (m > 1 && 2.0 - before <= acc) {
        if (acc != before) err = GGDT_SUMS_OVER_TWO;
        --m;
        acc = before;
    }
    // 6. Normalise so that the table ends at 1 exactly.
    const double scale = acc < 1.0 ? 1.0 / acc : 1.0;
    const long long i = m <= CumulativeTable::STORED ? guidedSearch(c, m, scale, g.random())
                                                     : walkedSearch(*this, k0, m, scale, g.random());
    if (err != 0) LibraryError("ggdt error: code = %d\n", err);
    return static_cast<double>(k0 + i - 1);
}

// ---------------------------------------------------------------- variables defined by function objects

namespace {

bool unbounded(double end)
{
    return !(std::fabs(end) < NO_UPPER_BOUND);
}

// Hands p to each function object that is set, in the order pdf, cdf, quantile.
void handParameters(const dVector& p, Fnc* pdfF, Fnc* cdfF, Fnc* quantileF)
{
    for (Fnc* f : {pdfF, cdfF, quantileF})
        if (f) f->set_par(p);
}

void replaceFunctions(Fnc*& pdfFnc, Fnc*& cdfFnc, Fnc*& quantileFnc, Fnc* pdfF, Fnc* cdfF, Fnc* quantileF)
{
    // The same object may come back (a redefinition); release only what goes.
    for (Fnc* old : {pdfFnc, cdfFnc, quantileFnc})
        if (old && old != pdfF && old != cdfF && old != quantileF) delete old;
    pdfFnc = pdfF;
    cdfFnc = cdfF;
    quantileFnc = quantileF;
}

void releaseFunctions(Fnc* pdfFnc, Fnc* cdfFnc, Fnc* quantileFnc)
{
    delete pdfFnc;
    if (cdfFnc != pdfFnc) delete cdfFnc;
    if (quantileFnc != pdfFnc && quantileFnc != cdfFnc) delete quantileFnc;
}

const double NOT_A_NUMBER = std::nan("");

}  // namespace

ContinuousVar::ContinuousVar() : Var(VAR_CONTINUOUS) {}

ContinuousVar::~ContinuousVar()
{
    releaseFunctions(pdfFnc, cdfFnc, quantileFnc);
}

void ContinuousVar::define(double lo, double hi, const dVector& p, Fnc* pdfF, Fnc* cdfF, Fnc* quantileF)
{
    range[0] = lo;
    range[1] = hi;
    par = p;
    replaceFunctions(pdfFnc, cdfFnc, quantileFnc, pdfF, cdfF, quantileF);
    handParameters(par, pdfFnc, cdfFnc, quantileFnc);
}

void ContinuousVar::set_par(dVector p)
{
    if (p.size != par.size) {
        VarErrorReport("ContinuousVar", "Invalid parameter size.");
        return;
    }
    par = p;
    handParameters(par, pdfFnc, cdfFnc, quantileFnc);
}

double ContinuousVar::random(RNGenerator& g)
{
    return quantile(g.random());
}

double ContinuousVar::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (!pdfFnc) {
        VarErrorReport("ContinuousVar", "Density function is not defined.");
        return NOT_A_NUMBER;
    }
    return pdfFnc->fnc(x);
}

// The generic algorithms need a finite range: over the ends +-1e30 their
// integrals and brackets mean nothing, so they report and give NaN.
double ContinuousVar::cdf(double x)
{
    if (std::isnan(x)) return x;
    if (cdfFnc) return cdfFnc->fnc(x);
    if (!pdfFnc) return pdf(x);  // the report, and NaN
    if (unbounded(range[0])) {
        VarErrorReport("ContinuousVar", "Finite range required for the distribution function.");
        return NOT_A_NUMBER;
    }
    integrand = Integrand::Density;
    return integrate(x);
}

double ContinuousVar::quantile(double p)
{
    double q;
    if (quantileOutside("ContinuousVar", p, &q)) return q;
    if (quantileFnc) return quantileFnc->fnc(p);
    if (!pdfFnc) return pdf(p);  // the report, and NaN
    if (unbounded(range[0]) || unbounded(range[1])) {
        VarErrorReport("ContinuousVar", "Finite range required for the quantile.");
        return NOT_A_NUMBER;
    }
    return auto_arg_cdf(p, (range[1] - range[0]) * 1e-6);
}

double ContinuousVar::mean()
{
    if (!pdfFnc) return pdf(0.0);  // the report, and NaN
    if (unbounded(range[0]) || unbounded(range[1])) {
        VarErrorReport("ContinuousVar", "Finite range required for the mean.");
        return NOT_A_NUMBER;
    }
    integrand = Integrand::XDensity;
    return integrate(range[1]);
}

double ContinuousVar::stdv()
{
    if (!pdfFnc) return pdf(0.0);  // the report, and NaN
    if (unbounded(range[0]) || unbounded(range[1])) {
        VarErrorReport("ContinuousVar", "Finite range required for the standard deviation.");
        return NOT_A_NUMBER;
    }
    integrand = Integrand::X2Density;
    double s = integrate(range[1]);
    double m = mean();
    return std::sqrt(s - m * m);
}

DiscreteVar::DiscreteVar() : Var(VAR_DISCRETE) {}

DiscreteVar::~DiscreteVar()
{
    releaseFunctions(pdfFnc, cdfFnc, quantileFnc);
}

// Ends within the 32-bit range are truncated toward zero; the others stay
// as they are and count as open.
static double truncatedEnd(double v)
{
    return std::fabs(v) < 2147483648.0 ? std::trunc(v) : v;
}

void DiscreteVar::define(double lo, double hi, const dVector& p, Fnc* pdfF, Fnc* cdfF, Fnc* quantileF)
{
    range[0] = truncatedEnd(lo);
    range[1] = truncatedEnd(hi);
    par = p;
    replaceFunctions(pdfFnc, cdfFnc, quantileFnc, pdfF, cdfF, quantileF);
    handParameters(par, pdfFnc, cdfFnc, quantileFnc);
}

void DiscreteVar::set_par(dVector p)
{
    if (p.size != par.size) {
        VarErrorReport("DiscreteVar", "Invalid parameter size.");
        return;
    }
    par = p;
    handParameters(par, pdfFnc, cdfFnc, quantileFnc);
}

double DiscreteVar::random(RNGenerator& g)
{
    if (!pdfFnc) return pdf(0.0);  // the report, and NaN
    int a = discreteLower(range[0]), b = discreteUpper(range[1]);
    long long capacity = static_cast<long long>(b) - a + 1;
    if (a == INT_MIN || b == INT_MAX || capacity > INT_MAX) capacity = INT_MAX;
    return ggdt(g, a, b, static_cast<int>(std::max<long long>(capacity, 0)));
}

double DiscreteVar::pdf(double x)
{
    if (std::isnan(x)) return x;
    if (!pdfFnc) {
        VarErrorReport("DiscreteVar", "Mass function is not defined.");
        return NOT_A_NUMBER;
    }
    return pdfFnc->fnc(x);
}

double DiscreteVar::cdf(double x)
{
    if (std::isnan(x)) return x;
    if (cdfFnc) return cdfFnc->fnc(x);
    if (!pdfFnc) return pdf(x);
    return interpolatedCdf(x, discreteLower(range[0]), discreteUpper(range[1]));
}

double DiscreteVar::quantile(double p)
{
    double q;
    if (quantileOutside("DiscreteVar", p, &q)) return q;
    if (quantileFnc) return quantileFnc->fnc(p);
    if (!pdfFnc) return pdf(p);
    return interpolatedQuantile(p, discreteLower(range[0]), discreteUpper(range[1]));
}

// Sums of k pdf(k) and k^2 pdf(k) over the range, k^2 in 64-bit integers.
void DiscreteVar::moments(double& s1, double& s2)
{
    s1 = s2 = 0.0;
    int a = discreteLower(range[0]), b = discreteUpper(range[1]);
    if (b < a) return;
    MassWalk walk(*this, a, b);
    long long k;
    double mass;
    while (walk.next(k, mass)) {
        s1 += static_cast<double>(k) * mass;
        s2 += static_cast<double>(k * k) * mass;
    }
}

double DiscreteVar::mean()
{
    if (!pdfFnc) return pdf(0.0);
    double s1, s2;
    moments(s1, s2);
    return s1;
}

double DiscreteVar::stdv()
{
    if (!pdfFnc) return pdf(0.0);
    double s1, s2;
    moments(s1, s2);
    return std::sqrt(s2 - s1 * s1);
}
