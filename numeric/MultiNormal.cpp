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
// Up to this many variables the recursion of Plackett's identity is exact
// and fast; beyond it its cost grows too quickly and the quasi-Monte Carlo
// rule takes over.
static const int EXACT_DIMENSIONS = 6;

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

// ---------------------------------------------------------------- up to six

namespace {

// A correlation matrix and limits as plain storage, for the recursion.
struct Box {
    int m = 0;
    std::vector<double> h, R;  // R row-major, m x m
    double r(int i, int j) const { return R[i * m + j]; }
};

double bivariateDensity(double a, double b, double r)
{
    double s = 1.0 - r * r;
    return std::exp(-(a * a - 2.0 * r * a * b + b * b) / (2.0 * s)) / (TWO_PI * std::sqrt(s));
}

double plackettCDF(const Box& box);

// The variables other than i and j given X_i = h_i and X_j = h_j, under the
// matrix Rt: standardised limits and correlations. A variable the two fix
// completely (no variance left) is dropped with the weight it carries: 1
// when it holds, 0 when it fails, 1/2 when it sits on its limit (the
// limiting value from either side). Returns the product of the weights.
double conditionalBox(const Box& box, const std::vector<double>& Rt, int i, int j, Box& out)
{
    int m = box.m;
    double r = Rt[i * m + j], det = 1.0 - r * r;
    std::vector<int> rest;
    std::vector<double> mean, cov;
    for (int k = 0; k < m; ++k)
        if (k != i && k != j) rest.push_back(k);
    int n = static_cast<int>(rest.size());
    mean.resize(n);
    cov.resize(static_cast<size_t>(n) * n);
    for (int u = 0; u < n; ++u) {
        int k = rest[u];
        double ak = Rt[k * m + i], bk = Rt[k * m + j];
        mean[u] = (ak * (box.h[i] - r * box.h[j]) + bk * (box.h[j] - r * box.h[i])) / det;
        for (int v = 0; v < n; ++v) {
            int l = rest[v];
            double al = Rt[l * m + i], bl = Rt[l * m + j];
            cov[u * n + v] = Rt[k * m + l] - (ak * al - r * (ak * bl + bk * al) + bk * bl) / det;
        }
    }
    std::vector<int> kept;
    double weight = 1.0;
    for (int u = 0; u < n; ++u) {
        double gap = box.h[rest[u]] - mean[u];
        if (cov[u * n + u] > 1e-14)
            kept.push_back(u);
        else if (std::fabs(gap) <= 1e-10)
            weight *= 0.5;
        else if (gap < 0)
            return 0.0;
    }
    out.m = static_cast<int>(kept.size());
    out.h.resize(out.m);
    out.R.resize(static_cast<size_t>(out.m) * out.m);
    for (int u = 0; u < out.m; ++u) {
        int a = kept[u];
        double su = std::sqrt(cov[a * n + a]);
        out.h[u] = (box.h[rest[a]] - mean[a]) / su;
        for (int v = 0; v < out.m; ++v) {
            int c = kept[v];
            out.R[u * out.m + v] =
                u == v ? 1.0 : std::clamp(cov[a * n + c] / (su * std::sqrt(cov[c * n + c])), -1.0, 1.0);
        }
    }
    return weight;
}

// The sub-box of the listed variables.
Box subBox(const Box& box, const std::vector<int>& idx)
{
    Box s;
    s.m = static_cast<int>(idx.size());
    s.h.resize(s.m);
    s.R.resize(static_cast<size_t>(s.m) * s.m);
    for (int u = 0; u < s.m; ++u) {
        s.h[u] = box.h[idx[u]];
        for (int v = 0; v < s.m; ++v) s.R[u * s.m + v] = box.r(idx[u], idx[v]);
    }
    return s;
}

// d P / d t along R(t) = R with the correlations between the blocks
// [0, split) and [split, m) scaled by t: by Plackett's identity the sum over
// the pairs across the blocks of r_ij phi2(h_i, h_j; t r_ij) times the
// probability of the others given X_i = h_i, X_j = h_j.
double pathSlope(const Box& box, int split, double t)
{
    int m = box.m;
    std::vector<double> Rt(box.R);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            if ((i < split) != (j < split)) Rt[i * m + j] *= t;
    double slope = 0.0;
    Box cond;
    for (int i = 0; i < split; ++i) {
        for (int j = split; j < m; ++j) {
            double rij = box.r(i, j);
            if (rij == 0.0) continue;
            double density = bivariateDensity(box.h[i], box.h[j], t * rij);
            if (!(density > 0.0)) continue;
            double weight = conditionalBox(box, Rt, i, j, cond);
            if (weight > 0.0) slope += rij * density * weight * plackettCDF(cond);
        }
    }
    return slope;
}

// Adaptive Gauss-Legendre on [a, b]: the 12- and 20-point rules agree or
// the interval is halved. The slope is smooth inside (0, 1); a singular
// matrix at t = 1 can give it an integrable endpoint singularity, which the
// halving isolates.
double pathIntegral(const Box& box, int split, double a, double b, int depth)
{
    static const GaussHalfRule twelve(12), twenty(20);
    auto rule = [&](const GaussHalfRule& g) {
        double mid = 0.5 * (a + b), half = 0.5 * (b - a), sum = 0.0;
        for (size_t i = 0; i < g.x.size(); ++i)
            sum += g.w[i] *
                   (pathSlope(box, split, mid - half * g.x[i]) + pathSlope(box, split, mid + half * g.x[i]));
        return sum * half;
    };
    double coarse = rule(twelve), fine = rule(twenty);
    if (std::fabs(fine - coarse) <= 1e-15 * std::max(1.0, std::fabs(fine)) || depth >= 12) return fine;
    double m = 0.5 * (a + b);
    return pathIntegral(box, split, a, m, depth + 1) + pathIntegral(box, split, m, b, depth + 1);
}

// P(X <= h) by Plackett's identity (Plackett 1954; Genz 2004 for the
// trivariate case): at t = 0 the two blocks are independent and the
// probability is the product of theirs; the change along the straight path
// to R is a smooth one-dimensional integral whose integrand holds
// probabilities of two variables fewer, found the same way. The variables
// are ordered so that the strongest correlation stays inside a block.
double plackettCDF(const Box& in)
{
    std::vector<int> idx;
    for (int i = 0; i < in.m; ++i) {
        if (in.h[i] == -INF) return 0.0;
        if (in.h[i] != INF) idx.push_back(i);  // an infinite upper limit drops its variable
    }
    // A correlation of 1 makes two variables one (in a positive
    // semi-definite matrix their rows agree): the larger limit goes.
    for (size_t u = 0; u < idx.size(); ++u)
        for (size_t v = u + 1; v < idx.size(); ++v)
            if (in.r(idx[u], idx[v]) >= 1.0 - 1e-12) {
                if (in.h[idx[v]] < in.h[idx[u]]) std::swap(idx[u], idx[v]);
                idx.erase(idx.begin() + static_cast<long>(v));
                --v;
            }
    Box box = subBox(in, idx);
    int m = box.m;
    if (m == 0) return 1.0;
    if (m == 1) return NormalCDF(box.h[0]);
    if (m == 2) return BivariateNormalCDF(box.h[0], box.h[1], box.r(0, 1));
    int bi = 0, bj = 1;
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < m; ++j)
            if (std::fabs(box.r(i, j)) > std::fabs(box.r(bi, bj))) bi = i, bj = j;
    std::vector<int> order;
    for (int i = 0; i < m; ++i)
        if (i != bi && i != bj) order.push_back(i);
    order.insert(order.end(), {bi, bj});  // the pair closes the second block
    box = subBox(box, order);
    int split = m / 2;  // the second block, holding the pair, is the larger
    std::vector<int> first, second;
    for (int i = 0; i < m; ++i) (i < split ? first : second).push_back(i);
    double p = plackettCDF(subBox(box, first)) * plackettCDF(subBox(box, second));
    bool coupled = false;
    for (int i = 0; i < split; ++i)
        for (int j = split; j < m; ++j)
            if (box.r(i, j) != 0.0) coupled = true;
    if (coupled) p += pathIntegral(box, split, 0.0, 1.0, 0);
    return std::clamp(p, 0.0, 1.0);
}

