#include "Common/AbacusSums.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int FractionBits = 128;
// A double's 53 bits may start at most here: values stay below 2^100, and sums of up to 2^27
// of them below 2^127, the sign bit left alone.
constexpr int HighestShift = FractionBits + 100 - 53;
// A level counts at most this many steps (a trillion units at a hundredth), and the sum of
// the counts reads back exactly up to the larger limit.
constexpr long double StepLimit = 1099511627776.0L; // 2^40
constexpr std::int64_t SumStepLimit = std::int64_t(1) << 50;

using TLimbs = std::array<std::uint64_t, 4>;

void AddLimbs(TLimbs& Sum, const TLimbs& Addend)
{
    std::uint64_t Carry = 0;
    for (std::size_t I = 0; I < Sum.size(); ++I) {
        const std::uint64_t Partial = Sum[I] + Addend[I];
        const std::uint64_t Next = Partial + Carry;
        Carry = std::uint64_t(Partial < Sum[I]) | std::uint64_t(Next < Partial);
        Sum[I] = Next;
    }
}

void SubtractLimbs(TLimbs& Sum, const TLimbs& Subtrahend)
{
    std::uint64_t Borrow = 0;
    for (std::size_t I = 0; I < Sum.size(); ++I) {
        const std::uint64_t Partial = Sum[I] - Subtrahend[I];
        const std::uint64_t Next = Partial - Borrow;
        Borrow = std::uint64_t(Sum[I] < Subtrahend[I]) | std::uint64_t(Partial < Borrow);
        Sum[I] = Next;
    }
}

// The 64 bits of Limbs from bit From up (bits above the top read 0).
std::uint64_t BitsFrom(const TLimbs& Limbs, int From)
{
    const std::size_t Limb = std::size_t(From / 64);
    const int Bit = From % 64;
    std::uint64_t Result = Limbs[Limb] >> Bit;
    if (Bit != 0 && Limb + 1 < Limbs.size())
        Result |= Limbs[Limb + 1] << (64 - Bit);
    return Result;
}

// Whether any bit below Below is set.
bool AnyBitBelow(const TLimbs& Limbs, int Below)
{
    const std::size_t Limb = std::size_t(Below / 64);
    for (std::size_t I = 0; I < Limb; ++I)
        if (Limbs[I] != 0)
            return true;
    const int Bit = Below % 64;
    return Bit != 0 && (Limbs[Limb] & ((std::uint64_t(1) << Bit) - 1)) != 0;
}

// The whole number of Step in the value a part with precision ValueStep reads for Raw (0 for
// a part that does not round), when that read lies on Step's grid.
bool StepsOf(double Step, double Raw, double ValueStep, std::int64_t& Steps)
{
    long double Count;
    if (ValueStep == Step) {
        // The read is Count steps of this very grid.
        Count = std::rintl(static_cast<long double>(Raw) / Step);
    } else {
        const double Read = ValueStep != 0 ? AbacusDetail::RoundToStep(Raw, ValueStep) : Raw;
        Count = std::rintl(static_cast<long double>(Read) / Step);
        if (static_cast<double>(Count * Step) != Read)
            return false;
    }
    if (!(std::fabs(Count) <= StepLimit))
        return false;
    // A whole number this small is exact as a double, and a double converts without the x87
    // control-word switch that a long double's truncation costs.
    Steps = static_cast<std::int64_t>(static_cast<double>(Count));
    return true;
}

} // namespace

