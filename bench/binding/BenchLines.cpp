/*
 * Registers TBenchLine as a persistent class once per process, on the first call.
 */
#include "binding/BenchLines.h"

void RegisterBenchLines()
{
    static const bool Registered = [] {
        InstantRegisterClass<TBenchLine>();
        return true;
    }();
    Q_UNUSED(Registered);
}
