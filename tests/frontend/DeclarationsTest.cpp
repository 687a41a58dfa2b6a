// Slots, offsets and types that declarations give, and the built-in names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"

using frontend_test::COMPILED;
using frontend_test::FrontEnd;

namespace {

// Compiles small programs and checks what their declarations leave in the symbol tables: slots,
// byte offsets, types, parameter forms and the registered built-ins. Symbols are reached by name
// through FrontEnd::global and FrontEnd::local, while names and addresses flatten a linked symbol
// list into a vector, so one comparison covers both content and order. Compiling comes first in
// each test, since it registers the built-ins and fills the scopes that the checks read. Addresses
// are slot numbers for variables and parameters but byte offsets for members of a type.
std::vector<std::string> names(const SymbolList& list)
{
    std::vector<std::string> result;
    for (Symbol* s = list.first; s; s = s->next) result.emplace_back(s->name);
    return result;
}

// Keeps list order, so a result can be read side by side with that of names for the same list.
std::vector<int> addresses(const SymbolList& list)
{
    std::vector<int> result;
    for (Symbol* s = list.first; s; s = s->next) result.push_back(s->address);
    return result;
}

// The predefined names hold slots 4 to 6 and the program's own start at 7. Functions and
// worksheets take a slot like variables do, so d, declared after w, gets 12. The missing comma
// between a and b and the missing semicolon after d are accepted.
TEST(Declarations, ProgramLevelSlotsFollowThePredefinedGlobals)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("int a b, c;\nfloat f(int q) { return q }\nworksheet w { }\nchar d"), COMPILED);
    EXPECT_EQ(names(fe.main->kind.predefined), (std::vector<std::string>{"pi", "version", "GlobalData"}));
    EXPECT_EQ(addresses(fe.main->kind.predefined), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(names(fe.main->kind.globals), (std::vector<std::string>{"a", "b", "c", "f", "w", "d"}));
    EXPECT_EQ(addresses(fe.main->kind.globals), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    // Counts only the program's own six names, not the three predefined ones.
    EXPECT_EQ(fe.main->kind.globalCount, 6);
    EXPECT_EQ(fe.global("w")->kind.form, Worksheet);
}

// Parameters come first and the locals carry on from them. Slots count names and not bytes, so the
// array b takes one slot like the int before it.
TEST(Declarations, ParametersAndLocalsTakeSlotsFromFour)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("float f(int a, const float b[3], boolean array c) { int i; float x; x = b[1] }"),
              COMPILED);
    Symbol* f = fe.global("f");
    EXPECT_EQ(f->kind.paramCount, 3);
    EXPECT_EQ(names(f->kind.params), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(addresses(f->kind.params), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(addresses(f->kind.locals), (std::vector<int>{7, 8}));
    Symbol* a = FrontEnd::local(f, "a");
    Symbol* b = FrontEnd::local(f, "b");
    Symbol* c = FrontEnd::local(f, "c");
    // A parameter without const is passed by reference; const makes it a value parameter, as for
    // b.
    EXPECT_EQ(a->kind.form, ReferenceParameter);
    EXPECT_EQ(b->kind.form, ValueParameter);
    EXPECT_EQ(b->type->element, TypeFloat);
    EXPECT_EQ(b->type->rows, 3);
    EXPECT_EQ(c->type->element, TypeBoolean);
    // An array parameter declared without dimensions has a count of 0, unlike b, whose dimension
    // is part of its type.
    EXPECT_EQ(c->type->count, 0);
    EXPECT_EQ(f->type, TypeFloat);
}

// Members are packed without alignment gaps: the int fills bytes 0 to 3, the float 4 to 11, and
// the char starts at 12 and accounts for the last 4 of the 16.
TEST(Declarations, StructMembersGetByteOffsets)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("struct P { int a; float b; char c; }\nstruct Q { P p; float v[2]; int n; }"),
              COMPILED);
    TypeRecord* p = fe.global("P")->type;
    EXPECT_EQ(p->form, FormStruct);
    EXPECT_EQ(addresses(*p->memberList), (std::vector<int>{0, 4, 12}));
    EXPECT_EQ(p->size, 16);
    TypeRecord* q = fe.global("Q")->type;
    // The nested P takes its full 16 bytes, but v takes only 4, from 16 to 20, although two floats
    // need 16: the elements are not stored inside the structure.
    EXPECT_EQ(addresses(*q->memberList), (std::vector<int>{0, 16, 20}));
    EXPECT_EQ(q->size, 24);
}

