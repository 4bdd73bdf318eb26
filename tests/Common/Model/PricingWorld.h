#pragma once

#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"

class TPriority;
class TSupplier;

// The application state over a folder of its own, both databases connected: supplier A
// "1100017" with the groups "12" at 35 % and "1234" at 10 %, supplier B "1200024" with none,
// and the catalogue product P1 whose one article is A's, 200 for a package of 2 (100 a unit).
// A project holds the folder Sub.
class PricingWorld : public ModelFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TInstantPtr<TSupplier> StoredSupplier(const QString& Id);
    TInstantPtr<TDiscountGroup> StoredGroup(TSupplier& Owner, const QString& Number, double Discount);
    // A stored product with one article of each supplier, in that order, at 100 a unit.
    TInstantPtr<TProduct> StoredProduct(const QString& Number, const QStringList& Suppliers);
    TInstantPtr<TArticle> NewArticle(const QString& SupplierId, double PackagePrice, double Quantity);
    void SetIgnoreDiscount(bool Ignore);
    // The priorities of a file with these lines.
    TPriority& LoadPriorities(const QByteArray& Lines);

    TInstantPtr<TSupplier> A;
    TInstantPtr<TSupplier> B;
    TInstantPtr<TProduct> P1;
    TArticle* Article = nullptr;
    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Sub;
};
