// The disassembly of translated bodies: one line per instruction, with its
// operands by name and frame position, for --dump-code and the layout tests.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Console.h"
#include "engine/Instructions.h"
#include "frontend/Builtins.h"
#include "frontend/Tokens.h"

namespace {

// The table is indexed by opcode, so the names must stand in the order of the opcode values.
// Taking them from the instruction list spares a second list that could drift from it.
const char* const OpNames[OP_COUNT] = {
#define TOLVANE_OPCODE_NAME(op, name) name,
    TOLVANE_INSTRUCTIONS(TOLVANE_OPCODE_NAME)
#undef TOLVANE_OPCODE_NAME
};

const char* opName(int op)
{
    // The range check keeps a number outside the table from being used as an index; it shows as
    // "?".
    return op >= 0 && op < OP_COUNT ? OpNames[op] : "?";
}

const char* kindName(int kind)
{
    // Any kind other than float and boolean is shown as int.
    return kind == KIND_FLOAT ? "float" : kind == KIND_BOOLEAN ? "boolean" : "int";
}

// Arrays are named by recursion, so an array of arrays of float reads float[][], and an array type
// without an element type is the string type. A null type means that it is known only at run time.
std::string typeName(const TypeRecord* t)
{
    if (!t) return "dynamic";
    if (t->form == FormArray) return t->element ? typeName(t->element) + "[]" : "string";
    if (t->owner && t->owner->name) return t->owner->name;
    return t->form == FormStruct ? "struct" : "void";
}

// An operand type of a generic instruction: static, or its type register.
std::string typeOrRegister(const TypeRecord* t, int reg)
{
    // With no static type and register 2 this gives "t2".
    return t ? typeName(t) : "t" + std::to_string(reg);
}

std::string operand(const Operand& o)
{
    char text[96];
    // A negative hops marks a literal, whose value is in the operand itself. Otherwise it is a
    // variable, shown with its hops and slot and with a star when indirect, as in *x(1:4).
    if (o.hops < 0) {
        if (o.kind == KIND_FLOAT) {
            // Seventeen significant digits tell any two doubles apart, at the price of 0.1 showing
            // as 0.10000000000000001.
            snprintf(text, sizeof text, "%.17g", o.value.d);
            // 3.0 is printed as "3" and gets its ".0" back, while 1e+20 is left alone; the letters
            // n and i keep the suffix off nan and inf.
            if (!strpbrk(text, ".eni")) strcat(text, ".0");  // a float literal reads as one
        } else
            snprintf(text, sizeof text, "%d", o.value.i);
    } else {
        snprintf(text, sizeof text, "%s%s(%d:%d)", o.indirect ? "*" : "",
                 o.symbol && o.symbol->name ? o.symbol->name : "?", o.hops, o.slot);
    }
    return text;
}

// The first token of a construct run as token code, by name; with
// TOLVANE_DUMP_LINES=1 in the environment (for tools/fallbacks.py) followed by
// the line of a statement's marker.
std::string construct(const Word* p)
{
    // A statement marker takes two words, itself and the line number, so the construct proper
    // begins at p + 2.
    if (*p == STATEMENT_MARKER) {
        const char* lines = getenv("TOLVANE_DUMP_LINES");
        if (lines && *lines == '1') return construct(p + 2) + " [line " + std::to_string(p[1]) + "]";
        p += 2;
    }
    // This guards the lookups in TokenNames below.
    if (*p < 0 || *p >= TOKEN_COUNT) return "?";
    // These three tokens are followed by a symbol word. The symbol's name tells more than the
    // token's, which is used when there is none.
    if (*p == TOKEN_IDENTIFIER || *p == TOKEN_NUMBER || *p == TOKEN_CHARS) {
        const Symbol* s = SymbolAt(p[1]);
        return s && s->name ? s->name : TokenNames[*p];
    }
    return TokenNames[*p];
}

std::string describe(const Instruction& in, const Word* code)
{
    std::string s = opName(in.op);
    // Padding to 16 characters lines the operands up in one column; resize would also cut a longer
    // name there.
    s.resize(16, ' ');
    char text[96];
    switch (in.op) {
        case OP_LINE:
            snprintf(text, sizeof text, "%d", in.a);
            return s + text;
        case OP_PUSH:
            return s + operand(in.x);
        case OP_PUSH_BINARY:
            return s + operand(in.x) + " " + TokenNames[in.a] + " " + operand(in.y) + " (" + kindName(in.b) +
                   ")";
        case OP_PUSH_ELEMENT:
            return s + operand(in.x) + "[" + operand(in.y) + "] (" + kindName(in.b) + ")";
        case OP_PUSH_CELL:
        case OP_PUSH_ADDRESS:
            return s + operand(in.x);
        case OP_INDEX_VALUE:
            return s + "r" + std::to_string(in.a) + " (" + typeName(in.t) + ")";
        case OP_INDEX:
            // The first index is operand x when a is set and otherwise sits in r0; b tells of a
            // second one in r1.
            return s + (in.a ? operand(in.x) : "r0") + (in.b ? ", r1" : "");
        case OP_LOAD:
            return s + kindName(in.b);
        case OP_TO_FLOAT:
            return s + "top-" + std::to_string(in.a);
        case OP_COMPARE_I:
        case OP_COMPARE_F:
            return s + TokenNames[in.a];
        case OP_TOKEN_EXPRESSION:
            return s + "@" + std::to_string(in.code - code) + " " + construct(in.code);
        // The number after "@" is the offset of the construct in the function's token code, while
        // the break target is an index into the instructions.
        case OP_TOKEN_STATEMENT:
            return s + "@" + std::to_string(in.code - code) + " " + construct(in.code) + ", break -> " +
                   std::to_string(in.a);
        case OP_STORE:
            return s + operand(in.x);
        case OP_STORE_REFERENCE:
            return s + operand(in.x) + " from " + typeName(in.t);
        case OP_STORE_CONVERT:
            return s + operand(in.x) + " from " + kindName(in.b);
        case OP_STORE_GENERIC:
            return s + operand(in.x) + " " + typeName(in.u) + " from " + typeName(in.t);
        case OP_STORE_TARGET:
            return s + typeName(in.u) + " from " + typeName(in.t);
        case OP_POP_VALUE:
            return s + typeName(in.t);
        case OP_JUMP:
        case OP_JUMP_FALSE:
        case OP_BREAK:
            return s + "-> " + std::to_string(in.a);
        case OP_RETURN:
            return s + typeName(in.u) + " from " + typeName(in.t);
        case OP_CALL_BEGIN:
            return s + in.f->name;
        case OP_BIND:
            return s + typeName(in.u) + " from " + typeName(in.t);
        case OP_CALL:
            return s + in.f->name + " (" + std::to_string(in.a) + " arguments)";
        case OP_FOR_BOUND: {
            static const char* const parts[] = {"start", "limit", "step"};
            // Each loop has three consecutive numbers, for start, limit and step: 7 is the limit
            // of loop 2, as 7 / 3 is 2 and 7 % 3 is 1.
            return s + "loop " + std::to_string(in.a / 3) + " " + parts[in.a % 3] + " (" + typeName(in.t) +
                   ")";
        }
        case OP_FOR_TEST:
            // Here c is the way out of the loop; in OP_FOR_STEP c is the way on and b the way out.
            return s + "loop " + std::to_string(in.a) + " " + operand(in.x) + " else -> " +
                   std::to_string(in.c);
        case OP_STORE_BINARY:
            return s + operand(in.z) + " := " + operand(in.x) + " " + TokenNames[in.a] + " " + operand(in.y) +
                   " (" + kindName(in.b) + ")";
        case OP_HOLD_FLOAT:
            return s + typeName(in.t);
        case OP_ELEMENTARY:
            return s + in.f->name + " (" + typeName(in.t) + ")";
        case OP_PUSH_MEMBER:
            return s + operand(in.x) + "." + in.f->name + " (" + kindName(in.b) + ")";
        case OP_MEMBER_TARGET:
            return s + operand(in.x) + "." + in.f->name;
        case OP_STORE_ARITHMETIC:
            // Here a holds another opcode, the arithmetic whose result is stored, and not a token
            // or an index.
            return s + operand(in.x) + " := " + opName(in.a);
        case OP_FOR_STEP:
            return s + "loop " + std::to_string(in.a) + " " + operand(in.x) + " -> " + std::to_string(in.c) +
                   " else -> " + std::to_string(in.b);
        case OP_PUSH_CHARS:
            return s + typeName(in.f->type);
        case OP_MEMBER:
            return s + "." + in.f->name;
        case OP_INDEX_HOLD:
            return s + "r" + std::to_string(in.a) + " := " + operand(in.x);
        case OP_INDEX_ANY:
            // The bits of a say where the indices are: 1 for a first index in operand x instead of
            // register c, 2 for a second in register c + 1, 4 for more. With a = 6 and c = 3 the
            // line shows [r3, r4, ...].
            return s + typeName(in.t) + " [" + (in.a & 1 ? operand(in.x) : "r" + std::to_string(in.c)) +
                   (in.a & 2 ? ", r" + std::to_string(in.c + 1) : "") + (in.a & 4 ? ", ..." : "") + "]";
        case OP_LOAD_VALUE:
            return s + typeName(in.u);
        case OP_CHAR_TO_FLOAT:
            return s + "top-" + std::to_string(in.a);
        case OP_COMPARE_ANY:
            // Registers b and c matter only for a side whose static type is null.
            return s + TokenNames[in.a] + " " + typeOrRegister(in.t, in.b) + ", " + typeOrRegister(in.u, in.c);
        case OP_HOLD_TYPE:
            return s + "t" + std::to_string(in.a);
        case OP_COMBINE_ANY:
        case OP_ARRAY_SUM:
        case OP_ARRAY_MULTIPLY:
        case OP_ARRAY_DIVIDE:
            // x is no operand here: its slot is the number of the type register that receives the
            // result's type. The other instructions written with "t.. :=" use it likewise.
            return s + "t" + std::to_string(in.x.slot) + " := " + typeOrRegister(in.t, in.b) + " " +
                   TokenNames[in.a] + " " + typeOrRegister(in.u, in.c);
        case OP_NEGATE_ANY:
        case OP_NOT_ANY:
            return s + "t" + std::to_string(in.x.slot) + " := " + (in.op == OP_NOT_ANY ? "!" : "-") +
                   typeOrRegister(in.t, in.b);
        case OP_ARRAY_NEGATE:
            return s + "t" + std::to_string(in.x.slot) + " := -" + typeOrRegister(in.t, in.b);
        case OP_LITERAL_ELEMENT:
            return s + typeOrRegister(in.t, in.b);
        case OP_ARRAY_LITERAL:
            // The slot of x carries flags here, of which the float one is shown.
            return s + std::to_string(in.a) + " elements, " + std::to_string(in.b) + " \";\"" +
                   (in.x.slot & LITERAL_FLOAT ? " (float)" : " (int)");
        case OP_DYNAMIC_TYPE:
            return s + "t" + std::to_string(in.a);
        case OP_CASE:
            return s + typeName(in.t);
        case OP_CASE_ARM:
            return s + std::to_string(in.a) + " -> " + std::to_string(in.c);
        case OP_RETURN_PREPARE:
            return s + typeName(in.u);
        case OP_RETURN_VALUE:
            return s + typeName(in.u) + " from " + typeName(in.t);
        case OP_EXPORT_FIELD:
            return s + operand(in.x) + "+" + std::to_string(in.a) + " := " + in.f->name;
        case OP_CALL_BUILTIN:
            return s + in.f->name + " (" + typeName(in.u) + "), on -> " + std::to_string(in.c);
        // Bit 1 of a marks a call on an element and bit 2 one whose value is used, with its type
        // in u; without bit 2 the call is a statement.
        case OP_CALL_METHOD:
            return s + in.f->name + " +" + std::to_string(in.b) + ((in.a & 1) ? " element" : "") +
                   ((in.a & 2) ? " value (" + typeName(in.u) + ")" : " statement") + ", on -> " +
                   std::to_string(in.c);
        case OP_ARGUMENT_END:
            return s + "@" + std::to_string(in.code - code) + " from " + std::to_string(in.b) + " (" +
                   typeName(in.t) + ")";
        case OP_HOLD_ARGUMENT:
            return s + "r" + std::to_string(in.a) + " (" + typeName(in.t) + ")";
        case OP_PUSH_SOURCE:
            return s + (in.a == BUILTIN_JOB ? "job" : "random");
        case OP_SPECIAL:
            return s + in.f->name + " (" + std::to_string(in.b) + " arguments)";
        default:
            // Instructions without a case show their padded name alone, so a new one with operands
            // needs a case to have them seen.
            return s;
    }
}

// With runForms, each instruction that runs as a run form has the form's
// name after it, in brackets.
void dumpBody(Symbol* f, bool runForms)
{
    const char* what = f->kind.form == Worksheet ? "worksheet" : "function";
    // The body is made for this dump alone and deleted at the end of the function, so specialising
    // it in place changes nothing outside.
    CompiledBody* body = TranslateBody(f);
    if (runForms) SpecialiseBody(body);
    // An empty translation means that the body is run from its token code, so there are no
    // instructions to list.
    if (body->code.empty()) {
        TheConsole.PrintLine("%s %s: token code", what, f->name);
    } else {
        TheConsole.PrintLine("%s %s:", what, f->name);
        for (size_t k = 0; k < body->code.size(); ++k) {
            // The work is done on a copy whose opcode is turned back to the general one, so
            // describe needs no cases for run forms. The body keeps the run form, and a difference
            // between the two adds the bracketed name.
            Instruction general = body->code[k];
            general.op = GeneralOpcode(general.op);
            std::string line = describe(general, f->kind.code);
            if (general.op != body->code[k].op) line += std::string("  [") + opName(body->code[k].op) + "]";
            TheConsole.PrintLine("%5zu  %s", k, line.c_str());
        }
    }
    delete body;
}

// Every function and worksheet with a body in the tree, built-ins that a
// script redefined included.
void collectBodies(Symbol* s, std::vector<Symbol*>* bodies)
{
    if (!s) return;
    collectBodies(s->left, bodies);
    // The number test lets in user functions and shuts out those numbered from BUILTIN_NEW on; a
    // function or worksheet without token code is left out as well.
    bool body = (s->kind.form == Function && s->kind.functionId < BUILTIN_NEW) || s->kind.form == Worksheet;
    if (body && s->kind.code) bodies->push_back(s);
    collectBodies(s->right, bodies);
}

}  // namespace

void DumpInstructions(Symbol* main)
{
    // TOLVANE_DUMP_RUN_FORMS=1 shows the run forms the dispatch loop will run.
    const char* shown = getenv("TOLVANE_DUMP_RUN_FORMS");
    // Unset, empty or beginning with "0" means off; any other value turns the run forms on.
    bool runForms = shown && *shown && *shown != '0';
    std::vector<Symbol*> bodies;
    // Without a scope the list stays empty and nothing is printed.
    if (main->kind.scope) collectBodies(main->kind.scope->root, &bodies);
    // In the order of declaration.
    std::sort(bodies.begin(), bodies.end(),
              [](const Symbol* a, const Symbol* b) { return a->handle < b->handle; });
    for (size_t k = 0; k < bodies.size(); ++k) {
        // The blank line goes between bodies, so there is none before the first or after the last.
        if (k > 0) TheConsole.PrintLine("%s", "");
        dumpBody(bodies[k], runForms);
    }
}
