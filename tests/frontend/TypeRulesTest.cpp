// Which statements the compiler accepts, and the error each rejected one gives.
#include <gtest/gtest.h>

#include <string>

#include "frontend/FrontEndFixture.h"

using frontend_test::COMPILED;
using frontend_test::FrontEnd;

namespace {

// Each case is one statement inside a worksheet with these names in scope.
const char* const Preamble =
    "float h(const float x, const float array p) { return x }\n"
    "float g(const float array x) { return 1.0 }\n"
    "float r(float a) { return a }\n"
    "int three(const int a, const int b, const int c) { return a }\n"
    "int zero() { return 0 }\n"
    "worksheet w {\n"
    "  int i; float x; boolean b; char c; string s; float v[3]; float m[2, 2]; char t[3]; char t4[4];\n"
    "  RNGenerator gen; FncWrapper f; Vjar j; Var u; Var us[2]; Vars vs; File file; SimulationSol sim;\n"
    "  FORMsol form; FncWrapper fs[2]; SystemSol sys;\n";

// Wraps the statement into a full program and returns what the fixture reports: COMPILED when
// nothing was thrown, else the code of the error that stopped the compilation. An error that is
// only printed on the console, as for "i = 1; export nothing;", therefore still counts as
// COMPILED. The text may hold several statements separated by semicolons.
int compileStatement(const std::string& statement)
{
    // A new compile state and scratch folder for each statement, so a name declared by one case,
    // such as k or Inner, is unknown to the next. The object also changes the current directory
    // while it lives, and its destructor puts the old one back.
    FrontEnd fe;
    // Preamble ends inside the open worksheet, and the brace added here closes it. Unfinished
    // statements run into that brace, which decides their code: in "x = (x + 1" it stands where
    // the parenthesis should, hence FW_MISSING_RIGHT_PAREN.
    return fe.compile(std::string(Preamble) + "  " + statement + "\n}\n");
}

struct Case {
    const char* statement;
    // COMPILED or a syntax error's code. The first error thrown ends the compilation, so a
    // statement with two mistakes can be expected to give one code only. A run-time error raised
    // while compiling comes back as 1000 plus its code and is not mistaken for the syntax error of
    // the same number.
    int expected;
};

// Runs the half-open range from begin up to, but not including, end. A mismatch does not stop the
// loop, so one run shows every case that differs; the statement is printed with it because all
// failures share one source line.
void check(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(compileStatement(c->statement), c->expected) << c->statement;
}

// Operand types of each operator and what an assignment converts. Numbers convert both ways (i = x
// drops to int, x = b takes a boolean), but minus refuses a boolean, and "|" refuses an int beside
// a boolean although "!" accepts one.
TEST(TypeRules, Expressions)
{
    // Some codes show where parsing stopped rather than a type rule. Comparisons do not chain: in
    // "b = i < x < i" the expression ends after "i < x", and the second "<" stands where the
    // worksheet should close, so the right brace is missed. Both indices of a matrix share one
    // pair of brackets, so m[1][2] fails at the first "]". Division wants a scalar on its right: v
    // / 2 passes, v / v and x / v do not.
    const Case cases[] = {
        {"x = ;", COMPILED},  // the empty operand is void, which fits anything
        {"i = 7 / 2", COMPILED},
        {"x = i * x - 2", COMPILED},
        {"i = x", COMPILED},
        {"x = b", COMPILED},
        {"i = !i", COMPILED},
        {"b = !b & !(x > 1)", COMPILED},
        // Values held by handle have nothing to negate.
        {"writeln(!v)", FW_INCOMPATIBLE_TYPES},
        {"writeln(!s)", FW_INCOMPATIBLE_TYPES},
        {"writeln(!t)", FW_INCOMPATIBLE_TYPES},
        {"writeln(!gen)", FW_INCOMPATIBLE_TYPES},
        {"writeln(!!v)", FW_INCOMPATIBLE_TYPES},
        {"b = -b", FW_INCOMPATIBLE_TYPES},
        {"b = c < i", FW_INCOMPATIBLE_TYPES},
        {"b = i < x", COMPILED},
        {"b = i < x < i", FW_MISSING_RIGHT_BRACE},
        {"b = b | b & b", COMPILED},
        {"b = b | i", FW_INCOMPATIBLE_TYPES},
        {"b = t == t", COMPILED},
        {"b = t == t4", FW_INCOMPATIBLE_TYPES},  // char arrays compare only at equal lengths
        {"b = t4 != t", FW_INCOMPATIBLE_TYPES},
        {"b = s == \"ab\"", COMPILED},
        {"b = v == v", FW_INCOMPATIBLE_TYPES},
        {"v = v + v * 2", COMPILED},
        {"v = v / 2", COMPILED},
        {"v = v / v", FW_INCOMPATIBLE_TYPES},
        {"x = x / v", FW_INCOMPATIBLE_TYPES},
        {"v = [1, 2; 3, 4]", COMPILED},
        {"v = [1 2]", FW_MISSING_RIGHT_BRACKET},
        {"c = \"a\"", COMPILED},
        {"c = \"ab\"", FW_INCOMPATIBLE_ASSIGNMENT},
        {"i = m[1, 2]", COMPILED},
        {"i = m[1][2]", FW_MISSING_RIGHT_BRACKET},
        {"i = v[x]", FW_INCOMPATIBLE_TYPES},
        {"i = i[1]", FW_MISSING_RIGHT_BRACKET},
        {"x = sim.mean + form.x[1]", COMPILED},
        {"x = sim.median", FW_INVALID_ELEMENT},
        {"x = w", FW_INVALID_IDENTIFIER_USAGE},
        {"x = nothing", FW_UNDEFINED_IDENTIFIER},
        {"x = x(1)", FW_EXPECT_FUNCTION_IDENTIFIER},
        {"x = (x + 1", FW_MISSING_RIGHT_PAREN},
    };
    // The bounds come from the array itself, so a case added to the table is run without a count
    // to update.
    check(std::begin(cases), std::end(cases));
}

// Arguments of script functions. The const parameters of h take any fitting expression, while r's
// parameter is not const and needs a variable or an array element: r(v[2]) passes, r(x + 1) and
// r(2.0) do not. Parentheses may be left out only for a function without parameters, as with zero.
TEST(TypeRules, UserCalls)
{
    // Too few and too many arguments give different codes. three(1, 2) ends before the third
    // parameter has a value, which is a type error; three(1, 2, 3, 4) has filled all three when
    // the next comma comes, so a right parenthesis is expected there. In three(, 2, 3) the first
    // place is empty but its comma is present, and that is accepted.
    const Case cases[] = {
        {"x = h(1, [2.0])", COMPILED},
        {"x = r(x)", COMPILED},
        {"x = r(v[2])", COMPILED},
        {"x = r(x + 1)", FW_INVALID_VARIABLE_ARGUMENT},
        {"x = r(2.0)", FW_INVALID_VARIABLE_ARGUMENT},
        {"x = r(b)", COMPILED},
        {"x = r(s)", FW_INVALID_ACTUAL_ARGUMENT_TYPE},
        {"i = three(1, 2)", FW_INVALID_ACTUAL_ARGUMENT_TYPE},
        {"i = three(1, 2, 3, 4)", FW_MISSING_RIGHT_PAREN},
        {"i = three()", FW_INVALID_ACTUAL_ARGUMENT_TYPE},
        {"i = three(, 2, 3)", COMPILED},
        {"i = zero", COMPILED},
        {"i = zero()", COMPILED},
        {"x = h", FW_MISSING_LEFT_PAREN},
        {"x = sin", FW_MISSING_LEFT_PAREN},
        {"zero()", COMPILED},
        {"zero = 1", FW_INVALID_IDENTIFIER_USAGE},
    };
    check(std::begin(cases), std::end(cases));
}

// Conditions must be boolean: "if i" and "until i" are refused for an int, although an int can be
// negated with "!". A for loop takes start, limit and step; its control may be an int but not a
// float, while the limit may be a float, as in "for (i = 1; x; 1)".
TEST(TypeRules, Statements)
{
    // Semicolons are not equally strict everywhere. "i = 1 x = 2" compiles, but case branches need
    // one between them, so "1: x = 1 2: x = 2" fails at the second label. A label must be a
    // constant of the selector's type: 1.5 is no valid constant at all, while "a" is one but does
    // not fit an int selector.
    const Case cases[] = {
        {"if b x = 1 else x = 2", COMPILED},
        {"if i x = 1", FW_INCOMPATIBLE_TYPES},
        {"while i < 3 { i = i + 1; x = x * 2 }", COMPILED},
        {"for (i = 1; 10; 2) x = x + i", COMPILED},
        {"for (i = 1; x; 1) x = x + 1", COMPILED},
        {"for (c = \"a\"; \"z\"; 1) x = x + 1", FW_INCOMPATIBLE_TYPES},  // a char loop steps by a char
        {"for (x = 1; 2; 1) i = 1", FW_INCOMPATIBLE_TYPES},
        {"for i = 1; 2; 1) i = 1", FW_MISSING_LEFT_PAREN},
        {"for (i 1; 2; 1) x = 1", FW_MISSING_ASSIGN},
        {"for (i = 1, 2; 1) x = 1", FW_MISSING_SEMICOLON},
        {"for (i = 1; 2; 1 x = 1", FW_MISSING_RIGHT_PAREN},
        {"for (zero = 1; 2; 1) x = 1", FW_INVALID_FOR_CONTROL},
        {"do i = i + 1; x = 2 until i > 3", COMPILED},
        {"do i = i + 1 until i", FW_INCOMPATIBLE_TYPES},
        {"case (i) { 1, -2: x = 1; +3: { x = 2; i = 0 } }", COMPILED},
        {"case (i) { 1: x = 1 2: x = 2 }", FW_MISSING_SEMICOLON},
        {"case (i) { 1: x = 1; }", COMPILED},
        {"case (i) { 1.5: x = 1 }", FW_INVALID_CONSTANT},
        {"case (i) { -\"a\": x = 1 }", FW_INVALID_CONSTANT},
        {"case (i) { \"a\": x = 1 }", FW_INCOMPATIBLE_TYPES},
        {"case (i) { 1, : x = 1 }", FW_MISSING_CONSTANT},
        {"case (i) { 1 x = 1 }", FW_MISSING_COLON},
        {"case (x) { 1: x = 1 }", FW_INCOMPATIBLE_TYPES},
        {"case (i) 1: x = 1 }", FW_MISSING_LEFT_BRACE},
        {"case (i) { 1: case (c) { \"y\": x = 1 } }", COMPILED},
        {"return x + 1", COMPILED},
        {"while b break", COMPILED},
        // Reported on the console, and the compilation goes on. (As the first
        // statement it would be read as an export declaration.)
        {"i = 1; export nothing;", COMPILED},
        {"i = 1; export", FW_MISSING_IDENTIFIER},
        {"i = 1 x = 2", COMPILED},
        {"i = 1; int k; k = 2", COMPILED},
        {"struct Inner { int q; }; Inner n; n.q = 1", COMPILED},
    };
    check(std::begin(cases), std::end(cases));
}

// Built-in functions check their arguments one by one, each with its own rules, so the same kind
// of mistake can give different codes: a boolean is FW_INVALID_NUMBER in sin(b) but
// FW_INCOMPATIBLE_TYPES as a size in alloc_array(v, b).
TEST(TypeRules, BuiltinArguments)
{
    // Several cases turn on the position of an argument. The last one of KStest must be a float
    // variable: x passes, the int variable i and the constant 2.0 fail with different codes. In
    // "ChiSquareTest(10, v, f, 4, x)" x fills the fifth place, where the accepted call has 1, and
    // the sixth is left empty. The result type can depend on the arguments too: random() is a
    // number, random(5) an array, which i cannot hold.
    const Case cases[] = {
        {"x = sin(i) + cos(x)", COMPILED},
        {"x = sin(b)", FW_INVALID_NUMBER},
        {"x = pow(2, 3)", COMPILED},
        {"x = gammafnc(x) + besselyn(x, 2)", COMPILED},
        {"write()", COMPILED},
        {"read()", COMPILED},
        {"read(i, x, c)", COMPILED},
        {"read(3)", FW_INVALID_VARIABLE_ARGUMENT},
        {"read i", FW_MISSING_LEFT_PAREN},
        {"write(x : 10 : \"f\", i : 5.2, s)", COMPILED},
        {"write(x : 10 : 3)", FW_INCOMPATIBLE_TYPES},
        {"write(x : \"a\")", FW_INCOMPATIBLE_TYPES},
        {"x = random()", COMPILED},
        {"v = random(5)", COMPILED},
        {"i = random(5)", FW_INCOMPATIBLE_ASSIGNMENT},
        {"x = init_rn_generator(3) + init_rn_generator()", COMPILED},
        {"v = new float[3]", COMPILED},
        {"v = new float(3)", COMPILED},  // reported when it runs
        {"v = new float[2, 3, 4]", FW_MISSING_RIGHT_BRACKET},
        {"v = new float array[3]", FW_SYNTAX_ERROR},
        {"v = new void[3]", FW_INVALID_TYPE},
        {"i = alloc_array(v, 3, 2)", COMPILED},
        {"i = alloc_array(i, 3)", FW_INCOMPATIBLE_TYPES},
        {"i = alloc_array(v, b)", FW_INCOMPATIBLE_TYPES},
        // The array must stand alone: the run evaluates the whole argument.
        {"i = alloc_array(v < 2, 3)", FW_INCOMPATIBLE_TYPES},
        {"i = alloc_array(v + v, 3)", FW_INCOMPATIBLE_TYPES},
        {"i = rows(v * 2)", FW_INCOMPATIBLE_TYPES},
        {"x = RootFinder(f + 1, 0, 1)", FW_INCOMPATIBLE_TYPES},
        {"i = rows(v) + cols(m) + size(v)", COMPILED},
        {"i = rows(3)", FW_INCOMPATIBLE_TYPES},
        {"x = dot(v, v) + norm2(v)", COMPILED},
        {"x = dot(v, 3)", FW_INCOMPATIBLE_TYPES},
        {"m = transpose(m) + inverse(m)", COMPILED},
        {"x = RootFinder(f, 0, 1) + Brent(f, 0, 1)", COMPILED},
        {"x = RootFinder(x, 0, 1)", FW_INVALID_VARIABLE_ARGUMENT},
        {"x = RootFinder(2, 0, 1)", FW_INCOMPATIBLE_TYPES},
        {"sim = MonteCarlo(j, f, 0.05, 1000)", COMPILED},
        {"sim = MonteCarlo(f, j, 0.05)", FW_INVALID_VARIABLE_ARGUMENT},
        {"sim = LatinHypercube(j, f, 1000)", COMPILED},
        {"sim = LatinHypercube(j, f, 1000, 5)", FW_MISSING_RIGHT_PAREN},
        {"form = iHLRF(j, f, 0.001, 100, v)", COMPILED},
        {"form = iHLRF(f, f, 0.001, 100, v)", FW_INVALID_FUNCTION_ARGUMENT},
        {"form = iHLRF(j, f, 0.001, 100, x)", FW_EXPECT_DOUBLE_ARRAY},
        {"x = KStest(1, v, f, x)", COMPILED},
        {"x = KStest(1, v, f, i)", FW_INVALID_VARIABLE_ARGUMENT},
        {"x = ADtest(i, v, f, x) + CvMtest(1, v, f, x) + KSexact(2, v, f, x)", COMPILED},
        {"x = ADtest(1, v, j, x)", FW_INVALID_VARIABLE_ARGUMENT},
        {"x = CvMtest(1, b, f, x)", FW_EXPECT_DOUBLE_ARRAY},
        {"x = KSexact(1, v, f, 2.0)", FW_INCOMPATIBLE_TYPES},
        {"x = ChiSquareTest(10, v, f, 4, 1, x)", COMPILED},
        {"x = ChiSquareTest(10, v, f, 4, x)", FW_INCOMPATIBLE_TYPES},
        {"x = ChiSquareTest(10, v, f, b, 1, x)", FW_INVALID_NUMBER},
        {"x = Lilliefors(10, v, x)", COMPILED},
        {"x = Lilliefors(10, v, f, x)", FW_INVALID_VARIABLE_ARGUMENT},
        {"x = Lilliefors(10, v, i)", FW_INVALID_VARIABLE_ARGUMENT},
        {"i = system(\"true\")", COMPILED},
        {"sys = SystemFORM(j, fs, 2, \"series\")", COMPILED},
        {"sys = SystemFORM(j, f, 2, \"series\")", FW_INVALID_FUNCTION_ARGUMENT},
        {"sys = SystemFORM(j, fs, 2, 1)", FW_INCOMPATIBLE_TYPES},
        {"sys = SystemFORM(j, fs, 2, s, 3)", FW_MISSING_RIGHT_PAREN},
        {"sim = SystemMonteCarlo(j, fs, 2, s, 0.05, 1000)", COMPILED},
        {"sim = SystemMonteCarlo(j, fs, 2, s, b, 1000)", FW_INVALID_NUMBER},
        {"v = Sensitivity(j, f, form) + SensitivityPar(j, f, form)", COMPILED},
        {"v = Sensitivity(j, f, sim)", FW_INVALID_FUNCTION_ARGUMENT},
        {"form = FORMstarts(j, f, 0.001, 100, m)", COMPILED},
        {"form = FORMstarts(j, f, 0.001, 100, x)", FW_EXPECT_DOUBLE_ARRAY},
    };
    check(std::begin(cases), std::end(cases));
}

// Arguments of the built-in objects' methods, which can be stricter than assignments: x = 1 is
// fine, yet gen.init(12345) is refused where gen.init(1.0) passes.
TEST(TypeRules, MethodArguments)
{
    // wrap has six places, and middle ones may stay empty: "2, , g, , , h" fills the first, third
    // and sixth. Seven arguments, as in "1, [2.0], h, h, h, h, h", miss the right parenthesis
    // after the sixth. In vs.init a function is kept in sixth place; with one argument left out, g
    // moves to fifth, is read as an ordinary expression and needs its parentheses.
    const Case cases[] = {
        {"gen.init(1.0); gen.init(); x = gen.random(); v = gen.random(3)", COMPILED},
        {"gen.init(12345)", FW_INVALID_FUNCTION_ARGUMENT},
        {"gen.random(1.5)", FW_INVALID_FUNCTION_ARGUMENT},
        {"gen.init", FW_MISSING_LEFT_PAREN},
        {"f.wrap(1, [2.0], h)", COMPILED},
        {"f.wrap(2, , g, , , h)", COMPILED},
        {"f.wrap(1, [2.0], sin)", COMPILED},
        {"f.wrap(1.5, [2.0], h)", FW_EXPECT_INTEGER},
        {"f.wrap(1, [2], h)", COMPILED},  // an array literal is of the generic array type
        {"f.wrap(1, t, h)", FW_EXPECT_DOUBLE_ARRAY},
        {"f.wrap(1, [2.0], r)", COMPILED},
        {"f.wrap(1, [2.0], zero)", FW_INVALID_FUNCTION_FOR_WRAP},
        {"f.wrap(1, [2.0], three)", FW_INVALID_FUNCTION_FOR_WRAP},
        {"f.wrap(1, [2.0], x)", FW_EXPECT_FUNCTION_IDENTIFIER},
        {"f.wrap(1, [2.0], h(1, [2.0]))", FW_INVALID_FUNCTION_ARGUMENT},
        {"f.wrap(1, [2.0], 3)", FW_INVALID_FUNCTION_ARGUMENT},
        {"f.wrap(1, [2.0], h, h, h, h, h)", FW_MISSING_RIGHT_PAREN},
        {"f.set_par([5.0]); f.set_par(v)", COMPILED},
        {"f.set_par(3)", FW_EXPECT_DOUBLE_ARRAY},
        {"x = f.fnc(2) + f.argfnc(1); v = f.dfnc(v)", COMPILED},
        {"j.fill(u, us, vs)", COMPILED},
        {"j.fill(u, i)", FW_INVALID_FUNCTION_ARGUMENT},
        {"j.fill(u, 3)", FW_MISSING_IDENTIFIER},
        {"u.init(\"Continuous\", [1.0], 0, 1, h); x = u.cdf(0.3) + u.mean()", COMPILED},
        {"u.init(\"Normal\"); u.set_par([0.0, 2.0]); x = u.x_from_y(0.5)", COMPILED},
        {"vs.init(\"JointVars\", 2, [1.0], [0.0, 0.0], [1.0, 1.0], g); v = vs.random()", COMPILED},
        // A function that takes arguments is named only where a method keeps it.
        {"x = u.cdf(h)", FW_MISSING_LEFT_PAREN},
        {"x = u.cdf(zero) + u.cdf(zero())", COMPILED},
        {"u.init(\"Normal\", h)", FW_MISSING_LEFT_PAREN},
        {"u.init(\"Continuous\", [1.0], 0, 1, h + 1)", FW_INVALID_FUNCTION_ARGUMENT},
        {"vs.init(\"JointVars\", 2, [1.0], [0.0, 0.0], g)", FW_MISSING_LEFT_PAREN},
        {"file.writeln(h)", FW_MISSING_LEFT_PAREN},
        {"file.open(\"out.txt\", \"w\"); file.writeln(x : 8.2, i); file.close()", COMPILED},
        {"file.read(i, x); file.readln(c)", COMPILED},
        {"file.read(v)", FW_INCOMPATIBLE_TYPES},
        {"file.write(x : \"a\")", FW_INCOMPATIBLE_TYPES},
        {"x = file.size", FW_INVALID_ELEMENT},
    };
    check(std::begin(cases), std::end(cases));
}

// Choices for what the grammar leaves open, each with the behaviour a user expects.
TEST(TypeRules, DeclarationChoices)
{
    // These cases are whole programs, since they test declarations outside a worksheet or at its
    // start, so they go without Preamble and check(). Order matters inside a worksheet: a function
    // may be declared before the first statement but not after it, while variables may still
    // follow. An early end is told by the last token read: after "float b;" another member type is
    // due, after "float b" the closing brace.
    const struct {
        const char* source;
        int expected;
    } cases[] = {
        {"boolean b; worksheet w { boolean c; c = b }", COMPILED},
        {"float f(boolean b) { return 1.0 }", COMPILED},
        {"float f(const float) { return 1.0 }", FW_MISSING_IDENTIFIER},
        {"float f(const float x, int x) { return 1.0 }", FW_REDEFINE_IDENTIFIER},
        {"float f(void) { return 1.0 }", FW_MISSING_IDENTIFIER},
        // A parameter has a type: not void, a stray character or a variable.
        {"float f(void x) { return 1.0 }", FW_INVALID_TYPE},
        {"float f(@onst float x) { return x }", FW_INVALID_TYPE},
        {"float g; float f(g x) { return x }", FW_INVALID_TYPE},
        {"float f(q x) { return 1.0 }", FW_UNDEFINED_IDENTIFIER},
        {"float v[2.0];", FW_INVALID_INDEX_TYPE},
        {"float v[n];", FW_INVALID_INDEX_TYPE},
        {"float v[2, 3, 4];", FW_MISSING_RIGHT_BRACKET},
        {"float sin;", FW_REDEFINE_IDENTIFIER},
        {"worksheet w { } worksheet w { }", FW_REDEFINE_IDENTIFIER},
        {"worksheet w { worksheet v { } }", FW_UNEXPECTED_TOKEN},
        {"export r: pi;", FW_UNEXPECTED_TOKEN},
        {"worksheet w { int x; x = 1; float g() { return 1.0 } }", FW_UNEXPECTED_TOKEN},
        {"worksheet w { int x; x = 1; float g(); }", FW_UNEXPECTED_TOKEN},
        {"worksheet w { float g() { return 1.0 }; float y; y = g() }", COMPILED},
        {"worksheet w { int x; x = 1; int y x = 2 }", FW_REDEFINE_IDENTIFIER},
        {"worksheet w { int x; x = 1; int y if x > 1 x = 2 }", FW_MISSING_SEMICOLON},
        {"worksheet w { int x; x = 1; struct P { int a; } x = 2 }", FW_MISSING_SEMICOLON},
        {"struct P { int a; float b; }; P p;", COMPILED},
        {"struct P { int a; float b; ", FW_INVALID_TYPE},
        {"struct P { int a; float b ", FW_MISSING_RIGHT_BRACE},
        {"struct { int a; }", FW_MISSING_IDENTIFIER},
        // A word that starts no item is an error where it stands, not a quiet end.
        {"int p; p q;", FW_UNEXPECTED_TOKEN},
        {"flaot x; worksheet w { }", FW_UNEXPECTED_TOKEN},
        {"worksheet w { } }", FW_UNEXPECTED_TOKEN},
        {"worksheet w { } quit flaot", COMPILED},
        // A structure cannot hold itself, directly or through an array of itself.
        {"struct S { int x; S s }", FW_INVALID_TYPE},
        {"struct S { int x; S s[2] }", FW_INVALID_TYPE},
        {"struct S { int x; S array s }", FW_INVALID_TYPE},
        {"struct T { int x }; struct S { T t; T array u; float v[2] }", COMPILED},
        {"include x", FW_EXPECT_STRING},
    };
    for (const auto& c : cases) {
        // The sources reuse names such as w, P and S, so a shared compile state would report
        // redefinitions that the case does not contain.
        FrontEnd fe;
        EXPECT_EQ(fe.compile(c.source), c.expected) << c.source;
    }
}

}  // namespace
