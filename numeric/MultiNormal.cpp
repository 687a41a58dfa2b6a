#include "numeric/MultiNormal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/MathFuns.h"

static const double TWO_PI = 6.283185307179586;
static const double INF = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------- quantile

double PreciseNormalQuantile(double p)
{
    if (!(p > 0.0)) return -INF;
    if (!(p < 1.0)) return INF;
    // The single-precision start has a relative error near 1e-7; Halley's
    // step triples the digits. The upper half goes through the lower one so
    // that the residual is taken where NormalCDF is relatively exact.
    bool upper = p > 0.5;
    double t = upper ? 1.0 - p : p;
    if (t < 1e-300) t = 1e-300;
    double x = NormalQuantile(t);
    // Below -18.8 NormalCDF underflows to 0 and the step has nothing to refine.
    if (x < -18.5) return upper ? -x : x;
    double e = NormalCDF(x) - t;
    double u = e * std::sqrt(TWO_PI) * std::exp(0.5 * x * x);
    x -= u / (1.0 + 0.5 * x * u);
    return upper ? -x : x;
}

// ---------------------------------------------------------------- bivariate

// Gauss-Legendre rule of n points on [-1, 1] (n even): the positive nodes
// and their weights, found by Newton's method on the Legendre polynomial
// from Tricomi's estimate of the roots.
struct GaussHalfRule {
    std::vector<double> x, w;
    explicit GaussHalfRule(int n)
    {
        for (int i = 1; i <= n / 2; ++i) {
            double z = std::cos(3.141592653589793 * (i - 0.25) / (n + 0.5));
            double dp = 1.0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1.0, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    double p2 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1.0);
                double dz = p1 / dp;
                z -= dz;
                if (std::fabs(dz) < 1e-16) break;
            }
            x.push_back(z);
            w.push_back(2.0 / ((1.0 - z * z) * dp * dp));
        }
    }
};

static const GaussHalfRule& gaussRuleFor(double absR)
{
    static const GaussHalfRule six(6), twelve(12), twenty(20);
    if (absR < 0.3) return six;
    if (absR < 0.75) return twelve;
    return twenty;
}

// P(X > h, Y > k): Genz's form of the Drezner-Wesolowsky method. Below
// |r| = 0.925 Gauss-Legendre integration of Plackett's identity over
// asin(r); above it the integral in sqrt(1 - r^2) with its singular part
// taken out by a Taylor expansion, which keeps full accuracy up to |r| = 1.
static double bivariateUpper(double h, double k, double r)
{
    const GaussHalfRule& g = gaussRuleFor(std::fabs(r));
    int n = static_cast<int>(g.x.size());
    double hk = h * k;
    double bvn = 0.0;
    if (std::fabs(r) < 0.925) {
        double hs = 0.5 * (h * h + k * k);
        double asr = 0.5 * std::asin(r);
        for (int i = 0; i < n; ++i) {
            for (int side = -1; side <= 1; side += 2) {
                double sn = std::sin(asr * (1.0 + side * g.x[i]));
                bvn += g.w[i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
            }
        }
        return bvn * asr / TWO_PI + NormalCDF(-h) * NormalCDF(-k);
    }
    if (r < 0) {
        k = -k;
        hk = -hk;
    }
    if (std::fabs(r) < 1.0) {
        double as = (1.0 - r) * (1.0 + r);
        double a = std::sqrt(as);
        double bs = (h - k) * (h - k);
        double c = (4.0 - hk) / 8.0;
        double d = (12.0 - hk) / 80.0;
        double asr = -0.5 * (bs / as + hk);
        if (asr > -100.0)
            bvn = a * std::exp(asr) * (1.0 - c * (bs - as) * (1.0 - d * bs) / 3.0 + c * d * as * as);
        if (hk > -100.0) {
            double b = std::sqrt(bs);
            double sp = std::sqrt(TWO_PI) * NormalCDF(-b / a);
            bvn -= std::exp(-0.5 * hk) * sp * b * (1.0 - c * bs * (1.0 - d * bs) / 3.0);
        }
        a *= 0.5;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            for (int side = -1; side <= 1; side += 2) {
                double xs = a * (1.0 + side * g.x[i]);
                xs *= xs;
                double e = -0.5 * (bs / xs + hk);
                if (e <= -100.0) continue;
                double rs = std::sqrt(1.0 - xs);
                double sp = 1.0 + c * xs * (1.0 + 5.0 * d * xs);
                double ep = std::exp(-0.5 * hk * xs / ((1.0 + rs) * (1.0 + rs))) / rs;
                sum += g.w[i] * std::exp(e) * (sp - ep);
            }
        }
        bvn = (a * sum - bvn) / TWO_PI;
    }
    if (r > 0) return bvn + NormalCDF(-std::max(h, k));
    if (h >= k) return -bvn;
    double l = h < 0 ? NormalCDF(k) - NormalCDF(h) : NormalCDF(-h) - NormalCDF(-k);
    return l - bvn;
}

