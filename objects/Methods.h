// Each object type's methods, one row each in member order:
//   X(enumerator, name, number, result type, compile hook or nullptr)
// Registration (objects/ObjectTypes.cpp) makes the method members from the
// rows; each type's run hook switches on the enumerators. The number is part
// of the code format, so a new method takes the next free number and keeps it.
#pragma once

// Keeps one table of methods per object type, each a macro that applies its parameter X to its
// rows, so a single list serves several uses. Here the rows become enums whose values are the
// method numbers; objects/ObjectTypes.cpp expands the same rows into its registration tables. An
// edit to a row therefore reaches both. The type and hook names in a row need declarations only
// where an expansion uses them, which is why this header includes nothing.
#define TOLVANE_RNGENERATOR_METHODS(X)                                                     \
    X(RNGENERATOR_INIT, "init", 1, TypeFloat, CompileRNGeneratorInit)                      \
    X(RNGENERATOR_RANDOM, "random", 2, TypeFloat, CompileRNGeneratorRandom)

// Numbers belong to one type only: "random" is 7 here, 2 for the generator, 6 for the set and 3
// for the jar, so a number means nothing without its type.
#define TOLVANE_VAR_METHODS(X)                                \
    X(VAR_INIT, "init", 1, TypeInt, CompileVarInit)           \
    X(VAR_PDF, "pdf", 2, TypeFloat, nullptr)                  \
    X(VAR_CDF, "cdf", 3, TypeFloat, nullptr)                  \
    X(VAR_QUANTILE, "quantile", 4, TypeFloat, nullptr)        \
    X(VAR_MEAN, "mean", 5, TypeFloat, nullptr)                \
    X(VAR_STDV, "stdv", 6, TypeFloat, nullptr)                \
    X(VAR_RANDOM, "random", 7, TypeFloat, nullptr)            \
    X(VAR_X_FROM_Y, "x_from_y", 8, TypeFloat, nullptr)        \
    X(VAR_Y_FROM_X, "y_from_x", 9, TypeFloat, nullptr)        \
    X(VAR_DX_DY, "dx_dy", 10, TypeFloat, nullptr)             \
    X(VAR_SET_PAR, "set_par", 11, TypeInt, nullptr)           \
    X(VAR_SET_PARLINK, "set_parlink", 12, TypeInt, nullptr)  \
    X(VAR_INIT_MOMENTS, "init_moments", 13, TypeInt, nullptr) \
    X(VAR_FIT, "fit", 14, TypeFloat, nullptr)

// From mean on, the numbers lie one below those of the Var rows, as there is no quantile here:
// mean is 4, not 5. Moments, samples and transforms are arrays, while pdf and cdf stay single
// floats.
#define TOLVANE_VARS_METHODS(X)                               \
    X(VARS_INIT, "init", 1, TypeInt, CompileVarsInit)         \
    X(VARS_PDF, "pdf", 2, TypeFloat, nullptr)                 \
    X(VARS_CDF, "cdf", 3, TypeFloat, nullptr)                 \
    X(VARS_MEAN, "mean", 4, TypeArray, nullptr)               \
    X(VARS_STDV, "stdv", 5, TypeArray, nullptr)               \
    X(VARS_RANDOM, "random", 6, TypeArray, nullptr)           \
    X(VARS_X_FROM_Y, "x_from_y", 7, TypeArray, nullptr)       \
    X(VARS_Y_FROM_X, "y_from_x", 8, TypeArray, nullptr)       \
    X(VARS_DX_DY, "dx_dy", 9, TypeArray, nullptr)             \
    X(VARS_SET_PAR, "set_par", 10, TypeInt, nullptr)          \
    X(VARS_SET_PARLINK, "set_parlink", 11, TypeInt, nullptr)

// Here set_par has a compile hook, while the set_par rows of the variable and the set have none.
// The dfnc and Hfnc rows are TypeVoid, so a call of them has no value to use in an expression.
#define TOLVANE_FNCWRAPPER_METHODS(X)                                     \
    X(FNCWRAPPER_WRAP, "wrap", 1, TypeInt, CompileFncWrapperWrap)         \
    X(FNCWRAPPER_SET_PAR, "set_par", 2, TypeInt, CompileFncWrapperSetPar) \
    X(FNCWRAPPER_FNC, "fnc", 3, TypeFloat, nullptr)                       \
    X(FNCWRAPPER_DFNC, "dfnc", 4, TypeVoid, nullptr)                      \
    X(FNCWRAPPER_HFNC, "Hfnc", 5, TypeVoid, nullptr)                      \
    X(FNCWRAPPER_ARGFNC, "argfnc", 6, TypeFloat, nullptr)

// Number 2 of the jar is unused.
#define TOLVANE_VJAR_METHODS(X)                           \
    X(VJAR_FILL, "fill", 1, TypeInt, CompileVjarFill)     \
    X(VJAR_RANDOM, "random", 3, TypeArray, nullptr)       \
    X(VJAR_X_FROM_Y, "x_from_y", 4, TypeArray, nullptr)   \
    X(VJAR_Y_FROM_X, "y_from_x", 5, TypeArray, nullptr)   \
    X(VJAR_DX_DY, "dx_dy", 6, TypeArray, nullptr)

// The pairs read/readln and write/writeln share a compile hook; the method number tells the run
// hook which of the two was called.
#define TOLVANE_FILE_METHODS(X)                                 \
    X(FILE_OPEN, "open", 1, TypeInt, nullptr)                   \
    X(FILE_CLOSE, "close", 2, TypeInt, nullptr)                 \
    X(FILE_READ, "read", 3, TypeInt, CompileFileRead)           \
    X(FILE_READLN, "readln", 4, TypeInt, CompileFileRead)       \
    X(FILE_WRITE, "write", 5, TypeInt, CompileFileWrite)        \
    X(FILE_WRITELN, "writeln", 6, TypeInt, CompileFileWrite)  \
    X(FILE_EOF, "eof", 7, TypeInt, nullptr)

#define TOLVANE_CONTAINER_METHODS(X) X(CONTAINER_FILL, "fill", 1, TypeInt, CompileContainerFill)

// Uses only the first and third columns: the cdf row of Var becomes VAR_CDF = 3. As each value is
// explicit, moving a row does not renumber it, and gaps are harmless.
#define TOLVANE_METHOD_ENUMERATOR(e, name, number, result, compile) e = number,
// These enums are unscoped, so the type prefix keeps the names apart. VAR_INIT and VARS_INIT are
// both 1, and a switch on an int number accepts either, so a run hook must use the enumerators of
// its own type.
enum RNGeneratorMethod { TOLVANE_RNGENERATOR_METHODS(TOLVANE_METHOD_ENUMERATOR) };
enum VarMethod { TOLVANE_VAR_METHODS(TOLVANE_METHOD_ENUMERATOR) };
enum VarsMethod { TOLVANE_VARS_METHODS(TOLVANE_METHOD_ENUMERATOR) };
enum FncWrapperMethod { TOLVANE_FNCWRAPPER_METHODS(TOLVANE_METHOD_ENUMERATOR) };
enum VjarMethod { TOLVANE_VJAR_METHODS(TOLVANE_METHOD_ENUMERATOR) };
enum FileMethod { TOLVANE_FILE_METHODS(TOLVANE_METHOD_ENUMERATOR) };
enum ContainerMethod { TOLVANE_CONTAINER_METHODS(TOLVANE_METHOD_ENUMERATOR) };
#undef TOLVANE_METHOD_ENUMERATOR
