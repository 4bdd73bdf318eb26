// The commands of TProductGroupNavigatorForm (declared in ProductGroupNavigator.h).
#include "ui/catalogue/ProductGroupNavigator.h"
#include "ui/catalogue/SubjectGroupTree.h"

#include "Common/AbacusFolder.h"
#include "Common/Agents/AssemblyBuilder.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Trenqo/Controls/DragObjects.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantReference.h"

#include "platform/persistence/InstantSQLite.h"

#include <QDateTime>
#include <QTreeWidgetItemIterator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// New products and groups are created on this connector and free numbers are looked up through it,
// so the lookup and the creation work on the same public data context.
TInstantConnector* CatalogueConnector()
{
    return GlobalObjects().GetPublicDataContext().Connector();
}

// Writes the attribute by its name; the caller has to store the product afterwards.
void SetCompleteness(TProduct& Product, int Value)
{
    Product.AttributeByName(u"Completeness"_s).As<TInstantInteger>().SetValue(&Product, Value);
}

int RelatedLabourCount(TProduct& Product)
{
    return Product.AttributeByName(u"RelatedLabours"_s).As<TInstantReferences>().Count();
}

} // namespace

// Serves both the build and the update action, which differ only in when they are visible. The
// checks run from cheap refusals to the question, so nothing is built or stored until the user has
// agreed.
void TProductGroupNavigatorForm::BuildAssembliesActionExecute()
{
    TPseudoProduct* Pseudo = SelectedPseudoProduct();
    TProduct* Product = Pseudo ? Pseudo->Product() : nullptr;
    if (!Product)
        return;
    // A product that takes its assemblies from another one is refused, because the builder needs
    // it to use its own.
    if (Product->HasAssemblyProvider()) {
        UserInteraction().ShowMessage(
            u"Materialet benytter i øjeblikket montager fra et andet materiale.\n"
            u"Dannelse af montager kræver, at materialet benytter egne montager."_s);
        return;
    }
    // UpdateActions enables the actions only for a master, but this method is public and can be
    // called without them, so the count is checked here too. It also goes into the question.
    const int Similar = int(Product->MasterOfProducts().size());
    if (Similar == 0) {
        UserInteraction().ShowMessage(u"Der er ikke registreret nogen tilsvarende materialer"_s);
        return;
    }
    if (!UserInteraction().Confirm(
            AveragedAssembliesQuestion(Similar, Product->GetAssemblyCount(), RelatedLabourCount(*Product)),
            true))
        return;
    // Declared outside the busy block because its change counts are read after that block has
    // ended.
    TProductAssemblyAndSupplementalBuilder Builder(Product, true, QDateTime::currentDateTime(),
                                                   GlobalObjects().GetStandardDataProvider(),
                                                   GlobalObjects().Defaults().GetDefaultDataProvider());
    {
        // The inner block limits the busy state to building and storing, so it is over before the
        // result message opens.
        const THourglass Busy;
        Builder.Execute();
        Product->Store();
    }
    TreeViewFrame()->RefreshSelectedNode();
    // The two counts choose their nouns separately: 1 and 3 give "1 montage" in the first line and
    // "3 supplerende emner" in the second.
    const int Assemblies = Builder.GetAssemblyChangeCount();
    const int Supplemental = Builder.GetSupplementalChangeCount();
    UserInteraction().ShowMessage(
        u"%1 %2 blev oprettet eller ændret\n%3 supplerende %4 blev tilføjet eller fjernet"_s.arg(Assemblies)
            .arg(CountedText(Assemblies, u"montage"_s, u"montager"_s))
            .arg(Supplemental)
            .arg(CountedText(Supplemental, u"emne"_s, u"emner"_s)));
}

