// The compile hooks of the object types' methods: each compiles the argument
// list of a call in its own way, entered on the token after the method's name
// (the call's "(") and leaving on the token after the call, and returns the
// call's type. Compile-time code only: the executor never includes this.
#pragma once

#include "frontend/Symbols.h"

TypeRecord* CompileContainerFill(Symbol* member);
TypeRecord* CompileRNGeneratorInit(Symbol* member);
TypeRecord* CompileRNGeneratorRandom(Symbol* member);
TypeRecord* CompileVarInit(Symbol* member);
TypeRecord* CompileVarsInit(Symbol* member);
TypeRecord* CompileFncWrapperWrap(Symbol* member);
TypeRecord* CompileFncWrapperSetPar(Symbol* member);
TypeRecord* CompileVjarFill(Symbol* member);
// read and readln of a File.
TypeRecord* CompileFileRead(Symbol* member);
// write and writeln of a File.
TypeRecord* CompileFileWrite(Symbol* member);
