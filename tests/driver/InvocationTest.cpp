// Invocations one after another in one process, as the desktop window runs
// them: whichever way one ends, it leaves nothing behind for the next.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Console.h"
#include "base/Handles.h"
#include "driver/Interpreter.h"
#include "driver/Invocation.h"
#include "engine/OperandStack.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/Lexer.h"
#include "support/RecordingHosts.h"

namespace {

using frontend_test::ScratchFolder;

// Records the transcript as the window shows it (a line end inside a piece
// finishes the line), trailing blanks dropped, and apart the lines for the
// error stream.
class RecordingHost : public LineRecorder {
public:
    std::string errors;
    void AppendToLine(const char* text) override
    {
        for (const char* p = text; *p; ++p) {
            if (*p == '\n')
                EndLine();
            else
                lines.back() += *p;
        }
    }
    void WriteError(const char* text) override { errors += text; }
    std::vector<std::string> trimmed() const
    {
        std::vector<std::string> result = finished();
        for (std::string& line : result) line.erase(line.find_last_not_of(' ') + 1);
        return result;
    }
};

int openDescriptors()
{
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++count;
        closedir(d);
    }
    return count;
}

struct Outcome {
    int status;
    std::vector<std::string> lines;
    std::string errors;
};

Outcome runScript(const ScratchFolder& folder, const std::string& source, bool strict = false)
{
    folder.write("case.tvl", source);
    RecordingHost host;
    TheConsole.SetHost(&host);
    TheInputChannel.SetHost(&host);
    char program[] = "tolvane";
    char file[] = "case.tvl";
    char* argv[] = {program, file, nullptr};
    InvocationOptions options;
    options.strict = strict;
    int status = InterpreterMain(2, argv, options);
    TheConsole.SetHost(nullptr);
    TheInputChannel.SetHost(nullptr);
    return {status, host.trimmed(), host.errors};
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// Each script opens a stream and builds library objects before it fails, so
// that a leak of any kind would show in the next.
const char* const DomainErrorInsideFORM = R"(
float g(const float x[])
{
    return qnormal(0) - x[1]
}

worksheet w
{
    File f;
    Var a;
    Vjar V;
    FncWrapper G;
    FORMsol s;
    f.open("out.txt", "w");
    f.writeln(1);
    a.init("Normal", [0.0, 1.0]);
    V.fill(a);
    G.wrap(1, , g);
    writeln("before");
    s = iHLRF(V, G, 0.001, 10, [0.5])
}
)";

const char* const RuntimeErrorInFunction = R"(
float table[3];

float at(const int i)
{
    return table[i]
}

worksheet w
{
    File f;
    Var b;
    string s;
    f.open("other.txt", "w");
    b.init("Lognormal", [1.0, 0.5]);
    s = "text";
    table = [1.0, 2.0, 3.0];
    writeln(at(2));
    writeln(at(4))
}
)";

const char* const StrictLibraryError = R"(
worksheet w
{
    Var c;
    float m[2];
    m = [1.0, 2.0];
    c.init("Normal", [0.0, -1.0]);
    writeln("not reached")
}
)";

const char* const Clean = R"(
worksheet w
{
    Var d;
    d.init("Normal", [1.0, 2.0]);
    writeln(d.mean())
}
)";

}  // namespace

TEST(Invocations, EachEndLeavesNothingBehind)
{
    ScratchFolder folder;
    int descriptors = openDescriptors();
    const struct {
        const char* name;
        const char* source;
        bool strict;
        int status;
        const char* line;  // a line the transcript shows
    } cases[] = {
        {"domain error inside FORM", DomainErrorInsideFORM, false, INVOCATION_SYNTAX_ERROR, "before"},
        {"run-time error", RuntimeErrorInFunction, false, INVOCATION_RUNTIME_ERROR,
         ":-( Run time error in line 6: Array index out of range"},
        {"strict library error", StrictLibraryError, true, INVOCATION_RUNTIME_ERROR,
         ":-( Run time error in line 7: Library error in strict mode"},
        {"clean", Clean, false, INVOCATION_OK, ";-) bye."},
        // The same again: the first one's end did not spoil the process.
        {"domain error again", DomainErrorInsideFORM, false, INVOCATION_SYNTAX_ERROR, "before"},
    };
    for (const auto& c : cases) {
        Outcome r = runScript(folder, c.source, c.strict);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(contains(r.lines, c.line)) << c.name;
        EXPECT_EQ(contains(r.lines, ";-) bye."), c.status == INVOCATION_OK) << c.name;
        EXPECT_EQ(HandlesInUse(), 0) << c.name;
        EXPECT_EQ(RunBlocksInUse(), 0u) << c.name;
        EXPECT_EQ(openDescriptors(), descriptors) << c.name;
        EXPECT_EQ(CurrentInvocation(), nullptr) << c.name;
        EXPECT_EQ(StackBase, nullptr) << c.name;
        EXPECT_FALSE(TheInputChannel.IsOpen()) << c.name;
    }
}

