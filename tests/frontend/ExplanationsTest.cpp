// The explaining line of a syntax-error report: the nearest declared names of
// an undefined one, and the types as the report words them. One statement per
// case, in a worksheet with these names in scope.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"

using frontend_test::FrontEnd;

namespace {

const char* const Preamble =
    "worksheet sheet {\n"
    "  float total; float totals; int count; int ab; int ac; int ad; float m[2, 3]; int n;\n";

// The line after "Error message: ..." in the report, or "" when there is none.
std::string explanation(const std::string& statement)
{
    FrontEnd fe;
    fe.compile(std::string(Preamble) + "  " + statement + "\n}\n");
    std::vector<std::string> lines = fe.output();
    for (size_t k = 0; k + 1 < lines.size(); ++k)
        if (lines[k].rfind("Error message:", 0) == 0) return lines[k + 1];
    return "";
}

struct Case {
    const char* statement;
    const char* line;  // the explaining line it must get
};

template <size_t N>
void expectExplanations(const Case (&cases)[N])
{
    for (const Case& c : cases) EXPECT_EQ(explanation(c.statement), c.line) << c.statement;
}

TEST(Explanations, NearestDeclaredNames)
{
    const Case cases[] = {
        // A transposition is one edit; only the nearest distance is named.
        {"n = totla", "\"totla\" is not declared; did you mean \"total\"?"},
        {"n = tota", "\"tota\" is not declared; did you mean \"total\"?"},
        // Case is ignored in the distance: the name differs only in case.
        {"n = TOTAL", "\"TOTAL\" is not declared; did you mean \"total\"?"},
        {"n = Count", "\"Count\" is not declared; did you mean \"count\"?"},
        // Three at the same distance, in order, the last joined by "or".
        {"n = ae", "\"ae\" is not declared; did you mean \"ab\", \"ac\" or \"ad\"?"},
        // A worksheet is no name an expression can use; one letter keeps none of its own.
        {"n = sheets", "\"sheets\" is not declared, and no declared name is close to it."},
        {"n = q", "\"q\" is not declared, and no declared name is close to it."},
        // Built-ins are declared names too.
        {"n = Sqrt(2)", "\"Sqrt\" is not declared; did you mean \"sqrt\"?"},
    };
    expectExplanations(cases);
}

TEST(Explanations, TypesAsTheReportWordsThem)
{
    const Case cases[] = {
        {"n = m", "The assignment to \"n\" needs an int; it is given a float array 2 x 3."},
        {"n = \"text\"", "The assignment to \"n\" needs an int; it is given a string."},
        {"if n writeln(n)", "A condition needs a boolean; it is given an int."},
        {"n = m[1.5, 1]", "An index needs an int; it is given a float."},
    };
    expectExplanations(cases);
}

}  // namespace