double BivariateNormalCDF(double h, double k, double r)
{
    if (std::isnan(h) || std::isnan(k) || std::isnan(r)) return std::numeric_limits<double>::quiet_NaN();
    r = std::clamp(r, -1.0, 1.0);
    // P(X <= h, Y <= k) = P(-X > -h, -Y > -k), and -X, -Y keep r.
    if (h == -INF || k == -INF) return 0.0;
    if (h == INF) return NormalCDF(k);
    if (k == INF) return NormalCDF(h);
    if (r == 0.0) return NormalCDF(h) * NormalCDF(k);
    return std::clamp(bivariateUpper(-h, -k, r), 0.0, 1.0);
}

// ---------------------------------------------------------------- trivariate

namespace {

double bivariateDensity(double a, double b, double r)
{
    double s = 1.0 - r * r;
    return std::exp(-(a * a - 2.0 * r * a * b + b * b) / (2.0 * s)) / (TWO_PI * std::sqrt(s));
}

// Phi((h - mean) / sd) of a conditional normal; a vanishing variance (a
// singular matrix at the end of the path) leaves the step.
double conditionalCDF(double h, double mean, double variance)
{
    if (variance <= 1e-300) return h > mean ? 1.0 : (h < mean ? 0.0 : 0.5);
    return NormalCDF((h - mean) / std::sqrt(variance));
}

// The derivative along the path R(t) (r12 and r13 scaled by t, r23 fixed)
// by Plackett's identity dP/dr_ij = phi2(h_i, h_j; r_ij) P(rest | X_i = h_i, X_j = h_j).
double plackettSlope(const double h[3], double r12, double r13, double r23, double t)
{
    double a = t * r12, c = t * r13;
    double slope = 0.0;
    if (a != 0.0) {
        double s = 1.0 - a * a;
        double mean = ((c - a * r23) * h[0] + (r23 - a * c) * h[1]) / s;
        double var = 1.0 - (c * c + r23 * r23 - 2.0 * a * c * r23) / s;
        slope += r12 * bivariateDensity(h[0], h[1], a) * conditionalCDF(h[2], mean, var);
    }
    if (c != 0.0) {
        double s = 1.0 - c * c;
        double mean = ((a - c * r23) * h[0] + (r23 - a * c) * h[2]) / s;
        double var = 1.0 - (a * a + r23 * r23 - 2.0 * a * c * r23) / s;
        slope += r13 * bivariateDensity(h[0], h[2], c) * conditionalCDF(h[1], mean, var);
    }
    return slope;
}

// Adaptive Gauss-Legendre on [a, b]: the 12- and 20-point rules agree or
// the interval is halved. The integrand is smooth inside (0, 1); at t = 1 a
// singular matrix can give it an integrable endpoint singularity, which the
// halving isolates.
double pathIntegral(const double h[3], double r12, double r13, double r23, double a, double b, int depth)
{
    static const GaussHalfRule twelve(12), twenty(20);
    auto rule = [&](const GaussHalfRule& g) {
        double mid = 0.5 * (a + b), half = 0.5 * (b - a), sum = 0.0;
        for (size_t i = 0; i < g.x.size(); ++i)
            sum += g.w[i] * (plackettSlope(h, r12, r13, r23, mid - half * g.x[i]) +
                             plackettSlope(h, r12, r13, r23, mid + half * g.x[i]));
        return sum * half;
    };
    double coarse = rule(twelve), fine = rule(twenty);
    if (std::fabs(fine - coarse) <= 1e-15 || depth >= 30) return fine;
    double m = 0.5 * (a + b);
    return pathIntegral(h, r12, r13, r23, a, m, depth + 1) + pathIntegral(h, r12, r13, r23, m, b, depth + 1);
}

// P(X <= h) for three standard normals (Genz 2004, Statistics and
// Computing 14, 251-260): the pair with the strongest correlation is kept,
// the first variable is uncoupled from it at t = 0, where the probability
// is Phi(h1) Phi2(h2, h3; r23), and Plackett's identity integrates the
// change along the straight path to R, one smooth dimension.
double trivariateCDF(const dMatrix& R, const dVector& b)
{
    int order[3] = {0, 1, 2};
    double r01 = std::fabs(R(0, 1)), r02 = std::fabs(R(0, 2)), r12 = std::fabs(R(1, 2));
    if (r01 >= r02 && r01 >= r12) {
        order[0] = 2, order[1] = 0, order[2] = 1;
    } else if (r02 >= r12) {
        order[0] = 1, order[1] = 0, order[2] = 2;
    }
    double h[3];
    for (int i = 0; i < 3; ++i) h[i] = b[order[i]];
    double s12 = R(order[0], order[1]), s13 = R(order[0], order[2]), s23 = R(order[1], order[2]);
    double p = NormalCDF(h[0]) * BivariateNormalCDF(h[1], h[2], s23);
    if (s12 != 0.0 || s13 != 0.0) p += pathIntegral(h, s12, s13, s23, 0.0, 1.0, 0);
    return std::clamp(p, 0.0, 1.0);
}

}  // namespace

