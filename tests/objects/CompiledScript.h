// A compiled program with its run phase set up, for tests that call into the
// executor from outside a worksheet (as the library does through wrappers).
// The source is written to a scratch file, compiled as the driver compiles,
// and the globals are allocated; the destructor releases the invocation.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/Console.h"
#include "base/Errors.h"
#include "base/Handles.h"
#include "engine/OperandStack.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "frontend/Compiler.h"
#include "frontend/Lexer.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"
#include "objects/Invocation.h"
#include "objects/ObjectLayer.h"

class CompiledScript {
public:
    Symbol* main = nullptr;
    bool compiled = false;

    explicit CompiledScript(const std::string& source)
    {
        char name[] = "/tmp/tolvane-objects-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) return;
        path_ = name;
        FILE* f = fdopen(fd, "w");
        fputs(source.c_str(), f);
        fclose(f);
        if (!TheInputChannel.Open(path_.c_str())) return;
        CurrentLine = 0;
        ScopeLevel = 0;
        InstallObjectLayer();
        main = RegisterBuiltins();
        CreateCodeSegment();
        InitCharClasses();
        CreateFileStack();
        try {
            PushSource(&TheInputChannel);
            NextToken();
            if (CurrentToken == TOKEN_START) NextToken();
            CompileProgram(main);
            PopSource();
            TheInputChannel.Close();
            compiled = true;
        } catch (const InterpreterError&) {
            return;
        }
        ScopeLevel = 0;
        SetUpRunPhase(main);
        StartInvocationObjects();
    }

    ~CompiledScript()
    {
        if (TheInputChannel.IsOpen()) TheInputChannel.Close();
        if (compiled) ReleaseGlobals(main);
        ScopeLevel = 0;
        if (compiled) TearDownRunPhase(main);
        EndInvocationObjects();
        ReleaseAllHandles();
        RunFreeAll();
        ReleaseCodeSegment();
        ReleaseFileStack();
        ReleaseProgramModel();
        if (!path_.empty()) remove(path_.c_str());
    }

    CompiledScript(const CompiledScript&) = delete;
    CompiledScript& operator=(const CompiledScript&) = delete;

    Symbol* global(const char* name) const { return LookUpIn(main->kind.scope, name); }

private:
    std::string path_;
};