void TProductGroupNavigatorForm::ClearAssembliesActionExecute()
{
    TPseudoProduct* Pseudo = SelectedPseudoProduct();
    TProduct* Product = Pseudo ? Pseudo->Product() : nullptr;
    if (!Product)
        return;
    // There may be no supplemental folder; it then counts as 0 in the question and is skipped when
    // clearing.
    TAbacusFolder* Supplemental = Product->SupplementalContent();
    const int SupplementalCount = Supplemental ? Supplemental->GetNodeCount() : 0;
    if (!UserInteraction().Confirm(
            u"Fjern %1 montager og %2 supplerende emner?"_s.arg(Product->GetAssemblyCount())
                .arg(SupplementalCount),
            true))
        return;
    // Removes from the end and reads the count again on each pass: three assemblies go in the
    // order 2, 1, 0. The loop ends only because RemoveAssembly lowers the count.
    while (Product->GetAssemblyCount() > 0)
        Product->RemoveAssembly(Product->GetAssembly(Product->GetAssemblyCount() - 1));
    if (Supplemental)
        Supplemental->Clear();
    // Completeness must be reset before the store and the node refresh: InitializeNode derives the
    // image from it, and 0 gives image 4.
    SetCompleteness(*Product, 0);
    Product->Store();
    TreeViewFrame()->RefreshSelectedNode();
}

// Prepares the product and its tree entry in memory, lets the user edit the product, and only then
// stores it and adds the entry to the group and the tree.
void TProductGroupNavigatorForm::NewPseudoProductActionExecute()
{
    TProductGroup* Group = SelectedProductGroup();
    if (!Group)
        return;
    TInstantConnector* Catalogue = CatalogueConnector();
    // A candidate is taken when a TProduct can be retrieved with it as Id. Every taken candidate
    // costs one lookup, and the search throws when the group has no number left.
    const QString Number = NextPseudoProductNumber(Group->Id(), [Catalogue](const QString& Candidate) {
        return Catalogue->RetrieveObject(u"TProduct"_s, Candidate).get() != nullptr;
    });
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>(Catalogue);
    Product->SetNumber(Number);
    TInstantPtr<TPseudoProduct> Entry = TPseudoProduct::Create(Product.get());
    // The entry gets its group before the editor opens, so the product is edited with its place in
    // the catalogue already set.
    Entry->SetParentGroup(Group);
    // Cancelling leaves before Store and AddPseudoProduct, so neither the catalogue nor the tree
    // gets the new product.
    if (!TCustomEditForm::EditObject(Product.get(), false))
        return;
    Product->Store();
    Group->AddPseudoProduct(Entry);
    TreeViewFrame()->AddToSelectedGroup(Entry.get());
}

void TProductGroupNavigatorForm::DeletePseudoProductActionExecute()
{
    TPseudoProduct* Pseudo = SelectedPseudoProduct();
    TProduct* Product = Pseudo ? Pseudo->Product() : nullptr;
    if (!Product)
        return;
    // Other products still refer to a master as their MasterProduct, so it can go only after they
    // have been detached.
    if (Product->IsMaster()) {
        UserInteraction().ShowMessage(
            u"Tilsvarende materialer skal fjernes fra pseudomaterialet, før det kan slettes"_s);
        return;
    }
    if (!UserInteraction().Confirm(u"Slet pseudomaterialet %1?"_s.arg(Product->GetDisplayNumber()), true))
        return;
    // Keeps the entry alive to the end of the method: deleting the node may drop a reference to
    // it, yet Pseudo is still needed for RemoveFromGroup.
    const TInstantPtr<TPseudoProduct> Held(Pseudo);
    // Works on the current selection, so it has to come while the node is still in the tree and
    // selected.
    TreeViewFrame()->DeleteSelectedNode();
    Product->Dispose();
    Pseudo->RemoveFromGroup();
}

void TProductGroupNavigatorForm::NewProductGroupActionExecute()
{
    TProductGroup* Parent = SelectedProductGroup();
    if (!Parent)
        return;
    TInstantPtr<TProductGroup> Group = InstantCreate<TProductGroup>(CatalogueConnector());
    Group->SetParentGroup(Parent);
    if (!TCustomEditForm::EditObject(Group.get(), false))
        return;
    Group->Store();
    // The parent is refreshed after the store, so that what it reads can include the new group.
    Parent->Refresh();
    TreeViewFrame()->AddToSelectedGroup(Group.get());
}

