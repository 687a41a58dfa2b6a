// Subset simulation (Au and Beck, Prob. Eng. Mech. 16, 2001) in standard
// normal space: a failure probability as the product of conditional
// probabilities of nested events G <= b_1 > b_2 > ... > 0, each level
// sampled by component-wise modified Metropolis chains started from the
// best p0 N samples of the level before. The language's SubsetSimulation
// built-in calls it.
//
// Every chain step draws the same deviates, accepted or not: for each
// component a normal proposal and a uniform for its acceptance. The spread of
// the proposals adapts between steps to the share of chains that move. The chains
// of a level take their steps together, one block of points per step handed
// to the point evaluator, so a parallel evaluation gives the sequential
// result.
#pragma once

#include <vector>

#include "numeric/Fnc.h"
#include "prob/RNGenerator.h"
#include "prob/Vjar.h"
#include "reliability/ImportanceSampling.h"

// N samples per level, conditional probability p0 (0.1 where p0 <= 0 or
// p0 >= 0.5), at most 50 levels. simulations counts the calls of G; cov is
// Au and Beck's estimate with the chain-correlation factor (the levels taken
// as independent), stdv = mean cov. N below 2 draws nothing: NaN values.
SimulationEstimate SubsetSimulation(Fnc& G, Vjar& V, RNGenerator& R, int N, double p0);

// Au and Beck's correlation factor gamma of one level from the indicators of
// its Nc chains of Ns states (chain c's state l at I[c * Ns + l]), whose
// fraction of ones is P: 2 sum_k (1 - k/Ns) rho(k).
double chainCorrelationFactor(const std::vector<char>& I, int Nc, int Ns, double P);
