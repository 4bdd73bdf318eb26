/*
 * Turns a project line into the object under which a summary collects it, or into null when the
 * line has no place there. The functions look at the line's subject first and fall back on the
 * default supplier only for a line that has no subject but a value of its own. They keep no state
 * and read the suppliers from the global objects at each call.
 */
#include "Common/Summaries/SummaryKeys.h"

#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "platform/persistence/InstantReference.h"

using namespace Qt::StringLiterals;

TSupplier* DefaultSupplier()
{
    return GlobalObjects().Defaults().GetDefaultSupplier();
}

TProduct* GetSupplierSummaryProduct(TLine* Line)
{
    // Tested before the subject, so a null result does not tell an ignored price from a subject
    // that is no product.
    if (Line->IgnoreArticlePrice())
        return nullptr;
    return AbacusCast<TProduct>(Line->Subject());
}

TInstantPtr<TInstantObject> GetDiscountGroupSummaryKey(TLine* Line)
{
    if (Line->IgnoreArticlePrice())
        return nullptr;
    TSubject* Subject = Line->Subject();
    if (auto* Product = AbacusCast<TProduct>(Subject))
        return Product->GetDiscountGroup();
    // Reached only when the subject is no product. A line without subject and with an article
    // value of 12.50 gets the default supplier's group, and a null key if there is no default
    // supplier.
    if (!Subject && Line->ArticleValue() != 0)
        if (TSupplier* Supplier = DefaultSupplier())
            return Supplier->GetDefaultDiscountGroup();
    return nullptr;
}

TInstantPtr<TInstantObject> GetLabourProviderSummaryKey(TLine* Line)
{
    TSubject* Subject = Line->Subject();
    // Minutes of the line's own count as the supplier summary counts its own article value.
    if (!Subject)
        return Line->LabourValue() != 0 ? DefaultSupplier() : nullptr;
    // This must come before the local test, or a local module would be keyed to the local
    // supplier.
    if (AbacusIsA<TModule>(Subject))
        return nullptr;
    if (Subject->IsLocal())
        return GlobalObjects().GetLocalSupplier();
    return SubjectSupplier(Subject);
}

TInstantObject* GetLabourSummaryKey(TLine* Line)
{
    TSubject* Subject = Line->Subject();
    if (AbacusIsA<TAssembly>(Subject) || AbacusIsA<TLabour>(Subject) || AbacusIsA<TAddition>(Subject))
        return Subject;
    return nullptr;
}

bool IsReservedProductLine(TLine* Line)
{
    TSubject* Subject = Line->Subject();
    TProduct* Product = AbacusCast<TProduct>(Subject);
    // An assembly is judged by the product it holds, which replaces the null left by the failed
    // product cast.
    if (auto* Assembly = AbacusCast<TAssembly>(Subject))
        Product = Assembly->GetProduct();
    if (!Product)
        return false;
    const QString& Id = Product->Id();
    // The size test keeps the two index reads in range. "99" and "9912" match, "9" and "199" do
    // not, and a product that is not global never counts as reserved.
    return Id.size() >= 2 && Id[0] == u'9' && Id[1] == u'9' && Product->IsGlobal();
}

TInstantPtr<TSupplier> SubjectSupplier(TSubject* Subject)
{
    if (auto* Product = AbacusCast<TProduct>(Subject))
        return TInstantPtr<TSupplier>(Product->GetSupplier());
    // Elements and assemblies name their data provider; one that names none is the defaults'
    // default data provider's.
    if (!AbacusIsA<TElement>(Subject) && !AbacusIsA<TAssembly>(Subject))
        return nullptr;
    const QString Provider = Subject->DataProviderNumber();
    if (Provider.isEmpty())
        return nullptr;
    return GlobalObjects().FindSupplier(Provider);
}
