#pragma once

// The Windows version tests of the original, answered for the platform we run on, which
// offers everything the program asks of a current Windows.

struct TSystemVersion
{
    int Major = 0;
    int Minor = 0;
    int Build = 0;
};

// Running is at least (Major, Minor, Build), compared in that order.
bool IsVersionAtLeast(const TSystemVersion& Running, int Major, int Minor, int Build);
// The version this platform counts as: that of a current Windows (10.0).
TSystemVersion RunningSystemVersion();
bool IsWindowsVersionAtLeast(int Major, int Minor, int Build);
bool IsWindows7OrLater();
bool IsWindows8OrLater();
// There is no window ghosting to switch off here: always false ("not called").
bool DisableWindowsGhosting();
