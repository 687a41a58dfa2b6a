// TEMPORARY: placeholder bodies for the distribution functions while they are
// being written; each ends the process with a "not built yet" report.
#include "numeric/MathFuns.h"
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
