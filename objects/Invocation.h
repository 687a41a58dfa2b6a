// What one invocation's run phase owns beside its values: the random-number
// generator that random, init_rn_generator, the simulations and the random
// methods of variables and jars draw from. The invocation holds the record and
// binds it for its run; without one bound, a record of the process serves.
#pragma once

#include <memory>

class RNGenerator;

struct InvocationObjects {
    InvocationObjects();
    ~InvocationObjects();
    InvocationObjects(const InvocationObjects&) = delete;
    InvocationObjects& operator=(const InvocationObjects&) = delete;

    std::unique_ptr<RNGenerator> generator;
};

// Binds objects (null: the process's record) with a fresh generator.
void StartInvocationObjects(InvocationObjects* objects = nullptr);
// Releases what the bound record holds and binds the process's record again.
void EndInvocationObjects();

// The bound record's generator, made on first use.
RNGenerator* InvocationGenerator();
