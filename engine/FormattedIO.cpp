#include "engine/FormattedIO.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Console.h"
#include "base/Host.h"
#include "engine/CodeReader.h"
#include "engine/Evaluator.h"
#include "engine/OperandStack.h"
#include "engine/RunHeap.h"
#include "frontend/Builtins.h"
#include "frontend/Explanations.h"

namespace {

struct FieldFormat {
    int width = 8;
    int precision = 3;
    bool exponent = false;
};

// Widths beyond this are taken at this value: a field can be long, never absurd.
constexpr int WIDTH_LIMIT = 100000;

int clampWidth(double w)
{
    if (!(w == w)) return 8;
    if (w > WIDTH_LIMIT) return WIDTH_LIMIT;
    if (w < -WIDTH_LIMIT) return -WIDTH_LIMIT;
    return static_cast<int>(w);
}

// A float width w: W is the largest integer not above w; its fraction,
// taken to the nearest hundredth, gives the precision (10.1 -> 1, 10.12 -> 12,
// 10.05 -> 5, 12.0 -> 0). A width that is NaN or infinite has no fraction:
// precision 0, and the width that clampWidth gives it.
void widthFromFloat(double w, FieldFormat* f)
{
    double whole = floor(w);
    int hundredths = std::isfinite(w) ? static_cast<int>(floor((w - whole) * 100.0 + 0.5)) : 0;
    if (hundredths >= 100) {
        whole += 1.0;
        hundredths = 0;
    }
    f->width = clampWidth(whole);
    int d1 = hundredths / 10, d2 = hundredths % 10;
    f->precision = d2 == 0 ? d1 : 10 * d1 + d2;
}

// Writes text to the console (as a continuing piece) or the file.
void emit(FILE* file, const char* format, ...) TOLVANE_PRINTF(2, 3);
void emit(FILE* file, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (file) {
        vfprintf(file, format, args);
    } else {
        char small[256];
        va_list again;
        va_copy(again, args);
        int n = vsnprintf(small, sizeof small, format, args);
        if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
            TheConsole.Print("%s", small);
        } else if (n >= 0) {
            std::string big(static_cast<size_t>(n) + 1, '\0');
            vsnprintf(big.data(), big.size(), format, again);
            TheConsole.Print("%s", big.c_str());
        }
        va_end(again);
    }
    va_end(args);
}

void endLine(FILE* file)
{
    if (file)
        fputc('\n', file);
    else
        TheConsole.NewLine();
}

void writeFloat(FILE* file, double v, const FieldFormat& f)
{
    if (f.exponent)
        emit(file, "%*.*e", f.width, f.precision, v);
    else
        emit(file, "%*.*lf", f.width, f.precision, v);
}

// The array layout: "[" on a line of its own, the elements on one line (one
// column) or a row per line, then "]" left open for writeln to end.
void writeArray(FILE* file, TypeRecord* t, const FieldFormat& f)
{
    TypeRecord* element = t->element;
    bool isInt = element == TypeInt, isFloat = element == TypeFloat, isChar = element == TypeChar;
    if (!isInt && !isFloat && !isChar) {
        RuntimeErrorWithMessageExplained(FW_INCOMPATIBLE_TYPES, "Incompatible types: an array of %s elements is not written",
                                         TypeDescription(element).c_str());
    }
    Handle* cell = StackTop->cell;
    ArrayBlock* block = cell && *cell ? CellBlock(cell) : nullptr;
    int rows = block ? block->rows : 0, cols = block ? block->cols : 0;
    if (file) {
        fputs("\n[\n", file);
    } else {
        TheConsole.NewLine();
        TheConsole.Print("[");
        TheConsole.NewLine();
    }
    bool oneLine = cols == 1;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const char* e = ArrayData(block) + (static_cast<int64_t>(i) * cols + j) * block->elementSize;
            if (isInt)
                emit(file, "%*d", f.width, LoadInt(e));
            else if (isFloat)
                writeFloat(file, LoadFloat(e), f);
            else
                emit(file, "%*c", oneLine ? -f.width : f.width, *e);
        }
        if (!oneLine) endLine(file);
    }
    if (oneLine) endLine(file);
    emit(file, "%s", "]");
}

void writeValue(FILE* file, TypeRecord* t, const FieldFormat& f)
{
    Slot* v = StackTop;
    if (t == TypeInt) {
        emit(file, "%*d", f.width, v->i);
    } else if (t == TypeFloat) {
        writeFloat(file, v->d, f);
    } else if (t == TypeBoolean) {
        emit(file, "%*s", -f.width, v->i == 1 ? "TRUE" : "FALSE");
    } else if (t == TypeChar) {
        emit(file, "%*c", -f.width, v->c);
    } else if (IsStringType(t)) {
        const char* text = v->cell && *v->cell ? CellString(v->cell) : "";
        emit(file, "%*s", -f.width, text);
    } else if (t->form == FormArray) {
        writeArray(file, t, f);
    }
}

}  // namespace

