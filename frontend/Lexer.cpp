#include "frontend/Lexer.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/Console.h"
#include "frontend/SyntaxError.h"
#include "frontend/TokenCode.h"
#include "frontend/Tokens.h"

std::string LineBuffer;
int32_t LineNumber = 0;
int32_t Column = 0;
char CurrentChar = ' ';
FILE* CurrentFile = nullptr;
int32_t CurrentToken = TOKEN_NONE;
const char* TokenText = "";
int32_t TokenInteger = 0;
double TokenDouble = 0.0;
const char* TokenChars = "";
int32_t TokenCharsLength = 0;
int32_t NumberKind = NUMBER_INTEGER;

namespace {

enum CharClassValue : int32_t {
    CLASS_LETTER = 0,
    CLASS_DIGIT = 1,
    CLASS_QUOTE = 2,
    CLASS_OTHER = 3,
    CLASS_END = 4
};

int32_t CharClass[256];

// Token texts and literal values grow as needed, so a long literal is kept whole.
std::string textBuffer;
std::string charsBuffer;

InputChannel* fileStack[FILE_STACK_CAPACITY + 1];  // cell 0 is never used
int fileStackTop = 0;

inline int32_t classOf(char c)
{
    return CharClass[static_cast<unsigned char>(c)];
}

size_t readOffset = 0;  // the next character of LineBuffer to read

// Reads the next line of the current file into LineBuffer. A NUL byte ends
// the read where it stands: no text holds one, and a device that gives
// nothing else (/dev/zero) must not be read without end.
bool readLine()
{
    if (!CurrentFile) return false;
    int c = getc(CurrentFile);
    if (c == EOF) return false;  // the last line stays in the buffer
    LineBuffer.clear();
    for (; c != EOF; c = getc(CurrentFile)) {
        if (c == '\r') {
            // CR LF is one line end, and so is a CR alone (old Mac files).
            int following = getc(CurrentFile);
            if (following != '\n' && following != EOF) ungetc(following, CurrentFile);
            c = '\n';
        }
        LineBuffer.push_back(static_cast<char>(c));
        if (c == '\n' || c == '\0') break;
    }
    ++LineNumber;
    readOffset = 0;
    Column = 0;
    return true;
}

// The NUL byte that ended the read of this line, wherever the lexer meets it.
[[noreturn]] void invalidCharacter()
{
    ++Column;
    ReportSyntaxErrorText(FW_SYNTAX_ERROR, "Invalid character");
}

void appendText(char c)
{
    textBuffer.push_back(c);
}

void finishText()
{
    TokenText = textBuffer.c_str();
}

void scanWord()
{
    while (classOf(CurrentChar) == CLASS_LETTER || classOf(CurrentChar) == CLASS_DIGIT ||
           CurrentChar == '_') {
        appendText(CurrentChar);
        NextChar();
    }
    finishText();
    CurrentToken = LookUpKeyword(TokenText, static_cast<int>(textBuffer.size()));
}

// Accumulates a digit run into value; past 20 digits in the whole literal only
// the flag is raised, so an over-long literal is reported, not rounded away.
void scanDigits(double* value, int* counter, bool* tooMany)
{
    while (classOf(CurrentChar) == CLASS_DIGIT) {
        appendText(CurrentChar);
        ++*counter;
        if (*counter <= 20) {
            *value = *value * 10.0 + (CurrentChar - '0');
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
    NumberKind = NUMBER_INTEGER;
    int counter = 0;
    bool tooMany = false;
    double m = 0.0;
    double e = 0.0;
    scanDigits(&m, &counter, &tooMany);
    int integerDigits = counter;
    int fraction = 0;
    if (CurrentChar == '.') {
        NextChar();
        NumberKind = NUMBER_FLOAT;
        appendText('.');
        if (classOf(CurrentChar) == CLASS_DIGIT) scanDigits(&m, &counter, &tooMany);
        fraction = integerDigits - counter;
    }
    if (CurrentChar == 'E' || CurrentChar == 'e') {
        NumberKind = NUMBER_FLOAT;
        appendText(CurrentChar);
        NextChar();
        bool negative = false;
        if (CurrentChar == '+' || CurrentChar == '-') {
            negative = CurrentChar == '-';
            appendText(CurrentChar);
            NextChar();
        }
        if (classOf(CurrentChar) != CLASS_DIGIT) {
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
    if (NumberKind == NUMBER_INTEGER) {
        if (m < -1000000000.0 || m > 1000000000.0) ReportSyntaxError(FW_INTEGER_OUT_OF_RANGE);
        TokenInteger = static_cast<int32_t>(m);
    } else {
        TokenDouble = m;
    }
    CurrentToken = TOKEN_NUMBER;
}

// A doubled quote inside the literal stands for one quote character.
void scanChars()
{
    charsBuffer.clear();
    appendText('"');
    NextChar();
    while (CurrentChar != END_OF_TEXT) {
        if (CurrentChar == '"') {
            appendText('"');
            NextChar();
            if (CurrentChar != '"') break;
        }
        appendText(CurrentChar);
        charsBuffer.push_back(CurrentChar);
        NextChar();
    }
    finishText();
    TokenChars = charsBuffer.c_str();
    TokenCharsLength = static_cast<int32_t>(charsBuffer.size());
    NumberKind = NUMBER_CHARS;
    CurrentToken = TOKEN_CHARS;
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
    char first = CurrentChar;
    appendText(first);
    NextChar();
    int token = operatorToken(first);
    if (CurrentChar == '=' && (first == '=' || first == '!' || first == '<' || first == '>')) {
        appendText('=');
        NextChar();
        token = first == '='   ? TOKEN_EQUAL
                : first == '!' ? TOKEN_NOT_EQUAL
                : first == '<' ? TOKEN_LESS_EQUAL
                               : TOKEN_GREATER_EQUAL;
    }
    finishText();
    CurrentToken = token;
}

}  // namespace

void InitCharClasses()
{
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            CharClass[c] = CLASS_LETTER;
        else if (c >= '0' && c <= '9')
            CharClass[c] = CLASS_DIGIT;
        else if (c == '"')
            CharClass[c] = CLASS_QUOTE;
        else if (c == 127)
            CharClass[c] = CLASS_END;
        else
            CharClass[c] = CLASS_OTHER;
    }
}

void CreateFileStack()
{
    fileStackTop = 0;
    for (InputChannel*& channel : fileStack) channel = nullptr;
}

void ReleaseFileStack()
{
    CreateFileStack();
}

bool PushSource(InputChannel* channel)
{
    if (fileStackTop >= FILE_STACK_CAPACITY) return false;
    fileStack[++fileStackTop] = channel;
    CurrentFile = channel->Stream();
    LineBuffer.clear();
    readOffset = 0;
    LineNumber = 0;
    Column = 0;
    // The first character is read by the first NextToken, which skips this
    // space: a file that fails at once (a NUL byte) fails inside the compile,
    // with the file on the stack, not while it is being pushed.
    CurrentChar = ' ';
    CurrentToken = TOKEN_NONE;
    EmitPoint = 0;
    return true;
}

void PopSource()
{
    if (fileStackTop > 0) fileStack[fileStackTop--] = nullptr;
}

int FileStackDepth()
{
    return fileStackTop;
}

InputChannel* TopSource()
{
    return fileStackTop > 0 ? fileStack[fileStackTop] : nullptr;
}

InputChannel* SourceAt(int depth)
{
    return depth >= 1 && depth <= fileStackTop ? fileStack[depth] : nullptr;
}

const char* LookaheadText()
{
    // The lookahead character sits just before the read position.
    return LineBuffer.c_str() + (readOffset > 0 ? readOffset - 1 : 0);
}

void NextChar()
{
    if (readOffset >= LineBuffer.size() && !readLine()) {
        CurrentChar = END_OF_TEXT;
        return;
    }
    char c = LineBuffer[readOffset++];
    if (c == '\t') {
        CurrentChar = ' ';
        Column += 8 - Column % 8;
    } else if (c == '\n') {
        CurrentChar = ' ';
        ++Column;
    } else if (c == '#') {
        // A comment runs to the end of the line and reads as one space.
        ++Column;
        while (readOffset < LineBuffer.size()) {
            char skipped = LineBuffer[readOffset++];
            ++Column;
            if (skipped == '\0') invalidCharacter();
            if (skipped == '\n') break;
        }
        CurrentChar = ' ';
    } else if (c == '\0') {
        invalidCharacter();
    } else {
        CurrentChar = c;
        ++Column;
    }
}

void lexing::NextToken()
{
    while (CurrentChar == ' ') NextChar();
    // At the end of the text the token text stays as it was.
    if (classOf(CurrentChar) != CLASS_END) textBuffer.clear();
    switch (classOf(CurrentChar)) {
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
            CurrentToken = TOKEN_END_OF_FILE;
            break;
        default:
            scanOperator();
            break;
    }
    if (EmissionOn) EmitToken();
}

void ClearTokenText()
{
    textBuffer.clear();
    TokenText = textBuffer.c_str();
}

void SaveState(LexerState* state)
{
    state->file = CurrentFile;
    state->line = LineBuffer;
    state->readOffset = readOffset;
    state->lineNumber = LineNumber;
    state->column = Column;
    state->currentChar = CurrentChar;
}

void RestoreState(const LexerState* state)
{
    CurrentFile = state->file;
    LineBuffer = state->line;
    readOffset = state->readOffset;
    LineNumber = state->lineNumber;
    Column = state->column;
    CurrentChar = state->currentChar;
}
