// Compiled bodies against the word layouts the executor reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"

using frontend_test::COMPILED;
using frontend_test::FrontEnd;
using Words = std::vector<Word>;

namespace {

// Compiles short worksheets and compares the words of each body with a hand-written list, so a
// change in the code layout shows up at the exact word that moved. FrontEnd::compile runs the
// compile phase, the body is found by name in the global scope, and FrontEnd::code copies its
// words out. Handles depend on registration order, so the expected lists look them up after
// compiling, while tokens, line numbers and links are written as plain numbers. Links are relative
// to their own position, and designated turns one into an absolute index.
constexpr Word M = STATEMENT_MARKER;
constexpr Word A = ADDRESS_MARKER;
constexpr Word ID = TOKEN_IDENTIFIER;
constexpr Word NUM = TOKEN_NUMBER;

// Uses EXPECT because a fatal ASSERT needs a function returning void. A missing name is reported
// and gives -1, so the caller goes on to compare its lists without reading through a null pointer.
Word handle(const Symbol* body, const char* name)
{
    Symbol* s = FrontEnd::local(body, name);
    EXPECT_NE(s, nullptr) << name;
    return s ? s->handle : -1;
}

// The position a link or table word at p designates.
int designated(const Words& code, int p)
{
    // The distance is counted from the word itself and is one too large, hence the -1. A link of
    // 36 at index 5 gives 5 + 36 - 1 = 40; a table word of -25 at index 43 gives 43 - 25 - 1 = 17,
    // so backward targets need no separate rule.
    return p + code[static_cast<size_t>(p)] - 1;
}

// Each statement opens with its marker and source line. The link of the if is 14 at index 13 and
// designates index 26, the else word; the link after else is 9 at index 28 and designates index
// 36, the semicolon that ends the second branch.
TEST(CodeLayout, WorkedExampleCompilesTo39Words)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("worksheet w {\n"
                         "int i;\n"
                         "i = 2;\n"
                         "if i > 1 i = 0 else i = 1;\n"
                         "}\n"),
              COMPILED);
    Symbol* w = fe.global("w");
    ASSERT_NE(w, nullptr);
    // Literals are found in the body's scope under their source spelling, just like variables, so
    // "0" names a constant symbol here.
    Word i = handle(w, "i"), c0 = handle(w, "0"), c1 = handle(w, "1"), c2 = handle(w, "2");
    // clang-format off
    Words expected = {9,                                   // {
                      M, 3, ID, i, 19, NUM, c2, 16,        // i = 2;
                      M, 4, 32, A, 14, ID, i, 23, NUM, c1,  // if i > 1
                      M, 4, ID, i, 19, NUM, c0, 33,        // i = 0 else
                      A, 9, M, 4, ID, i, 19, NUM, c1, 16,  // i = 1;
                      10, TOKEN_END_OF_FILE};
    // clang-format on
    EXPECT_EQ(FrontEnd::code(w), expected);
    // The first local takes slot 4, as no parameter comes before it.
    EXPECT_EQ(FrontEnd::local(w, "i")->address, 4);
    EXPECT_EQ(Code().emitPoint, 0);  // the body was moved out of the segment
}

// The link follows the while word, ahead of the condition, and the loop body is a statement with a
// marker of its own. No word for a jump back stands at the end of the loop body.
TEST(CodeLayout, WhileLinksToTheWordAfterItsBody)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("worksheet w {\nint i;\nwhile i < 3 i = i + 1\n}"), COMPILED);
    Symbol* w = fe.global("w");
    Word i = handle(w, "i");
    Words code = FrontEnd::code(w);
    Words expected = {9,
                      M,
                      3,
                      34,
                      A,
                      17,
                      ID,
                      i,
                      21,
                      NUM,
                      handle(w, "3"),
                      M,
                      3,
                      ID,
                      i,
                      19,
                      ID,
                      i,
                      12,
                      NUM,
                      handle(w, "1"),
                      10,
                      TOKEN_END_OF_FILE};
    EXPECT_EQ(code, expected);
    // Index 5 holds 17, so the target is 5 + 17 - 1 = 21, the closing brace that directly follows
    // the loop body.
    EXPECT_EQ(code[static_cast<size_t>(designated(code, 5))], TOKEN_RIGHT_BRACE);
}

// The marker and link sit just inside the opening parenthesis, before the first header part. The
// link 24 at index 6 designates index 29, the first word after the loop body. The three header
// parts stay in source order, separated by their semicolons.
TEST(CodeLayout, ForPutsItsLinkBeforeTheControlVariable)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("worksheet w {\nint i, s;\nfor (i = 1; 3; 1) s = s + i\n}"), COMPILED);
    Symbol* w = fe.global("w");
    Word i = handle(w, "i"), s = handle(w, "s"), c1 = handle(w, "1"), c3 = handle(w, "3");
    Words expected = {9,
                      M,
                      3,
                      31,
                      5,
                      A,
                      24,
                      ID,
                      i,
                      19,
                      NUM,
                      c1,
                      16,
                      NUM,
                      c3,
                      16,
                      NUM,
                      c1,
                      6,
                      M,
                      3,
                      ID,
                      s,
                      19,
                      ID,
                      s,
                      12,
                      ID,
                      i,
                      10,
                      TOKEN_END_OF_FILE};
    EXPECT_EQ(FrontEnd::code(w), expected);
}

