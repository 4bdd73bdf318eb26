#pragma once

#include <QString>

// The running program's full file name (the main program, Quorva.bin).
QString RunningProgramFile();

// Leaves File as the running program's replacement (its file name + ".update"), which the
// launcher puts in place at the next start, tells the user to restart and ends the program
// with exit code 1 (HaltProgram). File is copied through a temporary file beside the target
// and renamed over it, its mode kept; with DeleteSource it is then deleted. A failed copy or
// delete raises Exception and the program goes on.
[[noreturn]] void ApplySelfUpdate(const QString& File, bool DeleteSource,
                                  const QString& ProgramFile = RunningProgramFile());
