/*
 * Holds what the mirror classes share: the default import and export steps, the create-then-fill
 * sequence, class registration, the price table and the factor conversion. An import calls
 * CreateAndImport on a mirror object, which makes the business object through one virtual method
 * and fills it through another, so a subclass only overrides those two. Prices go the other way:
 * CreateFromPrice flattens a business price into cost entries that GetValue later searches by
 * name.
 */
#include "exchange/projects/TransportObjects.h"

#include "Common/AbacusValues.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/rtl/Exceptions.h"

#include <QVariant>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

// Ends the chain of parent calls; a class without an override, such as a cost or a price, exports
// nothing.
void TTransportObject::ExportFrom(TInstantObject*, TTransportContext&) {}

void TTransportObject::ImportTo(TInstantObject*, TTransportContext&) {}

TInstantPtr<TInstantObject> TTransportObject::CreateBusinessObject()
{
    throw Exception(u"Not implemented"_s);
}

// When ImportTo throws, an object that Adopt has already placed stays where it was put; nothing
// here takes it out again.
TInstantPtr<TInstantObject>
TTransportObject::CreateAndImport(TTransportContext& Context,
                                  const std::function<void(TInstantObject*)>& Adopt)
{
    TInstantPtr<TInstantObject> Object = CreateBusinessObject();
    if (Adopt)
        Adopt(Object.get());
    ImportTo(Object.get(), Context);
    return Object;
}

void TTransportObject::RegisterClasses()
{
    // The static's initialiser runs once, even with concurrent first calls; if a registration
    // throws, the next call starts over.
    static const bool Registered = [] {
        InstantRegisterClass<TTransportObject>();
        InstantRegisterClass<TTransportCost>();
        InstantRegisterClass<TTransportPrice>();
        InstantRegisterClass<TTransportNode>();
        InstantRegisterClass<TTransportFolder>();
        InstantRegisterClass<TTransportProject>();
        InstantRegisterClass<TTransportLine>();
        InstantRegisterClass<TTransportSubject>();
        InstantRegisterClass<TTransportElement>();
        InstantRegisterClass<TTransportMounting>();
        InstantRegisterClass<TTransportProduct>();
        InstantRegisterClass<TTransportOperation>();
        InstantRegisterClass<TTransportModule>();
        InstantRegisterClass<TTransportAddition>();
        return true;
    }();
    Q_UNUSED(Registered);
}

bool TTransportObject::IsTransportClass(const QString& ClassName)
{
    // An unregistered name finds no class and gives false; the base class itself counts as
    // inheriting.
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ClassName);
    return Class && Class->MetaObject()->inherits(&TTransportObject::staticMetaObject);
}

namespace {

struct TCostSlot
{
    QString Category;
    QString Level;
    TAbacusLevel AbacusLevel;
};

// The order must match the Values array in CreateFromPrice, which is read by the same index.
const std::array<QString, 3> Categories = {u"Article"_s, u"Labour"_s, u"Sum"_s};
const std::array<std::pair<QString, TAbacusLevel>, 4> Levels = {
    std::pair{u"List"_s, lvList}, std::pair{u"Cost"_s, lvCost}, std::pair{u"Net"_s, lvNet},
    std::pair{u"Gross"_s, lvGross}};

} // namespace

TInstantPtr<TTransportPrice> TTransportPrice::CreateFromPrice(const TAbacusPrice& Price)
{
    auto Result = InstantCreate<TTransportPrice>();
    // Kept in a local because Values stores its address for the whole loop.
    const TAbacusValues Sum = Price.Sum();
    const std::array<const TAbacusValues*, 3> Values = {&Price.Article(), &Price.Labour(), &Sum};
    for (size_t C = 0; C < Categories.size(); ++C)
        for (const auto& [Level, AbacusLevel] : Levels) {
            auto Cost = InstantCreate<TTransportCost>();
            Cost->SetCategory(Categories[C]);
            Cost->SetLevel(Level);
            Cost->SetValue(Values[C]->GetLevelValue(AbacusLevel));
            Result->FValues.Add(Cost);
        }
    return Result;
}

double TTransportPrice::GetValue(const QString& Category, const QString& Level) const
{
    for (int I = 0; I < FValues.Count(); ++I) {
        const TTransportCost* Cost = FValues.Items(I);
        if (Cost->Category() == Category && Cost->Level() == Level)
            return Cost->Value();
    }
    // A stored cost of 0 looks the same to the caller as a missing one.
    return 0;
}

QVariantList TTransportPrice::PublishedValues() const
{
    QVariantList List;
    // The variants carry pointers to this price's own costs, so the list must not outlive it.
    for (int I = 0; I < FValues.Count(); ++I)
        List << QVariant::fromValue(FValues.Items(I));
    return List;
}

TTransportSubject* TTransportProject::Subject(int Index) const
{
    // The cast is unchecked and relies on FSubjects being declared for TTransportSubject; it needs
    // the full class, which the header defines only after TTransportProject.
    return static_cast<TTransportSubject*>(FSubjects.Items(Index));
}

TTransportMounting* TTransportElement::Mounting(int Index) const
{
    return static_cast<TTransportMounting*>(FMountings.Items(Index));
}

double PercentageOfFactor(double Factor)
{
    constexpr double Scale = 1e10;
    // A factor of 1.25 gives 25 and 0.85 gives -15. A factor of 0 would give -100, so folders,
    // where 0 means no value of their own, test for it before calling.
    return std::round((Factor - 1) * 100 * Scale) / Scale;
}
