/*
 * Combines an environment type's personal, indirect and workplace percentages into one factor and
 * formats it for display. The instance methods and the static ones share Combine, so a stored type
 * and three loose percentages give the same result.
 */
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

QString TEnvironmentType::FullName() const
{
    return Category().isEmpty() ? Name() : Category() + u", "_s + Name();
}

QString TEnvironmentType::FullNameAndFactor() const
{
    return u"%1  [%2]"_s.arg(FullName(), FormatFloat(u"0.000", TotalFactor()));
}

double TEnvironmentType::TotalFactor() const
{
    return Combine(PersonalFactor(), IndirectFactorMedium(), WorkplaceFactorMedium());
}

double TEnvironmentType::TotalAdditionPercentage() const
{
    return AdditionPercentage(TotalFactor());
}

double TEnvironmentType::Combine(double Personal, double Indirect, double Workplace)
{
    const double P = Personal / 100;
    const double I = Indirect / 100;
    const double W = Workplace / 100;
    // The personal addition also applies to the indirect one, while the workplace addition stands
    // alone: 10, 20 and 5 percent give 0.2 + 0.05 + 1.2 * 0.1 + 1 = 1.37.
    return I + W + (1 + I) * P + 1;
}

double TEnvironmentType::FactorOf(const TEnvironmentType* Type)
{
    return Type ? Type->TotalFactor() : GlobalObjects().Defaults().EnvironmentTypeFactor();
}

double TEnvironmentType::TotalAdditionPercentageOf(double Personal, double Indirect, double Workplace)
{
    return AdditionPercentage(Combine(Personal, Indirect, Workplace));
}

bool TEnvironmentType::HasFactors(const TEnvironmentType& Type, double Personal, double Indirect,
                                  double Workplace)
{
    // The comparison is exact, without a tolerance.
    return Type.PersonalFactor() == Personal && Type.IndirectFactorMedium() == Indirect &&
           Type.WorkplaceFactorMedium() == Workplace;
}
