#pragma once

// The groups of the catalogue's trees: product groups and labour groups, each knowing its
// parent, its child groups and its subjects. Both lists are loaded on demand by queries, in
// the order of the groups' Ids as the database compares them (without regard to case), and
// dropped again when a tree is unloaded. A loaded group and the children and subjects that
// name it hold one another: whoever loads a tree unloads it (UnloadTree) when done.
#include "Common/AbacusObject.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantSelector.h"

#include <memory>
#include <vector>

class TProduct;
class TProductGroup;
class TSubject;

// An entry of a catalogue tree, as the hierarchy views walk it: a name, child groups and
// subjects, and the items shown below it (its child groups unless a kind adds more).
class TSubjectGroupBase : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    virtual int GetChildGroupCount() = 0;
    virtual TSubjectGroupBase* GetChildGroup(int Index) = 0;
    virtual int GetItemCount() { return GetChildGroupCount(); }
    virtual TSubjectGroupBase* GetItem(int Index) { return GetChildGroup(Index); }
    virtual QString GetName() = 0;
    virtual TSubjectGroupBase* GetParentGroup() = 0;
    virtual int GetSubjectCount() = 0;
    virtual TSubject* GetSubject(int Index) = 0;
    virtual void Refresh() {}
    virtual void SetName(const QString& Name) = 0;
    virtual void SetParentGroup(TSubjectGroupBase* Group) = 0;
    // Drops what the entry has loaded; it loads again when asked.
    virtual void Unload() {}

    // The Id, a blank and the name.
    QString Caption() const override;
    // Unloads the children's trees (loading the children if needed), then the entry itself.
    void UnloadTree();
};

// A stored group with a name and a parent group; its child groups and subjects come from
// queries made on first use.
class TSubjectGroup : public TSubjectGroupBase
{
    Q_GADGET
    INSTANT_OBJECT

public:
    ~TSubjectGroup() override;

    // The group's subjects, queried on first use.
    TInstantSelector& GetSubjectSelector();
    int GetChildGroupCount() override;
    TSubjectGroupBase* GetChildGroup(int Index) override;
    QString GetName() override { return NameAttribute().Value(); }
    TSubjectGroupBase* GetParentGroup() override;
    int GetSubjectCount() override;
    TSubject* GetSubject(int Index) override;
    // The child groups load again on next use; so they do after one of them is disposed.
    void Refresh() override;
    void SetName(const QString& Name) override { NameAttribute().SetValue(this, Name); }
    void SetParentGroup(TSubjectGroupBase* Group) override { ParentGroupAttribute().SetValue(Group); }
    void Unload() override;

protected:
    // The child groups: the groups of this class whose parent is this group, ordered by Id.
    virtual std::unique_ptr<TInstantSelector> CreateChildGroupSelector();
    virtual std::unique_ptr<TInstantSelector> CreateSubjectSelector() = 0;
    virtual void SetChildGroupQuery(TInstantSelector& Selector);
    // The condition that finds the child groups.
    QString ParentCondition() const;
    // The attributes each kind stores.
    virtual TInstantString& NameAttribute() = 0;
    virtual TInstantReference& ParentGroupAttribute() = 0;
    TInstantSelector& ChildGroupSelector();
    bool HasChildGroupsLoaded() const { return FChildGroupSelector && FChildGroupSelector->Active(); }
    // Whether the loaded children were found under an Id the group no longer has.
    bool IsRenumberedSinceLoading() const { return HasChildGroupsLoaded() && FChildGroupsOf != Id(); }
    // The child query asks for the group's current Id from now on.
    void ChildGroupsFollowId();
    // A selector of Command on the group's connector, with the group's Id as Parameter.
    std::unique_ptr<TInstantSelector> NewSelector(const QString& Command, const QString& Parameter) const;
    void Finalize() override;

private:
    std::unique_ptr<TInstantSelector> FChildGroupSelector;
    std::unique_ptr<TInstantSelector> FSubjectSelector;
    // The Id the child query last asked for.
    QString FChildGroupsOf;
};

// A group of the product tree. In the complete view that the catalogue editors use it also
// shows unpublished groups, incomplete products and pseudo entries for master products.
class TProductGroup : public TSubjectGroup
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString ComponentGroupId READ ComponentGroupId WRITE SetComponentGroupId)
    Q_PROPERTY(int PublishPhase READ PublishPhase WRITE SetPublishPhase)
    Q_PROPERTY(QString Tags READ Tags WRITE SetTags)

