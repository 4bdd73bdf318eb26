#pragma once

// Thrown by HaltProgram to end the program at once: it is no Exception, so the handlers that
// show errors let it pass; only the program's entry catches it, and returns ExitCode().
class THaltProgram
{
};

// The exit code the program ends with when halted; 0 unless set.
void SetExitCode(int Code);
int ExitCode();
// Ends the program at once with ExitCode(): unwinds to the program's entry, past the start-up
// steps' handlers, and no window's close handling runs.
[[noreturn]] void HaltProgram();
