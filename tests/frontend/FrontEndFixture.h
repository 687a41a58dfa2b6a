// Runs the compile phase on source texts written to a scratch folder, the way
// the driver does, and keeps the compile state with its program model for
// inspection until it is destroyed. Console output is recorded line by line.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/Console.h"
#include "base/Errors.h"
#include "base/Handles.h"
#include "base/Host.h"
#include "support/RecordingHosts.h"
#include "frontend/Builtins.h"
#include "frontend/Compiler.h"
#include "frontend/Lexer.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"
#include "objects/ObjectLayer.h"

namespace frontend_test {

using RecordingHost = LineRecorder;

// A scratch folder that is the current directory while the object lives.
class ScratchFolder {
public:
    ScratchFolder()
    {
        static int counter = 0;
        static const unsigned run = std::random_device{}();
        path_ = std::filesystem::temp_directory_path() /
                ("tolvane-frontend-" + std::to_string(run) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(path_ / name, std::ios::binary);
        out << text;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

constexpr int COMPILED = -1;
constexpr int OVERFLOWED = 1000;  // a run-time error raised while compiling

class FrontEnd {
public:
    FrontEnd() { TheConsole.SetHost(&host); }
    ~FrontEnd()
    {
        ReleaseAllHandles();
        TheConsole.SetHost(nullptr);
    }
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    void addFile(const std::string& name, const std::string& text) { folder_.write(name, text); }

    // Compiles main.tvl holding source; returns COMPILED or the error code.
    int compile(const std::string& source)
    {
        addFile("main.tvl", source);
        return compileFile("main.tvl");
    }

    int compileFile(const std::string& name)
    {
        InstallObjectLayer();
        main = RegisterBuiltins();
        CreateCodeSegment();
        InputChannel channel;
        if (!channel.Open(name.c_str())) return -2;
        PushSource(&channel);
        int result = COMPILED;
        try {
            NextToken();
            if (Lex().token == TOKEN_START) NextToken();
            CompileProgram(main);
        } catch (const InterpreterError& error) {
            ShowError(error);
            result = error.kind == ErrorKind::Syntax ? error.code : OVERFLOWED + error.code;
        }
        PopSource();
        channel.Close();
        return result;
    }

    Symbol* global(const char* name) const { return LookUpIn(main->kind.scope, name); }
    static Symbol* local(const Symbol* body, const char* name) { return LookUpIn(body->kind.scope, name); }
    static std::vector<Word> code(const Symbol* body)
    {
        return {body->kind.code, body->kind.code + body->kind.codeLength};
    }
    std::vector<std::string> output() const { return host.finished(); }

    RecordingHost host;
    ScopedCompileState compiling;  // the compile state of every compile of this object
    Symbol* main = nullptr;

private:
    ScratchFolder folder_;
};

}  // namespace frontend_test
