#include "reliability/GoodnessOfFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/Diagnostics.h"
#include "numeric/MathFuns.h"
#include "numeric/TailFunctions.h"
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
        LibraryError("%s Error: needs at least %d value%s, the sample holds %d.\n", test, least,
                     least == 1 ? "" : "s", n);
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

// psi1, the 1/n term of the Csorgo-Faraway (1996) expansion
// P(W_n^2 <= x) = V(x) + psi1(x)/n + O(n^-2), at x = 0.005, 0.010, ..., 2.5:
// tabulated by tests/reliability/reference/cvm_correction.cc, which derives
// its Laplace transform from the Durbin-Knott representation of W^2 and
// inverts it numerically (its integral is 0 and its -2 x moment the exact
// variance correction -1/60, as they must be). Beyond 2.5 it is below 2e-5.
const double CvMPsi1[500] = {
    -0.000000001, -0.000108480, -0.003175437, -0.014614164, -0.033185143, -0.053792488, -0.072563215,
    -0.087737100, -0.098961275, -0.106567722, -0.111135037, -0.113271528, -0.113524420, -0.112351758,
    -0.110122324, -0.107126357, -0.103589052, -0.099683506, -0.095541851, -0.091264377, -0.086926780,
    -0.082585837, -0.078283792, -0.074051746, -0.069912256, -0.065881329, -0.061969953, -0.058185275,
    -0.054531504, -0.051010608, -0.047622851, -0.044367213, -0.041241709, -0.038243643, -0.035369801,
    -0.032616604, -0.029980227, -0.027456692, -0.025041939, -0.022731885, -0.020522463, -0.018409660,
    -0.016389541, -0.014458267, -0.012612112, -0.010847470, -0.009160866, -0.007548954, -0.006008526,
    -0.004536509, -0.003129963, -0.001786082, -0.000502190, 0.000724263,  0.001895706,  0.003014449,
    0.004082687,  0.005102509,  0.006075898,  0.007004740,  0.007890825,  0.008735856,  0.009541448,
    0.010309140,  0.011040393,  0.011736598,  0.012399078,  0.013029094,  0.013627848,  0.014196484,
    0.014736096,  0.015247729,  0.015732379,  0.016191003,  0.016624513,  0.017033787,  0.017419664,
    0.017782951,  0.018124424,  0.018444827,  0.018744880,  0.019025273,  0.019286672,  0.019529722,
    0.019755043,  0.019963237,  0.020154883,  0.020330544,  0.020490764,  0.020636071,  0.020766975,
    0.020883974,  0.020987547,  0.021078163,  0.021156275,  0.021222324,  0.021276739,  0.021319936,
    0.021352321,  0.021374288,  0.021386220,  0.021388490,  0.021381461,  0.021365486,  0.021340910,
    0.021308066,  0.021267280,  0.021218869,  0.021163141,  0.021100397,  0.021030929,  0.020955020,
    0.020872948,  0.020784981,  0.020691381,  0.020592402,  0.020488292,  0.020379291,  0.020265633,
    0.020147546,  0.020025249,  0.019898958,  0.019768880,  0.019635219,  0.019498169,  0.019357923,
    0.019214664,  0.019068571,  0.018919820,  0.018768578,  0.018615008,  0.018459270,  0.018301515,
    0.018141893,  0.017980547,  0.017817617,  0.017653235,  0.017487534,  0.017320638,  0.017152668,
    0.016983742,  0.016813974,  0.016643471,  0.016472341,  0.016300684,  0.016128598,  0.015956178,
    0.015783514,  0.015610695,  0.015437804,  0.015264922,  0.015092128,  0.014919495,  0.014747095,
    0.014574998,  0.014403269,  0.014231971,  0.014061166,  0.013890911,  0.013721261,  0.013552270,
    0.013383987,  0.013216462,  0.013049740,  0.012883866,  0.012718879,  0.012554822,  0.012391730,
    0.012229640,  0.012068585,  0.011908598,  0.011749708,  0.011591944,  0.011435333,  0.011279900,
    0.011125668,  0.010972661,  0.010820897,  0.010670398,  0.010521180,  0.010373260,  0.010226654,
    0.010081375,  0.009937437,  0.009794851,  0.009653627,  0.009513776,  0.009375307,  0.009238225,
    0.009102539,  0.008968253,  0.008835373,  0.008703903,  0.008573845,  0.008445202,  0.008317975,
    0.008192166,  0.008067774,  0.007944799,  0.007823240,  0.007703095,  0.007584361,  0.007467036,
    0.007351116,  0.007236598,  0.007123476,  0.007011745,  0.006901401,  0.006792437,  0.006684848,
    0.006578626,  0.006473764,  0.006370255,  0.006268092,  0.006167266,  0.006067769,  0.005969593,
    0.005872728,  0.005777166,  0.005682896,  0.005589910,  0.005498198,  0.005407749,  0.005318554,
    0.005230602,  0.005143883,  0.005058385,  0.004974099,  0.004891013,  0.004809117,  0.004728398,
    0.004648847,  0.004570451,  0.004493199,  0.004417080,  0.004342082,  0.004268194,  0.004195403,
    0.004123700,  0.004053070,  0.003983504,  0.003914989,  0.003847514,  0.003781066,  0.003715635,
    0.003651208,  0.003587773,  0.003525320,  0.003463835,  0.003403309,  0.003343728,  0.003285082,
    0.003227358,  0.003170547,  0.003114635,  0.003059611,  0.003005465,  0.002952185,  0.002899760,
    0.002848178,  0.002797429,  0.002747501,  0.002698384,  0.002650067,  0.002602538,  0.002555788,
    0.002509805,  0.002464579,  0.002420100,  0.002376357,  0.002333339,  0.002291037,  0.002249441,
    0.002208540,  0.002168324,  0.002128785,  0.002089911,  0.002051693,  0.002014121,  0.001977187,
    0.001940881,  0.001905193,  0.001870115,  0.001835636,  0.001801749,  0.001768444,  0.001735713,
    0.001703546,  0.001671936,  0.001640873,  0.001610349,  0.001580357,  0.001550887,  0.001521932,
    0.001493483,  0.001465533,  0.001438074,  0.001411098,  0.001384597,  0.001358564,  0.001332992,
    0.001307873,  0.001283200,  0.001258966,  0.001235163,  0.001211785,  0.001188824,  0.001166275,
    0.001144130,  0.001122383,  0.001101027,  0.001080056,  0.001059463,  0.001039242,  0.001019387,
    0.000999892,  0.000980751,  0.000961958,  0.000943508,  0.000925393,  0.000907610,  0.000890151,
    0.000873013,  0.000856188,  0.000839673,  0.000823461,  0.000807548,  0.000791928,  0.000776596,
    0.000761548,  0.000746779,  0.000732283,  0.000718056,  0.000704094,  0.000690391,  0.000676944,
    0.000663747,  0.000650797,  0.000638089,  0.000625619,  0.000613382,  0.000601375,  0.000589594,
    0.000578034,  0.000566692,  0.000555564,  0.000544645,  0.000533933,  0.000523424,  0.000513113,
    0.000502998,  0.000493075,  0.000483340,  0.000473790,  0.000464422,  0.000455233,  0.000446219,
    0.000437376,  0.000428703,  0.000420196,  0.000411852,  0.000403668,  0.000395640,  0.000387767,
    0.000380045,  0.000372472,  0.000365045,  0.000357761,  0.000350617,  0.000343612,  0.000336742,
    0.000330004,  0.000323398,  0.000316919,  0.000310566,  0.000304336,  0.000298228,  0.000292238,
    0.000286365,  0.000280607,  0.000274960,  0.000269424,  0.000263996,  0.000258674,  0.000253457,
    0.000248341,  0.000243326,  0.000238409,  0.000233589,  0.000228863,  0.000224230,  0.000219689,
    0.000215236,  0.000210872,  0.000206594,  0.000202400,  0.000198289,  0.000194259,  0.000190309,
    0.000186437,  0.000182642,  0.000178922,  0.000175276,  0.000171702,  0.000168199,  0.000164766,
    0.000161401,  0.000158103,  0.000154871,  0.000151704,  0.000148599,  0.000145557,  0.000142575,
    0.000139653,  0.000136789,  0.000133983,  0.000131232,  0.000128537,  0.000125896,  0.000123309,
    0.000120773,  0.000118287,  0.000115852,  0.000113466,  0.000111128,  0.000108837,  0.000106593,
    0.000104393,  0.000102238,  0.000100126,  0.000098057,  0.000096030,  0.000094044,  0.000092098,
    0.000090192,  0.000088324,  0.000086494,  0.000084701,  0.000082945,  0.000081224,  0.000079538,
    0.000077886,  0.000076268,  0.000074683,  0.000073131,  0.000071610,  0.000070120,  0.000068660,
    0.000067230,  0.000065829,  0.000064457,  0.000063113,  0.000061797,  0.000060507,  0.000059244,
    0.000058007,  0.000056795,  0.000055608,  0.000054445,  0.000053306,  0.000052190,  0.000051098,
    0.000050028,  0.000048980,  0.000047953,  0.000046948,  0.000045963,  0.000044998,  0.000044054,
    0.000043129,  0.000042223,  0.000041336,  0.000040467,  0.000039616,  0.000038782,  0.000037966,
    0.000037167,  0.000036384,  0.000035618,  0.000034867,  0.000034132,  0.000033412,  0.000032707,
    0.000032017,  0.000031341,  0.000030679,  0.000030031,  0.000029397,  0.000028775,  0.000028167,
    0.000027571,  0.000026987,  0.000026416,  0.000025857,  0.000025309,  0.000024773,  0.000024248,
    0.000023733,  0.000023230,  0.000022737,
};