// Each declarator must end up with a type of its own shape, even where several share the element
// type. A single dimension gives rows with cols 1, and empty brackets give 0 rows.
TEST(Declarations, ArrayTypes)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("int array p; float array q; float array r[3]; float m[2, 3]; float e[];"),
              COMPILED);
    TypeRecord* p = fe.global("p")->type;
    EXPECT_EQ(p->element, TypeInt);  // not rewritten by the later "float array"
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(p->blockBytes, 0);
    TypeRecord* r = fe.global("r")->type;
    EXPECT_EQ(r->element, TypeFloat);
    EXPECT_EQ(r->rows, 3);
    EXPECT_EQ(r->cols, 1);
    TypeRecord* m = fe.global("m")->type;
    EXPECT_EQ(m->count, 6);
    // Six floats of 8 bytes and 16 bytes on top of the elements, 64 in all.
    EXPECT_EQ(m->blockBytes, 6 * 8 + 16);
    TypeRecord* e = fe.global("e")->type;
    EXPECT_EQ(e->rows, 0);
    EXPECT_EQ(e->cols, 1);
}

// The definition reuses the symbol of the earlier declaration, so f keeps slot 7, ahead of g. Its
// parameter list is replaced and not extended, even though the second one differs in length and
// names.
TEST(Declarations, FunctionDeclaredTwiceKeepsOneSymbol)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("float f(int a);\nint g;\nfloat f(const float x, const float y) { return x }\n"
                         "float sin(const float x) { return x }"),
              COMPILED);
    Symbol* f = fe.global("f");
    EXPECT_EQ(f->address, 7);
    EXPECT_EQ(names(f->kind.params), (std::vector<std::string>{"x", "y"}));
    // Only f and g count: the second declaration of f adds nothing, and sin reuses the symbol of
    // the built-in.
    EXPECT_EQ(fe.main->kind.globalCount, 2);
    EXPECT_EQ(FrontEnd::code(f).front(), TOKEN_LEFT_BRACE);
    EXPECT_EQ(FrontEnd::code(f).size(), 8u);  // {, M, line, return, id, x, }, end
    Symbol* sine = fe.global("sin");
    EXPECT_EQ(sine->kind.functionId, BUILTIN_USER);  // the built-in became a user function
    EXPECT_EQ(sine->type, TypeFloat);
}

