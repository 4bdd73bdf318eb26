#pragma once

#include <QMetaType>
#include <QObject>
#include <array>
#include <cmath>
#include <optional>

namespace AbacusTypes {
Q_NAMESPACE

// The five price levels in calculation order; their identifiers are used as text.
enum TAbacusLevel : int { lvBase, lvList, lvNet, lvCost, lvGross };
Q_ENUM_NS(TAbacusLevel)

// Which part of a price a factor applies to.
enum TAbacusScope : int { scArticle, scLabour };
Q_ENUM_NS(TAbacusScope)

} // namespace AbacusTypes

using AbacusTypes::TAbacusLevel;
using AbacusTypes::TAbacusScope;
using enum AbacusTypes::TAbacusLevel;
using enum AbacusTypes::TAbacusScope;

inline constexpr std::array<TAbacusLevel, 5> AbacusLevels = {lvBase, lvList, lvNet, lvCost, lvGross};

// The one engine-wide switch: whether price reads are rounded at their precision step.
class TAbacusSettings
{
public:
    bool Rounding() const { return FRounding; }
    void SetRounding(bool Value) { FRounding = Value; }

private:
    bool FRounding = false;
};

namespace AbacusDetail {
// Constant-initialized, so that the rounding test of every price read needs no guard.
inline constinit TAbacusSettings Settings;

// The quotient is formed and rounded in extended precision, halves to even, as the old
// engine did; only the product is stored as a double. rintl rounds in the default mode,
// which nothing changes, without the cost of saving the floating-point state.
inline double RoundToStep(double X, double Step)
{
    // Most parts of most prices are 0 (times, taxes), and 0 stays 0 to the bit, its sign included:
    // the extended division is the dearest step of a read.
    if (X == 0)
        return X;
    const long double Steps = std::rintl(static_cast<long double>(X) / Step);
    return static_cast<double>(Steps * Step);
}
} // namespace AbacusDetail

inline TAbacusSettings& AbacusSettings()
{
    return AbacusDetail::Settings;
}

// RoundDecimals(X, 2) while rounding is on, else X.
double RoundIfEnabled(const TAbacusSettings& Settings, double X);

// What applying a factor needs of it; the calculation factors implement it.
class IAbacusFactor
{
public:
    // The level the factor writes; none for a factor whose level text names no level.
    virtual std::optional<TAbacusLevel> FactorLevel() const = 0;
    virtual double Multiply(double X) const = 0;

protected:
    ~IAbacusFactor() = default;
};

class TAbacusPrice;

// What a price needs of the set of factors in effect for one node and scope.
class IAbacusFactorSet
{
public:
    virtual void ApplyTo(TAbacusPrice& Price) const = 0;

protected:
    ~IAbacusFactorSet() = default;
};

// One price part at the five levels, plus the tax increase added when Net is formed. Reads of
// the levels above Base and of Increase are rounded to a multiple of Precision while rounding
// is on; the stored values keep full precision. A C++ copy is a plain value copy; the model's
// own copying goes through Assign, which reads rounded and keeps the target's precision.
class TAbacusValues
{
    Q_GADGET
    Q_PROPERTY(double Base READ Base WRITE SetBase)
    Q_PROPERTY(double List READ List WRITE SetList)
    Q_PROPERTY(double Net READ Net WRITE SetNet)
    Q_PROPERTY(double Cost READ Cost WRITE SetCost)
    Q_PROPERTY(double Gross READ Gross WRITE SetGross)
    Q_PROPERTY(double Increase READ Increase WRITE SetIncrease)

public:
    double GetLevelValue(TAbacusLevel Level) const
    {
        return Level == lvBase ? FValues[lvBase] : RoundValue(FValues[Level]);
    }
    void SetLevelValue(TAbacusLevel Level, double X) { FValues[Level] = X; }

    double Base() const { return FValues[lvBase]; }
    void SetBase(double X) { FValues[lvBase] = X; }
    double List() const { return GetLevelValue(lvList); }
    void SetList(double X) { FValues[lvList] = X; }
    double Net() const { return GetLevelValue(lvNet); }
    void SetNet(double X) { FValues[lvNet] = X; }
    double Cost() const { return GetLevelValue(lvCost); }
    void SetCost(double X) { FValues[lvCost] = X; }
    double Gross() const { return GetLevelValue(lvGross); }
    void SetGross(double X) { FValues[lvGross] = X; }
    double Increase() const { return RoundValue(FIncrease); }
    void SetIncrease(double X) { FIncrease = X; }

    double Precision() const { return FPrecision; }
    void SetPrecision(double Step) { FPrecision = Step; }

    // X at the precision step while rounding is on (a zero step leaves X as it is).
    // Inline: it runs on every read of every level.
    double RoundValue(double X) const
    {
        if (AbacusSettings().Rounding() && FPrecision != 0)
            return AbacusDetail::RoundToStep(X, FPrecision);
        return X;
    }

