#include "frontend/Lexer.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "base/Console.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"

namespace {

enum CharClassValue : int32_t {
    CLASS_LETTER = 0,
    CLASS_DIGIT = 1,
    CLASS_QUOTE = 2,
    CLASS_OTHER = 3,
    CLASS_END = 4
};

constexpr std::array<int32_t, 256> makeCharClasses()
{
    std::array<int32_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            classes[c] = CLASS_LETTER;
        else if (c >= '0' && c <= '9')
            classes[c] = CLASS_DIGIT;
        else if (c == '"')
            classes[c] = CLASS_QUOTE;
        else if (c == 127)
            classes[c] = CLASS_END;
        else
            classes[c] = CLASS_OTHER;
    }
    return classes;
}

constexpr std::array<int32_t, 256> charClasses = makeCharClasses();

inline int32_t classOf(char c)
{
    return charClasses[static_cast<unsigned char>(c)];
}

// Reads the next line of the current file into Lex().line. A NUL byte ends
// the read where it stands: no text holds one, and a device that gives
// nothing else (/dev/zero) must not be read without end.
bool readLine()
{
    LexerRegisters& lx = Lex();
    if (!lx.file) return false;
    int c = getc(lx.file);
    if (c == EOF) return false;  // the last line stays in the buffer
    lx.line.clear();
    for (; c != EOF; c = getc(lx.file)) {
        if (c == '\r') {
            // CR LF is one line end, and so is a CR alone (old Mac files).
            int following = getc(lx.file);
            if (following != '\n' && following != EOF) ungetc(following, lx.file);
            c = '\n';
        }
        lx.line.push_back(static_cast<char>(c));
        if (c == '\n' || c == '\0') break;
    }
    ++lx.lineNumber;
    lx.readOffset = 0;
    lx.column = 0;
    return true;
}

// The NUL byte that ended the read of this line, wherever the lexer meets it.
[[noreturn]] void invalidCharacter()
{
    ++Lex().column;
    ReportSyntaxErrorText(FW_SYNTAX_ERROR, "Invalid character");
}

void finishText()
{
    Lex().tokenText = Lex().text.c_str();
}

void scanWord()
{
    LexerRegisters& lx = Lex();
    while (classOf(lx.currentChar) == CLASS_LETTER || classOf(lx.currentChar) == CLASS_DIGIT ||
           lx.currentChar == '_') {
        lx.text.push_back(lx.currentChar);
        NextChar();
    }
    finishText();
    lx.token = LookUpKeyword(lx.tokenText, static_cast<int>(lx.text.size()));
}

// Accumulates a digit run into value; past 20 digits in the whole literal only
// the flag is raised, so an over-long literal is reported, not rounded away.
void scanDigits(double* value, int* counter, bool* tooMany)
{
    LexerRegisters& lx = Lex();
    while (classOf(lx.currentChar) == CLASS_DIGIT) {
        lx.text.push_back(lx.currentChar);
        ++*counter;
        if (*counter <= 20) {
            *value = *value * 10.0 + (lx.currentChar - '0');
        } else {
            *tooMany = true;
        }
        NextChar();
    }
}

// 10 to the power n by repeated squaring.
double powerOfTen(int n)
{
    double result = 1.0;
    double base = 10.0;
    for (unsigned bits = static_cast<unsigned>(n); bits != 0; bits >>= 1) {
        if (bits & 1u) result *= base;
        base *= base;
    }
    return result;
}

