// Replacing the product of a product summary's entry by another one, in the summary's node.
#include "Common/AbacusClassTest.h"
#include "Common/AbacusNode.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/project/ProjectAgents.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/Utility.h"

using namespace Qt::StringLiterals;

namespace {

// Both values go into one arg call, so a percent marker inside the number is not replaced by the
// caption.
QString Described(TSubject* Subject)
{
    return u"%1 (%2)"_s.arg(Subject->GetDisplayNumber(), Subject->Caption());
}

} // namespace

// Works as a command more than a setter: it looks the number up, asks the user, replaces the
// product throughout the node and only then changes the entry. An unchanged number, or an entry
// without node or product, ends it silently.
void TProductSummaryEntry::SetDisplayNumber(const QString& Value)
{
    TSummary* Owner = GetSummary();
    if (!Owner || !Owner->Node() || !Product() || Value == GetDisplayNumber())
        return;
    const TInstantPtr<TElement> Found = FindSingleElement(Value, Owner->GetProject());
    // An element that is not a product is reported just like an unknown number.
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
    // The replacement walks the tree from the agents layer, which installs it at start.
    const auto& Replace = ProjectAgents().ReplaceSubject;
    if (!Replace)
        throw EBusinessError(u"Materialet kan ikke erstattes, fordi erstatning ikke er tilgængelig."_s);
    {
        THourglass Busy;
        Replace(Owner->Node(), Product(), Replacement);
    }
    // Comes last because Product() is still needed above as the one to replace. If the replacement
    // throws, the entry keeps its old product.
    SetProduct(Replacement);
}