// A compilation that fails two includes deep, in the right side of a
// comparison inside a worksheet's statements, stops with its file stack full,
// emission on and its flags set. The next compilations start from nothing:
// they define functions, report errors in their own file, and explain them
// without the failed one's comparison.
TEST(Invocations, AFailedCompilationLeavesNoCompileState)
{
    ScratchFolder folder;
    folder.write("a.tvl", "int n;\ninclude \"b.tvl\"\n");
    folder.write("b.tvl",
                 "float f(const float x)\n{\n    return x\n}\n"
                 "worksheet inner\n{\n    writeln(f(1.0) < 2.0 | 3.0 & \"t\"\n}\n");
    const struct {
        const char* name;
        const char* source;
        int status;
        std::vector<std::string> lines;  // consecutive lines of the transcript
    } cases[] = {
        {"error two includes deep",
         "include \"a.tvl\"\nworksheet w\n{\n    writeln(\"main\")\n}\n",
         INVOCATION_SYNTAX_ERROR,
         {"Syntax error in file <b.tvl> line 8:", "}", "^", "Error message: Incompatible types.",
          "\"&\" binds tighter than \"<\": put each comparison in parentheses, as in (a < 0) & (b < 1)."}},
        {"clean, with a function",
         "float twice(const float x)\n{\n    return 2 * x\n}\nworksheet w\n{\n    writeln(twice(1.5) : "
         "6.2)\n}\n",
         INVOCATION_OK,
         {"process worksheet <w>:", "", "  3.00"}},
        {"an error of its own",
         "worksheet w\n{\n    boolean b;\n    b = 1.0 | 2.0\n}\n",
         INVOCATION_SYNTAX_ERROR,
         {"Syntax error in file <case.tvl> line 5:", "}", "^", "Error message: Incompatible types.",
          "\"|\" cannot combine a float and a float; it takes two booleans."}},
    };
    for (const auto& c : cases) {
        Outcome r = runScript(folder, c.source);
        EXPECT_EQ(r.status, c.status) << c.name;
        auto at = std::search(r.lines.begin(), r.lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_NE(at, r.lines.end()) << c.name;
        // No pointer into the freed records is left for the run phase to meet.
        EXPECT_EQ(TypeFloat, nullptr) << c.name;
        EXPECT_EQ(FileStackDepth(), 0) << c.name;
    }
}

TEST(Invocations, FatalLibraryErrorGoesToTheErrorStreamAfterTheOutput)
{
    ScratchFolder folder;
    Outcome r = runScript(folder, DomainErrorInsideFORM);
    EXPECT_EQ(r.errors, "MathFuns error report: function <<argNormalCDF>>\nerror\nnow exit...\n");
    EXPECT_TRUE(contains(r.lines, "before"));
    EXPECT_FALSE(contains(r.lines, ";-) bye."));
}

TEST(Invocations, LibraryErrorReportGivesStatusFourAndStrictStopsAtIt)
{
    ScratchFolder folder;
    Outcome lenient = runScript(folder, StrictLibraryError);
    EXPECT_EQ(lenient.status, INVOCATION_LIBRARY_ERROR);
    EXPECT_TRUE(contains(lenient.lines, "not reached"));
    EXPECT_TRUE(contains(lenient.lines, ";-) bye."));
    Outcome strict = runScript(folder, StrictLibraryError, true);
    EXPECT_FALSE(contains(strict.lines, "not reached"));
    EXPECT_TRUE(contains(strict.lines, "Normal Error:"));
    // A run without library errors ends well under --strict too.
    EXPECT_EQ(runScript(folder, Clean, true).status, INVOCATION_OK);
}

TEST(Invocations, AnInvocationBindsItsOwnTablesAndGivesThemBack)
{
    // An outer compile state with its built-ins registered and a token read.
    ScopedCompileState outerState;
    InstallObjectLayer();
    RegisterBuiltins();
    TypeRecord* outerFloat = TypeFloat;
    Lex().token = TOKEN_WORKSHEET;
    int outerHandles = HandlesInUse();
    size_t outerBlocks = RunBlocksInUse();
    Handle outer = NewHandle(&outerHandles);
    Symbol* outerSymbol = MakeSymbol("outer");
    {
        Invocation invocation;
        EXPECT_EQ(CurrentInvocation(), &invocation);
        EXPECT_EQ(MakeSymbol("inner")->handle, 1);
        EXPECT_EQ(TypeFloat, nullptr);
        EXPECT_EQ(Lex().token, TOKEN_NONE);
        RegisterBuiltins();
        EXPECT_NE(TypeFloat, outerFloat);
        EXPECT_EQ(HandlesInUse(), 0);
        void* block = RunAllocate(32);
        NewHandle(block);
        EXPECT_EQ(HandlesInUse(), 1);
        EXPECT_EQ(RunBlocksInUse(), 1u);
    }
    EXPECT_EQ(CurrentInvocation(), nullptr);
    EXPECT_EQ(HandlesInUse(), outerHandles + 1);
    EXPECT_EQ(RunBlocksInUse(), outerBlocks);
    EXPECT_EQ(HandleTarget(outer), &outerHandles);
    EXPECT_EQ(SymbolAt(outerSymbol->handle), outerSymbol);
    EXPECT_EQ(TypeFloat, outerFloat);
    EXPECT_EQ(Lex().token, TOKEN_WORKSHEET);
    FreeHandle(outer);
}
