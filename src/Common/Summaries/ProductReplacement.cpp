#include "Common/Summaries/ProductReplacement.h"

#include "Common/AbacusClassTest.h"
#include "Common/AbacusNode.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/Utility.h"

using namespace Qt::StringLiterals;

namespace {

TSubjectReplacement& Installed()
{
    static TSubjectReplacement Replacement;
    return Replacement;
}

QString Described(TSubject* Subject)
{
    return u"%1 (%2)"_s.arg(Subject->GetDisplayNumber(), Subject->Caption());
}

} // namespace

void InstallSubjectReplacement(TSubjectReplacement Replacement)
{
    Installed() = std::move(Replacement);
}

void ReplaceSubject(TAbacusNode* Root, TSubject* Old, TSubject* New)
{
    if (!Installed())
        throw EBusinessError(u"Materialet kan ikke erstattes, fordi erstatning ikke er tilgængelig."_s);
    Installed()(Root, Old, New);
}

void TProductSummaryEntry::SetDisplayNumber(const QString& Value)
{
    TSummary* Owner = GetSummary();
    if (!Owner || !Product() || Value == GetDisplayNumber())
        return;
    const TInstantPtr<TElement> Found = FindSingleElement(Value, Owner->GetProject());
    auto* Replacement = AbacusCast<TProduct>(Found.get());
    if (!Replacement) {
        UserInteraction().ShowError(u"Materiale \"%1\" findes ikke"_s.arg(Value));
        return;
    }
    const QString Question = QStringList{u"Erstat alle forekomster"_s, u"af %1"_s.arg(Described(Product())),
                                         u"med %1"_s.arg(Described(Replacement)),
                                         u"i mappen \"%1\"?"_s.arg(Owner->Node()->Caption())}
                                 .join(u'\r');
    if (!UserInteraction().Confirm(Question, true))
        return;
    {
        THourglass Busy;
        ReplaceSubject(Owner->Node(), Product(), Replacement);
    }
    SetProduct(Replacement);
}
