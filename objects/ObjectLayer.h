// Connects the object types and the library bridges to the layers below,
// which know them only through hooks: the compiler's registry of object-type
// members and the executor's table of built-in run routines. Whoever drives
// an invocation calls it first; calling it again changes nothing.
#pragma once

void InstallObjectLayer();

// Whether system() runs its command (on unless turned off): a fuzzing harness
// feeds the interpreter scripts that no one wrote, so it turns them off.
void SetSystemCommandsEnabled(bool on);
