/*
 * Reads and writes the units and unit name of a content folder by looking its stored attributes up
 * by name, so this code needs nothing of the folder beyond TInstantObject.
 */
#include "Common/Model/catalogue/ContentValues.h"

#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

namespace {

QVariant ValueOf(const TInstantObject& Folder, const QString& Name)
{
    // A folder without the attribute gives an invalid variant, which reads as 0 or as an empty
    // text.
    const std::optional<TInstantAttribute> Attribute = Folder.FindAttribute(Name);
    return Attribute ? Attribute->AsVariant() : QVariant();
}

void SetValueOf(TInstantObject& Folder, const QString& Name, const QVariant& Value)
{
    // Without the attribute the value is dropped silently.
    if (const std::optional<TInstantAttribute> Attribute = Folder.FindAttribute(Name))
        Attribute->SetAsVariant(Value);
}

} // namespace

double ContentUnits(const TInstantObject& Folder)
{
    const double Units = ValueOf(Folder, u"Units"_s).toDouble();
    return Units == 0 ? 1.0 : Units;
}

void SetContentUnits(TInstantObject& Folder, double Units)
{
    SetValueOf(Folder, u"Units"_s, Units);
}

QString ContentUnitName(const TInstantObject& Folder)
{
    return ValueOf(Folder, u"UnitName"_s).toString();
}

void SetContentUnitName(TInstantObject& Folder, const QString& Name)
{
    SetValueOf(Folder, u"UnitName"_s, Name);
}