// ---------------------------------------------------------------- m >= 4

namespace {

// The ordered, factorised problem: the m limits in the chosen order, the
// lower-triangular factor L (m x rank, row i of the reordered R), and for
// every column j the rows that bound variable j (its own row and the
// dependent rows whose last non-zero entry is in column j).
struct Factorised {
    int m = 0;
    int rank = 0;
    std::vector<double> L;  // m x m, row-major
    std::vector<double> b;
    std::vector<std::vector<int>> boundRows;
    double at(int i, int j) const { return L[i * m + j]; }
};

// Truncated mean of a standard normal below t: what the variable contributes
// to the following limits in Genz and Bretz's ordering heuristic.
double meanBelow(double t)
{
    if (t == INF) return 0.0;
    double P = NormalCDF(t);
    if (P < 1e-300) return t;
    return -std::exp(-0.5 * t * t) / std::sqrt(TWO_PI) / P;
}

// Outer-product Cholesky of R with symmetric pivoting: at each step the
// remaining row whose conditional limit is the least likely comes first
// (the most restrictive variable outermost lowers the integrand's
// variation). Rows whose remaining variance falls below 1e-10 depend on the
// earlier ones and end the factorisation.
Factorised factorise(const dMatrix& R, const dVector& limits)
{
    Factorised f;
    int m = R.rows;
    f.m = m;
    f.L.assign(static_cast<size_t>(m) * m, 0.0);
    f.b.assign(limits.data, limits.data + m);
    std::vector<double> C(static_cast<size_t>(m) * m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) C[i * m + j] = i == j ? 1.0 : R(i, j);
    std::vector<double> y(m, 0.0);
    auto swapRows = [&](int a, int c) {
        if (a == c) return;
        std::swap(f.b[a], f.b[c]);
        for (int j = 0; j < m; ++j) std::swap(f.L[a * m + j], f.L[c * m + j]);
        for (int j = 0; j < m; ++j) std::swap(C[a * m + j], C[c * m + j]);
        for (int j = 0; j < m; ++j) std::swap(C[j * m + a], C[j * m + c]);
    };
    const double dependent = 1e-10;
    int j = 0;
    for (; j < m; ++j) {
        int best = -1;
        double bestP = 2.0;
        for (int i = j; i < m; ++i) {
            double v = C[i * m + i];
            if (v <= dependent) continue;
            double s = f.b[i];
            for (int k = 0; k < j; ++k) s -= f.at(i, k) * y[k];
            double P = s == INF ? 1.0 : NormalCDF(s / std::sqrt(v));
            if (P < bestP) {
                bestP = P;
                best = i;
            }
        }
        if (best < 0) break;
        swapRows(j, best);
        double ljj = std::sqrt(C[j * m + j]);
        f.L[j * m + j] = ljj;
        for (int i = j + 1; i < m; ++i) f.L[i * m + j] = C[i * m + j] / ljj;
        for (int i = j + 1; i < m; ++i)
            for (int k = j + 1; k < m; ++k) C[i * m + k] -= f.L[i * m + j] * f.L[k * m + j];
        double s = f.b[j];
        for (int k = 0; k < j; ++k) s -= f.at(j, k) * y[k];
        y[j] = meanBelow(s / ljj);
    }
    f.rank = j;
    f.boundRows.assign(f.rank, {});
    for (int i = 0; i < m; ++i) {
        int last = std::min(i, f.rank - 1);
        while (last > 0 && std::fabs(f.at(i, last)) < 1e-12) --last;
        f.boundRows[last].push_back(i);
    }
    return f;
}

// The separation-of-variables integrand at w (rank - 1 numbers in [0, 1]):
// the product of the conditional interval probabilities, and its complement.
class Integrand {
public:
    explicit Integrand(const Factorised& f) : f_(f), y_(f.rank, 0.0) {}

