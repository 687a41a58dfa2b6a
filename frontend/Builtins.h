// The built-in names: the root symbol "main", the built-in types and object
// types, the built-in functions with their function numbers (the contract with
// the executor's dispatch) and argument rules, and the predefined globals.
#pragma once

#include "frontend/Symbols.h"

enum BuiltinNumber : int32_t {
    BUILTIN_USER = 1,
    BUILTIN_NEW = 2,
    BUILTIN_SIN = 3,
    BUILTIN_COS = 4,
    BUILTIN_TAN = 5,
    BUILTIN_COT = 6,
    BUILTIN_SINH = 7,
    BUILTIN_COSH = 8,
    BUILTIN_TANH = 9,
    BUILTIN_COTH = 10,
    BUILTIN_ASIN = 11,
    BUILTIN_ACOS = 12,
    BUILTIN_ATAN = 13,
    BUILTIN_ACOT = 14,
    BUILTIN_ABS = 15,
    BUILTIN_EXP = 16,
    BUILTIN_LOG = 17,
    BUILTIN_SQRT = 18,
    BUILTIN_POW = 19,
    BUILTIN_BINOMIAL_COEFF = 20,
    BUILTIN_FACTORIAL = 21,
    BUILTIN_GAMMAFNC = 22,
    BUILTIN_IGAMMAFNC = 23,
    BUILTIN_BETAFNC = 24,
    BUILTIN_IBETAFNC = 25,
    BUILTIN_ERF = 26,
    BUILTIN_AERF = 27,
    BUILTIN_ERFC = 28,
    BUILTIN_AERFC = 29,
    BUILTIN_BESSELJ0 = 30,
    BUILTIN_BESSELJ1 = 31,
    BUILTIN_BESSELY0 = 32,
    BUILTIN_BESSELY1 = 33,
    BUILTIN_BESSELYN = 34,
    BUILTIN_DNORMAL = 35,
    BUILTIN_PNORMAL = 36,
    BUILTIN_QNORMAL = 37,
    BUILTIN_ALLOC_ARRAY = 38,
    BUILTIN_ROWS = 39,
    BUILTIN_COLS = 40,
    BUILTIN_SIZE = 41,
    BUILTIN_DOT = 42,
    BUILTIN_NORM2 = 43,
    BUILTIN_TRANSPOSE = 44,
    BUILTIN_EIGENVALUE = 45,
    BUILTIN_EIGENVECTOR = 46,
    BUILTIN_INVERSE = 47,
    BUILTIN_LINEAREQ = 48,
    BUILTIN_DET = 49,
    BUILTIN_READ = 50,
    BUILTIN_READLN = 51,
    BUILTIN_WRITE = 52,
    BUILTIN_WRITELN = 53,
    BUILTIN_PLOT2D = 54,
    BUILTIN_SIMPSON = 55,
    BUILTIN_ROMBERG = 56,
    BUILTIN_INTEGRATOR = 57,
    BUILTIN_NEWTON = 58,
    BUILTIN_BRENT = 59,
    BUILTIN_ROOTFINDER = 60,
    BUILTIN_MINIMIZER = 61,
    BUILTIN_MONTECARLO = 62,
    BUILTIN_LATINHYPERCUBE = 63,
    BUILTIN_IHLRF = 64,
    BUILTIN_KSTEST = 65,
    BUILTIN_INIT_RN_GENERATOR = 66,
    BUILTIN_RANDOM = 67,
    BUILTIN_SYSTEM = 68,
    // The number of the job that evaluates the code: 0 in the main process.
    BUILTIN_JOB = 73,
};

// Built-in type records, made by RegisterBuiltins for the invocation.
extern TypeRecord* TypeBoolean;
extern TypeRecord* TypeChar;
extern TypeRecord* TypeInt;
extern TypeRecord* TypeFloat;
extern TypeRecord* TypeString;
extern TypeRecord* TypeArray;  // the generic array type
extern TypeRecord* TypeFile;
extern TypeRecord* TypeVar;
extern TypeRecord* TypeVars;
extern TypeRecord* TypeFncWrapper;
extern TypeRecord* TypeVjar;
extern TypeRecord* TypeContainer;
extern TypeRecord* TypeRNGenerator;
extern TypeRecord* TypeFORMsol;
extern TypeRecord* TypeSimulationSol;
extern TypeRecord* TypeDataContainer;

// The root symbol of the current invocation, and the predefined global that
// holds the export records.
extern Symbol* MainSymbol;
extern Symbol* GlobalDataSymbol;

// Makes "main" and fills the program-level scope; returns "main".
Symbol* RegisterBuiltins();
// The argument rule of f's number, entered on the token after f's name; returns the result type.
TypeRecord* CompileBuiltinCall(Symbol* f);
// The argument lists of read and write, shared with the File methods of the
// same names: entered on "(", they leave on the token after ")".
void CompileReadArguments();
void CompileWriteArguments();
