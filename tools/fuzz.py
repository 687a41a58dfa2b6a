#!/usr/bin/env python3
"""Mutation fuzzing of the interpreter: takes the test and example scripts,
replaces, inserts and deletes tokens at random, and runs each mutant through a
sanitizer build of tolvane. Any exit status other than a documented one (0 to
4, 240), any sanitizer report (status 86), or a run longer than the time limit is kept as badN.tvl / hangN.tvl
with its standard error. (A mutant can loop forever on purpose, so every hang
needs a look; a process-ending library error exits 1 and is not a fault.)

    python3 tools/fuzz.py BUILD-ASAN/tolvane [SEED [COUNT [WORKDIR]]]
"""
import glob
import os
import random
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.path.abspath(sys.argv[1])
seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
count = int(sys.argv[3]) if len(sys.argv) > 3 else 500
workdir = sys.argv[4] if len(sys.argv) > 4 else 'fuzz-%d' % seed
random.seed(seed)
sources = [open(f, errors='replace').read()
           for f in glob.glob(os.path.join(root, 'tests/scripts/**/*.tvl'), recursive=True) +
           glob.glob(os.path.join(root, 'examples/*.tvl'))]
tokens = ['(', ')', '[', ']', '{', '}', ';', ',', '.', '=', '+', '-', '*', '/', ':', '<', '"', '#', 'if',
          'else', 'while', 'for', 'case', 'do', 'until', 'return', 'break', 'int', 'float', 'array', 'x',
          'a', '1', '0', '2.5', 'struct', 'export', 'new', 'worksheet', 'const', '\n', '&', '|', '!']
os.makedirs(workdir, exist_ok=True)
os.chdir(workdir)
env = dict(os.environ, ASAN_OPTIONS='detect_leaks=1', UBSAN_OPTIONS='halt_on_error=1:print_stacktrace=1')
found = 0
for n in range(count):
    words = random.choice(sources).split(' ')
    for _ in range(random.randint(1, 6)):
        k = random.randrange(len(words))
        r = random.random()
        if r < 0.4:
            words[k] = random.choice(tokens)
        elif r < 0.7:
            words.insert(k, random.choice(tokens))
        else:
            del words[k]
        if not words:
            words = ['x']
    mutant = ' '.join(words)
    with open('case.tvl', 'w') as f:
        f.write(mutant)
    try:
        p = subprocess.run([binary, 'case.tvl'], stdin=subprocess.DEVNULL, capture_output=True, timeout=10,
                           env=env)
    except subprocess.TimeoutExpired:
        found += 1
        open('hang%d.tvl' % found, 'w').write(mutant)
        print('hang', found)
        continue
    err = p.stderr.decode(errors='replace')
    if p.returncode in (0, 1, 2, 3, 4, 240) and 'Sanitizer' not in err and 'runtime error' not in err:
        continue
    found += 1
    open('bad%d.tvl' % found, 'w').write(mutant)
    open('bad%d.err' % found, 'w').write(err)
    print('bad', found, 'status', p.returncode)
print('%d mutants, %d kept' % (count, found))
