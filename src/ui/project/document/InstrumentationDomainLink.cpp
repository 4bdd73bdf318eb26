/*
 * Looks up products and articles through the catalogue connector and turns them into DTO records.
 * GetProducts queries in batches and then puts the results back in the order asked for, while
 * GetArticles retrieves a single product and walks its articles. The connector is held by
 * reference, so it must outlive the link.
 */
#include "ui/project/document/InstrumentationDomainLink.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantConnector.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Ids per query: far more than one answer holds in practice, and well inside SQLite's limits
// on bound values and on the depth of a condition.
constexpr qsizetype IdsPerQuery = 200;

} // namespace

TInstrumentationDomainLink::TInstrumentationDomainLink(TInstantConnector& Catalogue)
    : FCatalogue(Catalogue)
{
}

std::vector<TProductDto> TInstrumentationDomainLink::GetProducts(const QStringList& Ids)
{
    QStringList Distinct;
    QSet<QString> Seen;
    for (const QString& Id : Ids) {
        if (!Seen.contains(Id)) {
            Seen.insert(Id);
            Distinct << Id;
        }
    }
    // Holds the found objects by smart pointer until their fields have been read below.
    QHash<QString, TInstantPtr<TInstantObject>> Found;
    for (qsizetype First = 0; First < Distinct.size(); First += IdsPerQuery) {
        QString Command = u"SELECT * FROM TProduct WHERE "_s;
        QVariantMap Parameters;
        // The last batch may be short: 450 distinct ids give queries of 200, 200 and 50.
        const qsizetype Last = std::min(Distinct.size(), First + IdsPerQuery);
        for (qsizetype I = First; I < Last; ++I) {
            // Parameter names start again at Id0 in each batch, giving "Id = :Id0 OR Id = :Id1"
            // and so on. The ids themselves are bound as values and never become part of the
            // command text.
            const QString Name = u"Id"_s + QString::number(I - First);
            Command += (I == First ? u""_s : u" OR "_s) + u"Id = :"_s + Name;
            Parameters.insert(Name, Distinct[I]);
        }
        for (TInstantPtr<TInstantObject>& Object : FCatalogue.ExecuteQuery(Command, Parameters, 0))
            Found.insert(Object->Id(), std::move(Object));
    }
    std::vector<TProductDto> Products;
    // Running over Ids rather than Distinct brings back order and repeats: P1, P2, P1 gives three
    // records from two objects. An id that was not found yields a null pointer and is skipped.
    for (const QString& Id : Ids) {
        auto* Product = InstantCast<TProduct>(Found.value(Id).get());
        if (Product)
            Products.push_back({Product->GetDisplayNumber(), Product->Caption(), Product->ArticlePrice(),
                                Product->GetImageUrl()});
    }
    return Products;
}

std::vector<TArticleDto> TInstrumentationDomainLink::GetArticles(const QString& Id)
{
    std::vector<TArticleDto> Articles;
    const TInstantPtr<TInstantObject> Object = FCatalogue.RetrieveObject(u"TProduct"_s, Id);
    auto* Product = InstantCast<TProduct>(Object.get());
    if (!Product)
        return Articles;
    const QString Number = Product->GetDisplayNumber();
    for (int I = 0; I < Product->GetArticleCount(); ++I) {
        TArticle* Article = Product->GetArticle(I);
        // An article may have no supplier object; it is still listed, with its supplier id and an
        // empty supplier name.
        TSupplier* Supplier = Article->Supplier();
        Articles.push_back({Number, Article->SupplierId(), Supplier ? Supplier->ShortName() : QString(),
                            Article->Text(), Article->Price(), Article->FullDeepLinkUrl(),
                            Article->GetImageUrl()});
    }
    return Articles;
}
