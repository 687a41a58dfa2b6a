#!/usr/bin/env python3
"""Counts the bodies that still run some of their code as token code.

  count-fallbacks.py TOLVANE [SCRIPT_OR_FOLDER ...]

Every script is compiled with `TOLVANE --dump-code` (nothing runs). A body
counts once if any of its instructions is token.expr or token.stmt; the
constructs those instructions start with are tallied by name, so the list
shows what is left to translate. Folders are searched for *.tvl; without
arguments, tests/scripts and examples are used.
"""
import collections
import pathlib
import re
import subprocess
import sys


def scripts(arguments):
    for a in arguments or ["tests/scripts", "examples"]:
        p = pathlib.Path(a)
        yield from sorted(p.rglob("*.tvl")) if p.is_dir() else [p]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = str(pathlib.Path(sys.argv[1]).resolve())
    bodies = fallbacks = 0
    constructs = collections.Counter()
    for script in scripts(sys.argv[2:]):
        result = subprocess.run([binary, "--dump-code", script.name], cwd=script.parent,
                                capture_output=True, text=True, errors="replace", timeout=60)
        body_falls_back = None
        for line in result.stdout.splitlines():
            header = re.match(r"^(function|worksheet) \S+:( token code)?$", line)
            if header:
                if body_falls_back is not None:
                    fallbacks += body_falls_back
                bodies += 1
                # A body without any instruction runs wholly as token code.
                body_falls_back = bool(header.group(2))
                if body_falls_back:
                    constructs[("body", "(whole)")] += 1
                continue
            m = re.match(r"^\s*\d+\s+token\.(expr|stmt)\s+@\d+ (\S+?),?( |$)", line)
            if m and body_falls_back is not None:
                body_falls_back = True
                constructs[(m.group(1), m.group(2))] += 1
        if body_falls_back is not None:
            fallbacks += body_falls_back
    print(f"{fallbacks} of {bodies} bodies run some token code")
    for (kind, name), n in constructs.most_common():
        print(f"{n:6d}  token.{kind:4s} {name}")


if __name__ == "__main__":
    main()
