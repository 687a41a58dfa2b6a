// The 1/n term of the finite-sample law of the Cramer-von Mises statistic,
// P(W_n^2 <= x) = V(x) + psi1(x)/n + O(n^-2), tabulated for
// reliability/GoodnessOfFit.cpp.
//
// Derivation (the expansion of Csorgo and Faraway 1996, worked out here from
// the Durbin-Knott representation W_n^2 = sum_k z_k^2/(k pi)^2 with
// z_k = sqrt(2/n) sum_i cos(k pi U_i)): the Edgeworth expansion of the
// density of z to order 1/n, taken against exp(s W^2), multiplies the
// limit's moment generating function M(s) by 1 + G(s)/n with, for
// d_k = 2s/(k^2 pi^2 - 2s),
//   G(s) = -(3/16) sum_a d_a^2 + (1/16) sum_a d_a^2 d_2a + (1/8) sum_{a,b} d_a d_b d_(a+b),
// from the cumulants kappa_4(aacc) = -3/2 delta_ac and kappa_3(abc) =
// 2^(-1/2) [one index the sum of the others]. Its s^2 and s^3 terms give
// the exact cumulant corrections -1/60 and -61/3780 of W_n^2. psi1 is the
// inverse of M(it) G(it) by the Gil-Pelaez formula
//   psi1(x) = -(1/pi) int_0^inf Im(exp(-itx) M(it) G(it)) / t dt.
//   g++ -O2 -std=c++20 cvm_correction.cc -o cvm_correction && ./cvm_correction
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

using C = std::complex<double>;
const double PI = 3.14159265358979323846;

// M(it) = prod_k (1 - 2it/(k pi)^2)^(-1/2): the product up to K and the
// first-order tail, each factor on its principal branch.
C mgf(double t)
{
    const int K = 20000;
    C s = 0, c = C(0, 2 * t / (PI * PI));
    for (int k = 1; k <= K; ++k) s += std::log(1.0 - c / (double(k) * k));
    s += -c * (1.0 / K - 0.5 / (double(K) * K));
    return std::exp(-0.5 * s);
}

C correction(double t)
{
    const int A = 800;
    C w(0, 2 * t);
    std::vector<C> d(2 * A + 1);
    for (int k = 1; k <= 2 * A; ++k) d[k] = w / (PI * PI * k * k - w);
    C s2 = 0, s2d = 0, s3 = 0, s1 = 0;
    for (int a = 1; a <= A; ++a) s2 += d[a] * d[a], s2d += d[a] * d[a] * d[2 * a], s1 += d[a];
    for (int c = 2; c <= 2 * A; ++c) {
        C conv = 0;
        for (int a = std::max(1, c - 2 * A); a < c && a <= 2 * A; ++a) conv += d[a] * d[c - a];
        s3 += d[c] * conv;
    }
    // tail of the double sum beyond c = 2A: d_c ~ w/(pi c)^2, conv ~ 2 d_c s1
    s3 += 2.0 * w * w * s1 / (3.0 * std::pow(PI, 4) * std::pow(2.0 * A, 3));
    return -3.0 / 16 * s2 + s2d / 16.0 + s3 / 8.0;
}

int main()
{
    const double h = 0.02, T = 2500;
    const int N = static_cast<int>(T / h);
    std::vector<C> f(N + 1);
    for (int i = 1; i <= N; ++i) {
        double t = i * h;
        f[i] = mgf(t) * correction(t);
    }
    // psi1 at x = 0.005, 0.010, ..., 2.500, as the rows of a C++ table. (The
    // sums int psi1 dx = 0 and -2 int x psi1 dx = -1/60 of the printed values
    // check the inversion.)
    for (int ix = 1; ix <= 500; ++ix) {
        double x = 0.005 * ix, s = 0;
        // Simpson on [0, T]; the integrand vanishes at t = 0 (G is of order t^2 there)
        for (int i = 1; i <= N; ++i) {
            double t = i * h, wgt = (i == N) ? 1 : (i % 2 ? 4 : 2);
            s += wgt * std::imag(std::exp(C(0, -t * x)) * f[i]) / t;
        }
        double psi = -(s * h / 3) / PI;
        std::printf("%.9f,%s", psi, ix % 8 ? " " : "\n");
    }
}
