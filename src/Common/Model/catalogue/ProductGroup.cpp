// Product groups and their pseudo entries (declared in SubjectGroups.h).
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectGroups.h"

#include "platform/persistence/InstantNotifiers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds the tree of product groups, in which a group lists its child groups and, in the show-all
// view, its products as pseudo entries after them. LoadItems makes the entries once from the
// group's subjects and Unload drops them again; an entry's own subjects are the variants of its
// product. Without show-all the queries leave out unpublished child groups and products of
// completeness 0. Storing a group whose Id has changed also stores the loaded children and entry
// products that must name the new Id.
const QString AssemblyGroupsId = u"0"_s;

// The field is private to TProduct, so it is reached by its attribute name. Callers also write
// through the result, although the product is passed as const.
TInstantReference& ProductGroupOf(const TProduct& Product)
{
    return Product.AttributeByName(u"ProductGroup"_s).As<TInstantReference>();
}

} // namespace

TProductGroup::TProductGroup() = default;

TProductGroup::~TProductGroup() = default;

TInstantPtr<TProductGroup> TProductGroup::CreateAssemblyGroups(bool ShowAll)
{
    TInstantPtr<TProductGroup> Root = InstantCreate<TProductGroup>();
    // Caption and DoStore recognise the root by this Id: it shows its bare name, and storing it
    // leaves children and products alone.
    Root->SetId(AssemblyGroupsId);
    Root->SetPublishPhase(ppPublished);
    Root->SetName(u"Montagegrupper"_s);
    Root->SetShowAll(ShowAll);
    return Root;
}

QString TProductGroup::ComponentGroupId() const
{
    return FComponentGroupId.Value().isEmpty() ? Id() : FComponentGroupId.Value();
}

void TProductGroup::SetComponentGroupId(const QString& Value)
{
    // The own Id is kept as an empty field, so the value follows a later change of Id. Setting
    // "12" on group "12" stores nothing, and once the group is "13" the getter answers "13"; a
    // stored "40" would stay "40".
    FComponentGroupId.SetValue(this, Value == Id() ? QString() : Value);
}

void TProductGroup::AddPseudoProduct(TInstantPtr<TPseudoProduct> Entry)
{
    if (!Entry || std::find(FPseudoProducts.begin(), FPseudoProducts.end(), Entry) != FPseudoProducts.end())
        return;
    // Set before the move below, after which Entry can no longer be used.
    Entry->FGroup = this;
    FPseudoProducts.push_back(std::move(Entry));
}

void TProductGroup::RemovePseudoProduct(TPseudoProduct* Entry)
{
    const auto Found = std::find_if(FPseudoProducts.begin(), FPseudoProducts.end(),
                                    [Entry](const auto& Held) { return Held.get() == Entry; });
    if (Found == FPseudoProducts.end())
        return;
    (*Found)->FGroup = nullptr;
    // The back pointer is cleared before this, since erasing may release the last hold on the
    // entry.
    FPseudoProducts.erase(Found);
}

bool TProductGroup::IsEmpty()
{
    return GetChildGroupCount() == 0 && GetSubjectCount() == 0 && FPseudoProducts.empty();
}

int TProductGroup::GetItemCount()
{
    LoadItems();
    return GetChildGroupCount() + (FShowAll ? PseudoProductCount() : 0);
}

TSubjectGroupBase* TProductGroup::GetItem(int Index)
{
    LoadItems();
    const int Groups = GetChildGroupCount();
    // Child groups come first: with 3 of them, index 2 is the last group and index 4 is pseudo
    // product 1.
    return Index < Groups ? GetChildGroup(Index) : PseudoProduct(Index - Groups);
}

TSubjectGroupBase* TProductGroup::GetChildGroup(int Index)
{
    TSubjectGroupBase* Child = TSubjectGroup::GetChildGroup(Index);
    // The view is handed down whenever a child is handed out, so a whole tree takes it over level
    // by level as it is walked.
    if (auto* Group = InstantCast<TProductGroup>(Child))
        Group->SetShowAll(FShowAll);
    return Child;
}

QString TProductGroup::Caption() const
{
    return Id() == AssemblyGroupsId ? FName.Value() : TSubjectGroup::Caption();
}

void TProductGroup::Unload()
{
    TSubjectGroup::Unload();
    // An entry may be held elsewhere and outlive this list, so it must not keep pointing at the
    // group.
    for (const auto& Entry : FPseudoProducts)
        Entry->FGroup = nullptr;
    FPseudoProducts.clear();
    FItemsLoaded = false;
}

std::unique_ptr<TInstantSelector> TProductGroup::CreateSubjectSelector()
{
    // A group without an Id still gets a selector, one whose condition no product can meet.
    if (Id().isEmpty())
        return NewSelector(u"SELECT * FROM TProduct WHERE False"_s, u"ProductGroup"_s);
    if (FShowAll)
        return NewSelector(u"SELECT * FROM TProduct WHERE ProductGroup = :ProductGroup"_s,
                           u"ProductGroup"_s);
    // This query has two parameters, so the selector is set up by hand and opened after both have
    // their values.
    auto Selector = std::make_unique<TInstantSelector>(Connector());
    Selector->SetCommand(
        u"SELECT * FROM TProduct WHERE ProductGroup = :ProductGroup AND Completeness > :Completeness"_s);
    Selector->SetParam(u"ProductGroup"_s, Id());
    Selector->SetParam(u"Completeness"_s, 0);
    Selector->Open();
    return Selector;
}

