#!/usr/bin/env python3
"""What still runs as token code: every golden script, example and fuzz-corpus
script is compiled with `tolvane --dump-code`, and each token.stmt / token.expr
is counted by its construct (its first token or name) with the source line it
stands on.

  tools/fallbacks.py TOLVANE [--list]

--list prints every occurrence (file:line: source) below its construct.
"""
import collections
import os
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FALLBACK = re.compile(r"^\s*\d+\s+(token\.stmt|token\.expr)\s+@\d+ (\S+?)( \[line (\d+)\])?(,|$)")
LINE = re.compile(r"^\s*\d+\s+line\s+(\d+)")
BODY = re.compile(r"^(function|worksheet) (\S+?):")


def shape(kind, name, line):
    """The construct as a reader names it: a keyword, a call, or the form of
    the statement the name starts (from its source line)."""
    if not re.fullmatch(r"[A-Za-z_]\w*", name) or name in ("return", "case", "do", "export"):
        return f"{kind} {name}"
    at = line.find(name)
    rest = line[at + len(name):].lstrip() if at >= 0 else ""
    if m := re.match(r"(\[[^\]]*\])?\s*\.\s*(\w+)\s*\(", rest):
        return f"{kind} method call .{m.group(2)}" + (" of an element" if m.group(1) else "")
    if rest.startswith("("):
        return f"{kind} call {name}"
    target = "element" if rest.startswith("[") else "member" if rest.startswith(".") else "variable"
    m = re.search(r"(?<![=!<>])=(?!=)\s*(.*)", rest)
    if not m:
        return f"{kind} {target} {name}"
    value = m.group(1)
    if c := re.match(r"(\w+)\s*\(", value):
        return f"{kind} {target} := call {c.group(1)}"
    if value.startswith("["):
        return f"{kind} {target} := array literal"
    if value.startswith('"') or value.startswith("'"):
        return f"{kind} {target} := text"
    return f"{kind} {target} := expression"


def scripts():
    yield from sorted((ROOT / "tests" / "scripts").rglob("*.tvl"))
    yield from sorted((ROOT / "examples").glob("*.tvl"))
    yield from sorted((ROOT / "fuzz" / "corpus" / "scripts").glob("*"))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary, listing = str(pathlib.Path(sys.argv[1]).resolve()), "--list" in sys.argv[2:]
    constructs = collections.defaultdict(list)
    environment = dict(os.environ, TOLVANE_DUMP_LINES="1")
    bodies = fallback_bodies = token_bodies = 0
    for script in scripts():
        run = subprocess.run([binary, "--dump-code", script.name], cwd=script.parent, env=environment,
                             capture_output=True, text=True, errors="replace", timeout=60)
        if run.returncode != 0:
            continue
        source = script.read_text(errors="replace").splitlines()
        line, falls = 0, False
        for text in run.stdout.splitlines():
            if BODY.match(text):
                bodies += 1
                falls = False
                if text.endswith("token code"):
                    token_bodies += 1
                continue
            if m := LINE.match(text):
                line = int(m.group(1))
            elif m := FALLBACK.match(text):
                if m.group(4):
                    line = int(m.group(4))
                if not falls:
                    fallback_bodies += 1
                    falls = True
                shown = source[line - 1].strip() if 0 < line <= len(source) else ""
                where = script.relative_to(ROOT)
                constructs[shape(m.group(1), m.group(2), shown)].append(f"{where}:{line}: {shown}")
    print(f"{bodies} bodies, {token_bodies} wholly token code, {fallback_bodies} with a token construct")
    for name, places in sorted(constructs.items(), key=lambda item: (-len(item[1]), item[0])):
        print(f"{len(places):6d}  {name}")
        if listing:
            for place in places:
                print(f"        {place}")


if __name__ == "__main__":
    main()