bool TAbacusExactSum::Add(double X, bool Subtract)
{
    if (X == 0)
        return true;
    const auto Bits = std::bit_cast<std::uint64_t>(X);
    const int Exponent = int(Bits >> 52 & 0x7FF);
    // Subnormals lie far below the smallest step; infinities and NaNs are no amounts.
    if (Exponent == 0 || Exponent == 0x7FF)
        return false;
    std::uint64_t Mantissa = (Bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    int Shift = Exponent - 1075 + FractionBits;
    if (Shift < 0) {
        if (Shift <= -53 || (Mantissa & ((std::uint64_t(1) << -Shift) - 1)) != 0)
            return false;
        Mantissa >>= -Shift;
        Shift = 0;
    }
    if (Shift > HighestShift)
        return false;
    TLimbs Addend{};
    const std::size_t Limb = std::size_t(Shift / 64);
    const int Bit = Shift % 64;
    Addend[Limb] = Mantissa << Bit;
    if (Bit != 0)
        Addend[Limb + 1] = Mantissa >> (64 - Bit);
    if (((Bits >> 63) != 0) != Subtract)
        SubtractLimbs(FLimbs, Addend);
    else
        AddLimbs(FLimbs, Addend);
    return true;
}

double TAbacusExactSum::Value() const
{
    TLimbs Magnitude = FLimbs;
    const bool Negative = (Magnitude.back() >> 63) != 0;
    if (Negative) {
        const TLimbs Value = Magnitude;
        Magnitude = {};
        SubtractLimbs(Magnitude, Value);
    }
    int Top = -1;
    for (int Limb = int(Magnitude.size()) - 1; Limb >= 0 && Top < 0; --Limb)
        if (Magnitude[std::size_t(Limb)] != 0)
            Top = Limb * 64 + 63 - std::countl_zero(Magnitude[std::size_t(Limb)]);
    if (Top < 0)
        return 0.0;
    // The 53 bits from the top one, rounded at the bits below them.
    const int Low = std::max(Top - 52, 0);
    std::uint64_t Mantissa = BitsFrom(Magnitude, Low) & ((std::uint64_t(1) << 53) - 1);
    int Exponent = Low - FractionBits;
    if (Low > 0) {
        const bool Half = (BitsFrom(Magnitude, Low - 1) & 1) != 0;
        if (Half && (AnyBitBelow(Magnitude, Low - 1) || (Mantissa & 1) != 0)) {
            if (++Mantissa == std::uint64_t(1) << 53) {
                Mantissa >>= 1;
                ++Exponent;
            }
        }
    }
    const double Result = std::ldexp(static_cast<double>(Mantissa), Exponent);
    return Negative ? -Result : Result;
}

TAbacusPriceSums::TAbacusPriceSums(const TAbacusPrice& Price)
    : FRounding(AbacusSettings().Rounding())
{
    Start(FParts[0], Price.Article(), FRounding);
    Start(FParts[1], Price.Labour(), FRounding);
    Start(FParts[2], Price.Time(), FRounding);
}

void TAbacusPriceSums::Start(TPart& Part, const TAbacusValues& Values, bool Rounding)
{
    Part.Precision = Values.Precision();
    Part.Rounds = Rounding && Part.Precision != 0;
    if (!Part.Rounds)
        Part.Exact = std::make_unique<std::array<TAbacusExactSum, RoundedSlots>>();
}

bool TAbacusPriceSums::Fits(const TAbacusPrice& Price) const
{
    return FRounding == AbacusSettings().Rounding() && FParts[0].Precision == Price.Article().Precision() &&
           FParts[1].Precision == Price.Labour().Precision() &&
           FParts[2].Precision == Price.Time().Precision();
}

bool TAbacusPriceSums::Add(const TAbacusPrice& Total, bool Subtract)
{
    // A total formed under another switch reads otherwise than the sums count.
    return FRounding == AbacusSettings().Rounding() && AddPart(FParts[0], Total.Article(), Subtract) &&
           AddPart(FParts[1], Total.Labour(), Subtract) && AddPart(FParts[2], Total.Time(), Subtract);
}

bool TAbacusPriceSums::AddPart(TPart& Part, const TAbacusValues& Values, bool Subtract)
{
    if (!Part.Base.Add(Values.FValues[lvBase], Subtract))
        return false;
    const bool ValuesRound = Values.Rounds();
    for (int Slot = 0; Slot < RoundedSlots; ++Slot) {
        const double Raw =
            Slot < RoundedSlots - 1 ? Values.FValues[std::size_t(lvList + Slot)] : Values.FIncrease;
        if (Raw == 0)
            continue;
        if (!Part.Rounds) {
            if (!(*Part.Exact)[std::size_t(Slot)].Add(Values.Read(ValuesRound, Raw), Subtract))
                return false;
            continue;
        }
        std::int64_t Steps = 0;
        if (!StepsOf(Part.Precision, Raw, ValuesRound ? Values.FPrecision : 0, Steps))
            return false;
        Part.Steps[std::size_t(Slot)] += Subtract ? -Steps : Steps;
    }
    return true;
}

bool TAbacusPriceSums::WriteTo(TAbacusPrice& Price) const
{
    return WritePart(FParts[0], Price.Article()) && WritePart(FParts[1], Price.Labour()) &&
           WritePart(FParts[2], Price.Time());
}

bool TAbacusPriceSums::WritePart(const TPart& Part, TAbacusValues& Values)
{
    Values.FValues[lvBase] = Part.Base.Value();
    for (int Slot = 0; Slot < RoundedSlots; ++Slot) {
        double Value = 0;
        if (!Part.Rounds) {
            Value = (*Part.Exact)[std::size_t(Slot)].Value();
        } else if (const std::int64_t Steps = Part.Steps[std::size_t(Slot)]; Steps != 0) {
            if (Steps > SumStepLimit || Steps < -SumStepLimit)
                return false;
            Value = static_cast<double>(static_cast<long double>(Steps) * Part.Precision);
        }
        if (Slot < RoundedSlots - 1)
            Values.FValues[std::size_t(lvList + Slot)] = Value;
        else
            Values.FIncrease = Value;
    }
    return true;
}
