/*
 * Builds the warnings for rows an import would delete without replacement, by comparing the
 * import's scope and the file's contents with the rows the supplier owns now. It only counts and
 * formats; nothing is deleted here.
 */
#include "exchange/import/AgreementFile.h"

#include "Common/Model/suppliers/Contacts.h"

using namespace Qt::StringLiterals;

namespace {

struct TKind
{
    const char16_t* ClassName;
    const char16_t* One;
    const char16_t* Many;
};

const TKind Groups{u"TDiscountGroup", u"rabatgruppe", u"rabatgrupper"};
const TKind Pricings{u"TArticlePricing", u"varepris", u"varepriser"};

void WarnOfRemoval(const TAgreementFile& File, const TKind& Kind, QStringList& Warnings)
{
    const int Count = File.Supplier()->CountOwnRows(QString::fromUtf16(Kind.ClassName));
    if (Count == 0)
        return;
    // One row picks the singular: "Aftalens 1 rabatgruppe fjernes"; the first placeholder stays
    // plural.
    Warnings.append(u"Filen indeholder ingen %1. Aftalens %2 %3 fjernes, hvis du fortsætter."_s.arg(
        QString::fromUtf16(Kind.Many), QString::number(Count),
        QString::fromUtf16(Count == 1 ? Kind.One : Kind.Many)));
}

} // namespace

QStringList RemovalWarnings(const TAgreementFile& File)
{
    QStringList Warnings;
    const bool RemovesPricings = File.ReplacedScope() == TAgreementReplacement::GroupsAndPricings;
    // Under a groups-only scope, pricings in the file do not count: without groups such a file
    // brings nothing and gets no warning.
    if (!File.BringsGroups() && !(RemovesPricings && File.BringsPricings()))
        return Warnings;
    if (!File.BringsGroups())
        WarnOfRemoval(File, Groups, Warnings);
    if (RemovesPricings && !File.BringsPricings())
        WarnOfRemoval(File, Pricings, Warnings);
    return Warnings;
}