// The nested body sits among the worksheet's declarations, so it is finished before the first
// statement of w is compiled. None of its words may turn up in the code of w, which refers to the
// function by handle only.
TEST(Declarations, NestedFunctionsCompileBeforeTheEnclosingStatements)
{
    FrontEnd fe;
    // Without the ";" the name after the body would be read as one more declarator.
    ASSERT_EQ(
        fe.compile("worksheet w {\n  int k;\n  int twice(const int n) { return 2 * n };\n  k = twice(3)\n}"),
        COMPILED);
    Symbol* w = fe.global("w");
    Symbol* twice = FrontEnd::local(w, "twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->level, 1);
    // A nested function takes a slot among the locals of its worksheet, here the one after k.
    EXPECT_EQ(twice->address, 5);
    EXPECT_EQ(FrontEnd::code(twice).back(), TOKEN_SEMICOLON);  // the token after its body
    // The worksheet's code was assembled after the nested body had moved out.
    std::vector<Word> expected = {TOKEN_LEFT_BRACE,
                                  STATEMENT_MARKER,
                                  4,
                                  TOKEN_IDENTIFIER,
                                  FrontEnd::local(w, "k")->handle,
                                  TOKEN_ASSIGN,
                                  TOKEN_IDENTIFIER,
                                  twice->handle,
                                  TOKEN_LEFT_PAREN,
                                  TOKEN_NUMBER,
                                  FrontEnd::local(w, "3")->handle,
                                  TOKEN_RIGHT_PAREN,
                                  TOKEN_RIGHT_BRACE,
                                  TOKEN_END_OF_FILE};
    EXPECT_EQ(FrontEnd::code(w), expected);
}

// A fill call extends the member list of its container while compiling, so each container variable
// needs a private type. For a that type is registered among the locals as aContainer. Its members
// t and n are appended behind size and fill: the float at 8 and the int at 16.
TEST(Declarations, ContainersGetTypesOfTheirOwn)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("worksheet w {\n  Container a, b; float t; int n;\n  a.fill(t, n);\n  b.fill(q)\n}"),
              COMPILED);
    Symbol* w = fe.global("w");
    Symbol* a = FrontEnd::local(w, "a");
    Symbol* aType = FrontEnd::local(w, "aContainer");
    ASSERT_NE(aType, nullptr);
    EXPECT_EQ(aType->kind.form, TypeName);
    EXPECT_EQ(a->type, aType->type);
    EXPECT_EQ(names(*a->type->memberList), (std::vector<std::string>{"size", "fill", "t", "n"}));
    EXPECT_EQ(addresses(*a->type->memberList), (std::vector<int>{0, 4, 8, 16}));
    Symbol* b = FrontEnd::local(w, "b");
    EXPECT_EQ(names(*b->type->memberList), (std::vector<std::string>{"size", "fill"}));
    // The shared container type must stay as registered; a member added there would show up in
    // containers that never asked for it.
    EXPECT_EQ(names(*TypeContainer->memberList), (std::vector<std::string>{"size", "fill"}));
    // The unknown name is reported, and the word 0 stands in its place.
    std::vector<std::string> out = fe.output();
    // An unknown name in fill is reported without ending the compilation, which is why compile
    // still returned COMPILED above.
    EXPECT_NE(std::find(out.begin(), out.end(), "Error: undefined data <q>."), out.end());
    std::vector<Word> code = FrontEnd::code(w);
    // The handle is looked up in b's own type, so the search below finds the call on b and not the
    // earlier one on a.
    Word fill = LookUpIn(b->type->members, "fill")->handle;
    auto at = std::find(code.begin(), code.end(), fill);
    ASSERT_NE(at, code.end());
    EXPECT_EQ(std::vector<Word>(at, at + 4),
              (std::vector<Word>{fill, TOKEN_LEFT_PAREN, TOKEN_IDENTIFIER, 0}));
}

// Here the container is a member of S and not a variable, so fill has no private type to extend.
// The call ends the compilation with a syntax error code instead of changing S.
TEST(Declarations, ContainerInsideAStructureCannotGrow)
{
    FrontEnd fe;
    EXPECT_EQ(
        fe.compile("struct S { Container c; int k; }\nworksheet w {\n  S s; float t;\n  s.c.fill(t)\n}"),
        FW_INVALID_TYPE_FORM);
}

