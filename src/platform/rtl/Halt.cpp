/*
 * Holds the exit code in a function-local static and ends the program by throwing.
 */
#include "platform/rtl/Halt.h"

namespace {

int& ProcessExitCode()
{
    static int Code = 0;
    return Code;
}

} // namespace

void SetExitCode(int Code)
{
    ProcessExitCode() = Code;
}

int ExitCode()
{
    return ProcessExitCode();
}

void HaltProgram()
{
    throw THaltProgram();
}
