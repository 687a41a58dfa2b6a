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

// ---------------------------------------------------------------- one factor

namespace {

// The loadings l of a one-factor matrix, R_ij = l_i l_j for i != j with
// every |l_i| < 1, or false when R has no such structure (to 1e-13). The
// strongest correlation R_pq fixes the scale: l_p^2 = R_pq R_pr / R_qr for
// the r that makes the quotient best conditioned, then l_i = R_ip / l_p;
// the check over all pairs decides.
bool oneFactorLoadings(const dMatrix& R, std::vector<double>& l)
{
    int m = R.rows;
    l.assign(m, 0.0);
    int p = 0, q = 1;
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < m; ++j)
            if (std::fabs(R(i, j)) > std::fabs(R(p, q))) p = i, q = j;
    if (R(p, q) != 0.0) {
        int r = -1;
        double best = 0.0;
        for (int k = 0; k < m; ++k)
            if (k != p && k != q && std::fabs(R(p, k) * R(q, k)) > best)
                best = std::fabs(R(p, k) * R(q, k)), r = k;
        // No third variable correlates with both: only the pair is coupled,
        // and any split of R_pq between them will do.
        double lp2 = r < 0 ? std::fabs(R(p, q)) : R(p, q) * R(p, r) / R(q, r);
        if (!(lp2 > 0.0 && lp2 < 1.0)) return false;
        l[p] = std::sqrt(lp2);
        for (int i = 0; i < m; ++i)
            if (i != p) l[i] = R(i, p) / l[p];
    }
    for (int i = 0; i < m; ++i) {
        if (!(1.0 - l[i] * l[i] > 1e-10)) return false;
        for (int j = i + 1; j < m; ++j)
            if (std::fabs(R(i, j) - l[i] * l[j]) > 1e-13) return false;
    }
    return true;
}

// Given the common factor z, the variables are independent:
//   P(X <= b) = int phi(z) prod_i Phi((b_i - l_i z) / sqrt(1 - l_i^2)) dz
// (Dunnett and Sobel 1955; Tong, The Multivariate Normal Distribution,
// 1990, sec. 8.2), and the complement's integrand is 1 - prod, summed as
// -expm1(sum log Phi) so that a small one keeps its digits.
class OneFactorIntegrand {
public:
    OneFactorIntegrand(const std::vector<double>& l, const dVector& b)
    {
        for (size_t i = 0; i < l.size(); ++i) {
            if (b[static_cast<int>(i)] == INF) continue;  // always holds
            double s = std::sqrt(1.0 - l[i] * l[i]);
            slope_.push_back(-l[i] / s);
            offset_.push_back(b[static_cast<int>(i)] / s);
        }
    }
    // The points where a factor turns from 0 to 1, edges for the quadrature.
    std::vector<double> transitions() const
    {
        std::vector<double> z;
        for (size_t i = 0; i < slope_.size(); ++i)
            if (slope_[i] != 0.0) z.push_back(-offset_[i] / slope_[i]);
        return z;
    }
    void operator()(double z, double& p, double& q) const
    {
        double prod = 1.0, logKeep = 0.0;
        for (size_t i = 0; i < slope_.size(); ++i) {
            double t = offset_[i] + slope_[i] * z;
            double P = NormalCDF(t);
            prod *= P;
            logKeep += t > 0 ? std::log1p(-NormalCDF(-t)) : std::log(P);
        }
        double w = std::exp(-0.5 * z * z) / std::sqrt(TWO_PI);
        p = w * prod;
        q = w * -std::expm1(logKeep);
    }

private:
    std::vector<double> slope_, offset_;
};

// Adaptive Gauss-Legendre over [a, b] of an integrand f(z, p, q) giving
// the densities of P and of its complement: the 12- and 20-point rules agree
// to tol in the value aimed at, or the interval is halved.
template <class F>
void adaptivePanel(const F& f, double a, double b, bool complement, double tol, int depth, double& p,
                   double& q)
{
    static const GaussHalfRule twelve(12), twenty(20);
    auto rule = [&](const GaussHalfRule& g, double& rp, double& rq) {
        double mid = 0.5 * (a + b), half = 0.5 * (b - a);
        rp = rq = 0.0;
        for (size_t i = 0; i < g.x.size(); ++i)
            for (double z : {mid - half * g.x[i], mid + half * g.x[i]}) {
                double vp, vq;
                f(z, vp, vq);
                rp += g.w[i] * vp * half;
                rq += g.w[i] * vq * half;
            }
    };
    double cp, cq, fp, fq;
    rule(twelve, cp, cq);
    rule(twenty, fp, fq);
    double gap = complement ? std::fabs(fq - cq) : std::fabs(fp - cp);
    if (gap <= tol || depth >= 20) {
        p += fp;
        q += fq;
        return;
    }
    double mid = 0.5 * (a + b);
    adaptivePanel(f, a, mid, complement, tol, depth + 1, p, q);
    adaptivePanel(f, mid, b, complement, tol, depth + 1, p, q);
}