public:
    enum TPublishPhase { ppDraft = 0, ppPublished = 1 };

    TProductGroup();
    ~TProductGroup() override;

    // A new, unsaved root of the assembly groups: Id "0", "Montagegrupper", published.
    static TInstantPtr<TProductGroup> CreateAssemblyGroups(bool ShowAll);

    // The stored id, else the group's own Id; setting the Id itself stores none.
    QString ComponentGroupId() const;
    void SetComponentGroupId(const QString& Value);
    int PublishPhase() const { return FPublishPhase.Value(); }
    void SetPublishPhase(int Value) { FPublishPhase.SetValue(this, Value); }
    const QString& Tags() const { return FTags.Value(); }
    void SetTags(const QString& Value) { FTags.SetValue(this, Value); }
    bool ShowAll() const { return FShowAll; }
    void SetShowAll(bool Value) { FShowAll = Value; }

    // The phase of this group and every product group below it, each stored.
    void Publish() { SetPublishPhaseOfTree(ppPublished); }
    void Unpublish() { SetPublishPhaseOfTree(ppDraft); }
    // Appended unless present; the group holds one reference.
    void AddPseudoProduct(TInstantPtr<class TPseudoProduct> Entry);
    void RemovePseudoProduct(TPseudoProduct* Entry);
    int PseudoProductCount() const { return int(FPseudoProducts.size()); }
    TPseudoProduct* PseudoProduct(int Index) const { return FPseudoProducts.at(Index).get(); }
    // No child groups, no subjects and no pseudo entries.
    bool IsEmpty();

    // The child groups, then in the complete view the pseudo entries.
    int GetItemCount() override;
    TSubjectGroupBase* GetItem(int Index) override;
    TSubjectGroupBase* GetChildGroup(int Index) override;
    // The root "0" shows its name alone.
    QString Caption() const override;
    void Unload() override;

protected:
    std::unique_ptr<TInstantSelector> CreateSubjectSelector() override;
    void SetChildGroupQuery(TInstantSelector& Selector) override;
    TInstantString& NameAttribute() override { return FName; }
    TInstantReference& ParentGroupAttribute() override { return FParentGroup; }
    // Children and pseudo entries follow a new Id before the group itself is stored.
    void DoStore() override;

private:
    void SetPublishPhaseOfTree(int Phase);
    void StoreTree(int Phase);
    // One pseudo entry per product of the group, in the complete view.
    void LoadItems();

    TInstantString FComponentGroupId{this, "ComponentGroupId", 0};
    TInstantString FName{this, "Name", 100};
    TInstantReference FParentGroup{this, "ParentGroup", "TSubjectGroup"};
    TInstantInteger FPublishPhase{this, "PublishPhase"};
    TInstantString FTags{this, "Tags", 0};
    bool FShowAll = false;
    bool FItemsLoaded = false;
    std::vector<TInstantPtr<TPseudoProduct>> FPseudoProducts;
};

// A group of the labour tree; its subjects are the labour items that name it.
class TLabourGroup : public TSubjectGroup
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString ComponentGroupId READ ComponentGroupId WRITE SetComponentGroupId)

public:
    const QString& ComponentGroupId() const { return FComponentGroupId.Value(); }
    void SetComponentGroupId(const QString& Value) { FComponentGroupId.SetValue(this, Value); }

protected:
    std::unique_ptr<TInstantSelector> CreateSubjectSelector() override;
    TInstantString& NameAttribute() override { return FName; }
    TInstantReference& ParentGroupAttribute() override { return FParentGroup; }

private:
    TInstantString FComponentGroupId{this, "ComponentGroupId", 0};
    TInstantString FName{this, "Name", 100};
    TInstantReference FParentGroup{this, "ParentGroup", "TSubjectGroup"};
};

// A tree entry for one product, never stored: it stands for a master product, and its
// subjects are the products that name it as their master, as they were when first asked for
// since the entry was made or unloaded.
class TPseudoProduct : public TSubjectGroupBase
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TPseudoProduct();
    ~TPseudoProduct() override;
    static TInstantPtr<TPseudoProduct> Create(TProduct* Product);

    TProduct* Product() const { return FProduct.get(); }
    // The product group whose entry this is, when one holds it.
    TProductGroup* Group() const { return FGroup; }
    void RemoveFromGroup();

    int GetChildGroupCount() override { return 0; }
    TSubjectGroupBase* GetChildGroup(int) override { return nullptr; }
    QString GetName() override;
    TSubjectGroupBase* GetParentGroup() override;
    int GetSubjectCount() override;
    TSubject* GetSubject(int Index) override;
    void SetName(const QString& Name) override { Q_UNUSED(Name); }
    // Sets the product's group.
    void SetParentGroup(TSubjectGroupBase* Group) override;
    void Unload() override;
    // The product's display number and caption.
    QString Caption() const override;

protected:
    void DoStore() override;
    void Finalize() override;

private:
    friend class TProductGroup;
    // The product's variants, read on first use after the entry was made or unloaded.
    const std::vector<TInstantPtr<TProduct>>& MasterOf();

    TInstantPtr<TProduct> FProduct;
    TProductGroup* FGroup = nullptr;
    std::vector<TInstantPtr<TProduct>> FMasterOf;
    bool FMasterOfLoaded = false;
};
