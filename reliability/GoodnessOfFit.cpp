#include "reliability/GoodnessOfFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/Diagnostics.h"
#include "numeric/MathFuns.h"
#include "reliability/Simulation.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The first n values, sorted, with n cut to the data; false (reported) when
// fewer than least remain.
bool sortedSample(const char* test, dVector& data, int& n, int least)
{
    n = std::clamp(n, 0, data.size);
    if (n < least) {
        LibraryError("%s Error: needs at least %d values, the sample holds %d.\n", test, least, n);
        return false;
    }
    sortAscending(n, data.data);
    return true;
}

// z_i = F(x_i) for the sorted sample; false (reported) when a value is no
// probability.
bool probabilities(const char* test, const dVector& data, int n, Fnc& F, std::vector<double>& z)
{
    z.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double p = F.fnc(data.data[i]);
        if (!(p >= 0 && p <= 1)) {
            LibraryError("%s Error: the distribution function is %g at %g, not a probability.\n", test, p,
                         data.data[i]);
            return false;
        }
        z[static_cast<size_t>(i)] = p;
    }
    return true;
}

double failed(double& statistic)
{
    statistic = NaN;
    return NaN;
}

// ---------------------------------------------------------------- Anderson-Darling

// The series of Anderson and Darling (1954) for the limit law,
//   (sqrt(2 pi)/z) sum_j C(-1/2, j) (4j+1) exp(-a_j) int_0^inf exp(z/(8(w^2+1)) - a_j w^2) dw,
// a_j = (4j+1)^2 pi^2 / (8z). Each integrand is a Gaussian times a smooth even
// factor with poles at w = +-i, for which the trapezoidal rule is exact to
// rounding once the step h keeps both error terms, exp(-pi^2/(a h^2)) from
// the Gaussian and exp(-2 pi/h) from the poles, below 1e-17.
double adLimitSeries(double z)
{
    double sum = 0, c = 1;  // c = C(-1/2, j)
    for (int j = 0; j < 200; ++j) {
        double a = (4 * j + 1) * (4 * j + 1) * PI * PI / (8 * z);
        if (a > 745) break;
        double h = std::min(0.2 / std::sqrt(a), 0.15), integral = 0.5 * std::exp(z / 8);
        for (int i = 1; i < 4000; ++i) {
            double w = i * h, t = z / (8 * (w * w + 1)) - a * w * w;
            if (t < -40) break;
            integral += std::exp(t);
        }
        sum += c * (4 * j + 1) * std::exp(-a) * integral * h;
        c *= -(j + 0.5) / (j + 1);
    }
    return std::sqrt(2 * PI) / z * sum;
}

// Marsaglia and Marsaglia (2004), errfix: the difference between the
// finite-n and the limit distribution as a function of the limit value x,
// fitted over three regions of x.
double adFiniteCorrection(int n, double x)
{
    if (x > 0.8)
        return (-130.2137 +
                (745.2337 - (1705.091 - (1950.646 - (1116.360 - 255.7844 * x) * x) * x) * x) * x) /
               n;
    double c = 0.01265 + 0.1757 / n;
    if (x < c) {
        double t = x / c;
        t = std::sqrt(t) * (1 - t) * (49 * t - 102);
        return t * (0.0037 / (double(n) * n) + 0.00078 / n + 0.00006) / n;
    }
    double t = (x - c) / (0.8 - c);
    t = -0.00022633 + (6.54034 - (14.6538 - (14.458 - (8.259 - 1.91864 * t) * t) * t) * t) * t;
    return t * (0.04213 / n + 0.01365 / (double(n) * n));
}

// ---------------------------------------------------------------- Cramer-von Mises

// K_nu(x) = int_0^inf exp(-x cosh t) cosh(nu t) dt by the trapezoidal rule,
// exact to rounding for this doubly exponentially decaying integrand at a
// step of 0.05.
double besselK(double nu, double x)
{
    const double h = 0.05;
    double sum = 0.5 * std::exp(-x);
    for (int i = 1; i < 2000; ++i) {
        double t = i * h, e = -x * std::cosh(t);
        if (e < -745) break;
        sum += std::exp(e) * std::cosh(nu * t);
    }
    return sum * h;
}

