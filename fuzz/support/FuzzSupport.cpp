/*
 * Gives fuzz targets one shared application object and an optional way to write seeds.
 */
#include "support/FuzzSupport.h"

#include <QCoreApplication>

#include <cstdlib>

void EnsureFuzzApplication()
{
    // QCoreApplication keeps references to these arguments, so they must live as long as it does.
    static int Argc = 1;
    static char Name[] = "fuzz";
    static char* Argv[] = {Name, nullptr};
    static QCoreApplication Application(Argc, Argv);
}

void WriteFuzzSeedsWhenAsked(void (*Write)(const QString& Folder))
{
    if (const char* Folder = std::getenv("QUORVA_FUZZ_SEEDS"))
        Write(QString::fromLocal8Bit(Folder));
}