// The Catmull-Rom cubic through the four nearest nodes (psi1(0) = 0). At a
// step of 0.005 it misses psi1 by about 1e-4 (2e-5 in P at n = 5) where the
// curve is steepest, near x = 0.015, and by far less elsewhere: inside the
// O(1/n^2) error of the expansion.
double cvmFiniteCorrection(double x)
{
    const double h = 0.005;
    if (!(x > 0) || x >= 500 * h) return 0.0;
    auto at = [](int i) { return i <= 0 ? 0.0 : i > 500 ? 0.0 : CvMPsi1[i - 1]; };
    int i = std::clamp(static_cast<int>(x / h), 1, 498);
    double t = x / h - i;  // between nodes i and i + 1, from i - 1 to i + 2
    double a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
    return b + t * (c - a) / 2 + t * t * (a - 2.5 * b + 2 * c - 0.5 * d) +
           t * t * t * (1.5 * (b - c) + 0.5 * (d - a));
}

// ---------------------------------------------------------------- chi-square

// Q(a, x): the upper continued fraction of the tail functions where it
// converges fast (x > a + 1), else 1 minus the lower series, summed here to
// the rounding level (the library's series stops at 3e-7).
double upperGamma(double a, double x)
{
    if (x <= 0) return 1.0;
    if (x > a + 1) return std::exp(logGammaUpperTail(a, x));
    double term = 1.0 / a, sum = term;
    for (int k = 1; k < 100000; ++k) {
        term *= x / (a + k);
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return 1.0 - sum * std::exp(a * std::log(x) - x - logGammaFnc(a));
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

double CvMDistribution(int n, double z)
{
    if (n < 1 || !(z > 1.0 / (12.0 * n))) return 0.0;  // W^2 >= 1/(12n) always
    return std::clamp(CvMLimitDistribution(z) + cvmFiniteCorrection(z) / n, 0.0, 1.0);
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
    // Where the p-value is below 2e-15, or below 3e-8 for n above 99, the
    // tail approximation of Marsaglia, Tsang and Wang is within 3e-9 of it
    // (at n d^2 = 9: 2.2e-9 at n = 100 against exact rational arithmetic,
    // 3e-10 at n = 1000 against the matrix).
    if (s > 18 || (s > 9 && n > 99))
        return 1 - 2 * std::exp(-(2.000071 + 0.331 / std::sqrt(double(n)) + 1.409 / n) * s);
    // A matrix above order 501 costs more than a second; there n is above
    // 6900 (above 97000 for p-values over 0.1), and the limit law at
    // sqrt(n) d + 1/(6 sqrt n), the shift that removes the 1/sqrt(n) term of
    // its expansion, is within 1.4e-5 already at n = 10000 (measured against
    // the matrix), the error falling like 1/n.
    if (n * d > 250) {
        double rn = std::sqrt(double(n));
        return 1 - KSProbability(rn * d + 1 / (6 * rn));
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