// P = baseP + int f and q = baseQ + int f over [from, to] to about 1e-12
// relative: panels of width at most 1/2, split at the given points where
// the integrand bends or turns sharply so that each sits on an edge; a
// first pass with the 20-point rule sets the absolute tolerance.
template <class F>
MultiNormalResult panelIntegral(const F& f, std::vector<double> edges, double from, double to,
                                bool complement, double baseP, double baseQ)
{
    for (double z = std::ceil(2.0 * from) / 2.0; z < to; z += 0.5) edges.push_back(z);
    edges.push_back(from);
    edges.push_back(to);
    std::erase_if(edges, [&](double z) { return !(z >= from && z <= to); });
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    double roughP = baseP, roughQ = baseQ;
    for (size_t k = 0; k + 1 < edges.size(); ++k)
        adaptivePanel(f, edges[k], edges[k + 1], complement, INF, 0, roughP, roughQ);
    double tol = 1e-14 * (complement ? roughQ : roughP);
    MultiNormalResult r;
    if (!(tol > 0.0)) {  // the value aimed at is 0 to rounding
        r.p = std::clamp(roughP, 0.0, 1.0);
        r.q = std::clamp(roughQ, 0.0, 1.0);
        return r;
    }
    r.p = baseP;
    r.q = baseQ;
    for (size_t k = 0; k + 1 < edges.size(); ++k)
        adaptivePanel(f, edges[k], edges[k + 1], complement, tol, 0, r.p, r.q);
    r.p = std::clamp(r.p, 0.0, 1.0);
    r.q = std::clamp(r.q, 0.0, 1.0);
    return r;
}

// phi underflows beyond this reach.
const double NORMAL_REACH = 38.5;

MultiNormalResult oneFactorCDF(const std::vector<double>& l, const dVector& b, bool complement)
{
    OneFactorIntegrand f(l, b);
    return panelIntegral(f, f.transitions(), -NORMAL_REACH, NORMAL_REACH, complement, 0.0, 0.0);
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
    double rough = 1.0;     // Genz and Bretz's product of the ordered conditional probabilities, a rough P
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
        f.rough *= bestP;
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

// The sequence is extensible, so every point spent counts towards the
// final value. Randomised Korobov lattice rules (Sloan and Joe 1994; the
// choice of Genz and Bretz 2009) were tried in its place, with generators
// searched for the weighted figure of merit P_2 in nine dimensions: at the
// same number of points they came out only 1.3 to 4 times more accurate on
// seven- to ten-variable two-factor test problems, and as a lattice cannot
// be extended, doubling it to the next rule spends twice the points, which
// cancels the gain.
MultiNormalResult integrate(const Factorised& f, bool complement, double absTol = 0.0, int budgetShift = 0)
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
    const long long maxPoints =
        std::max(256ll, (1ll << 17) >> budgetShift);  // per shift; each point is an antithetic pair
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
        if (error <= std::max(relTol * std::fabs(mean), absTol) || error < 1e-300 || done >= maxPoints) break;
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

// 1 - P(X <= b) as the sum over the components of the probability that it
// is the first to exceed its limit, the components taken in order of
// decreasing exceedance probability:
//   q = sum_k P(X_k > b_k, X_j <= b_j for j before k).
// The terms are orthant probabilities of k variables (X_k's sign turned);
// the first six are exact by Plackett's identity unless singular, the rest
// go to the quasi-Monte Carlo rule. Those come last and are the smallest, and each is
// the tail probability of its component times a conditional probability
// that is near 1 when the components are rare, an integrand of small
// variance: so a small union keeps the relative accuracy of its exact
// leading terms, where the product integrand's complement loses it, and a P
// that is not small gets 1 - q to a small absolute error.
MultiNormalResult unionByFirstFailure(const dMatrix& R, const dVector& b, bool complement)
{
    int m = b.size;
    std::vector<int> order(m);
    for (int i = 0; i < m; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int u, int v) { return b[u] < b[v]; });
    struct Term {
        dMatrix R;
        dVector b;
        Factorised f;
        bool exact;
    };
    std::vector<Term> terms;
    int sampled = 0;
    for (int k = 0; k < m; ++k) {
        int n = k + 1;
        if (b[order[k]] == INF) continue;  // a component that cannot fail
        Term t{dMatrix(n, n), dVector(n), {}, false};
        for (int u = 0; u < n; ++u) {
            double su = u == k ? -1.0 : 1.0;
            t.b[u] = su * b[order[u]];
            for (int v = 0; v < n; ++v) {
                double sv = v == k ? -1.0 : 1.0;
                t.R(u, v) = u == v ? 1.0 : su * sv * R(order[u], order[v]);
            }
        }
        t.f = factorise(t.R, t.b);
        // A singular term stays with the product integrand, which folds its
        // dependent rows; the recursion would meet the singularity at every level.
        t.exact = n <= EXACT_DIMENSIONS && t.f.rank == n;
        if (!t.exact) ++sampled;
        terms.push_back(std::move(t));
    }
    // The sampled terms share the point budget of one integral, and the
    // 1e-6 of three standard errors of the value asked for, bounded by the
    // terms so far (from below for q, from above for P): a term far below it
    // needs no relative accuracy of its own.
    int budgetShift = 0;
    while ((1 << budgetShift) < sampled) ++budgetShift;
    double share = 1e-6 / std::max(1, sampled);
    MultiNormalResult r;
    for (const Term& t : terms) {
        if (t.exact) {
            r.q += plackettCDF(boxOf(t.R, t.b, 1.0));
            continue;
        }
        MultiNormalResult v = integrate(t.f, false, share * (complement ? r.q : 1.0 - r.q), budgetShift);
        r.q += v.p;
        r.error += v.error;
        r.points =
            static_cast<int>(std::min<long long>(static_cast<long long>(r.points) + v.points, 2147483647ll));
    }
    r.q = std::clamp(r.q, 0.0, 1.0);
    r.p = 1.0 - r.q;
    return r;
}

