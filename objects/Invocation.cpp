/*
 * Keeps one bound record whose generator random draws use, swapped at the start and end of a run,
 * with a process-wide record as the fallback.
 */
#include "objects/Invocation.h"

#include "objects/LibraryObjects.h"
#include "prob/RNGenerator.h"

InvocationObjects::InvocationObjects() = default;
InvocationObjects::~InvocationObjects() = default;

namespace {
InvocationObjects processObjects;
InvocationObjects* bound = &processObjects;
}  // namespace

void StartInvocationObjects(InvocationObjects* objects)
{
    ResetObjectLayouts();
    bound = objects ? objects : &processObjects;
    bound->generator = std::make_unique<RNGenerator>();
}

void EndInvocationObjects()
{
    bound->generator.reset();
    bound = &processObjects;
    ResetObjectLayouts();
}

RNGenerator* InvocationGenerator()
{
    // The process's record starts without a generator, and ending a run bound to it removes it
    // again.
    if (!bound->generator) bound->generator = std::make_unique<RNGenerator>();
    return bound->generator.get();
}
