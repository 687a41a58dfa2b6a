// The built-ins that test a sample against a law: ADtest, CvMtest,
// ChiSquareTest, Lilliefors and KSexact. Each reads n and the data, the
// distribution function (a FncWrapper variable, kept alive while the test
// runs script code through it) and the test's own numbers, stores the
// statistic into its float variable and leaves the p-value.
#include "base/Errors.h"
#include "engine/BuiltinRoutines.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "frontend/Builtins.h"
#include "objects/FncWrapper.h"
#include "objects/LibraryObjects.h"
#include "objects/MethodCalls.h"
#include "objects/ReliabilityArguments.h"
#include "reliability/GoodnessOfFit.h"

namespace {

// The FncWrapper variable after its ",", kept alive while the test runs it.
struct WrapperArgument {
    KeptArgument kept{true, TypeFncWrapper, LIBRARY_WRAPPER};
    Fnc& function() const { return *static_cast<FncWrapper*>(kept.record->object); }
};

// The float variable that receives the statistic, after its ",": its
// address, read before the test runs, as the argument order has it.
void* statisticTarget()
{
    TypeRecord* t = VariableArgument(MODE_REFERENCE);
    void* target = t == TypeFloat ? StackTop->p : nullptr;
    Pop();
    return target;
}

TypeRecord* testResult(void* target, double statistic, double p)
{
    if (target) StoreFloat(target, statistic);
    NextToken();  // the ")"
    PushFloat(p);
    return TypeFloat;
}

using DistributionTest = double (*)(dVector data, int n, Fnc& F, double& statistic);

// test(n, data, F, statistic)
TypeRecord* runAgainstLaw(DistributionTest test)
{
    int n = IntArgument();
    dVector data;
    VectorArgument(data);
    WrapperArgument F;
    void* target = statisticTarget();
    double statistic = 0;
    double p = test(data, n, F.function(), statistic);
    return testResult(target, statistic, p);
}

}  // namespace

TypeRecord* RunADtest(int)
{
    return runAgainstLaw(ADtest);
}
TypeRecord* RunCvMtest(int)
{
    return runAgainstLaw(CvMtest);
}
TypeRecord* RunKSexact(int)
{
    return runAgainstLaw(KSexact);
}

// ChiSquareTest(n, data, F, k, m, x2)
TypeRecord* RunChiSquareTest(int)
{
    int n = IntArgument();
    dVector data;
    VectorArgument(data);
    WrapperArgument F;
    int k = IntArgument();
    int m = IntArgument();
    void* target = statisticTarget();
    double x2 = 0;
    double p = ChiSquareTest(data, n, F.function(), k, m, x2);
    return testResult(target, x2, p);
}

// Lilliefors(n, data, d)
TypeRecord* RunLilliefors(int)
{
    int n = IntArgument();
    dVector data;
    VectorArgument(data);
    void* target = statisticTarget();
    double d = 0;
    double p = Lilliefors(data, n, d);
    return testResult(target, d, p);
}
