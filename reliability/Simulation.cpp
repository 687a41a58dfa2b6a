#include "reliability/Simulation.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "numeric/MathFuns.h"

// The coefficient of variation of the estimate of a mean after count values
// of population variance var: 0 where the values do not vary around a
// non-zero mean, +inf where the mean is 0 (a failure probability with no
// failure seen: nothing is known of it), NaN where a value was NaN.
static double estimateCov(double mean, double var, int count)
{
    if (std::isnan(mean) || std::isnan(var)) return std::nan("");
    if (mean == 0.0) return HUGE_VAL;
    double spread = var > 0 ? std::sqrt(var / count) : 0.0;  // a rounding residue below 0 is 0
    return spread / std::fabs(mean);
}

int MonteCarlo(Fnc& G, Vjar& V, RNGenerator& R, int& N, double& cov, double& mean, double& stdv)
{
    dVector x(V.total);
    int nmax = N;
    double target = cov;
    double running = target + 1e-06;
    double sum = 0.0, sum2 = 0.0, var = 0.0;
    int i = 1;
    while (i <= nmax) {
        V.random(R, x);
        double g = G.fnc(x);
        sum += g;
        sum2 += g * g;
        double m = sum / i;
        var = sum2 / i - m * m;
        if (var > 0) running = std::sqrt(var / i) / std::fabs(m);
        if (running < target && i > 100) {
            ++i;
            break;
        }
        ++i;
    }
    int count = i - 1;
    mean = count > 0 ? sum / count : 0.0;
    // A constant function can leave a rounding residue below 0 in var; a NaN
    // value of G leaves var NaN.
    stdv = std::isnan(var) ? var : var > 0 ? std::sqrt(var) : 0.0;
    N = count;
    // The loop stops on the running value; what is returned is the estimate's own.
    cov = count > 0 ? estimateCov(mean, var, count) : running;
    return count;
}

void randomPermutation(RNGenerator& R, int N, int row[])
{
    for (int j = 0; j < N; ++j) row[j] = j + 1;
    for (int i = N - 1; i >= 1; --i) {
        int j = static_cast<int>(R.random() * (i + 1));
        int t = row[i];
        row[i] = row[j];
        row[j] = t;
    }
}

int LatinHypercube(Fnc& G, Vjar& V, RNGenerator& R, int N, double& cov, double& mean, double& stdv)
{
    mean = stdv = cov = 0.0;
    if (N < 1) return 0;
    int n = V.total;
    // The design: row i is variable i's permutation. The stratum of sample k
    // is the position of k in the row, so the rows are inverted once here
    // rather than searched for every sample.
    long long cells = static_cast<long long>(n) * N;
    if (cells > INT_MAX) return 0;
    iVector design(N);
    iVector stratum(static_cast<int>(cells));
    if (design.size != N || stratum.size != cells) return 0;  // reported by iVector
    for (int i = 0; i < n; ++i) {
        randomPermutation(R, N, design.data);
        for (int j = 0; j < N; ++j) stratum.data[i * N + design.data[j] - 1] = j;
    }
    dVector y(n), x(n);
    double width = 1.0 / N;
    double sum = 0.0, sum2 = 0.0;
    for (int k = 0; k < N; ++k) {
        for (int i = 0; i < n; ++i) {
            double u = (R.random() + stratum.data[i * N + k]) * width;
            y.data[i] = NormalQuantile(u);
        }
        x = V.x_from_y(y);
        double g = G.fnc(x);
        sum += g;
        sum2 += g * g;
    }
    mean = sum / N;
    double var = (sum2 - sum * sum / N) / N;
    stdv = var > 0 ? std::sqrt(var) : 0.0;
    cov = stdv / (std::fabs(mean) * std::sqrt(static_cast<double>(N)));
    return N;
}

// The one-sample test of Numerical Recipes (ksone) without its small-sample
// correction of the argument of the probability.
void KStest(dVector data, int n, Fnc& F, double& d, double& prob)
{
    if (n > data.size) n = data.size;
    if (n < 0) n = 0;
    sortAscending(n, data.data);
    double en = n;
    double fo = 0.0;
    d = 0.0;
    for (int j = 1; j <= n; ++j) {
        double fn = j / en;
        double ff = F.fnc(data.data[j - 1]);
        double dt = std::fmax(std::fabs(fo - ff), std::fabs(fn - ff));
        if (dt > d) d = dt;
        fo = fn;
    }
    prob = KSProbability(std::sqrt(en) * d);
}

// The series alternates, so it stops once a term is small beside the one
// before it or beside the sum.
double KSProbability(double lambda)
{
    double a2 = -2.0 * lambda * lambda;
    double fac = 2.0;
    double sum = 0.0;
    double termbf = 0.0;
    for (int j = 1; j <= 100; ++j) {
        double term = fac * std::exp(a2 * j * j);
        sum += term;
        if (sum <= 0) fputs("Error!\n", stdout);
        if (std::fabs(term) <= 0.001 * termbf || std::fabs(term) < 1e-08 * sum) return sum;
        fac = -fac;
        termbf = std::fabs(term);
    }
    return 1.0;
}

// Moves a[i] down the heap a[0 .. end-1] until neither child is larger.
static void siftDown(double a[], int i, int end)
{
    double v = a[i];
    int child = 2 * i + 1;
    while (child < end) {
        if (child + 1 < end && a[child] < a[child + 1]) ++child;
        if (v >= a[child]) break;
        a[i] = a[child];
        i = child;
        child = 2 * i + 1;
    }
    a[i] = v;
}

void sortAscending(int n, double a[])
{
    if (n < 2) return;
    for (int i = n / 2 - 1; i >= 0; --i) siftDown(a, i, n);
    for (int end = n - 1; end > 0; --end) {
        double t = a[0];
        a[0] = a[end];
        a[end] = t;
        siftDown(a, 0, end);
    }
}

void plot2D(int n, double xs[], double ys[])
{
    (void)n, (void)xs, (void)ys;
    fputs("Warning: not graphic environment for Plot2D.\n", stdout);
}