    // The complement runs beside the product as 1 - P_j = (1 - P_{j-1}) +
    // P_{j-1} (1 - e_j): a sum of positive terms, so a small one keeps its
    // digits.
    void operator()(const double* w, double& p, double& q)
    {
        p = 1.0;
        q = 0.0;
        for (int j = 0; j < f_.rank; ++j) {
            double lo = -INF, up = INF;
            for (int i : f_.boundRows[j]) {
                double s = f_.b[i];
                for (int k = 0; k < j; ++k) s -= f_.at(i, k) * y_[k];
                double l = f_.at(i, j);
                double t = s / l;
                if (l > 0)
                    up = std::min(up, t);
                else
                    lo = std::max(lo, t);
            }
            if (!(up > lo)) {
                p = 0.0;
                q = 1.0;
                return;
            }
            double below, above, e;
            if (lo == -INF) {
                // The usual case, one limit: one evaluation, each tail from
                // the side where it is relatively exact.
                below = 0.0;
                if (up > 0) {
                    above = NormalCDF(-up);
                    e = 1.0 - above;
                } else {
                    e = NormalCDF(up);
                    above = 1.0 - e;
                }
            } else {
                below = NormalCDF(lo);
                above = NormalCDF(-up);
                // The difference is taken on the side of zero where both terms are small.
                e = std::max(0.0, lo > 0 ? NormalCDF(-lo) - above : NormalCDF(up) - below);
            }
            q += p * std::min(1.0, below + above);
            p *= e;
            if (j + 1 < f_.rank) {
                // Drawn from whichever tail keeps the quantile's argument small.
                double u = below + w[j] * e;
                y_[j] =
                    u <= 0.5 ? PreciseNormalQuantile(u) : -PreciseNormalQuantile(above + (1.0 - w[j]) * e);
                y_[j] = std::clamp(y_[j], lo, up);
            }
        }
    }

private:
    const Factorised& f_;
    std::vector<double> y_;
};

constexpr int SHIFTS = 12;

// The Kronecker sequence's generators: the square roots of the first primes,
// rationally independent, so the points fill the cube evenly.
std::vector<double> kroneckerGenerators(int dim)
{
    std::vector<double> gen;
    for (int candidate = 2; static_cast<int>(gen.size()) < dim; ++candidate) {
        bool prime = true;
        for (int d = 2; d * d <= candidate; ++d)
            if (candidate % d == 0) prime = false;
        if (prime) gen.push_back(std::sqrt(static_cast<double>(candidate)));
    }
    return gen;
}

// Fixed shifts, the same in every run: SplitMix64 from a constant seed.
double shiftValue(uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

MultiNormalResult integrate(const Factorised& f, bool complement)
{
    MultiNormalResult r;
    int dim = f.rank - 1;
    Integrand g(f);
    if (dim == 0) {
        g(nullptr, r.p, r.q);
        return r;
    }
    std::vector<double> gen = kroneckerGenerators(dim);
    std::vector<double> shift(static_cast<size_t>(SHIFTS) * dim), w(dim), wa(dim);
    uint64_t state = 0x5DEECE66Dull;
    for (double& s : shift) s = shiftValue(state);
    std::array<double, SHIFTS> sumP{}, sumQ{};
    const double relTol = 1e-6;
    const long long maxPoints = 1ll << 17;  // per shift; each point is an antithetic pair
    long long done = 0;
    for (long long next = 256;; next *= 2) {
        for (int s = 0; s < SHIFTS; ++s) {
            for (long long k = done + 1; k <= next; ++k) {
                for (int j = 0; j < dim; ++j) {
                    double x = static_cast<double>(k) * gen[j] + shift[s * dim + j];
                    x -= std::floor(x);
                    w[j] = std::fabs(2.0 * x - 1.0);
                    wa[j] = 1.0 - w[j];
                }
                double p1, q1, p2, q2;
                g(w.data(), p1, q1);
                g(wa.data(), p2, q2);
                sumP[s] += 0.5 * (p1 + p2);
                sumQ[s] += 0.5 * (q1 + q2);
            }
        }
        done = next;
        const std::array<double, SHIFTS>& sums = complement ? sumQ : sumP;
        double mean = 0.0;
        for (double v : sums) mean += v / done;
        mean /= SHIFTS;
        double var = 0.0;
        for (double v : sums) var += (v / done - mean) * (v / done - mean);
        double error = 3.0 * std::sqrt(var / (SHIFTS * (SHIFTS - 1.0)));
        r.error = error;
        r.points = static_cast<int>(std::min<long long>(2ll * SHIFTS * done, 2147483647ll));
        if (error <= relTol * std::fabs(mean) || error < 1e-300 || done >= maxPoints) break;
    }
    double p = 0.0, q = 0.0;
    for (int s = 0; s < SHIFTS; ++s) {
        p += sumP[s] / done;
        q += sumQ[s] / done;
    }
    r.p = p / SHIFTS;
    r.q = q / SHIFTS;
    return r;
}

}  // namespace

MultiNormalResult MultiNormalCDF(const dMatrix& R, const dVector& b, bool complement)
{
    MultiNormalResult r;
    int m = b.size;
    if (m == 0) {
        r.p = 1.0;
        return r;
    }
    // An undefined limit or correlation (a component whose FORM failed)
    // leaves the probability undefined.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            if (std::isnan(b[i]) || std::isnan(R(i, j))) {
                r.p = r.q = std::numeric_limits<double>::quiet_NaN();
                return r;
            }
    for (int i = 0; i < m; ++i) {
        if (b[i] == -INF) {
            r.q = 1.0;
            return r;
        }
    }
    if (m == 1) {
        r.p = NormalCDF(b[0]);
        r.q = NormalCDF(-b[0]);
        return r;
    }
    if (m == 2) {
        double rho = R(0, 1);
        r.p = BivariateNormalCDF(b[0], b[1], rho);
        // P(X > h or Y > k) = P(X > h) + P(Y > k) - P(X > h, Y > k).
        double both = BivariateNormalCDF(-b[0], -b[1], rho);
        r.q = std::max(0.0, NormalCDF(-b[0]) + NormalCDF(-b[1]) - both);
        return r;
    }
    if (m == 3 && std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2])) {
        r.p = trivariateCDF(R, b);
        // Inclusion and exclusion of the three exceedances: each term is at
        // most the sum of the single ones, so little is lost to cancellation.
        dVector minus(3);
        double q = 0.0;
        for (int i = 0; i < 3; ++i) {
            minus[i] = -b[i];
            q += NormalCDF(-b[i]);
        }
        q -= BivariateNormalCDF(-b[0], -b[1], R(0, 1)) + BivariateNormalCDF(-b[0], -b[2], R(0, 2)) +
             BivariateNormalCDF(-b[1], -b[2], R(1, 2));
        r.q = std::max(0.0, q + trivariateCDF(R, minus));
        return r;
    }
    return integrate(factorise(R, b), complement);
}