void TProductGroupNavigatorForm::DeleteProductGroupActionExecute()
{
    TProductGroup* Group = SelectedProductGroup();
    // UpdateActions enables deletion for any selected TProductGroup, so this comparison is what
    // protects the root.
    if (!Group || Group == RootGroup())
        return;
    // The pseudo entries are read with the group's items.
    Group->GetItemCount();
    if (!Group->IsEmpty()) {
        UserInteraction().ShowMessage(u"Gruppen skal være tom, før den kan slettes"_s);
        return;
    }
    if (!UserInteraction().Confirm(u"Slet gruppen \"%1\"?"_s.arg(Group->Caption()), true))
        return;
    // The group is still asked for its parent after Dispose, and the node that showed it is gone
    // by then; this reference keeps the object valid until the end.
    const TInstantPtr<TProductGroup> Held(Group);
    TreeViewFrame()->DeleteSelectedNode();
    Group->Dispose();
    if (TSubjectGroupBase* Parent = Held->GetParentGroup())
        Parent->Refresh();
}

void TProductGroupNavigatorForm::PublishProductGroupActionExecute(bool Publish)
{
    TProductGroup* Group = SelectedProductGroup();
    if (!Group)
        return;
    const QString Question = Publish ? u"Medtag montagegruppen og dens undergrupper i udgivelse?"_s
                                     : u"Fjern montagegruppen og dens undergrupper fra udgivelse?"_s;
    if (!UserInteraction().Confirm(Question, true))
        return;
    {
        const THourglass Busy;
        if (Publish)
            Group->Publish();
        else
            Group->Unpublish();
    }
    // The question covers the subgroups as well, so their images may change too.
    // InitializeAllNodes therefore follows the refresh of the selected node and lets
    // InitializeNode read PublishPhase again.
    TreeViewFrame()->RefreshSelectedNode();
    TreeViewFrame()->InitializeAllNodes();
}

void TProductGroupNavigatorForm::RefreshActionExecute()
{
    RefreshNavigator();
}

void TProductGroupNavigatorForm::ShowPropertiesActionExecute()
{
    TSubjectGroupBase* Item = SelectedItem();
    if (!Item || Item == RootGroup())
        return;
    auto* Pseudo = InstantCast<TPseudoProduct>(Item);
    // A pseudo product is only an entry in the tree; what is edited and stored is its product. A
    // group is edited itself. An entry without a product leaves null and ends the method.
    TInstantObject* Edited = Pseudo ? static_cast<TInstantObject*>(Pseudo->Product()) : Item;
    if (!Edited)
        return;
    // What a pseudo product's nodes show: its master's similar products and its group's entries.
    const auto MasterAndGroup = [Pseudo] {
        TProduct* Product = Pseudo ? Pseudo->Product() : nullptr;
        TProduct* Master = Product ? Product->MasterProduct() : nullptr;
        TInstantObject* Group =
            Product ? Product->AttributeByName(u"ProductGroup"_s).As<TInstantReference>().Value() : nullptr;
        // Ids are returned instead of pointers, so the comparison after editing doesn't depend on
        // the old objects. A missing master or group gives an empty string, and for a group both
        // are empty.
        return std::pair(Master ? Master->Id() : QString(), Group ? Group->Id() : QString());
    };
    // Must be read before the editor opens, since the edit may change both references.
    const auto [OldMaster, OldGroup] = MasterAndGroup();
    if (!TCustomEditForm::EditObject(Edited, false))
        return;
    Edited->Store();
    const auto [NewMaster, NewGroup] = MasterAndGroup();
    QList<std::pair<QString, QString>> Reloaded;
    // Both sides of a change are reloaded. Going from master A to B lists A and B; going from no
    // master to B lists an empty Id, which the loop below skips, and B.
    if (NewMaster != OldMaster)
        Reloaded << std::pair(u"TPseudoProduct"_s, OldMaster) << std::pair(u"TPseudoProduct"_s, NewMaster);
    if (NewGroup != OldGroup)
        Reloaded << std::pair(u"TProductGroup"_s, OldGroup) << std::pair(u"TProductGroup"_s, NewGroup);
    for (const auto& [ClassName, Id] : Reloaded)
        if (!Id.isEmpty())
            TreeViewFrame()->ReloadNode(TreeViewFrame()->FindNode(ClassName, Id));
    TreeViewFrame()->RefreshSelectedNode();
}

