// The two engines behind write/writeln and read/readln, on the console and
// in files: they parse their argument lists from the token code like every
// built-in and push int 0 as the call's result.
#pragma once

#include <cstdio>

// Entered with RunToken on "("; file null means the Console.
void WriteValues(FILE* file, bool newLine);
// Entered with RunToken on the token after the name; file null means the
// console through the InputChannel. readln on a file also skips the rest of
// the current line. A string variable takes a word (blanks before it
// skipped), or with readln the rest of the line.
// True when a file read found the end of the file: a variable met it
// before any character of its value (that variable and the ones after it
// keep their values), or a readln without variables had no line left.
bool ReadValues(FILE* file, bool wholeLine);