// Two independent directions (a system over a plane of standard normals,
// such as the linearised failure modes of a structure with two random
// loads): with the factor of rank 2 the probability is a one-dimensional
// integral over the first variable,
//   P = int_{lo}^{up} phi(y) [Phi(U(y)) - Phi(L(y))]_+ dy,
// U the least and L the greatest of the bounds the other rows put on the
// second variable, lines in y. Between the points where two lines cross the
// integrand is smooth, so quadrature split there is exact to rounding,
// where the quasi-Monte Carlo rule would meet the kinks.
class RankTwoIntegrand {
public:
    explicit RankTwoIntegrand(const Factorised& f)
    {
        for (int i : f.boundRows[1]) {
            double c = f.at(i, 1);
            (c > 0 ? upper_ : lower_).push_back({f.b[i] / c, -f.at(i, 0) / c});
        }
    }
    // Where two of the lines cross.
    std::vector<double> crossings() const
    {
        std::vector<Line> all(upper_);
        all.insert(all.end(), lower_.begin(), lower_.end());
        std::vector<double> z;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[i].slope != all[j].slope)
                    z.push_back((all[j].offset - all[i].offset) / (all[i].slope - all[j].slope));
        return z;
    }
    void operator()(double y, double& p, double& q) const
    {
        double up = INF, lo = -INF;
        for (const Line& l : upper_) up = std::min(up, l.offset + l.slope * y);
        for (const Line& l : lower_) lo = std::max(lo, l.offset + l.slope * y);
        double w = std::exp(-0.5 * y * y) / std::sqrt(TWO_PI);
        if (!(up > lo)) {
            p = 0.0;
            q = w;
            return;
        }
        double below = NormalCDF(lo), above = NormalCDF(-up);
        // The difference on the side of zero where both terms are small.
        double e = lo > 0 ? NormalCDF(-lo) - above : NormalCDF(up) - below;
        p = w * std::max(0.0, e);
        q = w * std::min(1.0, below + above);
    }

private:
    struct Line {
        double offset, slope;
    };
    std::vector<Line> upper_, lower_;
};

MultiNormalResult rankTwoCDF(const Factorised& f, bool complement)
{
    double lo = -INF, up = INF;
    for (int i : f.boundRows[0]) {
        double l = f.at(i, 0), t = f.b[i] / l;
        if (l > 0)
            up = std::min(up, t);
        else
            lo = std::max(lo, t);
    }
    MultiNormalResult r;
    if (!(up > lo)) {
        r.q = 1.0;
        return r;
    }
    RankTwoIntegrand g(f);
    double from = std::max(lo, -NORMAL_REACH), to = std::min(up, NORMAL_REACH);
    if (!(to > from)) {  // all of the mass sits beyond the reach
        r.q = 1.0;
        return r;
    }
    return panelIntegral(g, g.crossings(), from, to, complement, 0.0, NormalCDF(lo) + NormalCDF(-up));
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
    std::vector<double> loadings;
    if (oneFactorLoadings(R, loadings)) return oneFactorCDF(loadings, b, complement);
    Factorised f = factorise(R, b);
    if (f.rank == 2) return rankTwoCDF(f, complement);
    // P itself by the first-failure sum too unless it is small, where 1 - q
    // would cancel (a parallel system): there the product integrand keeps
    // its relative accuracy. The threshold is where the two measured equal
    // on ten variables.
    if (complement || f.rough >= 0.1) return unionByFirstFailure(R, b, complement);
    return integrate(f, complement);
}
