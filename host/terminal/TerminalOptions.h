// The options of the terminal host that come before the script's name.
#pragma once

// Takes the options this host knows from before the script's name (--jobs N) and
// closes the gap, so that argv[1] is the script's name when there is one.
// Returns false, with a message on standard error, for a bad option value.
bool TakeTerminalOptions(int& argc, char** argv);
