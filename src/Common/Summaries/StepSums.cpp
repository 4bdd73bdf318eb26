#include "Common/Summaries/StepSums.h"

#include <cmath>
#include <cstdlib>

namespace {

// Counts that a part may bring and that a sum may reach: far below where a double read of
// them (or of their sum) could miss the count by half a step.
constexpr std::int64_t PartLimit = std::int64_t(1) << 40;
constexpr std::int64_t SumLimit = std::int64_t(1) << 50;

// What a read at Step gives for Count steps, exactly as the rounding of a read forms it.
double StepValue(std::int64_t Count, double Step)
{
    return static_cast<double>(static_cast<long double>(Count) * Step);
}

// X read at Step, and its count; false out of range. A value on the steps already (most are:
// they were read rounded at that step) is counted with a multiplication and checked.
bool Snap(double X, double Step, double PerStep, double& Read, std::int64_t& Count)
{
    if (X == 0) {
        Read = X;
        Count = 0;
        return true;
    }
    if (!std::isfinite(X))
        return false;
    const double Guess = std::rint(X * PerStep);
    if (std::fabs(Guess) <= double(PartLimit) && StepValue(std::int64_t(Guess), Step) == X) {
        Read = X;
        Count = std::int64_t(Guess);
        return true;
    }
    const long double Steps = std::rintl(static_cast<long double>(X) / Step);
    if (!(std::fabs(Steps) <= PartLimit))
        return false;
    Count = std::int64_t(Steps);
    Read = StepValue(Count, Step);
    return true;
}

} // namespace

bool TPartSteps::Take(const TAbacusValues& Values, double Multiplier, double PartStep)
{
    if (!AbacusSettings().Rounding() || PartStep == 0)
        return false;
    Step = PartStep;
    const double PerStep = 1 / Step;
    // The part starts at 0 and adds Values' reads; 0 + X is X, but for -0, which becomes 0.
    Base = 0 + Values.Base();
    if (Multiplier != 1)
        Base *= Multiplier;
    const std::array<double, 5> Reads = {Values.List(), Values.Net(), Values.Cost(), Values.Gross(),
                                         Values.Increase()};
    for (std::size_t Slot = 0; Slot < Reads.size(); ++Slot) {
        double Read = 0 + Reads[Slot];
        if (Multiplier != 1) {
            // The part multiplies its own read.
            std::int64_t Unused;
            if (!Snap(Read, Step, PerStep, Read, Unused))
                return false;
            Read *= Multiplier;
        }
        if (!Snap(Read, Step, PerStep, Read, Steps[Slot]))
            return false;
    }
    return true;
}

bool TStepSum::Fits(const TPartSteps& Part, const TAbacusValues& Sum) const
{
    if (!AbacusSettings().Rounding() || Sum.Precision() != Part.Step || Part.Step == 0)
        return false;
    for (std::size_t Slot = 0; Slot < FSteps.size(); ++Slot)
        if (std::abs(FSteps[Slot] + Part.Steps[Slot]) > SumLimit)
            return false;
    return true;
}

void TStepSum::Add(const TPartSteps& Part, TAbacusValues& Sum)
{
    for (std::size_t Slot = 0; Slot < FSteps.size(); ++Slot)
        FSteps[Slot] += Part.Steps[Slot];
    Sum.SetBase(Sum.Base() + Part.Base);
    Sum.SetList(StepValue(FSteps[0], Part.Step));
    Sum.SetNet(StepValue(FSteps[1], Part.Step));
    Sum.SetCost(StepValue(FSteps[2], Part.Step));
    Sum.SetGross(StepValue(FSteps[3], Part.Step));
    Sum.SetIncrease(StepValue(FSteps[4], Part.Step));
}
