/*
 * Opens the source named by argument 1, else input.tvl, and turns the outcome into a printed line
 * and an exit status.
 */
#include "core/Interpreter.h"

#include "core/Console.h"

int InterpreterMain(int argc, char** argv)
{
    const char* name = argc >= 2 ? argv[1] : "input.tvl";
    if (!TheInputChannel.Open(name)) {
        TheConsole.PrintLine("Error: file <%s> cannot be found", name);
        return INVOCATION_FILE_NOT_FOUND;
    }
    TheInputChannel.Close();
    TheConsole.PrintLine(";-) bye.");
    return INVOCATION_OK;
}