void TProductGroup::SetChildGroupQuery(TInstantSelector& Selector)
{
    // The inherited call comes first because just the command is replaced afterwards; anything
    // else it sets on the selector stays.
    TSubjectGroup::SetChildGroupQuery(Selector);
    if (!FShowAll)
        Selector.SetCommand(u"SELECT * FROM "_s + ClassName() + u" WHERE "_s + ParentCondition() +
                            u" AND PublishPhase > 0 ORDER BY Id"_s);
}

void TProductGroup::DoStore()
{
    if (Id() != AssemblyGroupsId) {
        // Only children the group has loaded can still name an Id it no longer has; one that
        // holds the group itself names its new Id but has the old one stored.
        const bool Renumbered = IsRenumberedSinceLoading();
        for (int I = 0; HasChildGroupsLoaded() && I < GetChildGroupCount(); ++I) {
            // The inherited method is called so that storing does not change the children's view.
            auto* Child = InstantCast<TProductGroup>(TSubjectGroup::GetChildGroup(I));
            if (Child && (Renumbered || Child->FParentGroup.ObjectId() != Id())) {
                Child->SetParentGroup(this);
                Child->Store();
            }
        }
        ChildGroupsFollowId();
        // This reaches the products that have an entry in the group; others are not touched here.
        for (const auto& Entry : FPseudoProducts)
            if (TProduct* Product = Entry->Product();
                Product && ProductGroupOf(*Product).ObjectId() != Id()) {
                ProductGroupOf(*Product).SetValue(this);
                Product->Store();
            }
    }
    TSubjectGroup::DoStore();
}

void TProductGroup::SetPublishPhaseOfTree(int Phase)
{
    // It lives until the whole recursion in StoreTree has ended, which is why the recursion is a
    // method of its own.
    TInstantNotificationSuspender Quiet;
    StoreTree(Phase);
}

void TProductGroup::StoreTree(int Phase)
{
    SetPublishPhase(Phase);
    Store();
    // Every child, whatever the view shows.
    const auto Children = NewSelector(
        u"SELECT * FROM "_s + ClassName() + u" WHERE ParentGroup = :ParentGroup"_s, u"ParentGroup"_s);
    for (const auto& Child : Children->ObjectList())
        if (auto* Group = InstantCast<TProductGroup>(Child.get()))
            Group->StoreTree(Phase);
}

void TProductGroup::LoadItems()
{
    // Without show-all the flag stays false, so the entries are still loaded if the view is
    // switched on later.
    if (FItemsLoaded || !FShowAll)
        return;
    // Set before the subjects are read, so a call that comes back here meanwhile ends at once.
    FItemsLoaded = true;
    TInstantSelector& Subjects = GetSubjectSelector();
    for (int I = 0; I < Subjects.ObjectCount(); ++I)
        if (auto* Product = InstantCast<TProduct>(Subjects.Objects(I)))
            AddPseudoProduct(TPseudoProduct::Create(Product));
}

TPseudoProduct::TPseudoProduct() = default;

TPseudoProduct::~TPseudoProduct() = default;

TInstantPtr<TPseudoProduct> TPseudoProduct::Create(TProduct* Product)
{
    TInstantPtr<TPseudoProduct> Entry = InstantCreate<TPseudoProduct>();
    Entry->FProduct = TInstantPtr<TProduct>(Product);
    return Entry;
}

void TPseudoProduct::RemoveFromGroup()
{
    // The group's hold may be the last one, so nothing of the entry may be used after this call.
    if (FGroup)
        FGroup->RemovePseudoProduct(this);
}

QString TPseudoProduct::GetName()
{
    return FProduct ? FProduct->Caption() : QString();
}

TSubjectGroupBase* TPseudoProduct::GetParentGroup()
{
    return FProduct ? InstantCast<TProductGroup>(ProductGroupOf(*FProduct).Value()) : nullptr;
}

int TPseudoProduct::GetSubjectCount()
{
    return int(MasterOf().size());
}

TSubject* TPseudoProduct::GetSubject(int Index)
{
    // An index outside the list throws std::out_of_range.
    return MasterOf().at(Index).get();
}

void TPseudoProduct::SetParentGroup(TSubjectGroupBase* Group)
{
    // The parent is the product's own group reference, not FGroup: the entry stays in the list it
    // is in, and the change is stored with the product.
    if (FProduct)
        ProductGroupOf(*FProduct).SetValue(InstantCast<TProductGroup>(Group));
}

void TPseudoProduct::Unload()
{
    FMasterOf.clear();
    FMasterOfLoaded = false;
    if (FProduct)
        FProduct->InvalidateCache();
}

QString TPseudoProduct::Caption() const
{
    return FProduct ? u"%1 %2"_s.arg(FProduct->GetDisplayNumber(), FProduct->Caption()) : QString();
}

void TPseudoProduct::DoStore()
{
    if (FProduct)
        FProduct->Store();
}

void TPseudoProduct::Finalize()
{
    FMasterOf.clear();
    FProduct.reset();
    TSubjectGroupBase::Finalize();
}

const std::vector<TInstantPtr<TProduct>>& TPseudoProduct::MasterOf()
{
    // The product runs a query on every call, so the answer is kept until Unload, and counting and
    // indexing see the same list. The flag, not an empty list, marks it as read; a product without
    // variants is thus asked once.
    if (!FMasterOfLoaded && FProduct) {
        FMasterOf = FProduct->MasterOfProducts();
        FMasterOfLoaded = true;
    }
    return FMasterOf;
}
