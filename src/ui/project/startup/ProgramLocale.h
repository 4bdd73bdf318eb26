#pragma once

#include <QProcessEnvironment>

// Whether the environment names a locale of the user's for numbers: the first of LC_ALL,
// LC_NUMERIC and LANG that is set and not empty, unless that is C or POSIX (in any encoding,
// C.UTF-8 too).
bool EnvironmentNamesLocale(const QProcessEnvironment& Environment);
// Numbers and dates follow the user's locale; where the environment names none (a bare system,
// a service), they are Danish, as the program's texts are.
void InstallProgramLocale(const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment());
