// What one invocation's run phase owns beside its values: the random-number
// generator that random, init_rn_generator, the simulations and the random
// methods of variables and jars draw from.
#pragma once

void StartInvocationObjects();
void EndInvocationObjects();
