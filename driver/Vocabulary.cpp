/*
 * Collects the language's words from the compiler's own tables, so no second list has to be kept
 * in step. Reserved words come from looking up each token's name as a keyword; the other names
 * come from registering the built-ins in a temporary compile state and walking the main scope's
 * tree.
 */
#include "driver/Vocabulary.h"

#include <algorithm>
#include <cstring>

#include "frontend/Builtins.h"
#include "frontend/Tokens.h"

namespace {

// In-order walk of one scope's search tree.
template <class Visit>
void eachSymbol(const Symbol* s, Visit& visit)
{
    // An empty subtree ends the recursion, so an empty scope yields no visits.
    if (!s) return;
    eachSymbol(s->left, visit);
    visit(s);
    eachSymbol(s->right, visit);
}

bool isBasicTypeToken(int token)
{
    return token == TOKEN_VOID || token == TOKEN_BOOLEAN || token == TOKEN_CHAR || token == TOKEN_STRING ||
           token == TOKEN_INT || token == TOKEN_FLOAT || token == TOKEN_ARRAY;
}

}  // namespace

LanguageVocabulary DescribeLanguage()
{
    LanguageVocabulary words;
    // Every token name the keyword table gives back as its token is a reserved word.
    for (int token = 0; token < TOKEN_COUNT; ++token) {
        const char* name = TokenNames[token];
        int length = static_cast<int>(strlen(name));
        if (LookUpKeyword(name, length) != token) continue;
        (isBasicTypeToken(token) ? words.types : words.keywords).push_back(name);
    }
    ScopedCompileState compiling;  // the records go with it
    Symbol* main = RegisterBuiltins();
    auto visit = [&](const Symbol* s) {
        if (s->kind.form == Function) {
            words.builtins.push_back(s->name);
        } else if (s->kind.form == TypeName && s->type && s->type->form == FormStruct) {
            // Only struct types count as object types; a type name of another form falls through
            // all the branches and is not listed.
            words.objectTypes.push_back(s->name);
        } else if (s->kind.form == Variable) {
            words.builtins.push_back(s->name);
        }
    };
    eachSymbol(main->kind.scope->root, visit);
    return words;
}
