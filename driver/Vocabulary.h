// The words a script may use without declaring them, by class, as the lexer
// and the built-in registration know them: for editors that colour a script
// (the desktop window's highlighter) and for documentation checks.
#pragma once

#include <string>
#include <vector>

struct LanguageVocabulary {
    std::vector<std::string> keywords;     // statements and declarations: if, while, worksheet, ...
    std::vector<std::string> types;        // the basic types: int, float, string, ...
    std::vector<std::string> builtins;     // the built-in functions and the predefined globals
    std::vector<std::string> objectTypes;  // Var, Vjar, FncWrapper, the result structures, ...
};

// Registers the built-ins, reads them and releases them again: not while an
// invocation runs.
LanguageVocabulary DescribeLanguage();
