#include "objects/Invocation.h"

void StartInvocationObjects() {}
void EndInvocationObjects() {}
