// TEMPORARY: placeholder bodies so that the branch builds while the routines
// are being written; each ends the process with a "not built yet" report.
#include "numeric/MathFuns.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

void MathFunsErrorReport(const char* function, const char* message)
{
    fprintf(stderr, "MathFuns error report: function <<%s>>\n", function);
    fprintf(stderr, "%s\n", message);
    fprintf(stderr, "now exit...\n");
    exit(1);
}

double MathFuns::ftrunc(double x) { return std::trunc(x); }

double NormalPDF(double /*x*/) { MathFunsErrorReport("NormalPDF", "not built yet"); }
double NormalCDF(double /*x*/) { MathFunsErrorReport("NormalCDF", "not built yet"); }
double argNormalCDF(double /*p*/, int* /*status*/) { MathFunsErrorReport("argNormalCDF", "not built yet"); }
double NormalQuantile(double /*p*/) { MathFunsErrorReport("NormalQuantile", "not built yet"); }
double arg_erf(double /*y*/) { MathFunsErrorReport("arg_erf", "not built yet"); }
double arg_erfc(double /*q*/) { MathFunsErrorReport("arg_erfc", "not built yet"); }
double ErfFnc(double /*x*/) { MathFunsErrorReport("ErfFnc", "not built yet"); }
double ErfcFnc(double /*x*/) { MathFunsErrorReport("ErfcFnc", "not built yet"); }
double BesselJ0Fnc(double /*x*/) { MathFunsErrorReport("BesselJ0Fnc", "not built yet"); }
double BesselJ1Fnc(double /*x*/) { MathFunsErrorReport("BesselJ1Fnc", "not built yet"); }
double BesselY0Fnc(double /*x*/) { MathFunsErrorReport("BesselY0Fnc", "not built yet"); }
double BesselY1Fnc(double /*x*/) { MathFunsErrorReport("BesselY1Fnc", "not built yet"); }
double bessy(int /*n*/, double /*x*/) { MathFunsErrorReport("bessy", "not built yet"); }
double GammaFnc(double /*x*/) { MathFunsErrorReport("GammaFnc", "not built yet"); }
double logGammaFnc(double /*x*/) { MathFunsErrorReport("logGammaFnc", "not built yet"); }
double FactorialFnc(int /*n*/) { MathFunsErrorReport("FactorialFnc", "not built yet"); }
double logFactorialFnc(int /*n*/) { MathFunsErrorReport("logFactorialFnc", "not built yet"); }
double BinomialCoeffFnc(int /*n*/, int /*k*/) { MathFunsErrorReport("BinomialCoeffFnc", "not built yet"); }
double BetaFnc(double /*z*/, double /*w*/) { MathFunsErrorReport("BetaFnc", "not built yet"); }
double IncompleteGammaFnc(double /*a*/, double /*x*/) { MathFunsErrorReport("IncompleteGammaFnc", "not built yet"); }
double gser(double /*a*/, double /*x*/, double* /*gln*/) { MathFunsErrorReport("gser", "not built yet"); }
double GCF(double /*a*/, double /*x*/, double* /*gln*/) { MathFunsErrorReport("GCF", "not built yet"); }
double IncompleteBetaFnc(double /*a*/, double /*b*/, double /*x*/) { MathFunsErrorReport("IncompleteBetaFnc", "not built yet"); }
double betacf(double /*a*/, double /*b*/, double /*x*/) { MathFunsErrorReport("betacf", "not built yet"); }
double BetaCDF(double /*x*/, double /*a*/, double /*b*/, int* /*status*/) { MathFunsErrorReport("BetaCDF", "not built yet"); }
double argBetaCDF(double /*p*/, double /*a*/, double /*b*/, int* /*status*/) { MathFunsErrorReport("argBetaCDF", "not built yet"); }
double ChiSquareCDF(double /*x*/, double /*df*/, int* /*status*/) { MathFunsErrorReport("ChiSquareCDF", "not built yet"); }
double argChiSquareCDF(double /*p*/, double /*df*/, int* /*status*/) { MathFunsErrorReport("argChiSquareCDF", "not built yet"); }
double F_CDF(double /*x*/, int /*m*/, int /*n*/, int* /*status*/) { MathFunsErrorReport("F_CDF", "not built yet"); }
double argF_CDF(double /*p*/, double /*m*/, double /*n*/, int* /*status*/) { MathFunsErrorReport("argF_CDF", "not built yet"); }
double GammaCDF(double /*x*/, double /*a*/, int* /*status*/) { MathFunsErrorReport("GammaCDF", "not built yet"); }
double argGammaCDF(double /*p*/, double /*a*/) { MathFunsErrorReport("argGammaCDF", "not built yet"); }
double Student_tCDF(double /*t*/, double /*df*/, int* /*status*/) { MathFunsErrorReport("Student_tCDF", "not built yet"); }
double argStudent_tCDF(double /*P*/, double /*df*/, int* /*status*/) { MathFunsErrorReport("argStudent_tCDF", "not built yet"); }
double BetaPDF(double /*x*/, double /*a*/, double /*b*/) { MathFunsErrorReport("BetaPDF", "not built yet"); }
double ChiSquarePDF(double /*x*/, double /*k*/) { MathFunsErrorReport("ChiSquarePDF", "not built yet"); }
double FPDF(double /*x*/, double /*m*/, double /*n*/) { MathFunsErrorReport("FPDF", "not built yet"); }
double GammaPDF(double /*x*/, double /*a*/) { MathFunsErrorReport("GammaPDF", "not built yet"); }
double Student_tPDF(double /*x*/, double /*nu*/) { MathFunsErrorReport("Student_tPDF", "not built yet"); }
double WeibullMean(double /*k*/, double /*lambda*/) { MathFunsErrorReport("WeibullMean", "not built yet"); }
double WeibullStdv(double /*k*/, double /*lambda*/) { MathFunsErrorReport("WeibullStdv", "not built yet"); }
double WeibullCDF(double /*x*/, double /*k*/, double /*lambda*/) { MathFunsErrorReport("WeibullCDF", "not built yet"); }
double WeibullPDF(double /*x*/, double /*k*/, double /*lambda*/) { MathFunsErrorReport("WeibullPDF", "not built yet"); }
double WeibullQuantile(double /*p*/, double /*k*/, double /*lambda*/) { MathFunsErrorReport("WeibullQuantile", "not built yet"); }
double BinomialPMF(double /*x*/, double /*p*/, double /*n*/) { MathFunsErrorReport("BinomialPMF", "not built yet"); }
double HypergeometricMean(double /*N*/, double /*K*/, double /*n*/) { MathFunsErrorReport("HypergeometricMean", "not built yet"); }
double HypergeometricStdv(double /*N*/, double /*K*/, double /*n*/) { MathFunsErrorReport("HypergeometricStdv", "not built yet"); }
double HypergeometricPMF(double /*x*/, double /*N*/, double /*K*/, double /*n*/) { MathFunsErrorReport("HypergeometricPMF", "not built yet"); }
double PoissonPMF(double /*x*/, double /*lambda*/) { MathFunsErrorReport("PoissonPMF", "not built yet"); }
double ChiSquareQuantile(double /*p*/, double /*k*/) { MathFunsErrorReport("ChiSquareQuantile", "not built yet"); }
double FDistCDF(double /*x*/, double /*m*/, double /*n*/) { MathFunsErrorReport("FDistCDF", "not built yet"); }
double FQuantile(double /*p*/, double /*m*/, double /*n*/) { MathFunsErrorReport("FQuantile", "not built yet"); }
double Student_tDistCDF(double /*t*/, double /*nu*/) { MathFunsErrorReport("Student_tDistCDF", "not built yet"); }
double Student_tQuantile(double /*p*/, double /*nu*/) { MathFunsErrorReport("Student_tQuantile", "not built yet"); }