void scanNumber()
{
    LexerRegisters& lx = Lex();
    lx.numberKind = NUMBER_INTEGER;
    int counter = 0;
    bool tooMany = false;
    double m = 0.0;
    double e = 0.0;
    scanDigits(&m, &counter, &tooMany);
    int integerDigits = counter;
    int fraction = 0;
    if (lx.currentChar == '.') {
        NextChar();
        lx.numberKind = NUMBER_FLOAT;
        lx.text.push_back('.');
        if (classOf(lx.currentChar) == CLASS_DIGIT) scanDigits(&m, &counter, &tooMany);
        fraction = integerDigits - counter;
    }
    if (lx.currentChar == 'E' || lx.currentChar == 'e') {
        lx.numberKind = NUMBER_FLOAT;
        lx.text.push_back(lx.currentChar);
        NextChar();
        bool negative = false;
        if (lx.currentChar == '+' || lx.currentChar == '-') {
            negative = lx.currentChar == '-';
            lx.text.push_back(lx.currentChar);
            NextChar();
        }
        if (classOf(lx.currentChar) != CLASS_DIGIT) {
            finishText();
            ReportSyntaxError(FW_INVALID_EXPONENT);
        }
        scanDigits(&e, &counter, &tooMany);
        if (negative) e = -e;
    }
    finishText();
    if (tooMany) ReportSyntaxError(FW_TOO_MANY_DIGITS);
    // The exponent may hold up to 20 digits, so the range is checked before
    // the sum becomes an int.
    double net = std::trunc(fraction + e);
    if (integerDigits + net < -37 || integerDigits + net > 37) ReportSyntaxError(FW_DOUBLE_OUT_OF_RANGE);
    int power = static_cast<int>(net);
    if (power != 0) {
        double p = powerOfTen(power < 0 ? -power : power);
        m = power > 0 ? m * p : m * (1.0 / p);
    }
    if (lx.numberKind == NUMBER_INTEGER) {
        if (m < -1000000000.0 || m > 1000000000.0) ReportSyntaxError(FW_INTEGER_OUT_OF_RANGE);
        lx.tokenInteger = static_cast<int32_t>(m);
    } else {
        lx.tokenDouble = m;
    }
    lx.token = TOKEN_NUMBER;
}

// A doubled quote inside the literal stands for one quote character.
void scanChars()
{
    LexerRegisters& lx = Lex();
    lx.chars.clear();
    lx.text.push_back('"');
    NextChar();
    while (lx.currentChar != END_OF_TEXT) {
        if (lx.currentChar == '"') {
            lx.text.push_back('"');
            NextChar();
            if (lx.currentChar != '"') break;
        }
        lx.text.push_back(lx.currentChar);
        lx.chars.push_back(lx.currentChar);
        NextChar();
    }
    finishText();
    lx.tokenChars = lx.chars.c_str();
    lx.tokenCharsLength = static_cast<int32_t>(lx.chars.size());
    lx.numberKind = NUMBER_CHARS;
    lx.token = TOKEN_CHARS;
}

int operatorToken(char c)
{
    switch (c) {
        case '(':
            return TOKEN_LEFT_PAREN;
        case ')':
            return TOKEN_RIGHT_PAREN;
        case '[':
            return TOKEN_LEFT_BRACKET;
        case ']':
            return TOKEN_RIGHT_BRACKET;
        case '{':
            return TOKEN_LEFT_BRACE;
        case '}':
            return TOKEN_RIGHT_BRACE;
        case '-':
            return TOKEN_MINUS;
        case '+':
            return TOKEN_PLUS;
        case '*':
            return TOKEN_TIMES;
        case '/':
            return TOKEN_SLASH;
        case ':':
            return TOKEN_COLON;
        case ';':
            return TOKEN_SEMICOLON;
        case ',':
            return TOKEN_COMMA;
        case '.':
            return TOKEN_PERIOD;
        case '=':
            return TOKEN_ASSIGN;
        case '!':
            return TOKEN_NOT;
        case '<':
            return TOKEN_LESS;
        case '>':
            return TOKEN_GREATER;
        case '&':
            return TOKEN_AND;
        case '|':
            return TOKEN_OR;
        default:
            return TOKEN_ERROR;
    }
}

void scanOperator()
{
    LexerRegisters& lx = Lex();
    char first = lx.currentChar;
    lx.text.push_back(first);
    NextChar();
    int token = operatorToken(first);
    if (lx.currentChar == '=' && (first == '=' || first == '!' || first == '<' || first == '>')) {
        lx.text.push_back('=');
        NextChar();
        token = first == '='   ? TOKEN_EQUAL
                : first == '!' ? TOKEN_NOT_EQUAL
                : first == '<' ? TOKEN_LESS_EQUAL
                               : TOKEN_GREATER_EQUAL;
    }
    finishText();
    lx.token = token;
}

}  // namespace