TEST(Declarations, BuiltinFunctionsHaveTheirNumbersAndResults)
{
    FrontEnd fe;
    // An empty source is enough, because the built-ins are registered before the first token is
    // read.
    ASSERT_EQ(fe.compile(""), COMPILED);
    // Each entry holds the address of a global type pointer, which the loop reads when it checks
    // the entry.
    const struct {
        const char* name;
        int number;
        TypeRecord* const* result;
    } cases[] = {
        {"new", 2, &TypeVoid},
        {"sin", 3, &TypeFloat},
        {"pow", 19, &TypeFloat},
        {"binomial_coeff", 20, &TypeFloat},
        {"qnormal", 37, &TypeFloat},
        {"alloc_array", 38, &TypeInt},
        {"size", 41, &TypeInt},
        {"norm2", 43, &TypeFloat},
        {"transpose", 44, &TypeArray},
        {"LinearEq", 48, &TypeArray},
        {"det", 49, &TypeFloat},
        {"readln", 51, &TypeVoid},
        {"plot2D", 54, &TypeVoid},
        {"RootFinder", 60, &TypeFloat},
        {"Minimizer", 61, &TypeArray},
        {"MonteCarlo", 62, &TypeSimulationSol},
        {"LatinHypercube", 63, &TypeSimulationSol},
        {"iHLRF", 64, &TypeFORMsol},
        {"KStest", 65, &TypeFloat},
        {"init_rn_generator", 66, &TypeFloat},
        {"random", 67, &TypeFloat},
        {"system", 68, &TypeInt},
    };
    for (const auto& c : cases) {
        Symbol* s = fe.global(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->kind.form, Function) << c.name;
        EXPECT_EQ(s->kind.functionId, c.number) << c.name;
        EXPECT_EQ(s->type, *c.result) << c.name;
    }
    // Registration order: the result structures are made just before their functions.
    EXPECT_LT(fe.global("random")->handle, fe.global("FORMsol")->handle);
    // Handles grow in the order of registration, so comparing them shows which symbol was made
    // first. The function iHLRF returns a FORMsol, so that type has to exist before it.
    EXPECT_LT(fe.global("FORMsol")->handle, fe.global("iHLRF")->handle);
    EXPECT_LT(fe.global("iHLRF")->handle, fe.global("SimulationSol")->handle);
    EXPECT_LT(fe.global("system")->handle, fe.global("pi")->handle);
    // The second member is 8 bytes wide, from 4 to 12, and the others take 4, which brings the
    // size to 24.
    EXPECT_EQ(addresses(*TypeFORMsol->memberList), (std::vector<int>{0, 4, 12, 16, 20}));
    EXPECT_EQ(TypeFORMsol->size, 24);
    EXPECT_EQ(addresses(*TypeSimulationSol->memberList), (std::vector<int>{0, 4, 12, 20}));
    EXPECT_EQ(TypeSimulationSol->size, 28);
    EXPECT_EQ(fe.global("GlobalData")->type, TypeDataContainer);
    // The owner leads from a type back to the symbol that names it; code for new takes the handle
    // of its type from there.
    EXPECT_EQ(TypeInt->owner, fe.global("int"));
}

