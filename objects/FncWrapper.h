// The function object that runs script functions for the library: the
// integrators, root finders and minimisers, the reliability methods and the
// script-defined variables and sets evaluate a wrapped script function
// through it. Each evaluation calls the function through the executor on the
// same operand stack (CallWrapped) and takes its result off the top.
//
// The wrapper owns the storage of the call's arguments: a number, or a float
// array cell written in place, and the cell of the parameter array. A script
// function that takes them as reference parameters works on that storage;
// one that declares them const gets a copy per call.
#pragma once

#include "base/Handles.h"
#include "frontend/Symbols.h"
#include "numeric/Fnc.h"

class FncWrapper : public Fnc {
public:
    Symbol* fncSym = nullptr;     // the value
    Symbol* dfncSym = nullptr;    // derivative or gradient; null: numerical
    Symbol* HfncSym = nullptr;    // second derivative or Hessian; null: numerical
    Symbol* argfncSym = nullptr;  // the auxiliary function of one number

    FncWrapper() = default;
    ~FncWrapper() override;
    FncWrapper(const FncWrapper&) = delete;
    FncWrapper& operator=(const FncWrapper&) = delete;

    // n: the length of the argument vector; p: the parameters, kept when the
    // first function given has a second parameter.
    void wrap(int n, const dVector& p, Symbol* f, Symbol* df, Symbol* Hf, Symbol* argf);
    void set_par(const dVector& p) override;

    double fnc(double x) override;
    double dfnc(double x) override;
    double Hfnc(double x) override;
    double argfnc(double x) override;
    double fnc(const dVector& x) override;
    dVector dfnc(const dVector& x) override;
    dMatrix Hfnc(const dVector& x) override;

    // The argument array cell (for tests: it is written in place).
    const Handle* argumentCell() const { return argument_; }

private:
    // Writes x into the storage that f's first parameter takes.
    void setArgument(Symbol* f, double x);
    void setArgument(Symbol* f, const dVector& x);
    // Runs f on the prepared storage; its float result, or 0 for anything else.
    // Calls f with the wrapper's arguments. A const array parameter would get
    // a copy of the wrapper's block on every call, which the body releases at
    // its end; when f runs translated it is lent the block itself instead,
    // which the wrapper fills again before each call.
    void invoke(Symbol* f);
    [[gnu::noinline]] void invokeLending(Symbol* f, bool valueArgument, bool valueParameters);
    double callForFloat(Symbol* f);
    // Runs f; its array result (vector or matrix form) goes into out.
    void callForVector(Symbol* f, dVector& out);
    void callForMatrix(Symbol* f, dMatrix& out);
    // False (reported once) when f cannot be called.
    bool callable(Symbol* f, const char* operation);

    int n_ = 0;
    double scalar_ = 0.0;
    Handle* argument_ = nullptr;    // float array of n x 1
    Handle* parameters_ = nullptr;  // float array of par's size x 1
    dVector one_;                   // a number handed to a function of an array
    bool reported_ = false;
};

// Calls the user function f as CallFunction does, with the arguments taken
// from storage instead of the code: the first parameter gets *scalar or the
// argument cell, the second the parameter cell (copies for const
// parameters). The executor's position, token, frame and level are as before
// afterwards; f's result slot is left on the top for the caller to pop.
// lend names the cells that go to f's const array parameters as they are, not
// as copies: cells that nothing else writes during the call, and f must then
// have a translated entry (HasTranslatedEntry).
enum : unsigned { LEND_ARGUMENT = 1, LEND_PARAMETERS = 2 };
void CallWrapped(Symbol* f, double* scalar, Handle* argument, Handle* parameters, unsigned lend = 0);
