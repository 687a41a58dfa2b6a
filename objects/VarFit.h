// Var.fit(name, data [, n]): the variable built as the law fitted by
// maximum likelihood to the first n values of data (all of them when n is
// missing, below 1 or beyond the data); the result is the maximised
// log-likelihood. Data the law cannot fit are reported by the library and
// leave the variable as it was; the result is then NaN.
#pragma once

#include "objects/MethodCalls.h"

TypeRecord* RunVarFit(const MethodCall& call);