// ---------------------------------------------------------------- chi-square

// The regularised lower series and the upper continued fraction (modified
// Lentz) of the incomplete gamma function, each on the side where it
// converges fast; the prefactor x^a e^-x / Gamma(a) in logarithms.
double upperGamma(double a, double x)
{
    if (x <= 0) return 1.0;
    double lnPrefactor = a * std::log(x) - x - logGammaFnc(a);
    if (x < a + 1) {
        double term = 1.0 / a, sum = term;
        for (int k = 1; k < 100000; ++k) {
            term *= x / (a + k);
            sum += term;
            if (term < sum * 1e-17) break;
        }
        return 1.0 - sum * std::exp(lnPrefactor);
    }
    const double tiny = 1e-300;
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, f = d;
    for (int i = 1; i < 100000; ++i) {
        double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        double delta = d * c;
        f *= delta;
        if (std::fabs(delta - 1) < 1e-16) break;
    }
    return std::exp(lnPrefactor) * f;
}

// ---------------------------------------------------------------- exact Kolmogorov-Smirnov

// The m x m matrices of the method, with a decimal exponent beside each
// so that the n-th power neither overflows nor underflows.
struct ScaledMatrix {
    std::vector<double> a;
    int exponent = 0;
};

ScaledMatrix multiply(const ScaledMatrix& x, const ScaledMatrix& y, int m)
{
    ScaledMatrix r;
    r.a.assign(static_cast<size_t>(m) * m, 0.0);
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < m; ++k) {
            double xik = x.a[static_cast<size_t>(i) * m + k];
            if (xik == 0) continue;
            const double* yk = &y.a[static_cast<size_t>(k) * m];
            double* ri = &r.a[static_cast<size_t>(i) * m];
            for (int j = 0; j < m; ++j) ri[j] += xik * yk[j];
        }
    r.exponent = x.exponent + y.exponent;
    return r;
}

ScaledMatrix power(const ScaledMatrix& h, int m, int n)
{
    if (n == 1) return h;
    ScaledMatrix half = power(h, m, n / 2);
    ScaledMatrix r = multiply(half, half, m);
    if (n % 2) r = multiply(h, r, m);
    if (r.a[static_cast<size_t>(m / 2) * m + m / 2] > 1e140) {
        for (double& v : r.a) v *= 1e-140;
        r.exponent += 140;
    }
    return r;
}

// Marsaglia, Tsang and Wang (2003): P(D_n < d) is n!/n^n times the
// central element of H^n, H the m x m matrix (m = 2k - 1, k = floor(nd) + 1)
// of the probabilities that the empirical process stays within d of F.
double mtwDistribution(int n, double d)
{
    int k = static_cast<int>(n * d) + 1, m = 2 * k - 1;
    double h = k - n * d;
    ScaledMatrix H;
    H.a.assign(static_cast<size_t>(m) * m, 0.0);
    auto at = [&H, m](int i, int j) -> double& { return H.a[static_cast<size_t>(i) * m + j]; };
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) at(i, j) = i - j + 1 < 0 ? 0.0 : 1.0;
    for (int i = 0; i < m; ++i) {
        at(i, 0) -= std::pow(h, i + 1);
        at(m - 1, i) -= std::pow(h, m - i);
    }
    if (2 * h - 1 > 0) at(m - 1, 0) += std::pow(2 * h - 1, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int g = 1; g <= i - j + 1; ++g) at(i, j) /= g;
    ScaledMatrix Q = power(H, m, n);
    double s = Q.a[static_cast<size_t>(k - 1) * m + k - 1];
    int exponent = Q.exponent;
    for (int i = 1; i <= n; ++i) {
        s = s * i / n;
        if (s < 1e-140) {
            s *= 1e140;
            exponent -= 140;
        }
    }
    return s * std::pow(10.0, exponent);
}