void TProductGroupNavigatorForm::GroupDropped(TSubjectGroupBase* Target, TSubjectGroupBase* Source)
{
    auto* TargetGroup = InstantCast<TProductGroup>(Target);
    // Only a product group can receive a drop, and never itself.
    if (!TargetGroup || Target == Source)
        return;
    // Held: the reload of the group it left may let it go.
    const TInstantPtr<TSubjectGroupBase> Moved(Source);
    const TInstantPtr<TSubjectGroupBase> Previous(Source->GetParentGroup());
    // The new parent of a pseudo product is saved by storing its product, while a moved group is
    // stored itself.
    if (auto* Pseudo = InstantCast<TPseudoProduct>(Source)) {
        Pseudo->SetParentGroup(TargetGroup);
        if (Pseudo->Product())
            Pseudo->Product()->Store();
    } else if (auto* Group = InstantCast<TSubjectGroup>(Source)) {
        Group->SetParentGroup(TargetGroup);
        Group->Store();
    } else {
        return;
    }
    // Both branches are read again, the one the group left first; what was open stays open.
    TSubjectGroupTreeViewFrame* Tree = TreeViewFrame();
    // Copied before the first reload, which may replace the target's object if it lies in the
    // branch being read again. The node is then found by class and Id instead of by pointer.
    const QString TargetId = TargetGroup->Id();
    if (Previous)
        Tree->ReloadNode(Tree->FindGroupNode(Previous.get()));
    Tree->ReloadNode(Tree->FindNode(u"TProductGroup"_s, TargetId));
}

void TProductGroupNavigatorForm::DragOverNode(TCustomDragObject& Source, QTreeWidgetItem* Node, bool& Accept)
{
    auto* Subjects = dynamic_cast<TSubjectListDragObject*>(&Source);
    auto* Pseudo = InstantCast<TPseudoProduct>(TSubjectGroupTreeViewFrame::GroupOfNode(Node));
    // Each test guards the next one. DropOnNode relies on this result for its static_cast and for
    // using the product without a null check.
    Accept = Subjects && !Subjects->Subjects.empty() && Pseudo && Pseudo->Product();
}

void TProductGroupNavigatorForm::DropOnNode(TCustomDragObject& Source, QTreeWidgetItem* Node)
{
    bool Accept = false;
    DragOverNode(Source, Node, Accept);
    if (!Accept)
        return;
    auto& Dragged = static_cast<TSubjectListDragObject&>(Source);
    auto* Pseudo = InstantCast<TPseudoProduct>(TSubjectGroupTreeViewFrame::GroupOfNode(Node));
    TProduct* Master = Pseudo->Product();
    // The former masters, each held once, whose nodes must be brought up to date after the move.
    std::vector<TInstantPtr<TProduct>> Previous;
    {
        const THourglass Busy;
        for (const TInstantPtr<TInstantObject>& Object : Dragged.Subjects) {
            auto* Product = InstantCast<TProduct>(Object.get());
            // A product cannot be a variant of itself; other subjects have no master.
            if (!Product || Product == Master || Product->Id() == Master->Id())
                continue;
            // The old master has to be read before SetValue overwrites it. Dragging two products
            // of A and one of B onto C leaves A and B in Previous.
            if (TProduct* Old = Product->MasterProduct();
                Old && std::ranges::none_of(Previous, [Old](const auto& Each) { return Each.get() == Old; }))
                Previous.emplace_back(Old);
            Product->AttributeByName(u"MasterProduct"_s).As<TInstantReference>().SetValue(Master);
            Product->Store();
        }
    }
    // The dragged list is used up here; DragOverNode refuses the same drag object from now on
    // because it is empty.
    Dragged.Subjects.clear();
    // The entry drops its loaded content first, so that the refreshed node reads the new similar
    // products.
    Pseudo->Unload();
    TreeViewFrame()->RefreshNode(Node);
    // The pseudo products the dragged products left show their similar products again.
    for (QTreeWidgetItemIterator It(TreeViewFrame()->TreeView()); *It; ++It) {
        auto* Left = InstantCast<TPseudoProduct>(TSubjectGroupTreeViewFrame::GroupOfNode(*It));
        // Compared by Id, because a node may hold another object for the same product. The target
        // was refreshed above and is left out, even if it was already the master of a dragged
        // product.
        if (Left && Left != Pseudo && Left->Product() &&
            std::ranges::any_of(Previous,
                                [Left](const auto& Each) { return Each->Id() == Left->Product()->Id(); })) {
            Left->Unload();
            TreeViewFrame()->RefreshNode(*It);
        }
    }
}
