// The two engines behind write/writeln and read/readln, on the console and
// in files: they parse their argument lists from the token code like every
// built-in and push int 0 as the call's result.
#pragma once

#include <cstdio>

// Entered with RunToken on "("; file null means the Console.
void WriteValues(FILE* file, bool newLine);
// Entered with RunToken on the token after the name; file null means the
// console through the InputChannel. readln on a file also skips the rest of
// the current line.
void ReadValues(FILE* file, bool wholeLine);
