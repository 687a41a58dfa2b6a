#include "reliability/Simulation.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "numeric/MathFuns.h"

bool MonteCarloAccumulator::add(double g)
{
    ++count_;
    sum_ += g;
    sum2_ += g * g;
    double m = sum_ / count_;
    var_ = sum2_ / count_ - m * m;
    if (var_ > 0) running_ = std::sqrt(var_ / count_) / std::fabs(m);
    return running_ < target_ && count_ > 100;
}

int MonteCarloAccumulator::finish(int& N, double& cov, double& mean, double& stdv) const
{
    mean = count_ > 0 ? sum_ / count_ : 0.0;
    // A constant function can leave a rounding residue below 0 in var.
    stdv = var_ > 0 ? std::sqrt(var_) : 0.0;
    N = count_;
    cov = running_;
    return count_;
}

int MonteCarlo(Fnc& G, Vjar& V, RNGenerator& R, int& N, double& cov, double& mean, double& stdv)
{
    dVector x(V.total);
    MonteCarloAccumulator acc(cov);
    for (int i = 1; i <= N; ++i) {
        V.random(R, x);
        if (acc.add(G.fnc(x))) break;
    }
    return acc.finish(N, cov, mean, stdv);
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