    // The levels and Increase to 0; Precision stays.
    void Clear();
    // The source's rounded reads into the raw fields; Precision stays. Inline, with the
    // rounding switch asked once: every node's total runs through these.
    void Assign(const TAbacusValues& Source)
    {
        const bool SourceRounds = Source.Rounds();
        FValues[lvBase] = Source.FValues[lvBase];
        for (int Level = lvList; Level <= lvGross; ++Level)
            FValues[Level] = Source.Read(SourceRounds, Source.FValues[Level]);
        FIncrease = Source.Read(SourceRounds, Source.FIncrease);
    }
    void Add(const TAbacusValues& Other)
    {
        const bool Round = Rounds(), OtherRounds = Other.Rounds();
        FValues[lvBase] += Other.FValues[lvBase];
        for (int Level = lvList; Level <= lvGross; ++Level)
            FValues[Level] = Read(Round, FValues[Level]) + Other.Read(OtherRounds, Other.FValues[Level]);
        FIncrease = Read(Round, FIncrease) + Other.Read(OtherRounds, Other.FIncrease);
    }
    void Multiply(double X)
    {
        const bool Round = Rounds();
        FValues[lvBase] *= X;
        for (int Level = lvList; Level <= lvGross; ++Level)
            FValues[Level] = Read(Round, FValues[Level]) * X;
        FIncrease = Read(Round, FIncrease) * X;
    }
    // Nothing for X = 0.
    void Divide(double X);
    // While rounding is on, List to Gross and Increase to multiples of Step; Base never.
    void RoundToPrecision(double Step);
    // Writes the factor's level from the level below it; nothing without a factor or level.
    void ApplyFactor(const IAbacusFactor* Factor);
    // The same for a factor whose level the caller read. Inline, for the factor's own class: a
    // full recalculation applies eight factors per line.
    template <class TFactor>
    void ApplyFactorAt(TAbacusLevel Level, const TFactor& Factor)
    {
        switch (Level) {
        case lvBase:
            break;
        case lvList:
            FValues[lvList] = RoundIfEnabled(AbacusSettings(), Factor.Multiply(Base()));
            break;
        case lvNet:
            FValues[lvNet] = Factor.Multiply(List()) + Increase();
            break;
        case lvCost:
            FValues[lvCost] = Factor.Multiply(Net());
            break;
        case lvGross:
            FValues[lvGross] = Factor.Multiply(Cost());
            break;
        }
    }

private:
    // The sums of a container read and write the raw fields as its own Add does.
    friend class TAbacusPriceSums;

    bool Rounds() const { return AbacusSettings().Rounding() && FPrecision != 0; }
    double Read(bool Round, double X) const { return Round ? AbacusDetail::RoundToStep(X, FPrecision) : X; }

    std::array<double, 5> FValues{};
    double FIncrease = 0;
    double FPrecision = 0.01;
};

// The article (money), labour (minutes) and time parts of a price.
class TAbacusCombo
{
    Q_GADGET
    Q_PROPERTY(TAbacusValues Article READ Article WRITE SetArticle)
    Q_PROPERTY(TAbacusValues Labour READ Labour WRITE SetLabour)
    Q_PROPERTY(TAbacusValues Time READ Time WRITE SetTime)

public:
    TAbacusValues& Article() { return FArticle; }
    const TAbacusValues& Article() const { return FArticle; }
    TAbacusValues& Labour() { return FLabour; }
    const TAbacusValues& Labour() const { return FLabour; }
    TAbacusValues& Time() { return FTime; }
    const TAbacusValues& Time() const { return FTime; }
    // The setters keep the parts and assign into them.
    void SetArticle(const TAbacusValues& Values) { FArticle.Assign(Values); }
    void SetLabour(const TAbacusValues& Values) { FLabour.Assign(Values); }
    void SetTime(const TAbacusValues& Values) { FTime.Assign(Values); }

    // The part of a scope; nothing for any other value. Inline: every factor applied asks.
    TAbacusValues* GetValues(TAbacusScope Scope)
    {
        return Scope == scArticle ? &FArticle : Scope == scLabour ? &FLabour : nullptr;
    }
    const TAbacusValues* GetValues(TAbacusScope Scope) const
    {
        return const_cast<TAbacusCombo*>(this)->GetValues(Scope);
    }

    void Assign(const TAbacusCombo& Source);
    void Add(const TAbacusCombo& Other);
    void Clear();
    void Multiply(double X);
    void Divide(double X);
    void SetArticlePrecision(double Step) { FArticle.SetPrecision(Step); }
    void SetLabourPrecision(double Step) { FLabour.SetPrecision(Step); }

private:
    TAbacusValues FArticle;
    TAbacusValues FLabour;
    TAbacusValues FTime;
};

// A combo with its sum: Article plus Labour as they stand at the moment of each read.
class TAbacusPrice : public TAbacusCombo
{
    Q_GADGET
    Q_PROPERTY(TAbacusValues Sum READ Sum)

public:
    TAbacusValues Sum() const;
    void SetSumPrecision(double Step) { FSumPrecision = Step; }

    // Level B minus level A of the scope's part; 0 for a scope without a part.
    double Difference(TAbacusScope Scope, TAbacusLevel LevelA, TAbacusLevel LevelB) const;
    // Article and Labour; Time is never rounded here, and Sum follows from the two.
    void RoundToPrecision(double Step);
    // Nothing without a factor set.
    void ApplyFactors(const IAbacusFactorSet* Factors);

private:
    double FSumPrecision = 0.01;
};