// ---------------------------------------------------------------- Lilliefors

double lillieforsStatistic(const dVector& x, int n)
{
    double mean = 0, ss = 0;
    for (int i = 0; i < n; ++i) mean += x.data[i];
    mean /= n;
    for (int i = 0; i < n; ++i) ss += (x.data[i] - mean) * (x.data[i] - mean);
    double sd = std::sqrt(ss / (n - 1));
    if (!(sd > 0) || !std::isfinite(sd)) return NaN;
    double d = 0;
    for (int i = 0; i < n; ++i) {
        double p = NormalCDF((x.data[i] - mean) / sd);
        d = std::max({d, (i + 1.0) / n - p, p - double(i) / n});
    }
    return d;
}

}  // namespace

// ---------------------------------------------------------------- the tests

double ADLimitDistribution(double z)
{
    if (!(z > 0)) return 0.0;
    if (z > 40) return 1.0;  // the tail is below 1e-17
    return std::clamp(adLimitSeries(z), 0.0, 1.0);
}

double ADDistribution(int n, double z)
{
    double x = ADLimitDistribution(z);
    if (x <= 0 || x >= 1) return x;
    return std::clamp(x + adFiniteCorrection(n, x), 0.0, 1.0);
}

double ADtest(dVector data, int n, Fnc& F, double& a2)
{
    std::vector<double> z;
    if (!sortedSample("ADtest", data, n, 1) || !probabilities("ADtest", data, n, F, z)) return failed(a2);
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += (2.0 * i + 1) *
             (std::log(z[static_cast<size_t>(i)]) + std::log1p(-z[static_cast<size_t>(n - 1 - i)]));
    a2 = -n - s / n;
    if (std::isnan(a2)) a2 = std::numeric_limits<double>::infinity();  // 0 * -inf: a value outside the law
    return 1.0 - ADDistribution(n, a2);
}

double CvMLimitDistribution(double z)
{
    if (!(z > 0)) return 0.0;
    if (z > 20) return 1.0;
    double sum = 0, c = 1;  // c = Gamma(j + 1/2) / (Gamma(1/2) j!)
    for (int j = 0; j < 1000; ++j) {
        double u = (4 * j + 1) * (4.0 * j + 1) / (16 * z);
        if (u > 700) break;
        sum += c * std::sqrt(4 * j + 1.0) * std::exp(-u) * besselK(0.25, u);
        c *= (j + 0.5) / (j + 1);
    }
    return std::clamp(sum / (PI * std::sqrt(z)), 0.0, 1.0);
}

// Stephens' (1970) modified statistic W* = (W^2 - 0.4/n + 0.6/n^2)(1 + 1/n)
// carries the finite-n law onto the limit law.
double CvMDistribution(int n, double z)
{
    double w = (z - 0.4 / n + 0.6 / (double(n) * n)) * (1.0 + 1.0 / n);
    return CvMLimitDistribution(w);
}

double CvMtest(dVector data, int n, Fnc& F, double& w2)
{
    std::vector<double> z;
    if (!sortedSample("CvMtest", data, n, 1) || !probabilities("CvMtest", data, n, F, z)) return failed(w2);
    double s = 1.0 / (12.0 * n);
    for (int i = 0; i < n; ++i) {
        double e = z[static_cast<size_t>(i)] - (2.0 * i + 1) / (2.0 * n);
        s += e * e;
    }
    w2 = s;
    return 1.0 - CvMDistribution(n, w2);
}

double ChiSquareUpperTail(double x, double df)
{
    return upperGamma(0.5 * df, 0.5 * x);
}

