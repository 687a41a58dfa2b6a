// Every name the interpreter registers has its entry in the reference
// manual: a heading line "### name" ("### Type.method" for a method) in some
// chapter of docs/manual/. The names come from the registries themselves, so
// a built-in, method or law added without its entry fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "frontend/BuiltinTable.h"
#include "objects/Methods.h"
#include "prob/Var.h"

namespace {

// The first word of each "### " heading in every chapter.
std::set<std::string> manualEntries()
{
    std::set<std::string> entries;
    for (const auto& file : std::filesystem::directory_iterator(TOLVANE_MANUAL_DIR)) {
        if (file.path().extension() != ".md") continue;
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("### ", 0) != 0) continue;
            std::string heading = line.substr(4);
            size_t end = heading.find_first_of(" \t(");
            entries.insert(heading.substr(0, end));
        }
    }
    return entries;
}

std::vector<std::string> registeredNames()
{
    std::vector<std::string> names;
#define TOLVANE_NAME_OF_BUILTIN(e, name, number, rule, result, run) names.push_back(name);
    TOLVANE_BUILTINS(TOLVANE_NAME_OF_BUILTIN)
#undef TOLVANE_NAME_OF_BUILTIN
    std::string type;
#define TOLVANE_NAME_OF_METHOD(e, name, number, result, compile) names.push_back(type + "." + name);
#define TOLVANE_METHODS_OF(typeName, rows) \
    type = typeName;                       \
    rows(TOLVANE_NAME_OF_METHOD)
    TOLVANE_METHODS_OF("RNGenerator", TOLVANE_RNGENERATOR_METHODS);
    TOLVANE_METHODS_OF("Var", TOLVANE_VAR_METHODS);
    TOLVANE_METHODS_OF("Vars", TOLVANE_VARS_METHODS);
    TOLVANE_METHODS_OF("FncWrapper", TOLVANE_FNCWRAPPER_METHODS);
    TOLVANE_METHODS_OF("Vjar", TOLVANE_VJAR_METHODS);
    TOLVANE_METHODS_OF("File", TOLVANE_FILE_METHODS);
    TOLVANE_METHODS_OF("Container", TOLVANE_CONTAINER_METHODS);
#undef TOLVANE_METHODS_OF
#undef TOLVANE_NAME_OF_METHOD
    for (const VarTypeEntry* e = VarTypeTable; e->name; ++e) names.push_back(e->name);
    return names;
}

TEST(Manual, EveryRegisteredNameHasAnEntry)
{
    std::set<std::string> entries = manualEntries();
    ASSERT_FALSE(entries.empty()) << "no entries found in " << TOLVANE_MANUAL_DIR;
    std::string missing;
    for (const std::string& name : registeredNames())
        if (!entries.count(name)) missing += "  ### " + name + "\n";
    EXPECT_EQ(missing, "") << "entries missing from docs/manual/:\n" << missing;
}

}  // namespace
