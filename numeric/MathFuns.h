// The scalar special functions of Tolvane (normal distribution, error
// function and its inverse, Bessel, Gamma, factorials, incomplete Gamma and
// Beta), the distribution functions and quantiles of the Beta, chi-square, F,
// Gamma and Student t laws, and the density, moment and probability formulas
// of the distribution catalogue. The script built-ins map onto these one to
// one; the random-variable classes call them directly.
//
// Errors: every domain error and every failure to converge ends the
// invocation through MathFunsErrorReport, which throws; the interpreter shows
// three lines on standard error and exits with status 1.
// Nothing here returns an error to its caller; a status out-parameter, where
// a routine has one, is set before the report and so reads 0 (success) to any
// caller that gets a result. It may be null.
//
// Not reentrant: module-level caches (factorials, log-factorials); the
// interpreter is single-threaded.
#pragma once

// Throws an InterpreterError of kind LibraryFatal naming the function
// (shown as "MathFuns error report: function <<f>>", the message, "now exit...").
[[noreturn]] void MathFunsErrorReport(const char* function, const char* message);

// Small helpers. In their own namespace because the C library already has
// ::fmin and ::fmax (with different NaN rules).
namespace MathFuns {
inline double fmin(double a, double b) { return a <= b ? a : b; }
inline double fmax(double a, double b) { return a >= b ? a : b; }
// -1 for x < 0, else 1 (also for 0).
inline double fsign(double x) { return x < 0 ? -1.0 : 1.0; }
// x truncated toward zero.
double ftrunc(double x);
}  // namespace MathFuns

// ---------------------------------------------------------------- normal law and error function

double NormalPDF(double x);
double NormalCDF(double x);
// NormalCDF(z) for z <= 0 to full precision in the far lower tail, where
// NormalCDF rounds to 0 (z below -18.8), down to the underflow near -38.5.
double NormalLowerTail(double z);
// Standard normal quantile for p in (0, 1), to about single precision.
double argNormalCDF(double p, int* status = nullptr);
double NormalQuantile(double p);

// Inverse error functions (rational approximations of about single
// precision): x with erf(x) = y, y in (-1, 1); x with erfc(x) = q, q in (0, 2).
double arg_erf(double y);
double arg_erfc(double q);
// Cody's rational Chebyshev approximations, to double precision.
double ErfFnc(double x);
double ErfcFnc(double x);

// ---------------------------------------------------------------- Bessel functions

// Cody's approximations; |x| > 2^32 is an error.
double BesselJ0Fnc(double x);
double BesselJ1Fnc(double x);
// The polynomial approximations of Numerical Recipes, for x > 0.
double BesselY0Fnc(double x);
double BesselY1Fnc(double x);
// Y_n(x) for n >= 2 by upward recurrence.
double bessy(int n, double x);

// ---------------------------------------------------------------- Gamma, factorials, Beta

// Gamma(x) for the whole double range; an error at the poles (0, -1, -2, ...)
// and where Gamma overflows a double (x above about 171.6).
double GammaFnc(double x);
// ln Gamma(x) for x > 0; ln |Gamma(x)| for x < 0 (+infinity at negative
// integers); an error for x = 0 and |x| >= 2.035e36.
double logGammaFnc(double x);
// n! (exact from a table up to 32, through ln Gamma above).
double FactorialFnc(int n);
double logFactorialFnc(int n);
// n over k, rounded to the nearest integer.
double BinomialCoeffFnc(int n, int k);
// B(z, w) = Gamma(z) Gamma(w) / Gamma(z + w), with its sign.
double BetaFnc(double z, double w);

// ---------------------------------------------------------------- incomplete Gamma and Beta

// P(a, x), the regularised lower incomplete Gamma function.
double IncompleteGammaFnc(double a, double x);
// The series part of P(a, x) (for x < a + 1) and the continued-fraction part
// of Q(a, x) = 1 - P(a, x); both set *gln = ln Gamma(a).
double gser(double a, double x, double* gln);
double GCF(double a, double x, double* gln);
// I_x(a, b), the regularised incomplete Beta function.
double IncompleteBetaFnc(double a, double b, double x);
// The continued fraction of I_x(a, b).
double betacf(double a, double b, double x);

// ---------------------------------------------------------------- distribution functions and quantiles

// I_x(a, b) by the Bosten-Battiste method.
double BetaCDF(double x, double a, double b, int* status = nullptr);
// x with I_x(a, b) = p.
double argBetaCDF(double p, double a, double b, int* status = nullptr);
double ChiSquareCDF(double x, double df, int* status = nullptr);
// False where ChiSquareCDF reports a range error instead of a value: for
// df above 66, where the Wilson-Hilferty variate is below -18.8 (the
// probability there is below 1e-78).
bool ChiSquareCDFInRange(double x, double df);
double argChiSquareCDF(double p, double df, int* status = nullptr);
// F distribution function for integer degrees of freedom m, n.
double F_CDF(double x, int m, int n, int* status = nullptr);
double argF_CDF(double p, double m, double n, int* status = nullptr);
// P(a, x) for a Gamma law of shape a and unit scale (Algorithm AS 32).
double GammaCDF(double x, double a, int* status = nullptr);
double argGammaCDF(double p, double a);
// Two-tailed probability P(|T| >= |t|) of Student's t (Hill's Algorithm 395).
double Student_tCDF(double t, double df, int* status = nullptr);
// The t >= 0 whose two-tailed probability is P in (0, 1) (Hill's Algorithm 396).
double argStudent_tCDF(double P, double df, int* status = nullptr);

// ---------------------------------------------------------------- distribution kernels

double BetaPDF(double x, double a, double b);
double ChiSquarePDF(double x, double k);
double FPDF(double x, double m, double n);
// Unit scale.
double GammaPDF(double x, double a);
double Student_tPDF(double x, double nu);
double WeibullMean(double k, double lambda);
double WeibullStdv(double k, double lambda);
double WeibullCDF(double x, double k, double lambda);
double WeibullPDF(double x, double k, double lambda);
double WeibullQuantile(double p, double k, double lambda);
// x is rounded to the count k = (int)(x + 0.5); n, N, K are truncated.
double BinomialPMF(double x, double p, double n);
double HypergeometricMean(double N, double K, double n);
double HypergeometricStdv(double N, double K, double n);
double HypergeometricPMF(double x, double N, double K, double n);
double PoissonPMF(double x, double lambda);
// Quantiles refined by Newton's method on the distribution function.
double ChiSquareQuantile(double p, double k);
// F_CDF with m and n truncated to integers.
double FDistCDF(double x, double m, double n);
double FQuantile(double p, double m, double n);
// One-tailed distribution function and quantile of Student's t.
double Student_tDistCDF(double t, double nu);
double Student_tQuantile(double p, double nu);