double ChiSquareTest(dVector data, int n, Fnc& F, int k, int m, double& x2)
{
    if (k < 2 || m < 0 || k - 1 - m < 1) {
        LibraryError(
            "ChiSquareTest Error: %d classes and %d estimated parameters leave no degree of freedom.\n", k,
            m);
        return failed(x2);
    }
    std::vector<double> z;
    if (!sortedSample("ChiSquareTest", data, n, 1) || !probabilities("ChiSquareTest", data, n, F, z))
        return failed(x2);
    std::vector<int> counts(static_cast<size_t>(k), 0);
    for (double p : z) {
        int c = static_cast<int>(std::ceil(k * p)) - 1;
        ++counts[static_cast<size_t>(std::clamp(c, 0, k - 1))];
    }
    double expected = double(n) / k, s = 0;
    for (int c : counts) s += (c - expected) * (c - expected);
    x2 = s / expected;
    return ChiSquareUpperTail(x2, k - 1 - m);
}

double KSExactDistribution(int n, double d)
{
    if (n < 1 || !(d > 0.5 / n)) return 0.0;
    if (d >= 1) return 1.0;
    double s = n * d * d;
    // Beyond these the p-value is below 2e-16: the tail approximation of
    // Marsaglia, Tsang and Wang.
    if (s > 18 || (s > 7.24 && n > 99))
        return 1 - 2 * std::exp(-(2.000071 + 0.331 / std::sqrt(double(n)) + 1.409 / n) * s);
    // A matrix above order 1001 (n beyond about 14000) costs more than a
    // test should: the limit law with Stephens' (1970) argument serves.
    if (n * d > 500) {
        double rn = std::sqrt(double(n));
        return 1 - KSProbability((rn + 0.12 + 0.11 / rn) * d);
    }
    return std::clamp(mtwDistribution(n, d), 0.0, 1.0);
}

double KSexact(dVector data, int n, Fnc& F, double& d)
{
    std::vector<double> z;
    if (!sortedSample("KSexact", data, n, 1) || !probabilities("KSexact", data, n, F, z)) return failed(d);
    d = 0;
    for (int i = 0; i < n; ++i) {
        double p = z[static_cast<size_t>(i)];
        d = std::max({d, (i + 1.0) / n - p, p - double(i) / n});
    }
    return 1.0 - KSExactDistribution(n, d);
}

// Dallal and Wilkinson (1986): their fit to simulated upper tails, for
// n <= 100 as printed and beyond it with d scaled by (n/100)^0.49. Above
// 0.1, where their fit is not meant to serve, the quartic fits (in four
// intervals, as R's nortest computes them) to Stephens' (1974) table of the
// modified statistic d (sqrt n - 0.01 + 0.85/sqrt n).
double LillieforsProbability(int n, double d)
{
    double kd = d, nd = n;
    if (n > 100) {
        kd = d * std::pow(n / 100.0, 0.49);
        nd = 100;
    }
    double p = std::exp(-7.01256 * kd * kd * (nd + 2.78019) + 2.99587 * kd * std::sqrt(nd + 2.78019) -
                        0.122119 + 0.974598 / std::sqrt(nd) + 1.67997 / nd);
    if (p <= 0.1) return p;
    double k = (std::sqrt(double(n)) - 0.01 + 0.85 / std::sqrt(double(n))) * d;
    if (k <= 0.302) return 1.0;
    if (k <= 0.5)
        return 2.76773 - 19.828315 * k + 80.709644 * k * k - 138.55152 * k * k * k +
               81.218052 * k * k * k * k;
    if (k <= 0.9)
        return -4.901232 + 40.662806 * k - 97.490286 * k * k + 94.029866 * k * k * k -
               32.355711 * k * k * k * k;
    if (k <= 1.31)
        return 6.198765 - 19.558097 * k + 23.186922 * k * k - 12.234627 * k * k * k +
               2.423045 * k * k * k * k;
    return 0.0;
}

double Lilliefors(dVector data, int n, double& d)
{
    if (!sortedSample("Lilliefors", data, n, 5)) return failed(d);
    d = lillieforsStatistic(data, n);
    if (std::isnan(d)) {
        LibraryError("Lilliefors Error: the sample needs values that are finite and not all equal.\n");
        return failed(d);
    }
    return LillieforsProbability(n, d);
}