// The exit link after the case word leads to the closing brace, and the table starts right behind
// that brace: a count, then a value and a target for each label. Labels 1 and 2 share an arm but
// get an entry each, so the count is 3. Label -3 remains two tokens in the arm, while its table
// entry holds the finished negative value.
TEST(CodeLayout, CaseTableAndArmChain)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("worksheet w {\nint k, x;\ncase (k) { 1, 2: x = 1; -3: x = 2 }\n}"), COMPILED);
    Symbol* w = fe.global("w");
    Word k = handle(w, "k"), x = handle(w, "x");
    Word c1 = handle(w, "1"), c2 = handle(w, "2"), c3 = handle(w, "3");
    Words code = FrontEnd::code(w);
    // clang-format off
    Words expected = {9,  M,  3,   35, A,  36, 5,   ID, k,  6,   9,      // case (k) {
                      NUM, c1, 17, NUM, c2, 15,                          // 1, 2:
                      M,  3,  ID,  x,  19, NUM, c1, A,  24, 16,          // x = 1 ;
                      11, NUM, c3, 15,                                   // -3:
                      M,  3,  ID,  x,  19, NUM, c2, A,  10, 10,          // x = 2 }
                      3,  1,  -25, 2,  -27, -3, -15,                     // the table
                      10, TOKEN_END_OF_FILE};
    // clang-format on
    ASSERT_EQ(code, expected);
    EXPECT_EQ(designated(code, 5), 40);  // the exit link designates the case's "}"
    // Every arm ends in a link that jumps over the later arms and the table: 25 + 24 - 1 and 39 +
    // 10 - 1 both give 48.
    for (int link : {25, 39}) EXPECT_EQ(designated(code, link), 48) << link;  // the token after the case
    // The stored words differ, -25 and -27, because each is relative to its own place in the
    // table; both come out at 17.
    for (int entry : {43, 45}) EXPECT_EQ(designated(code, entry), 17);  // the first arm's statement marker
    // 47 - 15 - 1 = 31, the marker of the second arm's statement, past its label words.
    EXPECT_EQ(designated(code, 47), 31);
}

// With a semicolon before the closing brace the arm gets a link in front of each of them, so
// control finds a link whether it stops at the semicolon or at the brace.
TEST(CodeLayout, CaseArmLinkBeforeAClosingBraceAfterASemicolon)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("worksheet w {\nchar c; int x;\ncase (c) { \"a\": x = 1; }\n}"), COMPILED);
    Symbol* w = fe.global("w");
    Words code = FrontEnd::code(w);
    // ... A(k1) ";" A(k2) "}" count 1, 'a', target
    ASSERT_GE(code.size(), 6u);
    // Counted from the end: the one-label table takes three words, and the worksheet's closing
    // brace and the end token follow it.
    size_t table = code.size() - 5;
    EXPECT_EQ(code[table], 1);
    EXPECT_EQ(code[table + 1], 'a');
    EXPECT_EQ(code[table - 3], A);
    EXPECT_EQ(code[table - 1], TOKEN_RIGHT_BRACE);
    // The second link must skip the table and land on the worksheet's closing brace, the last word
    // but one.
    EXPECT_EQ(designated(code, static_cast<int>(table - 2)), static_cast<int>(code.size() - 2));
}

// A body always has its braces, even if the source has none. Declarations at the head of a body
// leave no words, so d looks the same as a worksheet without a body.
TEST(CodeLayout, BodiesWithoutStatements)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("float f(int a);\nworksheet e { }\nworksheet none\nworksheet d { int i; }"),
              COMPILED);
    const Words empty = {9, 10, TOKEN_END_OF_FILE};
    EXPECT_EQ(FrontEnd::code(fe.global("none")), empty);
    // The last word is the token read after the closing brace, here the start of the next
    // worksheet, and not a fixed terminator.
    EXPECT_EQ(FrontEnd::code(fe.global("e")), (Words{9, 10, TOKEN_WORKSHEET}));
    EXPECT_EQ(FrontEnd::code(fe.global("d")), empty);
    // A function without a body runs into a token that begins no statement,
    // on the line of its declaration, until a later declaration defines it.
    EXPECT_EQ(FrontEnd::code(fe.global("f")), (Words{9, M, 1, TOKEN_ERROR, 10, TOKEN_END_OF_FILE}));
}

