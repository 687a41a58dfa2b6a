// Tokenises Tolvane scripts with the editor grammar (editors/vscode) through
// vscode-textmate and vscode-oniguruma, as VS Code does, and checks the
// scopes: a table of fixture lines with the scope each token must get, then
// every example script, where each keyword, type, built-in call, number,
// string and comment must carry its scope wherever it stands.
// Exit 77 (skipped) when the npm packages are not installed.
'use strict';
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');
let vsctm, oniguruma;
try {
    vsctm = require('vscode-textmate');
    oniguruma = require('vscode-oniguruma');
} catch (e) {
    console.log('vscode-textmate or vscode-oniguruma missing: run tools/deps.sh (npm install in tests/editors)');
    process.exit(77);
}

const grammarPath = path.join(root, 'editors', 'vscode', 'syntaxes', 'tvl.tmLanguage.json');
const wasm = fs.readFileSync(path.join(path.dirname(require.resolve('vscode-oniguruma')), 'onig.wasm'));

// The built-in names, from the table the compiler registers them from.
function builtinNames() {
    const table = fs.readFileSync(path.join(root, 'frontend', 'BuiltinTable.h'), 'utf8');
    return new Set([...table.matchAll(/X\(\w+, "(\w+)"/g)].map((m) => m[1]).filter((n) => n !== 'new'));
}

async function loadGrammar() {
    await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
    const registry = new vsctm.Registry({
        onigLib: Promise.resolve({
            createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
            createOnigString: (text) => new oniguruma.OnigString(text),
        }),
        loadGrammar: async (scopeName) =>
            scopeName === 'source.tvl'
                ? vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
                : null,
    });
    return registry.loadGrammar('source.tvl');
}

// [{text, scopes}] for each line of the source.
function tokenise(grammar, source) {
    let state = vsctm.INITIAL;
    return source.split('\n').map((line) => {
        const r = grammar.tokenizeLine(line, state);
        state = r.ruleStack;
        return r.tokens.map((t) => ({ text: line.substring(t.startIndex, t.endIndex), scopes: t.scopes }));
    });
}

const failures = [];
function check(condition, message) {
    if (!condition) failures.push(message);
}
const has = (token, prefix) => token.scopes.some((s) => s.startsWith(prefix));

// Fixture lines: each token text listed must have a scope that begins with
// the given prefix (the first token of that text on the line).
const fixtures = [
    ['int n;   # a comment with "quotes" and if', [['int', 'storage.type'], ['#', 'comment.line'], [' a comment with "quotes" and if', 'comment.line']]],
    ['s = "say ""hi"" # not a comment";', [['""', 'constant.character.escape'], [' # not a comment', 'string.quoted']]],
    ['x = 1.5e-3 + 12 + .5 + 2E4;', [['1.5e-3', 'constant.numeric.float'], ['12', 'constant.numeric.integer'], ['.5', 'constant.numeric.float'], ['2E4', 'constant.numeric.float']]],
    ['x1 = intx + formx;', [['x1 = intx + formx;', null]]],
    ['if x > 0 y = sqrt(x) else y = 0;', [['if', 'keyword.control'], ['sqrt', 'support.function.builtin'], ['else', 'keyword.control']]],
    ['for (i = 1; 3; 1) writeln(i : 4);', [['for', 'keyword.control'], ['writeln', 'support.function.builtin'], ['4', 'constant.numeric.integer']]],
    ['float dist(const Point a, const float b[])', [['float', 'storage.type'], ['dist', 'entity.name.function'], ['const', 'storage.modifier']]],
    ['return sqrt(pow(a, 2))', [['return', 'keyword.control'], ['sqrt', 'support.function.builtin'], ['pow', 'support.function.builtin']]],
    ['worksheet tour', [['worksheet', 'keyword.declaration'], ['tour', 'entity.name.type']]],
    ['Var load; Vjar jar; load.init("Normal", [10, 2]);', [['Var', 'support.type.object'], ['Vjar', 'support.type.object'], ['init', 'entity.name.function.member'], ['"', 'string.quoted']]],
    ['if (a < 0) | (b == 1) n = pi;', [['<', 'keyword.operator.comparison'], ['|', 'keyword.operator.logical'], ['==', 'keyword.operator.comparison'], ['pi', 'support.constant']]],
    ['random = 3; sin = 2;', [['random', null], ['sin', null]]],
    ['while k < 3 do { k = k + 1; break } until k > 9; case (k) { 1: quit }', [['while', 'keyword.control'], ['do', 'keyword.control'], ['break', 'keyword.control'], ['until', 'keyword.control'], ['case', 'keyword.control'], ['quit', 'keyword.control']]],
    ['include "part.inc"; export r: a, b; struct P { char c; boolean ok; string s }', [['include', 'keyword.other'], ['export', 'keyword.declaration'], ['struct', 'keyword.declaration'], ['char', 'storage.type'], ['boolean', 'storage.type'], ['string', 'storage.type']]],
];

function checkFixtures(grammar) {
    for (const [line, expectations] of fixtures) {
        const tokens = tokenise(grammar, line)[0];
        for (const [text, prefix] of expectations) {
            if (prefix === null) {
                // No token inside text gets a keyword, type, built-in or number scope.
                const bad = tokens.filter((t) => text.includes(t.text) && /[A-Za-z0-9]/.test(t.text) &&
                    ['keyword', 'storage', 'support', 'constant'].some((p) => has(t, p)));
                check(bad.length === 0, `${JSON.stringify(line)}: ${bad.map((t) => t.text).join(', ')} wrongly scoped`);
                continue;
            }
            const t = tokens.find((k) => k.text === text);
            check(t !== undefined, `${JSON.stringify(line)}: no token ${JSON.stringify(text)} (${tokens.map((k) => k.text).join('|')})`);
            if (t) check(has(t, prefix), `${JSON.stringify(line)}: ${JSON.stringify(text)} is ${t.scopes.join(' ')}, expected ${prefix}`);
        }
    }
}

const KEYWORDS = new Set(['if', 'else', 'while', 'for', 'do', 'until', 'case', 'return', 'break', 'quit', 'start', 'end', 'include']);
const TYPES = new Set(['int', 'float', 'char', 'string', 'boolean', 'void', 'array']);

// Every example: scopes of each kind wherever they stand, outside strings and comments.
function checkExamples(grammar, builtins) {
    const dir = path.join(root, 'examples');
    const counts = { keyword: 0, type: 0, builtin: 0, number: 0, string: 0, comment: 0 };
    for (const name of fs.readdirSync(dir).filter((f) => f.endsWith('.tvl'))) {
        const lines = tokenise(grammar, fs.readFileSync(path.join(dir, name), 'utf8'));
        lines.forEach((tokens, index) => {
            const where = `${name}:${index + 1}`;
            tokens.forEach((t, k) => {
                const inText = has(t, 'string') || has(t, 'comment');
                if (t.text.startsWith('#') && !has(t, 'string')) {
                    check(has(t, 'comment.line'), `${where}: comment ${JSON.stringify(t.text)} is ${t.scopes.join(' ')}`);
                    counts.comment++;
                }
                if (t.text === '"' && has(t, 'string')) counts.string++;
                if (inText) return;
                const word = t.text.trim();
                const next = tokens.slice(k + 1).map((n) => n.text).join('').trimStart();
                if (KEYWORDS.has(word)) {
                    check(has(t, 'keyword'), `${where}: keyword ${word} is ${t.scopes.join(' ')}`);
                    counts.keyword++;
                } else if (TYPES.has(word)) {
                    check(has(t, 'storage.type'), `${where}: type ${word} is ${t.scopes.join(' ')}`);
                    counts.type++;
                } else if (builtins.has(word) && next.startsWith('(') && !(k > 0 && tokens[k - 1].text === '.')) {
                    check(has(t, 'support.function.builtin'), `${where}: built-in ${word} is ${t.scopes.join(' ')}`);
                    counts.builtin++;
                } else if (/^(\d+\.?\d*([eE][+-]?\d+)?|\.\d+)$/.test(word)) {
                    check(has(t, 'constant.numeric'), `${where}: number ${word} is ${t.scopes.join(' ')}`);
                    counts.number++;
                }
            });
        });
    }
    for (const [kind, n] of Object.entries(counts)) check(n > 0, `the examples showed no ${kind}`);
    return counts;
}

// Every registered built-in is coloured as one where it is called.
function checkAllBuiltins(grammar, builtins) {
    for (const name of builtins) {
        const t = tokenise(grammar, `x = ${name}(y);`)[0].find((k) => k.text === name);
        check(t && has(t, 'support.function.builtin'),
            `built-in ${name} is not in the grammar's built-in pattern: run python3 tools/update-grammar.py`);
    }
}

loadGrammar().then((grammar) => {
    checkFixtures(grammar);
    checkAllBuiltins(grammar, builtinNames());
    const counts = checkExamples(grammar, builtinNames());
    if (failures.length) {
        console.log(failures.join('\n'));
        console.log(`0 passed, ${failures.length} failed`);
        process.exit(1);
    }
    console.log(`examples: ${JSON.stringify(counts)}`);
    console.log(`${fixtures.length + 2} passed, 0 failed`);
}).catch((e) => {
    console.log(e.stack || String(e));
    process.exit(1);
});
