// The run hooks of RNGenerator and Container; the other object types have
// units of their own (VarHooks, FncWrapperHooks, VjarHooks, FileHooks).
#include "objects/RunHooks.h"

#include <cstring>
#include <memory>

#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/Methods.h"
#include "prob/RNGenerator.h"

// init([float seed]) and random([int count])
TypeRecord* RunRNGeneratorMethod(Symbol* member)
{
    MethodCall call = BeginMethod(member);
    if (call.number == RNGENERATOR_INIT) {
        // Owned here until installed: the seed's expression may end the run.
        std::unique_ptr<RNGenerator> g(new RNGenerator());
        double seed = SeedArgument(*g);
        StoreFloat(call.block + MemberOffset(call.type, "seed"), seed);
        InstallObject(call.type, call.block, LIBRARY_GENERATOR, g.release());
        return IntResult(call, 0);
    }
    if (call.number != RNGENERATOR_RANDOM) return InvalidMethod(call);
    NextToken();
    TypeRecord* t = EvaluateRelation();
    bool counted = t->form == FormBasic;
    int32_t n = counted ? TopAsInt(t) : 0;
    PopValue(t);
    RNGenerator* g = GeneratorOf(call.block);
    if (!g) ReportUnbuilt("RNGenerator", "init");
    if (counted) return VectorResult(g ? g->random(n) : dVector());
    return FloatResult(call, g ? g->random() : 0.0);
}

// The member that fill made for variable s: the first of its name and type,
// the one that a reference c.name reads.
static Symbol* containerMember(TypeRecord* container, const Symbol* s)
{
    if (!container->memberList) return nullptr;
    for (Symbol* m = container->memberList->first; m; m = m->next)
        if (m->type == s->type && strcmp(m->name, s->name) == 0) return m;
    return nullptr;
}

// fill(name, ...): each named variable's current value is copied into the
// container's member of the same name. A name the compiler did not find is
// the word 0 in the code, and is passed over.
TypeRecord* RunContainerMethod(Symbol* member)
{
    MethodCall call = BeginMethod(member);
    if (call.number != CONTAINER_FILL) return InvalidMethod(call);
    do {
        NextToken();
        Word word = ReadWord();
        if (word == 0) {
            NextToken();
            continue;
        }
        Symbol* s = SymbolAt(word);
        TypeRecord* t = EvaluateVariable(s, MODE_VALUE);
        if (Symbol* m = containerMember(call.type, s)) StoreValue(call.block + m->address, m->type, t);
        PopValue(t);
    } while (RunToken == TOKEN_COMMA);
    StoreInt(call.storage, 0);
    PushPointer(call.storage);
    NextToken();
    return TypeInt;
}
