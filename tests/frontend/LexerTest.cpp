/*
 * Runs the lexer over small scripts written to a scratch folder and compares the tokens, values,
 * line numbers, columns and error codes it leaves in the state behind Lex(). lex() is the common
 * path: it writes the text to a file, opens a channel on it, pushes that as the source and calls
 * NextToken() until the end of the file, collecting a Lexed. The later tests make the same calls
 * themselves to look at the state between tokens. A new ScopedCompileState comes before the first
 * push, so nothing carries over from one text to the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"
#include "frontend/Lexer.h"

using frontend_test::ScratchFolder;

namespace {

using FreshLexer = ScopedCompileState;

// Every token of text up to the end of the file, each written as
// "id:text", numbers and chars with "=value" (i for int, f for float).
struct Lexed {
    std::vector<std::string> tokens;
    // Stays -1 unless an InterpreterError was thrown, so -1 in an expected column means the text
    // was read to its end.
    int error = -1;
    std::vector<int> lines;  // Lex().lineNumber after each token
};

std::string describe()
{
    std::string s = std::to_string(Lex().token) + ":" + Lex().tokenText;
    if (Lex().token == TOKEN_NUMBER) {
        // Seventeen significant digits tell any two doubles apart, so a float is compared to the
        // last bit: 1e-36 shows up as 9.9999999999999994e-37.
        char value[64];
        if (Lex().numberKind == NUMBER_INTEGER)
            snprintf(value, sizeof value, "=i%d", Lex().tokenInteger);
        else
            snprintf(value, sizeof value, "=f%.17g", Lex().tokenDouble);
        s += value;
    } else if (Lex().token == TOKEN_CHARS) {
        s += "=" + std::string(Lex().tokenChars, static_cast<size_t>(Lex().tokenCharsLength));
    }
    return s;
}

Lexed lex(const std::string& text)
{
    ScratchFolder folder;
    folder.write("lex.tvl", text);
    FreshLexer lexer;
    InputChannel channel;
    channel.Open("lex.tvl");
    PushSource(&channel);
    Lexed result;
    // An error stops the reading but keeps the tokens found before it, and the source is still
    // popped and closed below.
    try {
        for (NextToken(); Lex().token != TOKEN_END_OF_FILE; NextToken()) {
            result.tokens.push_back(describe());
            result.lines.push_back(Lex().lineNumber);
        }
    } catch (const InterpreterError& error) {
        result.error = error.code;
    }
    PopSource();
    channel.Close();
    return result;
}

using Tokens = std::vector<std::string>;

// Words are case-sensitive: worksheet is 50 while Worksheet is a plain name, 2. A # starts a
// comment even inside a literal, so in "a#b" followed by a new line and c" the comment swallows b
// and its quote, the line end becomes a blank, and the value is a c.
TEST(Lexer, TokensOfEachKind)
{
    const struct {
        const char* source;
        Tokens expected;
    } cases[] = {
        {"1000000000", {"3:1000000000=i1000000000"}},
        {"1.", {"3:1.=f1"}},
        {"1.e5", {"3:1.e5=f100000"}},
        {"1E5", {"3:1E5=f100000"}},
        {"1.5e-3", {"3:1.5e-3=f0.0015"}},
        {"5e2", {"3:5e2=f500"}},
        // 2 + 35 and 1 - 36 are in range. A negative power multiplies by 1 / 10^n,
        // which lands one unit in the last place below the double nearest 1e-36.
        {"12e35 1e-36", {"3:12e35=f1.2e+36", "3:1e-36=f9.9999999999999994e-37"}},
        {"007", {"3:007=i7"}},
        {".5", {"18:.", "3:5=i5"}},
        {"x#y\nz", {"2:x", "2:z"}},
        {"If Int or and Worksheet worksheet while",
         {"2:If", "2:Int", "2:or", "2:and", "2:Worksheet", "50:worksheet", "34:while"}},
        {"a_1 _b", {"2:a_1", "1:_", "2:b"}},
        {"\"a\"\"b\"", {"4:\"a\"\"b\"=a\"b"}},
        {"\"x\" \"\"", {"4:\"x\"=x", "4:\"\"="}},
        {"\"a#b\"\nc\"", {"4:\"a c\"=a c"}},
        {"\"open", {"4:\"open=open"}},
        {"== != <= >= < > = ! & |",
         {"25:==", "20:!=", "22:<=", "24:>=", "21:<", "23:>", "19:=", "43:!", "42:&", "41:|"}},
        {"()[]{}-+*/:;,.",
         {"5:(", "6:)", "7:[", "8:]", "9:{", "10:}", "11:-", "12:+", "13:*", "14:/", "15::", "16:;", "17:,",
          "18:."}},
        {"\xc8 ? $", {"1:\xc8", "1:?", "1:$"}},
        {"a\x7f b", {"2:a"}},  // byte 127 ends the file
    };
    for (const auto& c : cases) {
        Lexed result = lex(c.source);
        EXPECT_EQ(result.error, -1) << c.source;
        EXPECT_EQ(result.tokens, c.expected) << c.source;
    }
}

