/*
 * Turns what the compiler knows at the point of an error into one English sentence and passes it
 * to ReportSyntaxErrorExplained, which does not come back. Types are worded by TypeDescription and
 * withArticle, counts by plural, operators by operatorText. For an undeclared name, NearestNames
 * walks the open scopes through collect and keeps the closest spellings. Several reports read the
 * lexer's current token or text, so they must be called before the lexer moves past the fault.
 * ArgumentsAhead reads the source ahead without consuming it.
 */
#include "frontend/Explanations.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/Builtins.h"
#include "frontend/Lexer.h"
#include "frontend/Symbols.h"
#include "frontend/SyntaxError.h"
#include "frontend/Tokens.h"

namespace {

// Edit distance with transpositions (optimal string alignment), ignoring
// case, so "montecarlo" finds MonteCarlo at distance 0.
int editDistance(const std::string& a, const std::string& b)
{
    // d[i][j] is the distance between the first i characters of a and the first j of b, so row 0
    // and column 0 are pure insertions and deletions. Swapped neighbours cost 1 instead of 2: for
    // "fro" and "for", d[3][3] becomes d[1][1] + 1 = 1.
    size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            int cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

bool isName(const char* text)
{
    return text && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_');
}

// One suggestion for an undeclared name, kept only when its distance is within the caller's limit.
struct Candidate {
    int distance;
    std::string name;
};

// Visits the scope's tree in order and adds to found, which is shared by all the scopes searched.
// A null node ends the recursion, so an empty scope adds nothing.
void collect(const Symbol* s, const std::string& name, int limit, std::vector<Candidate>& found)
{
    if (!s) return;
    collect(s->left, name, limit, found);
    // Literal constants live in the scopes too; only names count, and not
    // worksheets, which no expression can name.
    int form = s->kind.form;
    // isName comes first because it also rejects a null name, which the string comparison at the
    // end could not take.
    if (isName(s->name) && form != KindNone && form != Worksheet && form != Program && name != s->name) {
        int d = editDistance(name, s->name);
        // A name declared in several scopes is suggested once.
        bool seen =
            std::any_of(found.begin(), found.end(), [&](const Candidate& c) { return c.name == s->name; });
        if (d <= limit && !seen) found.push_back({d, s->name});
    }
    collect(s->right, name, limit, found);
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

const char* operatorText(int op)
{
    switch (op) {
        case TOKEN_OR:
            return "|";
        case TOKEN_AND:
            return "&";
        default:
            return op >= 0 && op < TOKEN_COUNT ? TokenNames[op] : "?";
    }
}

// The range test holds only while the relational tokens are numbered consecutively from
// TOKEN_NOT_EQUAL to TOKEN_EQUAL. It must also exclude 0, which callers pass for "no comparison".
bool isComparison(int op)
{
    return op >= TOKEN_NOT_EQUAL && op <= TOKEN_EQUAL;
}

// "nothing" takes no article; otherwise the first letter decides, giving "an int" but "a float
// array".
std::string withArticle(const TypeRecord* t)
{
    std::string d = TypeDescription(t);
    if (t == TypeVoid) return d;
    bool vowel = std::strchr("aeiouAEIOU", d[0]) != nullptr;
    return (vowel ? "an " : "a ") + d;
}

std::string plural(int n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// The basic types are shared records recognised by address, so they are tested before form is
// looked at. Arrays recurse into their element type, and the dimensions are added only when count
// is positive: a 2 by 4 array of char reads "char array 2 x 4".
std::string TypeDescription(const TypeRecord* t)
{
    if (!t || t == TypeVoid) return "nothing";
    if (t == TypeInt) return "int";
    if (t == TypeFloat) return "float";
    if (t == TypeChar) return "char";
    if (t == TypeBoolean) return "boolean";
    if (t == TypeString) return "string";
    switch (t->form) {
        case FormArray: {
            if (!t->element) return "string";
            if (t == TypeArray) return "array";
            std::string d = TypeDescription(t->element) + " array";
            if (t->count > 0) d += " " + std::to_string(t->rows) + " x " + std::to_string(t->cols);
            return d;
        }
        case FormStruct:
            return t->owner && t->owner->name ? t->owner->name : "structure";
        case FormMethod:
            return "method";
        default:
            return "value";
    }
}

std::string NearestNames(const char* name)
{
    std::string n = name ? name : "";
    // A name must keep at least one character of its own: "x" is not near "a".
    int length = static_cast<int>(n.size());
    // The limit grows with length: 1 for two or three characters, 2 for four to six, 3 from seven
    // on. A single character gets 0, so only its other case matches, and an empty name gets -1,
    // which no distance meets.
    int limit = std::min(length - 1, length <= 3 ? 1 : length <= 6 ? 2 : 3);
    std::vector<Candidate> found;
    // Every open scope is searched down to level 0; a level without a scope is skipped.
    for (int level = ScopeLevel; level >= 0; --level)
        if (Compiling().scopeStack[level]) collect(Compiling().scopeStack[level]->root, n, limit, found);
    // Names are unique here, so the order is total.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.name < b.name;
    });
    // Only the nearest: a one-letter slip should not bring a list of two-letter ones.
    while (!found.empty() && found.back().distance > found.front().distance) found.pop_back();
    if (found.size() > 3) found.resize(3);
    std::string list;
    for (size_t k = 0; k < found.size(); ++k) {
        // The last separator is " or ": three names read "a", "b" or "c", and two read "a" or "b".
        if (k > 0) list += k + 1 == found.size() ? " or " : ", ";
        list += quoted(found[k].name);
    }
    return list;
}

void ReportUndefinedName()
{
    // Needs the lexer still on the undeclared identifier, since the name is taken from its current
    // text.
    std::string name = Lex().tokenText ? Lex().tokenText : "";
    std::string nearest = NearestNames(name.c_str());
    std::string line = quoted(name) + " is not declared";
    line += nearest.empty() ? ", and no declared name is close to it." : "; did you mean " + nearest + "?";
    ReportSyntaxErrorExplained(FW_UNDEFINED_IDENTIFIER, line);
}

void ReportForVariable(const Symbol* control)
{
    std::string type = TypeDescription(control->type);
    ReportSyntaxErrorExplained(FW_INCOMPATIBLE_TYPES, "The for variable " + quoted(control->name) + " is " +
                                                          withArticle(control->type) +
                                                          "; it must be an int or a char: count with an int "
                                                          "and compute the " +
                                                          type + " from it.");
}

// An exact count is a range whose two ends are equal.
void ReportArgumentCount(int code, const Symbol* f, int given, bool atLeast)
{
    ReportArgumentRange(code, f->name, f->kind.paramCount, f->kind.paramCount, given, atLeast);
}

void ReportArgumentRange(int code, const std::string& name, int least, int most, int given, bool atLeast)
{
    // The sentinel is tested first because it is no real count. Otherwise 2 and 2 give "2
    // arguments", 2 and 3 give "2 or 3 arguments", and 1 and 4 give "1 to 4 arguments".
    std::string takes = most == ANY_MORE_ARGUMENTS ? "at least " + plural(least, "argument")
                        : most == least            ? plural(least, "argument")
                                        : std::to_string(least) + (most == least + 1 ? " or " : " to ") +
                                              plural(most, "argument");
    std::string line = quoted(name) + " takes " + takes + "; this call gives " +
                       (atLeast ? "at least " : "") + std::to_string(given) + ".";
    ReportSyntaxErrorExplained(code, line);
}

void ReportArgumentType(const Symbol* f, int position, const TypeRecord* parameter, const TypeRecord* given)
{
    std::string line = "Argument " + std::to_string(position) + " of " + quoted(f->name) + " is " +
                       withArticle(parameter) + "; this call gives " + withArticle(given) + ".";
    ReportSyntaxErrorExplained(FW_INVALID_ACTUAL_ARGUMENT_TYPE, line);
}

void ReportOperands(int op, const TypeRecord* left, const TypeRecord* right, int comparison)
{
    // In a > 0 & b > 1 the "&" takes 0 and b as its operands, which are not booleans. The
    // comparison to blame is either the one whose right side is being compiled or, as in a & b >
    // 1, the token now following the right operand. Both are checked, the pending one first, and
    // the advice is spelled with that operator. The general sentence below is reached only when
    // neither is a comparison.
    bool logical = op == TOKEN_OR || op == TOKEN_AND;
    int next = Lex().token;
    if (logical && (isComparison(comparison) || isComparison(next))) {
        const char* c = operatorText(isComparison(comparison) ? comparison : next);
        std::string o = operatorText(op);
        ReportSyntaxErrorExplained(FW_INCOMPATIBLE_TYPES,
                                   quoted(o) + " binds tighter than " + quoted(c) +
                                       ": put each comparison in parentheses, as in (a " + c + " 0) " + o +
                                       " (b " + c + " 1).");
    }
    std::string line = quoted(operatorText(op)) +
                       (isComparison(op) ? " cannot compare " : " cannot combine ") + withArticle(left) +
                       " and " + withArticle(right) + (logical ? "; it takes two booleans." : ".");
    ReportSyntaxErrorExplained(FW_INCOMPATIBLE_TYPES, line);
}

void ReportTypeMismatch(int code, const char* what, const TypeRecord* expected, const TypeRecord* given)
{
    std::string line =
        std::string(what) + " needs " + withArticle(expected) + "; it is given " + withArticle(given) + ".";
    ReportSyntaxErrorExplained(code, line);
}

int ArgumentsAhead(bool* closed)
{
    // Scans raw characters up to the end of the line, so the lexer does not move. With f(1, 2, 3)
    // stopped on the 2, the text ahead holds one comma and then the closing ")", giving 1 and
    // closed true.
    const char* p = LookaheadText();
    // When the current token is itself an opening bracket, the text ahead already lies inside it,
    // so its commas belong to that nested group.
    int depth = Lex().token == TOKEN_LEFT_PAREN || Lex().token == TOKEN_LEFT_BRACKET ? 1 : 0;
    int commas = 0;
    bool inText = false;
    *closed = false;
    for (; p && *p && *p != '\n'; ++p) {
        char c = *p;
        // Commas and brackets inside quotes are text, not structure.
        if (inText) {
            if (c == '"') inText = false;
            continue;
        }
        if (c == '"') {
            inText = true;
        } else if (c == '#') {
            // A "#" outside quotes ends the scan like the end of the line, leaving closed false,
            // so the count is only a lower bound.
            break;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == ')') {
            if (depth == 0) {
                *closed = true;
                break;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            ++commas;
        }
    }
    return commas;
}
