#!/usr/bin/env python3
# Reference maximum-likelihood estimates for tests/prob/FitTest.cpp: the
# likelihood equations of each law solved with mpmath at 40 digits on the
# same deterministic samples the test draws (a 64-bit LCG, exact in both
# languages, and glibc's log, exp and cos on the uniform deviates).
import math
import mpmath as mp

mp.mp.dps = 40

def uniforms(seed, n):
    s = seed
    out = []
    for _ in range(n):
        s = (s * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        out.append(((s >> 11) + 0.5) * 2.0 ** -53)
    return out

def normals(seed, n):
    u = uniforms(seed, 2 * n)
    return [math.sqrt(-2.0 * math.log(u[2 * i])) * math.cos(6.283185307179586 * u[2 * i + 1]) for i in range(n)]

def sample(law, n):
    if law in ("Gamma", "Weibull", "ChiSquare"):
        return [3.0 * (-math.log(u)) ** (1 / 1.7) for u in uniforms(11, n)]
    if law == "F_dist":
        u = uniforms(12, 6 * n)
        out = []
        for i in range(n):
            e = [-math.log(u[6 * i + j]) for j in range(6)]
            out.append(2.0 * (e[0] + e[1]) / (e[2] + e[3] + e[4] + e[5]))
        return out
    if law == "Beta":
        return [math.sqrt(1.0 - (1.0 - u) ** (1 / 3.0)) for u in uniforms(13, n)]
    if law == "LargestValue":
        return [10.0 - 2.0 * math.log(-math.log(u)) for u in uniforms(14, n)]
    if law == "SmallestValue":
        return [10.0 + 2.0 * math.log(-math.log(u)) for u in uniforms(15, n)]
    if law == "t_dist":
        z = normals(16, n)
        u = uniforms(17, 4 * n)
        out = []
        for i in range(n):
            # chi-square with 4 degrees of freedom: twice a sum of two exponentials
            c = -2.0 * (math.log(u[4 * i]) + math.log(u[4 * i + 1]))
            out.append(z[i] / math.sqrt(c / 4.0))
        return out
    raise ValueError(law)

def fit(law, x):
    n = len(x)
    X = [mp.mpf(v) for v in x]
    mean = mp.fsum(X) / n
    if law == "Gamma":
        s = mp.log(mean) - mp.fsum(mp.log(v) for v in X) / n
        k = mp.findroot(lambda k: mp.log(k) - mp.digamma(k) - s, mean ** 2 / (mp.fsum((v - mean) ** 2 for v in X) / n))
        p = [k, mean / k]
        ll = mp.fsum((p[0] - 1) * mp.log(v) - v / p[1] - p[0] * mp.log(p[1]) - mp.loggamma(p[0]) for v in X)
    elif law == "Weibull":
        L = [mp.log(v) for v in X]
        c = mp.fsum(L) / n
        g = lambda k: mp.fsum(v ** k * l for v, l in zip(X, L)) / mp.fsum(v ** k for v in X) - 1 / k - c
        k = mp.findroot(g, 1.7)
        lam = (mp.fsum(v ** k for v in X) / n) ** (1 / k)
        p = [k, lam]
        ll = mp.fsum(mp.log(k / lam) + (k - 1) * mp.log(v / lam) - (v / lam) ** k for v in X)
    elif law == "ChiSquare":
        c = mp.fsum(mp.log(v) for v in X) / n - mp.log(2)
        nu = mp.findroot(lambda v: mp.digamma(v / 2) - c, mean)
        p = [nu]
        ll = mp.fsum((nu / 2 - 1) * mp.log(v) - v / 2 - nu / 2 * mp.log(2) - mp.loggamma(nu / 2) for v in X)
    elif law in ("LargestValue", "SmallestValue"):
        sg = 1 if law == "LargestValue" else -1
        Y = [sg * v for v in X]
        ym = mp.fsum(Y) / n
        g = lambda b: b - ym + mp.fsum(y * mp.exp(-y / b) for y in Y) / mp.fsum(mp.exp(-y / b) for y in Y)
        b = mp.findroot(g, 2)
        u = -b * mp.log(mp.fsum(mp.exp(-y / b) for y in Y) / n)
        p = [1 / b, sg * u]
        if sg > 0:
            ll = mp.fsum(mp.log(p[0]) - p[0] * (v - p[1]) - mp.exp(-p[0] * (v - p[1])) for v in X)
        else:
            ll = mp.fsum(mp.log(p[0]) + p[0] * (v - p[1]) - mp.exp(p[0] * (v - p[1])) for v in X)
    elif law == "t_dist":
        def lnl(nu):
            return mp.fsum(mp.loggamma((nu + 1) / 2) - mp.loggamma(nu / 2) - mp.log(nu * mp.pi) / 2
                           - (nu + 1) / 2 * mp.log(1 + v * v / nu) for v in X)
        def score(nu):
            return (n / 2 * (mp.digamma((nu + 1) / 2) - mp.digamma(nu / 2) - 1 / nu)
                    + mp.fsum(-mp.log(1 + v * v / nu) + (nu + 1) * v * v / (nu * (nu + v * v)) for v in X) / 2)
        nu = mp.findroot(score, 4)
        p = [nu]
        ll = lnl(nu)
    elif law == "Beta":
        s1 = mp.fsum(mp.log(v) for v in X) / n
        s2 = mp.fsum(mp.log(1 - v) for v in X) / n
        a, b = mp.findroot([lambda a, b: mp.digamma(a + b) - mp.digamma(a) + s1,
                            lambda a, b: mp.digamma(a + b) - mp.digamma(b) + s2], (2, 3))
        p = [a, b]
        ll = n * ((a - 1) * s1 + (b - 1) * s2 - mp.log(mp.beta(a, b)))
    elif law == "F_dist":
        sl = mp.fsum(mp.log(v) for v in X)
        def lnl(a, b):
            return (n * (mp.loggamma((a + b) / 2) - mp.loggamma(a / 2) - mp.loggamma(b / 2) + a / 2 * mp.log(a / b))
                    + (a / 2 - 1) * sl - (a + b) / 2 * mp.fsum(mp.log(1 + a * v / b) for v in X))
        def ga(a, b):
            return (n / 2 * (mp.digamma((a + b) / 2) - mp.digamma(a / 2) + mp.log(a / b) + 1) + sl / 2
                    - mp.fsum(mp.log(1 + a * v / b) for v in X) / 2 - (a + b) / 2 * mp.fsum(v / (b + a * v) for v in X))
        def gb(a, b):
            return (n / 2 * (mp.digamma((a + b) / 2) - mp.digamma(b / 2) - a / b)
                    - mp.fsum(mp.log(1 + a * v / b) for v in X) / 2 + (a + b) / 2 * a / b * mp.fsum(v / (b + a * v) for v in X))
        a, b = 4, 8
        for _ in range(4):  # restarted until the score vanishes to the working precision
            a, b = mp.findroot([ga, gb], (a, b), tol=1e-60, verify=False)
        assert abs(ga(a, b)) < 1e-30 and abs(gb(a, b)) < 1e-30
        p = [a, b]
        ll = lnl(a, b)
    return p, ll

if __name__ == "__main__":
    import sys
    laws = sys.argv[1:] or ["Gamma", "Weibull", "ChiSquare", "LargestValue", "SmallestValue", "t_dist", "Beta", "F_dist"]
    for law in laws:
        for n in (20, 200, 2000):
            p, ll = fit(law, sample(law, n))
            print('{"%s", %d, {%s}, %s},' % (law, n, ", ".join(mp.nstr(v, 17) for v in p), mp.nstr(ll, 17)))
        sys.stdout.flush()