TEST(Lexer, NumberErrors)
{
    const struct {
        const char* source;
        int code;
    } cases[] = {
        {"12345678901", FW_INTEGER_OUT_OF_RANGE},
        {"1e", FW_INVALID_EXPONENT},
        {"1e+", FW_INVALID_EXPONENT},
        {"123456789012345678901", FW_TOO_MANY_DIGITS},
        {"1234567890.123456789e12", FW_TOO_MANY_DIGITS},  // exponent digits count too
        {"1e38", FW_DOUBLE_OUT_OF_RANGE},
        {"0.0001e-35", FW_DOUBLE_OUT_OF_RANGE},  // the leading zero is an integer digit
        {"1e99999999999999999", FW_DOUBLE_OUT_OF_RANGE},
        // The limits themselves: 20 digits in all and 10^9 are the last accepted.
        {"1000000001", FW_INTEGER_OUT_OF_RANGE},
        {"1234567890.1234567890", -1},
        {"1234567890.12345678901", FW_TOO_MANY_DIGITS},
        {"1000000000", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(lex(c.source).error, c.code) << c.source;
}

// The line is read after the token's lookahead, yet a line end seen there still belongs to the old
// line: a before CR LF reports 1. The empty line counts too, which puts c on 4.
TEST(Lexer, LinesAndLineEnds)
{
    // LF, CR LF and a lone CR each end a line; a line of any length is one
    // line, and a comment runs to its very end.
    const std::string word(300, 'w');
    // If a long comment were cut short, the tail x = 1 would surface as extra tokens.
    const std::string comment = "# " + std::string(400, 'c') + " x = 1";
    const struct {
        std::string source;
        Tokens tokens;
        std::vector<int> lines;
    } cases[] = {
        {"a\r\nb\r\n\r\nc", {"2:a", "2:b", "2:c"}, {1, 2, 4}},
        {"a\rb\r\rc", {"2:a", "2:b", "2:c"}, {1, 2, 4}},
        {"a\r", {"2:a"}, {1}},
        {word + "\nz", {"2:" + word, "2:z"}, {1, 2}},
        {comment + "\nz", {"2:z"}, {2}},
        {"a " + comment, {"2:a"}, {1}},
    };
    for (const auto& c : cases) {
        Lexed result = lex(c.source);
        EXPECT_EQ(result.error, -1) << c.source;
        EXPECT_EQ(result.tokens, c.tokens) << c.source;
        EXPECT_EQ(result.lines, c.lines) << c.source;
    }
}

TEST(Lexer, NulByteIsAnInvalidCharacterWhereverItStands)
{
    using namespace std::string_literals;
    // The s suffix keeps the length of each literal; as a plain C string the text would stop at
    // its zero byte.
    for (const std::string& source : {"a\0b"s, "a # note \0 more\nb"s, "\"x\0y\""s, "\0"s}) {
        Lexed result = lex(source);
        EXPECT_EQ(result.error, FW_SYNTAX_ERROR) << result.tokens.size();
    }
}

TEST(Lexer, LongLiteralsAreKeptWhole)
{
    std::string value;
    for (int i = 0; i < 700; ++i) value += static_cast<char>('a' + i % 26);
    Lexed result = lex("\"" + value + "\" x");
    // ASSERT stops the test here, since the lines below index both tokens.
    ASSERT_EQ(result.tokens.size(), 2u);
    EXPECT_EQ(result.tokens[0], "4:\"" + value + "\"=" + value);
    EXPECT_EQ(result.tokens[1], "2:x");
}

TEST(Lexer, EndOfFileRepeatsAndKeepsTheText)
{
    ScratchFolder folder;
    folder.write("end.tvl", "last");
    FreshLexer lexer;
    InputChannel channel;
    channel.Open("end.tvl");
    PushSource(&channel);
    NextToken();
    // Reading on past the end must stay harmless: each further call gives the end token again and
    // leaves the text of the last real token.
    for (int i = 0; i < 3; ++i) {
        NextToken();
        EXPECT_EQ(Lex().token, TOKEN_END_OF_FILE);
        EXPECT_STREQ(Lex().tokenText, "last");
    }
    PopSource();
    channel.Close();
}

// A tab moves to column 8 and x then takes 9; a line end read as lookahead adds one more, giving
// 10. In "ab" and a tab, the tab is itself the lookahead, so 2 becomes 8.
TEST(Lexer, ColumnsCountTabsToMultiplesOfEight)
{
    const struct {
        const char* source;
        int column;  // after the first token and its one character of lookahead
    } cases[] = {
        {"\tx", 9}, {"\tx\n", 10}, {"x", 1}, {"ab\tc", 8}, {"a\tb", 8}, {"   abc ", 7}, {"# note\n  y", 3},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.write("col.tvl", c.source);
        FreshLexer lexer;
        InputChannel channel;
        channel.Open("col.tvl");
        PushSource(&channel);
        NextToken();
        EXPECT_EQ(Lex().column, c.column) << c.source;
        PopSource();
        channel.Close();
    }
}

TEST(Lexer, StateSurvivesAnIncludedFile)
{
    ScratchFolder folder;
    folder.write("outer.tvl", "a b\nc");
    folder.write("inner.tvl", "x");
    FreshLexer lexer;
    InputChannel outer;
    outer.Open("outer.tvl");
    PushSource(&outer);
    NextToken();
    LexerState saved;
    // The state is saved before the push because reading the inner file overwrites what Lex()
    // holds, its text included.
    SaveState(&saved);
    InputChannel inner;
    inner.Open("inner.tvl");
    ASSERT_TRUE(PushSource(&inner));
    EXPECT_EQ(FileStackDepth(), 2);
    NextToken();
    EXPECT_STREQ(Lex().tokenText, "x");
    PopSource();
    RestoreState(&saved);
    NextToken();
    EXPECT_STREQ(Lex().tokenText, "b");
    EXPECT_EQ(Lex().lineNumber, 1);
    NextToken();
    EXPECT_STREQ(Lex().tokenText, "c");
    EXPECT_EQ(Lex().lineNumber, 2);
    PopSource();
    inner.Close();
    outer.Close();
}

TEST(Lexer, FileStackHoldsAtMost499Files)
{
    ScratchFolder folder;
    folder.write("f.tvl", "x");
    InputChannel channel;
    channel.Open("f.tvl");
    {
        // The inner block ends this state with its stack still full, which is what the depth check
        // on the next state depends on.
        FreshLexer lexer;
        for (int i = 0; i < FILE_STACK_CAPACITY; ++i) ASSERT_TRUE(PushSource(&channel)) << i;
        EXPECT_FALSE(PushSource(&channel));
        EXPECT_EQ(FileStackDepth(), FILE_STACK_CAPACITY);
    }
    // The next compile state starts with an empty stack.
    FreshLexer next;
    EXPECT_EQ(FileStackDepth(), 0);
    channel.Close();
}

}  // namespace
