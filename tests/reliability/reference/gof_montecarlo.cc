// Monte Carlo reference for the finite-n laws of the Anderson-Darling,
// Cramer-von Mises and Lilliefors statistics (tests/reliability/
// GoodnessOfFitTest.cpp). Independent of the library: the C++ standard
// generator (mt19937_64), std::sort and std::erfc.
//   g++ -O2 -std=c++20 -pthread gof_montecarlo.cc -o gof_montecarlo && ./gof_montecarlo 40000000
// (the tests' figures; about three minutes on four cores)
// prints, for each n and threshold, the fraction of statistics at or above it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

struct Counts {
    long ad[7] = {}, cvm[5] = {}, lf[5] = {};
};
const double AD[7] = {0.2, 0.3, 0.5, 1.0, 1.933, 2.492, 3.857};
const double CVM[5] = {0.1, 0.2, 0.3473, 0.46136, 0.74346};
const double LF[5] = {0.6, 0.75, 0.82, 0.9, 1.03};  // times 1/sqrt(n)

void run(int n, long reps, unsigned seed, Counts* c)
{
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    std::normal_distribution<double> N(0.0, 1.0);
    std::vector<double> u(n), x(n);
    for (long r = 0; r < reps; ++r) {
        for (int i = 0; i < n; ++i) u[i] = U(g);
        std::sort(u.begin(), u.end());
        double a = 0, w = 1.0 / (12.0 * n);
        for (int i = 0; i < n; ++i) {
            a += (2.0 * i + 1) * (std::log(u[i]) + std::log1p(-u[n - 1 - i]));
            double e = u[i] - (2.0 * i + 1) / (2.0 * n);
            w += e * e;
        }
        a = -n - a / n;
        for (int k = 0; k < 7; ++k) c->ad[k] += a >= AD[k];
        for (int k = 0; k < 5; ++k) c->cvm[k] += w >= CVM[k];
        double m = 0, ss = 0;
        for (int i = 0; i < n; ++i) m += (x[i] = N(g));
        m /= n;
        for (int i = 0; i < n; ++i) ss += (x[i] - m) * (x[i] - m);
        double sd = std::sqrt(ss / (n - 1)), d = 0;
        std::sort(x.begin(), x.end());
        for (int i = 0; i < n; ++i) {
            double p = 0.5 * std::erfc(-(x[i] - m) / sd / std::sqrt(2.0));
            d = std::max({d, (i + 1.0) / n - p, p - double(i) / n});
        }
        for (int k = 0; k < 5; ++k) c->lf[k] += d * std::sqrt(double(n)) >= LF[k];
    }
}

int main(int argc, char** argv)
{
    long reps = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int T = 4;
    for (int n : {5, 10, 20, 50}) {
        Counts c[T];
        std::vector<std::thread> th;
        for (int t = 0; t < T; ++t) th.emplace_back(run, n, reps / T, 1000u * n + t, &c[t]);
        for (auto& t : th) t.join();
        Counts s;
        for (int t = 0; t < T; ++t)
            for (int k = 0; k < 7; ++k) {
                s.ad[k] += c[t].ad[k];
                if (k < 5) s.cvm[k] += c[t].cvm[k], s.lf[k] += c[t].lf[k];
            }
        double R = double(reps / T) * T;
        for (int k = 0; k < 7; ++k) std::printf("n %d  AD %g %.6f\n", n, AD[k], s.ad[k] / R);
        for (int k = 0; k < 5; ++k)
            std::printf("n %d  CvM %g %.6f  LF %g %.6f\n", n, CVM[k], s.cvm[k] / R, LF[k] / std::sqrt(double(n)),
                        s.lf[k] / R);
        std::fflush(stdout);
    }
}
