#include "objects/Invocation.h"

#include "objects/LibraryObjects.h"
#include "prob/RNGenerator.h"

static RNGenerator* generator = nullptr;

void StartInvocationObjects()
{
    ResetObjectLayouts();
    delete generator;
    generator = new RNGenerator();
}

void EndInvocationObjects()
{
    delete generator;
    generator = nullptr;
    ResetObjectLayouts();
}

RNGenerator* InvocationGenerator()
{
    if (!generator) generator = new RNGenerator();
    return generator;
}
