#pragma once

#include "Common/AbacusValues.h"

#include <array>
#include <cstdint>

// A part of a line's price as a summary entry adds it: Base as it is, and the levels above it
// and Increase as whole numbers of the step the entry's sums read at. With rounding on, a sum
// that adds parts one by one, each read rounded and added to the sum read rounded, reads at
// every moment the step times the counts of what it added: so adding counts gives the same
// reads without rounding every sum and part again for every entry a line goes into.
struct TPartSteps
{
    double Base = 0;
    double Step = 0;
    // List, Net, Cost, Gross, then Increase.
    std::array<std::int64_t, 5> Steps{};

    // Values, Multiplier times, as a fresh part of precision Step takes them (reads of Values,
    // then its own reads times Multiplier), counted in Step. False while rounding is off and
    // for a count out of the exact range.
    bool Take(const TAbacusValues& Values, double Multiplier, double Step);
};

// The counts of what an entry's sum added; the sum holds the values they read as.
class TStepSum
{
public:
    // Whether Part can be added to Sum: rounding on, Sum reading at Part's step, and the
    // counts staying in the exact range.
    bool Fits(const TPartSteps& Part, const TAbacusValues& Sum) const;
    // Adds Part's counts and writes Sum's values as they read; only where Fits.
    void Add(const TPartSteps& Part, TAbacusValues& Sum);

private:
    std::array<std::int64_t, 5> FSteps{};
};
