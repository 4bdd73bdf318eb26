/*
 * Answers version questions by comparison with a fixed system version of 10.0.0.
 */
#include "foundation/WinUtils.h"

#include <tuple>

bool IsVersionAtLeast(const TSystemVersion& Running, int Major, int Minor, int Build)
{
    // Tuples compare by the first difference: 10.0.0 passes against 6.1.7600 because 10 exceeds 6,
    // whatever the builds.
    return std::tie(Running.Major, Running.Minor, Running.Build) >= std::tie(Major, Minor, Build);
}

TSystemVersion RunningSystemVersion()
{
    return {10, 0, 0};
}

bool IsWindowsVersionAtLeast(int Major, int Minor, int Build)
{
    return IsVersionAtLeast(RunningSystemVersion(), Major, Minor, Build);
}

bool IsWindows7OrLater()
{
    return IsWindowsVersionAtLeast(6, 1, 7600);
}

bool IsWindows8OrLater()
{
    return IsWindowsVersionAtLeast(6, 2, 9200);
}

bool DisableWindowsGhosting()
{
    return false;
}
