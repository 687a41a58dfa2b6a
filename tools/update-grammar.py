#!/usr/bin/env python3
"""Rewrites the built-in pattern of the editor grammar from the built-in table.

    python3 tools/update-grammar.py

The grammar (editors/vscode/syntaxes/tvl.tmLanguage.json) colours a call of a
built-in function; its list of names must be the one the compiler registers
(frontend/BuiltinTable.h), which the grammar's test checks.
"""
import json
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
table = (root / "frontend" / "BuiltinTable.h").read_text()
names = [n for n in re.findall(r'X\(\w+, "(\w+)"', table) if n != "new"]
grammar_path = root / "editors" / "vscode" / "syntaxes" / "tvl.tmLanguage.json"
grammar = json.loads(grammar_path.read_text())
# Longest first, so that no name stops at a shorter one it begins with.
alternatives = "|".join(sorted(names, key=lambda n: (-len(n), n)))
grammar["repository"]["builtin"]["match"] = "\\b(" + alternatives + ")\\b(?=\\s*\\()"
grammar_path.write_text(json.dumps(grammar, indent=2) + "\n")
print(f"{len(names)} built-ins in {grammar_path.relative_to(root)}")