// The export declaration at the head of the body emits nothing but creates the record in the
// global data type. The later export statement names the global data and the record, and after its
// semicolon come the handles of the local variables that supply the fields, in field order.
TEST(CodeLayout, ExportNamesTheRecordAndItsFieldVariables)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("worksheet a {\nfloat x; int n;\nexport r: x, n;\nx = 1;\nexport r;\n}"), COMPILED);
    Symbol* a = fe.global("a");
    Symbol* record = LookUpIn(TypeDataContainer->members, "r");
    ASSERT_NE(record, nullptr);
    Words expected = {9,
                      M,
                      4,
                      ID,
                      handle(a, "x"),
                      19,
                      NUM,
                      handle(a, "1"),
                      16,
                      M,
                      5,
                      53,
                      Compiling().builtins.globalData->handle,
                      ID,
                      record->handle,
                      16,
                      handle(a, "x"),
                      handle(a, "n"),
                      10,
                      TOKEN_END_OF_FILE};
    EXPECT_EQ(FrontEnd::code(a), expected);
    EXPECT_EQ(record->address, 0);
    // A float of 8 bytes and an int of 4. The container holds just this record, so its size is 12
    // as well.
    EXPECT_EQ(record->type->size, 12);
    EXPECT_EQ(TypeDataContainer->size, 12);
    EXPECT_EQ(FrontEnd::local(a, "r")->address, 6);  // the placeholder follows x and n
    // The placeholder counts as a local beside x and n.
    EXPECT_EQ(a->kind.localCount, 3);
}

// The type token stays where the source has it, and the handle of the type's owning symbol is
// inserted after the bracket, ahead of the dimensions.
TEST(CodeLayout, NewNamesItsTypeAfterTheBracket)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("worksheet w {\nfloat array a;\na = new float[3, 2]\n}"), COMPILED);
    Symbol* w = fe.global("w");
    Words expected = {9,
                      M,
                      3,
                      ID,
                      handle(w, "a"),
                      19,
                      ID,
                      fe.global("new")->handle,
                      TOKEN_FLOAT,
                      7,
                      TypeFloat->owner->handle,
                      NUM,
                      handle(w, "3"),
                      17,
                      NUM,
                      handle(w, "2"),
                      8,
                      10,
                      TOKEN_END_OF_FILE};
    EXPECT_EQ(FrontEnd::code(w), expected);
}

// A declaration met after the first statement still leaves a marker, its line and its first token;
// the declared names and the semicolon are dropped. For a structure type that first token is an
// identifier, so the handle of P follows it.
TEST(CodeLayout, DeclarationsAmongStatementsLeaveOnlyTheirFirstToken)
{
    FrontEnd fe;
    ASSERT_EQ(fe.compile("struct P { int a; }\nworksheet w {\nint i;\ni = 1;\nint j, k;\nP p;\nj = 2\n}"),
              COMPILED);
    Symbol* w = fe.global("w");
    Word p = fe.global("P")->handle;
    Words expected = {9,
                      M,
                      4,
                      ID,
                      handle(w, "i"),
                      19,
                      NUM,
                      handle(w, "1"),
                      16,
                      M,
                      5,
                      TOKEN_INT,
                      M,
                      6,
                      ID,
                      p,
                      M,
                      7,
                      ID,
                      handle(w, "j"),
                      19,
                      NUM,
                      handle(w, "2"),
                      10,
                      TOKEN_END_OF_FILE};
    EXPECT_EQ(FrontEnd::code(w), expected);
    // Late declarations continue the slot count: i has 4, j 5, k 6 and p 7.
    EXPECT_EQ(FrontEnd::local(w, "k")->address, 6);
    EXPECT_EQ(FrontEnd::local(w, "p")->address, 7);
}

// Constants are kept per body under their spelling, quotes included, with the type the literal
// itself has.
TEST(CodeLayout, LiteralsAreConstantsOfTheTopLevelBody)
{
    FrontEnd fe;
    ASSERT_EQ(
        fe.compile("worksheet a { float x; string s; char c; x = 2 + 2.5; s = \"hi\"; c = \"h\"; s = \"\" }\n"
                   "worksheet b { int y; y = 2 }"),
        COMPILED);
    Symbol* a = fe.global("a");
    Symbol* two = FrontEnd::local(a, "2");
    ASSERT_NE(two, nullptr);
    // The literal stays an int although it is added to a float; the addition does not change the
    // constant.
    EXPECT_EQ(two->type, TypeInt);
    EXPECT_EQ(two->kind.value.i, 2);
    EXPECT_EQ(FrontEnd::local(a, "2.5")->kind.value.d, 2.5);
    // One character between quotes makes a char, while none or several make a string.
    EXPECT_EQ(FrontEnd::local(a, "\"h\"")->type, TypeChar);
    EXPECT_EQ(FrontEnd::local(a, "\"\"")->type, TypeString);
    Symbol* hi = FrontEnd::local(a, "\"hi\"");
    ASSERT_EQ(hi->type, TypeString);
    EXPECT_STREQ(static_cast<const char*>(HandleTarget(hi->kind.value.cell)), "hi");
    Symbol* otherTwo = FrontEnd::local(fe.global("b"), "2");
    ASSERT_NE(otherTwo, nullptr);
    // The same spelling in another worksheet gives a separate symbol, so bodies do not share
    // constants.
    EXPECT_NE(otherTwo, two);
}

}  // namespace
