#include "exchange/import/SubjectLocalImportRun.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "exchange/import/SubjectLocalImport.h"
#include "exchange/import/TabularImporter.h"
#include "platform/persistence/InstantAttribute.h"

using namespace Qt::StringLiterals;

const QString TSubjectLocalImportRun::CatchAllSupplier = u"0000001"_s;
const QString TSubjectLocalImportRun::CatchAllGroup = u"200900"_s;
const QString TSubjectLocalImportRun::CatchAllGroupText = u"Quorva Øvrigt Diverse"_s;

TLocalSubjectIndex::TLocalSubjectIndex(const TProject& Project)
{
    for (int I = 0; I < Project.GetSubjectCount(); ++I)
        Add(Project.GetSubjects(I));
}

void TLocalSubjectIndex::Add(TSubject* Subject)
{
    int Order = FNextOrder;
    if (auto Known = FKeys.constFind(Subject); Known != FKeys.cend()) {
        Order = Known->Order;
        Remove(Subject);
    } else {
        ++FNextOrder;
    }
    TKeys Keys;
    Keys.Order = Order;
    for (const QString& Name : {Subject->GetNumber(), Subject->GetAlias()}) {
        const QString Folded = Name.toCaseFolded();
        Keys.Names.push_back(Folded);
        FByName[Folded].emplace(Order, Subject);
    }
    if (const auto* Product = InstantCast<TProduct>(Subject); Product && !Product->ShortNumber().isEmpty()) {
        Keys.ShortNumber = Product->ShortNumber();
        FByShortNumber[Keys.ShortNumber].emplace(Order, Subject);
    }
    FKeys.insert(Subject, std::move(Keys));
}

void TLocalSubjectIndex::Remove(TSubject* Subject)
{
    const auto Known = FKeys.constFind(Subject);
    if (Known == FKeys.cend())
        return;
    const auto Drop = [&](QHash<QString, TEntries>& Index, const QString& Key) {
        auto Entries = Index.find(Key);
        if (Entries == Index.end())
            return;
        Entries->erase(Known->Order);
        if (Entries->empty())
            Index.erase(Entries);
    };
    for (const QString& Name : Known->Names)
        Drop(FByName, Name);
    if (!Known->ShortNumber.isEmpty())
        Drop(FByShortNumber, Known->ShortNumber);
    FKeys.erase(Known);
}

TSubject* TLocalSubjectIndex::First(const TEntries* Entries, int& Order)
{
    if (!Entries || Entries->empty() || Entries->begin()->first >= Order)
        return nullptr;
    Order = Entries->begin()->first;
    return Entries->begin()->second;
}

TSubject* TLocalSubjectIndex::Find(const QString& Number) const
{
    int Order = FNextOrder;
    TSubject* Found = nullptr;
    const auto Look = [&](const QHash<QString, TEntries>& Index, const QString& Key) {
        const auto Entries = Index.constFind(Key);
        if (Entries != Index.cend())
            if (TSubject* Subject = First(&*Entries, Order))
                Found = Subject;
    };
    if (IsShortNumberText(Number))
        Look(FByShortNumber, Number);
    Look(FByName, Number.toCaseFolded());
    return Found;
}

TSubjectLocalImportRun::TSubjectLocalImportRun(TProject& Project, TSubjectLocalImporter& Importer)
    : FProject(Project)
    , FImporter(Importer)
    , FIndex(Project)
{
}

TSubjectLocalImportRun::~TSubjectLocalImportRun() = default;

void TSubjectLocalImportRun::Execute(TTabularReader& Reader)
{
    FImported = 0;
    FUsedCatchAll = false;
    TTabularIterator<TTabularImporter<std::unique_ptr<TSubjectUpdate>>> Iterator =
        FImporter.CreateIterator(Reader);
    Iterator.Reset();
    const int Total = Iterator.Count();
    while (!(Stopped && Stopped()) && Iterator.MoveNext()) {
        const std::unique_ptr<TSubjectUpdate> Row = Iterator.Current();
        if (!Row->Number.isEmpty()) {
            ImportRow(*Row);
            ++FImported;
        }
        if (OnProgress)
            OnProgress(u"%1/%2"_s.arg(FImported).arg(Total),
                       Iterator.Count() > 0 ? Iterator.Position() * 100 / Iterator.Count() : 0);
    }
}

void TSubjectLocalImportRun::ImportRow(const TSubjectUpdate& Row)
{
    TSubject* Found = FIndex.Find(Row.Number);
    if (auto* Product = InstantCast<TProduct>(Found)) {
        UpdateProduct(*Product, Row);
        FIndex.Add(Product);
        return;
    }
    if (Found) {
        FIndex.Remove(Found);
        FProject.RemoveSubject(Found);
    }
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>(FProject.Connector());
    UpdateProduct(*Product, Row);
    FProject.AddSubject(Product.get());
    FIndex.Add(Product.get());
}

TSupplier* TSubjectLocalImportRun::SupplierOf(const QString& Id)
{
    auto Known = FSuppliers.find(Id);
    if (Known == FSuppliers.end())
        Known = FSuppliers.insert(Id, GlobalObjects().FindSupplier(Id));
    return Known->get();
}

void TSubjectLocalImportRun::UpdateProduct(TProduct& Product, const TSubjectUpdate& Row)
{
    Product.SetNumber(Row.Number);
    Product.SetText(Row.Text);
    Product.SetUnitName(Row.UnitName);
    Product.AttributeByName(u"UpdateTime"_s).As<TInstantDateTime>().SetValue(&Product, Row.UpdateTime);
    const QString SupplierId = Row.SupplierId.isEmpty() ? CatchAllSupplier : Row.SupplierId;
    TSupplier* Supplier = SupplierOf(SupplierId);
    bool CatchAll = false;
    if (!Supplier) {
        Supplier = SupplierOf(CatchAllSupplier);
        if (!Supplier)
            return;
        CatchAll = true;
        FUsedCatchAll = true;
    }
    TArticle* Article = Product.FindArticle(Supplier->Id());
    if (!Article && Product.GetArticleCount() == 0) {
        TInstantPtr<TArticle> Fresh = InstantCreate<TArticle>(Product.Connector());
        Article = Fresh.get();
        Product.AddArticle(std::move(Fresh));
    } else if (!Article) {
        Article = Product.GetArticle(0);
    }
    // A new article reads as the default supplier's, which may be this one: its id is set first.
    Article->SetSupplierId(Supplier->Id());
    Article->SetSupplier(Supplier);
    Article->SetText(Row.Text);
    Article->SetPrice(Row.Price);
    Article->SetUpdateTime(Row.UpdateTime);
    if (CatchAll) {
        TInstantPtr<TDiscountGroup> Group = Supplier->FindDiscountGroup(CatchAllGroup);
        if (!Group) {
            TInstantPtr<TDiscountGroup> Fresh = Supplier->CreateDiscountGroup();
            // Groups are stored under their supplier's number and their own.
            Fresh->SetId(Supplier->Id() + u'-' + CatchAllGroup);
            Fresh->SetGroupNumber(CatchAllGroup);
            Fresh->SetText(CatchAllGroupText);
            Fresh->SetDiscount(0);
            Fresh->Store();
            Group = Supplier->FindDiscountGroup(CatchAllGroup);
        }
        Article->SetDiscountGroup(Group.get());
    } else if (!Row.DiscountCode.isEmpty()) {
        if (TInstantPtr<TDiscountGroup> Group = Supplier->FindDiscountGroup(Row.DiscountCode))
            Article->SetDiscountGroup(Group.get());
    }
}
