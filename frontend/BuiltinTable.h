// Every built-in function, one row each, in the order the registration makes
// their symbols (symbol handles appear in the code, so the order is part of
// the code format, and so is each number):
//   X(enumerator, name, number, argument rule, result, run routine)
// The compiler takes the name, number, argument rule and result from a row,
// the executor the run routine (declared in engine/BuiltinRoutines.h); adding
// a built-in is one row here and its routine there, plus a rule in
// frontend/Builtins.cpp when no existing one fits.
// A row whose rule is ArgsExpressions(least, most) takes expressions of any
// type, as many as its routine reads; ArgsAtLeast(least) for a routine that
// reads every argument given and uses the first least of them.
// Results: a basic type, Array (the generic array), or a predefined
// structure, made just before the first row that returns it.
#pragma once

#define TOLVANE_BUILTINS(X)                                                             \
    X(NEW, "new", 2, ArgsNew, Void, RunNew)                                             \
    X(SIN, "sin", 3, ArgsNumber, Float, RunElementary)                                  \
    X(COS, "cos", 4, ArgsNumber, Float, RunElementary)                                  \
    X(TAN, "tan", 5, ArgsNumber, Float, RunElementary)                                  \
    X(COT, "cot", 6, ArgsNumber, Float, RunElementary)                                  \
    X(SINH, "sinh", 7, ArgsNumber, Float, RunElementary)                                \
    X(COSH, "cosh", 8, ArgsNumber, Float, RunElementary)                                \
    X(TANH, "tanh", 9, ArgsNumber, Float, RunElementary)                                \
    X(COTH, "coth", 10, ArgsNumber, Float, RunElementary)                               \
    X(ASIN, "asin", 11, ArgsNumber, Float, RunElementary)                               \
    X(ACOS, "acos", 12, ArgsNumber, Float, RunElementary)                               \
    X(ATAN, "atan", 13, ArgsNumber, Float, RunElementary)                               \
    X(ACOT, "acot", 14, ArgsNumber, Float, RunElementary)                               \
    X(ABS, "abs", 15, ArgsNumber, Float, RunElementary)                                 \
    X(EXP, "exp", 16, ArgsNumber, Float, RunElementary)                                 \
    X(LOG, "log", 17, ArgsNumber, Float, RunElementary)                                 \
    X(SQRT, "sqrt", 18, ArgsNumber, Float, RunElementary)                               \
    X(POW, "pow", 19, ArgsTwoNumbers, Float, RunElementary)                             \
    X(BINOMIAL_COEFF, "binomial_coeff", 20, ArgsAtLeast(2), Float, RunSpecial)          \
    X(FACTORIAL, "factorial", 21, ArgsAtLeast(1), Float, RunSpecial)                    \
    X(GAMMAFNC, "gammafnc", 22, ArgsAtLeast(1), Float, RunSpecial)                      \
    X(IGAMMAFNC, "igammafnc", 23, ArgsAtLeast(2), Float, RunSpecial)                    \
    X(BETAFNC, "betafnc", 24, ArgsAtLeast(2), Float, RunSpecial)                        \
    X(IBETAFNC, "ibetafnc", 25, ArgsAtLeast(3), Float, RunSpecial)                      \
    X(ERF, "erf", 26, ArgsAtLeast(1), Float, RunSpecial)                                \
    X(AERF, "aerf", 27, ArgsAtLeast(1), Float, RunSpecial)                              \
    X(ERFC, "erfc", 28, ArgsAtLeast(1), Float, RunSpecial)                              \
    X(AERFC, "aerfc", 29, ArgsAtLeast(1), Float, RunSpecial)                            \
    X(BESSELJ0, "besselj0", 30, ArgsAtLeast(1), Float, RunSpecial)                      \
    X(BESSELJ1, "besselj1", 31, ArgsAtLeast(1), Float, RunSpecial)                      \
    X(BESSELY0, "bessely0", 32, ArgsAtLeast(1), Float, RunSpecial)                      \
    X(BESSELY1, "bessely1", 33, ArgsAtLeast(1), Float, RunSpecial)                      \
    X(BESSELYN, "besselyn", 34, ArgsAtLeast(2), Float, RunSpecial)                      \
    X(DNORMAL, "dnormal", 35, ArgsAtLeast(1), Float, RunSpecial)                        \
    X(PNORMAL, "pnormal", 36, ArgsAtLeast(1), Float, RunSpecial)                        \
    X(QNORMAL, "qnormal", 37, ArgsAtLeast(1), Float, RunSpecial)                        \
    X(ALLOC_ARRAY, "alloc_array", 38, ArgsAllocArray, Int, RunAllocArray)               \
    X(ROWS, "rows", 39, ArgsVariable, Int, RunShape)                                    \
    X(COLS, "cols", 40, ArgsVariable, Int, RunShape)                                    \
    X(SIZE, "size", 41, ArgsVariable, Int, RunShape)                                    \
    X(DOT, "dot", 42, ArgsVectors, Float, RunDot)                                       \
    X(NORM2, "norm2", 43, ArgsVectors, Float, RunNorm2)                                 \
    X(TRANSPOSE, "transpose", 44, ArgsVectors, Array, RunTranspose)                     \
    X(EIGENVALUE, "eigenvalue", 45, ArgsExpressions(1, 1), Array, RunEigen)             \
    X(EIGENVECTOR, "eigenvector", 46, ArgsExpressions(1, 1), Array, RunEigen)           \
    X(INVERSE, "inverse", 47, ArgsExpressions(1, 1), Array, RunInverse)                 \
    X(LINEAREQ, "LinearEq", 48, ArgsExpressions(2, 2), Array, RunLinearEq)              \
    X(DET, "det", 49, ArgsExpressions(1, 1), Float, RunDet)                             \
    X(READ, "read", 50, ArgsRead, Void, RunRead)                                        \
    X(READLN, "readln", 51, ArgsRead, Void, RunRead)                                    \
    X(WRITE, "write", 52, ArgsWrite, Void, RunWrite)                                    \
    X(WRITELN, "writeln", 53, ArgsWrite, Void, RunWrite)                                \
    X(PLOT2D, "plot2D", 54, ArgsPlot, Void, RunPlot2D)                                  \
    X(SIMPSON, "Simpson", 55, ArgsExpressions(3, 4), Float, RunIntegral)                \
    X(ROMBERG, "Romberg", 56, ArgsExpressions(3, 4), Float, RunIntegral)                \
    X(INTEGRATOR, "Integrator", 57, ArgsExpressions(3, 4), Float, RunIntegral)          \
    X(NEWTON, "Newton", 58, ArgsExpressions(3, 4), Float, RunRootFinder)                \
    X(BRENT, "Brent", 59, ArgsExpressions(3, 4), Float, RunRootFinder)                  \
    X(ROOTFINDER, "RootFinder", 60, ArgsRootFinder, Float, RunRootFinder)               \
    X(MINIMIZER, "Minimizer", 61, ArgsExpressions(2, 5), Array, RunMinimizer)           \
    X(INIT_RN_GENERATOR, "init_rn_generator", 66, ArgsOptionalNumber, Float, RunInitRnGenerator) \
    X(RANDOM, "random", 67, ArgsRandom, Float, RunRandom)                               \
    X(IHLRF, "iHLRF", 64, ArgsIHLRF, FORMsol, RunIHLRF)                                 \
    X(MONTECARLO, "MonteCarlo", 62, ArgsMonteCarlo, SimulationSol, RunMonteCarlo)       \
    X(LATINHYPERCUBE, "LatinHypercube", 63, ArgsLatinHypercube, SimulationSol, RunLatinHypercube) \
    X(KSTEST, "KStest", 65, ArgsKStest, Float, RunKStest)                               \
    X(SYSTEM, "system", 68, ArgsExpressions(1, 1), Int, RunSystem)                      \
    X(SORM, "SORM", 69, ArgsExpressions(3, 3), SORMsol, RunSORM)                        \
    X(IMPORTANCE, "Importance", 70, ArgsExpressions(1, 1), Array, RunImportance)        \
    X(IMPORTANCESAMPLING, "ImportanceSampling", 71, ArgsExpressions(5, 5), SimulationSol, RunImportanceSampling) \
    X(SUBSETSIMULATION, "SubsetSimulation", 72, ArgsExpressions(4, 4), SimulationSol, RunSubsetSimulation) \
    X(ADTEST, "ADtest", 74, ArgsKStest, Float, RunADtest)                               \
    X(CVMTEST, "CvMtest", 75, ArgsKStest, Float, RunCvMtest)                            \
    X(CHISQUARETEST, "ChiSquareTest", 76, ArgsChiSquareTest, Float, RunChiSquareTest)   \
    X(LILLIEFORS, "Lilliefors", 77, ArgsLilliefors, Float, RunLilliefors)               \
    X(KSEXACT, "KSexact", 78, ArgsKStest, Float, RunKSexact)                            \
    X(JOB, "job", 73, ArgsNoArguments, Int, RunJob)                               \
    X(SYSTEMFORM, "SystemFORM", 79, ArgsSystemFORM, SystemSol, RunSystemFORM)          \
    X(SYSTEMMONTECARLO, "SystemMonteCarlo", 80, ArgsSystemMonteCarlo, SimulationSol, RunSystemMonteCarlo) \
    X(SENSITIVITY, "Sensitivity", 81, ArgsSensitivity, Array, RunSensitivity)           \
    X(SENSITIVITYPAR, "SensitivityPar", 82, ArgsSensitivity, Array, RunSensitivityPar)  \
    X(FORMSTARTS, "FORMstarts", 83, ArgsFORMstarts, FORMsol, RunFORMstarts)

// The highest number any row may take, so that tables by number have a fixed room.
constexpr int BUILTIN_NUMBER_LIMIT = 128;