void WriteValues(FILE* file, bool newLine)
{
    for (;;) {
        NextToken();
        if (RunToken == TOKEN_RIGHT_PAREN) break;
        TypeRecord* t = EvaluateRelation();
        FieldFormat f;
        if (RunToken == TOKEN_COLON) {
            NextToken();
            TypeRecord* wt = EvaluateRelation();
            if (wt == TypeFloat)
                widthFromFloat(StackTop->d, &f);
            else
                f.width = clampWidth(TopAsInt(wt));
            PopValue(wt);
            if (RunToken == TOKEN_COLON) {
                NextToken();
                TypeRecord* ft = EvaluateRelation();
                if (ft == TypeChar && (StackTop->c == 'e' || StackTop->c == 'E')) f.exponent = true;
                PopValue(ft);
            }
        }
        writeValue(file, t, f);
        PopValue(t);
        if (RunToken != TOKEN_COMMA) break;
    }
    NextToken();
    if (newLine) endLine(file);
    PushInt(0);
}

namespace {

// Stores a number token's value into a variable of type t; a token that
// does not convert leaves the variable unchanged.
void storeToken(void* target, TypeRecord* t, const char* token)
{
    if (!*token) return;
    char* end = nullptr;
    if (t == TypeInt) {
        errno = 0;
        long v = strtol(token, &end, 10);
        if (end == token) return;
        if (v > INT_MAX) v = INT_MAX;
        if (v < INT_MIN) v = INT_MIN;
        StoreInt(target, static_cast<int32_t>(v));
    } else if (t == TypeFloat) {
        double v = strtod(token, &end);
        if (end == token) return;
        StoreFloat(target, v);
    } else if (t == TypeChar) {
        *static_cast<char*>(target) = token[0] == '\n' ? ' ' : token[0];
    }
}

const char NumberCharacters[] = "0123456789.+-eE";

// The next variable argument's storage and type; steps over its word.
void* variableArgument(TypeRecord** type)
{
    Symbol* s = ReadSymbol();
    *type = EvaluateVariable(s, MODE_REFERENCE);
    void* target = StackTop->p;
    Pop();
    return target;
}

// No text holds a NUL byte, and a device that gives nothing else
// (/dev/zero) or a line without end must not be read without end: a NUL ends
// a word or a line like a line end, and no value or skipped line is longer
// than this (the rest stays for the next read).
constexpr size_t FILE_VALUE_LIMIT = size_t{1} << 24;

bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips blanks; false when the file ends first.
bool skipBlanks(FILE* file)
{
    int c = fgetc(file);
    while (c != EOF && isBlank(c)) c = fgetc(file);
    if (c == EOF) return false;
    ungetc(c, file);
    return true;
}

// fscanf-like reads from a file, entered on the first character after the
// blanks: the longest prefix of a number taken, the first character that
// does not fit pushed back.
bool readFileNumber(FILE* file, bool isFloat, std::string* token)
{
    int c = fgetc(file);
    if (c == '+' || c == '-') {
        token->push_back(static_cast<char>(c));
        c = fgetc(file);
    }
    bool digits = false;
    while (c >= '0' && c <= '9' && token->size() < FILE_VALUE_LIMIT) {
        token->push_back(static_cast<char>(c));
        digits = true;
        c = fgetc(file);
    }
    if (isFloat) {
        if (c == '.') {
            token->push_back('.');
            c = fgetc(file);
            while (c >= '0' && c <= '9') {
                token->push_back(static_cast<char>(c));
                digits = true;
                c = fgetc(file);
            }
        }
        if (digits && (c == 'e' || c == 'E')) {
            std::string exponent(1, static_cast<char>(c));
            int e = fgetc(file);
            if (e == '+' || e == '-') {
                exponent.push_back(static_cast<char>(e));
                e = fgetc(file);
            }
            bool expDigits = false;
            while (e >= '0' && e <= '9') {
                exponent.push_back(static_cast<char>(e));
                expDigits = true;
                e = fgetc(file);
            }
            if (expDigits) token->append(exponent);
            c = e;
        }
    }
    if (c != EOF) ungetc(c, file);
    return digits;
}

// A string variable takes a new copy of text; its old characters are released.
void storeString(void* target, const std::string& text)
{
    Handle* cell = static_cast<Handle*>(target);
    char* copy = static_cast<char*>(RunAllocate(text.size() + 1));
    memcpy(copy, text.data(), text.size());
    ReleaseArray(TypeString, cell);
    *cell = NewHandle(copy);
}

// A word: the characters up to the next blank, blanks before it skipped.
std::string readFileWord(FILE* file)
{
    std::string word;
    int c = EOF;
    while (word.size() < FILE_VALUE_LIMIT && (c = fgetc(file)) != EOF && !isBlank(c) && c != '\0')
        word.push_back(static_cast<char>(c));
    if (word.size() < FILE_VALUE_LIMIT && c != EOF && c != '\0') ungetc(c, file);
    return word;
}

// The rest of the current line without its line end, which stays for
// readln to skip (a carriage return before it is dropped). The blanks
// before it are skipped, as on the console.
std::string readFileLine(FILE* file)
{
    std::string line;
    int c = EOF;
    while (line.size() < FILE_VALUE_LIMIT && (c = fgetc(file)) != EOF && c != '\n' && c != '\0')
        line.push_back(static_cast<char>(c));
    if (line.size() < FILE_VALUE_LIMIT && (c == '\n' || c == '\0')) ungetc(c, file);  // for readln to skip
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Reads one variable of type t; false when the file has ended before any
// of the value's characters (the variable is unchanged then).
bool readFileValue(FILE* file, void* target, TypeRecord* t, bool wholeLine)
{
    if (t == TypeChar) {
        int c = fgetc(file);
        if (c == EOF) return false;
        *static_cast<char*>(target) = c == '\n' ? ' ' : static_cast<char>(c);
        return true;
    }
    if (IsStringType(t) && wholeLine) {
        int c = fgetc(file);
        while (c == ' ' || c == '\t') c = fgetc(file);
        if (c == EOF) return false;
        ungetc(c, file);
        storeString(target, readFileLine(file));
        return true;
    }
    if (!skipBlanks(file)) return false;
    if (IsStringType(t)) {
        storeString(target, readFileWord(file));
    } else if (t == TypeInt || t == TypeFloat) {
        std::string token;
        if (readFileNumber(file, t == TypeFloat, &token)) storeToken(target, t, token.c_str());
    }
    return true;
}

struct FileReading {
    int variables = 0;
    bool ended = false;  // a variable met the end of the file
};

// Once the file has ended, the remaining variables are still stepped over
// (their code must be read) but keep their values.
FileReading readFromFile(FILE* file, bool wholeLine)
{
    FileReading reading;
    for (;;) {
        NextToken();
        if (RunToken == TOKEN_RIGHT_PAREN) break;
        TypeRecord* t;
        void* target = variableArgument(&t);
        ++reading.variables;
        if (!reading.ended) reading.ended = !readFileValue(file, target, t, wholeLine);
        if (RunToken != TOKEN_COMMA) break;
    }
    return reading;
}

// readln's skip to the next line; true when there was nothing left to skip.
bool skipLine(FILE* file)
{
    int c = fgetc(file);
    if (c == EOF) return true;
    for (size_t skipped = 0; c != EOF && c != '\n' && c != '\0' && skipped < FILE_VALUE_LIMIT; ++skipped)
        c = fgetc(file);
    return false;
}

// A console string takes the word at the scan position, or for readln the
// rest of the typed line.
void readFromConsole(bool wholeLine)
{
    char line[HOST_INPUT_LIMIT + 1] = {};
    TheInputChannel.ReadWord(line, sizeof line);
    const char* scan = line;
    for (;;) {
        NextToken();
        if (RunToken == TOKEN_RIGHT_PAREN) break;
        TypeRecord* t;
        void* target = variableArgument(&t);
        while (*scan == ' ' || *scan == '\t') ++scan;
        if (IsStringType(t)) {
            const char* start = scan;
            while (*scan && (wholeLine || !isBlank(*scan))) ++scan;
            // A word that is not there leaves the string as it is, as an
            // empty number token does; the rest of a line may be empty.
            if (wholeLine || scan > start) storeString(target, std::string(start, scan));
            if (RunToken != TOKEN_COMMA) break;
            continue;
        }
        char token[266];
        size_t n = 0;
        while (*scan && strchr(NumberCharacters, *scan) && n < sizeof token - 1) token[n++] = *scan++;
        token[n] = '\0';
        if (t == TypeInt || t == TypeFloat || t == TypeChar) storeToken(target, t, token);
        if (RunToken != TOKEN_COMMA) break;
    }
}

}  // namespace

bool ReadValues(FILE* file, bool wholeLine)
{
    FileReading reading;
    if (RunToken == TOKEN_LEFT_PAREN) {
        if (file)
            reading = readFromFile(file, wholeLine);
        else
            readFromConsole(wholeLine);
    }
    NextToken();
    if (file && wholeLine) {
        bool nothingLeft = skipLine(file);
        if (reading.variables == 0 && nothingLeft) reading.ended = true;
    }
    PushInt(0);
    return reading.ended;
}
