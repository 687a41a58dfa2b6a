#!/usr/bin/env python3
# Reference values for tests/reliability/GoodnessOfFitTest.cpp, computed
# independently of the C++ code:
#  - P(D_n < d) in exact rational arithmetic: the probability that the
#    uniform empirical process stays within d, as the n-th power of the
#    transition matrix of Durbin (1973), with Fractions (no rounding, no scaling);
#  - the limit laws of A^2 and W^2 from the series of Anderson and Darling
#    (1952, 1954) with mpmath's quadrature and Bessel K at 30 digits;
#  - chi-square upper tails with mpmath's regularised incomplete gamma.
from fractions import Fraction as Fr
import mpmath as mp

mp.mp.dps = 30

def ks_cdf(n, d):
    d = Fr(d)
    k = int(n * d) + 1
    m = 2 * k - 1
    h = k - n * d
    H = [[Fr(1) if i - j + 1 >= 0 else Fr(0) for j in range(m)] for i in range(m)]
    for i in range(m):
        H[i][0] -= h ** (i + 1)
        H[m - 1][i] -= h ** (m - i)
    if 2 * h - 1 > 0:
        H[m - 1][0] += (2 * h - 1) ** m
    for i in range(m):
        for j in range(m):
            for g in range(1, i - j + 2):
                H[i][j] /= g
    def mul(A, B):
        return [[sum(A[i][l] * B[l][j] for l in range(m)) for j in range(m)] for i in range(m)]
    R = None
    P = H
    e = n
    while e:
        if e & 1:
            R = P if R is None else mul(R, P)
        e >>= 1
        if e:
            P = mul(P, P)
    s = R[k - 1][k - 1]
    for i in range(1, n + 1):
        s = s * i / n
    return s

def ad_limit(z):
    z = mp.mpf(z)
    s = 0
    for j in range(40):
        a = (4 * j + 1) ** 2 * mp.pi ** 2 / (8 * z)
        sc = 1 / mp.sqrt(a)
        I = mp.quad(lambda w: mp.exp(z / (8 * (w * w + 1)) - a * w * w), [0, sc, 2 * sc, 4 * sc, 8 * sc, mp.inf])
        s += mp.binomial(-mp.mpf(1) / 2, j) * (4 * j + 1) * mp.exp(-a) * I
    return mp.sqrt(2 * mp.pi) / z * s

def cvm_limit(z):
    z = mp.mpf(z)
    s = 0
    for j in range(60):
        x = mp.mpf(4 * j + 1) ** 2 / (16 * z)
        s += mp.gamma(j + mp.mpf(1) / 2) / (mp.gamma(mp.mpf(1) / 2) * mp.factorial(j)) * mp.sqrt(4 * j + 1) * mp.exp(-x) * mp.besselk(mp.mpf(1) / 4, x)
    return s / (mp.pi * mp.sqrt(z))

if __name__ == "__main__":
    for n, d in [(1, "0.75"), (5, "0.2743"), (5, "0.5"), (10, "0.1"), (10, "0.4"), (20, "0.2"), (50, "0.05"), (50, "0.19"), (100, "0.1")]:
        p = 1 - ks_cdf(n, Fr(d))
        print("KS {%d, %s, %s}," % (n, d, mp.nstr(mp.mpf(p.numerator) / p.denominator, 17)))
    for z in ["0.1", "0.5", "1", "1.933", "2.492", "3.857", "6", "10"]:
        print("AD {%s, %s}," % (z, mp.nstr(1 - ad_limit(mp.mpf(z)), 17)))
    for z in ["0.02", "0.1", "0.3473", "0.46136", "0.74346", "1.5"]:
        print("CvM {%s, %s}," % (z, mp.nstr(1 - cvm_limit(mp.mpf(z)), 17)))
    for x, df in [("0.5", 1), ("10", 4), ("3.7", 7), ("100", 3), ("250", 200), ("30", 60)]:
        print("chi {%s, %d, %s}," % (x, df, mp.nstr(mp.gammainc(mp.mpf(df) / 2, mp.mpf(x) / 2, mp.inf, regularized=True), 17)))
