#pragma once

#include "Common/AbacusClassTest.h"
#include "Common/AbacusNote.h"
#include "Common/AbacusObject.h"
#include "Common/AbacusValues.h"
#include "platform/persistence/InstantPart.h"

class TAbacusFactor;
class TAbacusFolder;
class TAbacusNode;
class TAbacusPath;
class TAbacusSummary;

// Saves and clears an object's change event for a scope, and restores it at the end.
class TChangeEventSuspender
{
public:
    explicit TChangeEventSuspender(TInstantObject* Object)
        : FObject(Object)
        , FSaved(Object->OnChange())
    {
        FObject->SetOnChange({});
    }
    ~TChangeEventSuspender() { FObject->SetOnChange(FSaved); }
    TChangeEventSuspender(const TChangeEventSuspender&) = delete;
    TChangeEventSuspender& operator=(const TChangeEventSuspender&) = delete;

private:
    TInstantObject* FObject;
    TInstantNotifyEvent FSaved;
};

// A node taken out of its parent, with the index it had there (-1 and nothing when it was not
// a child). The caller holds the node: a caller that knew it only as a child keeps it alive.
struct TAbacusExtracted
{
    int Index = -1;
    TInstantPtr<TAbacusNode> Node;
};

// Where a moved or copied node goes, as the tree control names it: the last or first child of
// the destination's parent, the last or first child of the destination, or just before it.
enum TNodeAttachMode { naAdd = 0, naAddFirst = 1, naAddChild = 2, naAddChildFirst = 3, naInsert = 4 };

// A node of the calculation tree. Its price is calculated lazily and only while it is dirty;
// dirtiness propagates to the root, so reading the root's price recalculates exactly the dirty
// part of the tree, bottom-up. Its total is price times quantity.
//
// A node may also depend on the siblings before it (DependsOnPreviousSiblings: an addition
// line takes a percentage of the node it follows). Such nodes turn dirty together with the
// node they follow: when a node turns dirty, its parent also dirties the run of dependent nodes
// that directly follow it, up to the first node that does not depend; and when nodes are
// inserted, removed, replaced or exchanged, the run that follows each changed place turns dirty
// (a dependent node placed there too). Only that run is visited, never the whole folder: a
// container finds a child's index from a hint the child keeps, checked and renewed on a miss.
class TAbacusNode : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double ArticlePrice READ GetArticlePrice WRITE SetArticlePrice)
    Q_PROPERTY(
        double DisplayArticleListPrice READ GetDisplayArticleListPrice WRITE SetDisplayArticleListPrice)
    Q_PROPERTY(double DisplayLabourListPrice READ GetDisplayLabourListPrice WRITE SetDisplayLabourListPrice)
    Q_PROPERTY(double DisplayLabourMinutesLevel0 READ DisplayLabourMinutesLevel0 WRITE
                   SetDisplayLabourMinutesLevel0)
    Q_PROPERTY(double DisplayLabourMinutesLevel1 READ DisplayLabourMinutesLevel1 WRITE
                   SetDisplayLabourMinutesLevel1)
    Q_PROPERTY(double DisplayLabourMinutesLevel2 READ DisplayLabourMinutesLevel2)
    Q_PROPERTY(QString DisplayLabourTimeLevel0Text READ GetDisplayLabourTimeLevel0Text WRITE
                   SetDisplayLabourTimeLevel0Text)
    Q_PROPERTY(QString DisplayLabourTimeLevel1Text READ DisplayLabourTimeLevel1Text WRITE
                   SetDisplayLabourTimeLevel1Text)
    Q_PROPERTY(QString DisplayLabourTimeLevel2Text READ DisplayLabourTimeLevel2Text)
    Q_PROPERTY(QString DisplayNumber READ GetDisplayNumber)
    Q_PROPERTY(double DisplayTotalLabourMinutesLevel0 READ DisplayTotalLabourMinutesLevel0)
    Q_PROPERTY(double DisplayTotalLabourMinutesLevel1 READ DisplayTotalLabourMinutesLevel1)
    Q_PROPERTY(double DisplayTotalLabourMinutesLevel2 READ DisplayTotalLabourMinutesLevel2)
    Q_PROPERTY(QString DisplayTotalLabourTimeLevel0Text READ DisplayTotalLabourTimeLevel0Text)
    Q_PROPERTY(QString DisplayTotalLabourTimeLevel1Text READ DisplayTotalLabourTimeLevel1Text)
    Q_PROPERTY(QString DisplayTotalLabourTimeLevel2Text READ DisplayTotalLabourTimeLevel2Text)
    Q_PROPERTY(QString DisplayQuantity READ GetDisplayQuantity WRITE SetDisplayQuantity)
    Q_PROPERTY(QString DisplayUnitName READ GetDisplayUnitName)
    Q_PROPERTY(bool IsActive READ GetIsActive WRITE SetIsActive)
    Q_PROPERTY(bool IsDirty READ GetIsDirty WRITE SetIsDirty)
    Q_PROPERTY(bool IsRoot READ GetIsRoot)
    Q_PROPERTY(double LabourPrice READ GetLabourPrice WRITE SetLabourPrice)
    Q_PROPERTY(double LabourTime READ LabourTime)
    Q_PROPERTY(QString LabourTimeText READ LabourTimeText)
    Q_PROPERTY(QString Location READ Location)
    Q_PROPERTY(TAbacusNote* Note READ PublishedNote WRITE SetNote)
    Q_PROPERTY(QString Number READ GetNumber WRITE SetNumber)
    Q_PROPERTY(TAbacusPrice Price READ Price)
    Q_PROPERTY(double Quantity READ GetQuantity WRITE SetQuantity)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(TAbacusPrice Total READ Total)
    Q_PROPERTY(QString UnitName READ GetUnitName)
    Q_PROPERTY(double UnitQuantity READ GetUnitQuantity)