// Checks names, order, offsets and method numbers of the built-in object types. Inserting or
// moving a member shifts the offsets of those behind it, so such a change has to be made here as
// well.
TEST(Declarations, ObjectTypeMemberLists)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile(""), COMPILED);
    using Names = std::vector<std::string>;
    const struct {
        TypeRecord* const* type;
        Names members;
        std::vector<int> methodNumbers;  // of the method members, in order
    } cases[] = {
        {&TypeRNGenerator, {"obj", "seed", "init", "random"}, {1, 2}},
        {&TypeVar,
         {"name", "x", "range", "par", "parlink", "obj", "init", "pdf", "cdf", "quantile", "mean", "stdv",
          "random", "x_from_y", "y_from_x", "dx_dy", "set_par", "set_parlink", "init_moments", "fit"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {&TypeVars,
         {"name", "size", "par", "parlink", "a", "b", "rho", "obj", "init", "pdf", "cdf", "mean", "stdv",
          "random", "x_from_y", "y_from_x", "dx_dy", "set_par", "set_parlink"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {&TypeFncWrapper,
         {"size", "par", "obj", "wrap", "set_par", "fnc", "dfnc", "Hfnc", "argfnc"},
         {1, 2, 3, 4, 5, 6}},
        {&TypeVjar,
         {"elm", "obj", "size", "fill", "random", "x_from_y", "y_from_x", "dx_dy"},
         {1, 3, 4, 5, 6}},
        {&TypeFile,
         {"name", "type", "unit", "open", "close", "read", "readln", "write", "writeln", "eof"},
         {1, 2, 3, 4, 5, 6, 7}},
        {&TypeContainer, {"size", "fill"}, {1}},
    };
    for (const auto& c : cases) {
        TypeRecord* t = *c.type;
        EXPECT_EQ(names(*t->memberList), c.members);
        std::vector<int> numbers;
        // Running sum of the member sizes. Each member must start where the one before it ends,
        // and the final sum must equal the size of the type, so padding anywhere fails the test.
        // Methods take up room too and are included.
        int offset = 0;
        for (Symbol* m = t->memberList->first; m; m = m->next) {
            EXPECT_EQ(m->address, offset) << m->name;
            offset += m->type->size;
            if (m->type->form == FormMethod) {
                // Data members are skipped, so the numbers line up with the methods alone. They
                // need not be consecutive: those of TypeVjar go from 1 to 3, so a number cannot be
                // worked out from a method's position.
                numbers.push_back(m->type->methodNumber);
                // Leads from the method back to the very type whose list it stands in.
                EXPECT_EQ(m->type->ownerType->type, t);
                EXPECT_NE(m->type->runHook, nullptr);
            }
        }
        EXPECT_EQ(numbers, c.methodNumbers);
        EXPECT_EQ(t->size, offset);
    }
    Symbol* range = LookUpIn(TypeVar->members, "range");
    EXPECT_EQ(range->type->rows, 2);
    EXPECT_EQ(range->type->cols, 1);
    // Methods without a result take 8 bytes, the larger of an array's and a float's.
    EXPECT_EQ(LookUpIn(TypeFncWrapper->members, "dfnc")->type->size, 8);
    // Each method above has a run hook, but a compile hook is optional: writeln has one and open
    // has none.
    EXPECT_NE(LookUpIn(TypeFile->members, "writeln")->type->compileHook, nullptr);
    EXPECT_EQ(LookUpIn(TypeFile->members, "open")->type->compileHook, nullptr);
}

// Names from an included file are declared at the point of the include, nested ones too. So b from
// the inner file falls between a and c, and the slots run from 7 to 12 without a break. An
// included file may begin with start, and b.inc may end without a semicolon.
TEST(Declarations, IncludedFilesJoinTheProgramLevel)
{
    FrontEnd fe;
    fe.addFile("a.inc", "start int a;\ninclude \"b.inc\"\nint c;");
    fe.addFile("b.inc", "int b");
    fe.addFile("e.inc", "int e;\n");
    ASSERT_EQ(fe.compile("include \"a.inc\", \"e.inc\"; int d;\nworksheet w { a = b + c + d + e }"),
              COMPILED);
    EXPECT_EQ(names(fe.main->kind.globals), (std::vector<std::string>{"a", "b", "c", "e", "d", "w"}));
    EXPECT_EQ(addresses(fe.main->kind.globals), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(FileStackDepth(), 0);  // the fixture has popped the main file
}

// The included file has four lines and the error is on the third line of the main file, so a count
// carried over from the include would give a larger number.
TEST(Declarations, LinesAreCountedPerFileAcrossAnInclude)
{
    FrontEnd fe;
    fe.addFile("lib.inc", "int a;\nint b;\nint c;\nint d;\n");
    ASSERT_EQ(fe.compile("include \"lib.inc\"\nworksheet w {\n  a = zz\n}"), FW_UNDEFINED_IDENTIFIER);
    std::vector<std::string> out = fe.output();
    // Stops the test here if the report is too short, since the next check indexes its second
    // line.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[1], "Syntax error in file <main.tvl> line 3:");
    EXPECT_EQ(FileStackDepth(), 0);  // the included file came off the stack, then the main file
}

}  // namespace
