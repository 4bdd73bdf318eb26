#include "support/FuzzSupport.h"

#include <QCoreApplication>

void EnsureFuzzApplication()
{
    static int Argc = 1;
    static char Name[] = "fuzz";
    static char* Argv[] = {Name, nullptr};
    static QCoreApplication Application(Argc, Argv);
}
