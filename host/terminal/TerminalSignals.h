// Ctrl+C and SIGTERM in the terminal. The first SIGINT inside a simulation
// asks it to stop at the end of its block (the run goes on with the estimate
// so far); a second one, or one outside a simulation, ends the run at once
// with status 130. SIGTERM ends it too, by the signal. Either way the
// console's pending line and every open stream are flushed first and the
// simulation workers are gone.
#pragma once

class TerminalHost;

// For the rest of the process; host is flushed when a signal ends the run.
void InstallTerminalSignals(TerminalHost& host);