public:
    TAbacusNode();
    ~TAbacusNode() override;

    // --- calculation
    virtual void AfterCalculate() {}
    virtual void BeforeCalculate() {}
    // Fills Price; KeepDirty asks to calculate again on the next read.
    virtual void Calculate(TAbacusPrice& Price, bool& KeepDirty);
    // One calculation of a dirty node: InitPrice, PreparePrice, BeforeCalculate, Calculate and
    // AfterCalculate.
    virtual void CalculatePrice(TAbacusPrice& Price, bool& KeepDirty);
    virtual bool CanCalculate();
    virtual void DoRefresh();
    virtual TAbacusFactor* FindFactor(TAbacusScope Scope, TAbacusLevel Level);
    virtual bool IsCalculationEnabled();
    // Sets the rounding precision of a price; the nearest folder decides.
    virtual void InitPrice(TAbacusPrice& Price);
    virtual void PreparePrice(TAbacusPrice& Price) { Q_UNUSED(Price); }
    // Notice that the node has just turned dirty.
    virtual void MarkedDirty() {}
    // Whether the node's price reads the siblings before it; it then turns dirty with them.
    virtual bool DependsOnPreviousSiblings() { return false; }
    // Notice from a child that has just turned dirty: the node turns dirty too (containers also
    // take the child's old total out of the sums they keep and dirty the dependent nodes that
    // follow it).
    virtual void ChildTurnedDirty(TAbacusNode* Child);
    // Notice from a child whose price is about to change: a container takes the child's old
    // total out of the sums it keeps.
    virtual void WithdrawChild(TAbacusNode* Child);
    // A container drops the sums it keeps of its children's totals (a child's totals now
    // round otherwise); the next calculation sums every child.
    virtual void DropSums() {}
    virtual void Invalidate(bool Dirty);
    virtual void ClearPrices();

    // --- display and editing
    virtual double GetArticlePrice();
    virtual bool GetCanEditArticlePrice() { return false; }
    virtual bool GetCanEditLabourPrice() { return false; }
    virtual bool GetCanEditLabourTime() { return GetCanEditLabourPrice(); }
    virtual double GetDisplayArticleListPrice();
    virtual double GetDisplayLabourListPrice();
    virtual QString GetDisplayLabourTimeLevel0Text() { return FormatLabourTime(GetLabourMinutes(0)); }
    virtual QString GetDisplayNumber() { return GetNumber(); }
    virtual QString GetDisplayQuantity();
    virtual QString GetDisplayUnitName();
    virtual bool GetHasNote();
    virtual bool GetIsActive() { return true; }
    virtual bool GetIsStateDefault() { return true; }
    virtual bool GetIsDirty() { return FDirty; }
    virtual bool GetIsStateAlternate() { return false; }
    virtual bool GetIsLocked() { return false; }
    // True for a line without subject; its labour time texts are empty.
    virtual bool GetIsSubjectless() { return false; }
    virtual bool GetIsRoot() const { return false; }
    virtual double GetLabourFactor();
    // Labour minutes.
    virtual double GetLabourPrice();
    virtual QString GetNoteCaption();
    virtual TAbacusSeverity GetNoteSeverity();
    virtual QString GetNoteText();
    virtual int GetNodeCount() = 0;
    virtual TAbacusNode* GetNodes(int Index) = 0;
    virtual QString GetNumber() { return {}; }
    virtual double GetLabourMinutes(int Level);
    virtual TAbacusNode* GetParent() const;
    // Money per labour hour.
    virtual double GetPricePerHour() { return 1.0; }
    virtual double GetQuantity() { return FQuantity.Value(); }
    virtual QString GetText() = 0;
    virtual QString GetUnitName() { return {}; }
    virtual double GetUnitQuantity() { return GetQuantity(); }
    virtual void DoUpgrade(TAbacusObject* Project) { Q_UNUSED(Project); }
    virtual void DoRepair() {}
    virtual void SetArticlePrice(double Value) { Q_UNUSED(Value); }
    virtual void SetDisplayArticleListPrice(double Value) { Q_UNUSED(Value); }
    virtual void SetDisplayLabourListPrice(double Value) { Q_UNUSED(Value); }
    virtual void SetDisplayLabourMinutesLevel0(double Value) { SetDisplayLabourListPrice(Value); }
    virtual void SetDisplayLabourMinutesLevel1(double Value);
    virtual void SetDisplayLabourTimeLevel0Text(const QString& Text);
    virtual void SetDisplayLabourTimeLevel1Text(const QString& Text);
    virtual void SetDisplayQuantity(const QString& Text);
    virtual void SetIsActive(bool Value) { Q_UNUSED(Value); }
    virtual void SetIsStateDefault(bool Value) { Q_UNUSED(Value); }
    virtual void SetIsDirty(bool Dirty);
    virtual void SetIsLocked(bool Value) { Q_UNUSED(Value); }
    virtual void SetLabourPrice(double Value) { Q_UNUSED(Value); }
    virtual void SetNodes(int Index, TAbacusNode* Node) = 0;
    virtual void SetNumber(const QString& Value) { Q_UNUSED(Value); }
    virtual void SetQuantity(double Value);
    virtual void SetText(const QString& Value) { Q_UNUSED(Value); }

    // --- children; a leaf has none and answers -1
    virtual int Add(TAbacusNode* Node);
    virtual void Clear() {}
    virtual void Delete(int Index) { Q_UNUSED(Index); }
    virtual bool IsEqualTo(TAbacusNode* Other);
    virtual void Exchange(int Index1, int Index2);
    [[nodiscard]] virtual TAbacusExtracted Extract(TAbacusNode* Node);
    virtual void Localize();
    virtual void AddToPath(TAbacusPath& Path, bool IncludeRoot);
    virtual int IndexOf(const TAbacusNode* Node);
    virtual void Insert(int Index, TAbacusNode* Node);
    // Notice after a move or copy.
    virtual void AfterTransfer() {}
    virtual int Remove(TAbacusNode* Node);
    virtual int Replace(TAbacusNode* OldNode, TAbacusNode* NewNode);
    virtual void VisitChildren();
    // Whether nodes can be placed among this node's children (containers only).
    virtual bool CanHoldNodes() const { return false; }
    // The node as a folder; nothing for other nodes. Cheaper than a cast on the factor searches.
    virtual TAbacusFolder* AsFolder() { return nullptr; }

    // --- non-virtual
    TAbacusPrice& Price();
    TAbacusPrice Total();
    int GetIndex() const;
    TAbacusNode* GetNextSibling() const;
    TAbacusNode* GetPreviousSibling() const;
    TAbacusNode* GetRoot();
    QString GetPathText();
    QString Location() const;
    void MoveUp();
    void MoveDown();
    void MoveTo(TAbacusNode* Destination, TNodeAttachMode Mode) { Transfer(Destination, Mode, false); }
    TAbacusNode* CopyTo(TAbacusNode* Destination, TNodeAttachMode Mode)
    {
        return Transfer(Destination, Mode, true);
    }
    void RemoveFromParent();
    // Taken out of the parent without freeing it; the caller holds it.
    [[nodiscard]] TInstantPtr<TAbacusNode> DetachFromParent();
    TAbacusNode* Dissolve();
    void Refresh() { DoRefresh(); }
    void Upgrade(TAbacusObject* Project) { DoUpgrade(Project); }
    void Repair() { DoRepair(); }
    bool HasNote();
    bool HasNoteProperties();
    TAbacusNote* Note() { return FNote.Value(); }
    // The note as published: nothing until the node has one, so that reading makes none.
    TAbacusNote* PublishedNote() const { return FNote.Peek(); }
    void SetNote(TAbacusNote* Note) { FNote.SetValue(Note); }
    bool IsAncestorOf(const TAbacusNode* Node) const;
    // A new summary of the (registered) class for this node, run at once; nothing without one.
    TInstantPtr<TAbacusSummary> CreateSummary(const QMetaObject* SummaryClass);
    // CreateSummary, raising "SummaryNotFound" when nothing is made.
    TInstantPtr<TAbacusSummary> GetSummary(const QMetaObject* SummaryClass);

    double DisplayLabourMinutesLevel0() { return GetLabourMinutes(0); }
    double DisplayLabourMinutesLevel1() { return GetLabourMinutes(1); }
    double DisplayLabourMinutesLevel2() { return GetLabourMinutes(2); }
    double DisplayTotalLabourMinutesLevel0() { return GetQuantity() * GetLabourMinutes(0); }
    double DisplayTotalLabourMinutesLevel1() { return GetQuantity() * GetLabourMinutes(1); }
    double DisplayTotalLabourMinutesLevel2() { return GetQuantity() * GetLabourMinutes(2); }
    QString DisplayLabourTimeLevel1Text() { return FormatLabourTime(GetLabourMinutes(1)); }
    QString DisplayLabourTimeLevel2Text() { return FormatLabourTime(GetLabourMinutes(2)); }
    QString DisplayTotalLabourTimeLevel0Text()
    {
        return FormatLabourTime(DisplayTotalLabourMinutesLevel0());
    }
    QString DisplayTotalLabourTimeLevel1Text()
    {
        return FormatLabourTime(DisplayTotalLabourMinutesLevel1());
    }
    QString DisplayTotalLabourTimeLevel2Text()
    {
        return FormatLabourTime(DisplayTotalLabourMinutesLevel2());
    }
    // Empty for a line without subject, else the minutes as a duration text.
    QString FormatLabourTime(double Minutes);
    // The labour minutes as a duration (days).
    double LabourTime();
    QString LabourTimeText();

    const QString& ExternalId() const { return FExternalId.Value(); }
    void SetExternalId(const QString& Value) { FExternalId.SetValue(this, Value); }
    // The external id, filled with a new braced GUID on first request.
    QString GetExternalIdEnsured();
    int CustomValueCount() const { return FCustomValues.Count(); }
    TAbacusCustomValue* CustomValue(int Index) const { return FCustomValues.Items(Index); }
    void AddCustomValue(TInstantPtr<TAbacusCustomValue> Value) { FCustomValues.Add(std::move(Value)); }

    // The nodes are captioned by their text.
    QString Caption() const override;

