// job(): 0 in a sequential run and in the process that runs the script, the
// worker's or rank's number (1 to N) where a simulation's points are evaluated.
#include "base/RunControl.h"
#include "engine/BuiltinRoutines.h"
#include "engine/CodeReader.h"
#include "engine/OperandStack.h"
#include "frontend/Builtins.h"

TypeRecord* RunJob(int)
{
    NextToken();  // "("
    NextToken();  // ")"
    PushInt(CurrentJob());
    return TypeInt;
}