Box boxOf(const dMatrix& R, const dVector& b, double sign)
{
    Box box;
    box.m = b.size;
    box.h.resize(box.m);
    box.R.resize(static_cast<size_t>(box.m) * box.m);
    for (int i = 0; i < box.m; ++i) {
        box.h[i] = sign * b[i];
        for (int j = 0; j < box.m; ++j) box.R[i * box.m + j] = i == j ? 1.0 : R(i, j);
    }
    return box;
}

// 1 - P(X <= b) = P(some X_i > b_i) by inclusion and exclusion over the
// subsets of exceedances, each an orthant probability of -X (the same
// correlations). Every term is at most the sum of the single exceedances,
// so a small union keeps nearly all its digits.
double unionByInclusion(const dMatrix& R, const dVector& b)
{
    int m = b.size;
    Box all = boxOf(R, b, -1.0);
    double q = 0.0;
    for (unsigned mask = 1; mask < (1u << m); ++mask) {
        std::vector<int> idx;
        for (int i = 0; i < m; ++i)
            if (mask & (1u << i)) idx.push_back(i);
        double term = plackettCDF(subBox(all, idx));
        q += idx.size() % 2 ? term : -term;
    }
    return std::max(0.0, q);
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
    if (m <= EXACT_DIMENSIONS) {
        r.p = plackettCDF(boxOf(R, b, 1.0));
        r.q = unionByInclusion(R, b);
        return r;
    }
    return integrate(factorise(R, b), complement);
}