protected:
    void OwnerChanged(TInstantObject* OldOwner, TInstantObjectAttribute* OldOwnerAttribute) override;
    // The stored quantity, for subclasses that keep their own copies in step.
    void StoreQuantity(double Value) { FQuantity.SetValue(this, Value); }
    // The target of a move or copy after checking that it can take the node.
    TAbacusNode* TransferTarget(TAbacusNode* Destination, TNodeAttachMode Mode, bool Copy);

private:
    TAbacusNode* Transfer(TAbacusNode* Destination, TNodeAttachMode Mode, bool Copy);
    // Before the price changes: the parent's sums let go of the total they hold of this node.
    void WithdrawFromParent();
    // The total of the price as it stands, without calculating, for Quantity.
    TAbacusPrice HeldTotal(double Quantity);

    TInstantPartsOf<TAbacusCustomValue> FCustomValues{this, "CustomValues"};
    TInstantString FExternalId{this, "ExternalId", 38};
    TInstantPartOf<TAbacusNote> FNote{this, "Note"};
    TInstantFloat FQuantity{this, "Quantity"};
    // Inline: every node that is shown or summed has a price.
    TAbacusPrice FPrice;
    // The quantity of the total the container's sums hold of this node.
    double FSummedQuantity = 0;
    // The index this node last had among its container's children; the container checks it
    // before it trusts it.
    mutable int FIndexHint = -1;
    bool FDirty = true;
    // Whether the owner is a node: parents are asked for on every price read, and a class test
    // each time would cost more than the calculation. Learnt from the first owner asked about;
    // a change of owner forgets it (an owner that goes silently leaves none to ask about).
    enum TOwnerKind : std::uint8_t { okUnknown, okNode, okOther };
    mutable TOwnerKind FOwnerKind = okUnknown;
    // Whether the sums the container keeps hold this node's total, as its price stands, for
    // FSummedQuantity.
    bool FInSums = false;

    friend class TAbacusContainerNode;
};
