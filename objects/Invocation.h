// What one invocation's run phase owns beside its values: the random-number
// generator that random, init_rn_generator, the simulations and the random
// methods of variables and jars draw from.
#pragma once

class RNGenerator;

void StartInvocationObjects();
void EndInvocationObjects();

// The invocation's generator; exists from StartInvocationObjects to EndInvocationObjects.
RNGenerator* InvocationGenerator();
