// A compiled program with its run phase set up, for tests that call into the
// executor from outside a worksheet (as the library does through wrappers).
// The source is written to a scratch file, compiled as the driver compiles,
// and the globals are allocated; the invocation goes with the object.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/Console.h"
#include "base/Errors.h"
#include "driver/Invocation.h"
#include "frontend/Symbols.h"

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
        try {
            invocation_.Compile();
        } catch (const InterpreterError&) {
            return;
        }
        main = invocation_.compile.builtins.main;
        compiled = true;
        invocation_.StartRun();
    }

    ~CompiledScript()
    {
        if (!path_.empty()) remove(path_.c_str());
    }

    CompiledScript(const CompiledScript&) = delete;
    CompiledScript& operator=(const CompiledScript&) = delete;

    Symbol* global(const char* name) const { return LookUpIn(main->kind.scope, name); }

private:
    Invocation invocation_;
    std::string path_;
};
