#pragma once

#include "Common/AbacusValues.h"

#include <array>
#include <cstdint>
#include <memory>

// The exact sum of doubles, whatever their order: a two's-complement fixed-point number of
// 256 bits whose smallest step is 2^-128. A double with bits below that step, a double of
// 2^100 or more, and infinities and NaNs do not fit.
class TAbacusExactSum
{
public:
    // Adds X, or subtracts it; false, with the sum unchanged, when X does not fit.
    bool Add(double X, bool Subtract = false);
    // The sum rounded once to the nearest double, halves to even; 0 is +0.
    double Value() const;

private:
    using TLimbs = std::array<std::uint64_t, 4>;
    TLimbs FLimbs{};
};

// The sums of the totals of a container's children, added as the container's own sum adds
// them, so that a changed child can take out its old total and put in its new one instead of
// the container summing every child again. A level of a part that rounds (rounding on and a
// step) reads as a whole number of steps, and these counts add exactly: the sum reads what
// adding the children one by one reads. Base, and a level of a part that does not round, is
// the exact sum of the children's values, rounded once. A total that cannot be added so (a
// level off the part's steps, a value out of the exact range) is refused: the sums are then
// of no use, and the container adds its children one by one as before.
class TAbacusPriceSums
{
public:
    // Empty sums for the parts of Price, with the precisions InitPrice gave them, under the
    // rounding switch as it stands.
    explicit TAbacusPriceSums(const TAbacusPrice& Price);

    // Whether Price's parts still round as the sums were made for.
    bool Fits(const TAbacusPrice& Price) const;
    // False when Total cannot be added (or taken out) exactly; the sums are unusable then.
    bool Add(const TAbacusPrice& Total, bool Subtract = false);
    // The sums into Price's parts; false when a count of steps grew too large to read exactly.
    bool WriteTo(TAbacusPrice& Price) const;

private:
    // List to Gross, then Increase.
    static constexpr int RoundedSlots = 5;
    struct TPart
    {
        double Precision = 0;
        bool Rounds = false;
        TAbacusExactSum Base;
        std::array<std::int64_t, RoundedSlots> Steps{};
        // Made only for a part that does not round.
        std::unique_ptr<std::array<TAbacusExactSum, RoundedSlots>> Exact;
    };
    static void Start(TPart& Part, const TAbacusValues& Values, bool Rounding);
    static bool AddPart(TPart& Part, const TAbacusValues& Values, bool Subtract);
    static bool WritePart(const TPart& Part, TAbacusValues& Values);

    bool FRounding;
    std::array<TPart, 3> FParts;
};
