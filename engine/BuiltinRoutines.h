// The run routines of the built-in functions, one per row or group of rows of
// frontend/BuiltinTable.h. Each is entered with RunToken on the token after
// the function's name, reads its own arguments from the token code, leaves
// exactly one result slot on the operand stack and RunToken on the token
// after the call, and returns the result's type. number is the row's number,
// for routines that serve several rows.
#pragma once

#include "frontend/Symbols.h"

using BuiltinRoutine = TypeRecord* (*)(int number);

// engine/BuiltinCalls.cpp: arithmetic, arrays, linear algebra, console I/O.
TypeRecord* RunNew(int number);
TypeRecord* RunElementary(int number);
TypeRecord* RunSpecial(int number);
TypeRecord* RunAllocArray(int number);
TypeRecord* RunShape(int number);
TypeRecord* RunDot(int number);
TypeRecord* RunNorm2(int number);
TypeRecord* RunTranspose(int number);
TypeRecord* RunEigen(int number);
TypeRecord* RunInverse(int number);
TypeRecord* RunLinearEq(int number);
TypeRecord* RunDet(int number);
TypeRecord* RunRead(int number);
TypeRecord* RunWrite(int number);

// objects/LibraryBridges.cpp: integrals, roots, minima, generators, commands.
TypeRecord* RunIntegral(int number);
TypeRecord* RunRootFinder(int number);
TypeRecord* RunMinimizer(int number);
TypeRecord* RunInitRnGenerator(int number);
TypeRecord* RunRandom(int number);
TypeRecord* RunSystem(int number);

// objects/ReliabilityBridges.cpp: FORM, simulation, tests, plots.
TypeRecord* RunPlot2D(int number);
TypeRecord* RunMonteCarlo(int number);
TypeRecord* RunLatinHypercube(int number);
TypeRecord* RunIHLRF(int number);
TypeRecord* RunKStest(int number);

// objects/ReliabilityMethodsBridges.cpp: SORM, importance factors, importance
// sampling, subset simulation.
TypeRecord* RunSORM(int number);
TypeRecord* RunImportance(int number);
TypeRecord* RunImportanceSampling(int number);
TypeRecord* RunSubsetSimulation(int number);

// objects/GoodnessOfFitBridges.cpp: the tests of a sample against a law.
TypeRecord* RunADtest(int number);
TypeRecord* RunCvMtest(int number);
TypeRecord* RunChiSquareTest(int number);
TypeRecord* RunLilliefors(int number);
TypeRecord* RunKSexact(int number);

// engine/JobBuiltin.cpp: the number of the process that evaluates the code.
TypeRecord* RunJob(int number);

// objects/SystemBridges.cpp: systems of limit states, sensitivities of beta,
// FORM from many starts.
TypeRecord* RunSystemFORM(int number);
TypeRecord* RunSystemMonteCarlo(int number);
TypeRecord* RunSensitivity(int number);
TypeRecord* RunSensitivityPar(int number);
TypeRecord* RunFORMstarts(int number);