bool PushSource(InputChannel* channel)
{
    if (Lex().fileStackTop >= FILE_STACK_CAPACITY) return false;
    Lex().fileStack[++Lex().fileStackTop] = channel;
    Lex().file = channel->Stream();
    Lex().line.clear();
    Lex().readOffset = 0;
    Lex().lineNumber = 0;
    Lex().column = 0;
    // The first character is read by the first NextToken, which skips this
    // space: a file that fails at once (a NUL byte) fails inside the compile,
    // with the file on the stack, not while it is being pushed.
    Lex().currentChar = ' ';
    Lex().token = TOKEN_NONE;
    Code().emitPoint = 0;
    return true;
}

void PopSource()
{
    if (Lex().fileStackTop > 0) Lex().fileStack[Lex().fileStackTop--] = nullptr;
}

int FileStackDepth()
{
    return Lex().fileStackTop;
}

InputChannel* TopSource()
{
    return Lex().fileStackTop > 0 ? Lex().fileStack[Lex().fileStackTop] : nullptr;
}

InputChannel* SourceAt(int depth)
{
    return depth >= 1 && depth <= Lex().fileStackTop ? Lex().fileStack[depth] : nullptr;
}

const char* LookaheadText()
{
    // The lookahead character sits just before the read position.
    return Lex().line.c_str() + (Lex().readOffset > 0 ? Lex().readOffset - 1 : 0);
}

void NextChar()
{
    LexerRegisters& lx = Lex();
    if (lx.readOffset >= lx.line.size() && !readLine()) {
        lx.currentChar = END_OF_TEXT;
        return;
    }
    char c = lx.line[lx.readOffset++];
    if (c == '\t') {
        lx.currentChar = ' ';
        lx.column += 8 - lx.column % 8;
    } else if (c == '\n') {
        lx.currentChar = ' ';
        ++lx.column;
    } else if (c == '#') {
        // A comment runs to the end of the line and reads as one space.
        ++lx.column;
        while (lx.readOffset < lx.line.size()) {
            char skipped = lx.line[lx.readOffset++];
            ++lx.column;
            if (skipped == '\0') invalidCharacter();
            if (skipped == '\n') break;
        }
        lx.currentChar = ' ';
    } else if (c == '\0') {
        invalidCharacter();
    } else {
        lx.currentChar = c;
        ++lx.column;
    }
}

void lexing::NextToken()
{
    LexerRegisters& lx = Lex();
    while (lx.currentChar == ' ') NextChar();
    // At the end of the text the token text stays as it was.
    if (classOf(lx.currentChar) != CLASS_END) lx.text.clear();
    switch (classOf(lx.currentChar)) {
        case CLASS_LETTER:
            scanWord();
            break;
        case CLASS_DIGIT:
            scanNumber();
            break;
        case CLASS_QUOTE:
            scanChars();
            break;
        case CLASS_END:
            lx.token = TOKEN_END_OF_FILE;
            break;
        default:
            scanOperator();
            break;
    }
    if (Code().emissionOn) EmitToken();
}

void ClearTokenText()
{
    Lex().text.clear();
    Lex().tokenText = Lex().text.c_str();
}

void SaveState(LexerState* state)
{
    state->file = Lex().file;
    state->line = Lex().line;
    state->readOffset = Lex().readOffset;
    state->lineNumber = Lex().lineNumber;
    state->column = Lex().column;
    state->currentChar = Lex().currentChar;
}

void RestoreState(const LexerState* state)
{
    Lex().file = state->file;
    Lex().line = state->line;
    Lex().readOffset = state->readOffset;
    Lex().lineNumber = state->lineNumber;
    Lex().column = state->column;
    Lex().currentChar = state->currentChar;
}
