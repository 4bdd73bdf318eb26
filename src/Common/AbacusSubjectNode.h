#pragma once

#include "Common/AbacusFactors.h"
#include "Common/AbacusFolder.h"
#include "Common/AbacusNode.h"
#include "Common/AbacusReference.h"
#include "Common/AbacusSubject.h"
#include "Common/AbacusSubjectNotifiers.h"
#include "platform/persistence/InstantEvent.h"
#include "platform/persistence/InstantReference.h"

class Exception;

#include <cstddef>
#include <functional>
#include <new>

class TAbacusSubjectNode;
class TInstantObject;

// Room inside a subject node for its subject reference, whose class the node's kind chooses
// (a business line's reference also searches its project). Like every attribute the reference
// lives inside its object; it is made with the room, before the node's other members, and goes
// after them. The classes add behaviour and no fields, so the room is that of the engine's reference, and
// the reference begins where the room does: no pointer to it is kept.
class TAbacusSubjectReferenceSlot
{
public:
    using TMaker = void (*)(void* Place, TInstantObject* Owner);

    TAbacusSubjectReferenceSlot(TMaker Maker, TInstantObject* Owner) { Maker(FPlace, Owner); }
    ~TAbacusSubjectReferenceSlot() { Get()->~TAbacusReference(); }
    TAbacusSubjectReferenceSlot(const TAbacusSubjectReferenceSlot&) = delete;
    TAbacusSubjectReferenceSlot& operator=(const TAbacusSubjectReferenceSlot&) = delete;

    TAbacusReference* operator->() const { return Get(); }
    TAbacusReference& operator*() const { return *Get(); }

    // Makes a reference of class R, which the business classes name.
    template <class R>
    static void MakeReference(void* Place, TInstantObject* Owner)
    {
        static_assert(sizeof(R) == sizeof(TAbacusReference) && alignof(R) == alignof(TAbacusReference));
        [[maybe_unused]] TAbacusReference* Made = new (Place) R(Owner, "Subject", "TAbacusSubject");
        Q_ASSERT(static_cast<void*>(Made) == Place);
    }

private:
    TAbacusReference* Get() const
    {
        return std::launder(reinterpret_cast<TAbacusReference*>(const_cast<std::byte*>(FPlace)));
    }

    alignas(TAbacusReference) std::byte FPlace[sizeof(TAbacusReference)];
};

// Asked by DoQuery: sender, a value, and the answer.
using TAbacusQueryEvent = TInstantEvent<TAbacusSubjectNode*, const QVariant&, bool&>;

// A node that takes its base prices, taxes, number, text and unit from a subject and follows
// the subject's changes. A node whose subject has content shows that content as its children
// and, unless the subject has a fixed price, takes its price from it.
class TAbacusSubjectNode : public TAbacusNode
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TAbacusFolder* Content READ Content)
    Q_PROPERTY(TAbacusSubject* Subject READ GetSubject WRITE SetSubject)

public:
    // The subject reference of the engine: the loaded subject as it stands.
    TAbacusSubjectNode();
    ~TAbacusSubjectNode() override;

    virtual bool AssignSubjectPrices(TAbacusPrice& Price);
    virtual TInstantPtr<TAbacusFolder> CreateContent();
    virtual TAbacusFactor* FindFolderFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level);
    virtual void ResetSubjectReference();
    virtual QString GetDiscontinuedText();
    virtual QString GetMissingSubjectNumber();
    virtual QString GetMissingSubjectText();
    virtual TAbacusSubject* GetSubject();
    virtual double GetSubjectArticlePrice();
    virtual double GetSubjectLabourPrice();
    virtual bool GetNeedsFactorPreparation() { return false; }
    virtual bool DoQuery(const QVariant& Value);
    virtual void InitFactors(TAbacusFactors& Factors, TAbacusScope Scope);
    virtual bool GetHasContent() { return Content() != nullptr; }
    virtual void AssignSubjectValues(TAbacusPrice& Price);
    // Whether a change of Subject requires dropping the loaded subject.
    virtual bool MustReleaseSubject(TAbacusSubject* Subject)
    {
        Q_UNUSED(Subject);
        return false;
    }
    virtual void SubjectNotification(TAbacusSubject* Subject, int Kind);
    virtual void ChangeSubjectNumber(const QString& Number) { Q_UNUSED(Number); }
    // Called when setting the number fails; a handler that sets Handled keeps the error from
    // the caller. Only the row being edited has one, so the handlers are kept beside the nodes
    // rather than in each of them.
    using TSubjectErrorHandler =
        std::function<void(TAbacusSubjectNode& Sender, const Exception& Error, bool& Handled)>;
    // An empty handler removes the node's handler.
    static void SetSubjectErrorHandler(const TAbacusSubjectNode* Node, TSubjectErrorHandler Handler);
    static bool HasSubjectErrorHandler(const TAbacusSubjectNode* Node);
    virtual void SetSubject(TAbacusSubject* Subject);
    virtual void SubjectChanged() {}
    virtual bool GetIsSubjectDiscontinued();
    virtual void ClearSubject();
    virtual bool GetHasSubjectPrice();
    virtual bool ReferencesSubject(TAbacusSubject* Subject);

    void Calculate(TAbacusPrice& Price, bool& KeepDirty) override;
    // The subject is resolved once for the calculation: its steps ask for it many times.
    void CalculatePrice(TAbacusPrice& Price, bool& KeepDirty) override;
    bool CanCalculate() override;
    void DoRefresh() override;
    TAbacusFactor* FindFactor(TAbacusScope Scope, TAbacusLevel Level) override;
    bool GetCanEditArticlePrice() override;
    bool GetCanEditLabourPrice() override;
    QString GetDisplayNumber() override;
    bool GetHasNote() override;
    bool GetIsDirty() override;
    QString GetNoteCaption() override;
    TAbacusSeverity GetNoteSeverity() override;
    QString GetNoteText() override;
    int GetNodeCount() override;
    TAbacusNode* GetNodes(int Index) override;
    QString GetNumber() override;
    QString GetText() override;
    QString GetUnitName() override;
    void PreparePrice(TAbacusPrice& Price) override;
    void DoRepair() override;
    void SetDisplayArticleListPrice(double Value) override;
    void SetDisplayLabourMinutesLevel0(double Value) override;
    void SetIsDirty(bool Dirty) override;
    void SetNodes(int Index, TAbacusNode* Node) override;
    void SetNumber(const QString& Value) override;
    void SetQuantity(double Value) override;
    bool IsEqualTo(TAbacusNode* Other) override;
    int IndexOf(const TAbacusNode* Node) override;
    void MarkedDirty() override;
    void Invalidate(bool Dirty) override;
    void ClearPrices() override;

    // The factor sets in effect for the article and labour parts, built on first use and kept
    // while no input of their search changes (TAbacusFactorInputs).
    TAbacusFactors& ArticleFactors();
    TAbacusFactors& LabourFactors();
    // Drops the factor sets after a change of an input that concerns this node alone.
    void DropFactors();
    // The content folder of the subject as built for this node; nothing without content.
    TAbacusFolder* Content();
    bool HasContent() { return GetHasContent(); }
    bool HasSubjectReference() const { return FSubject->HasReference(); }
    bool IsSubjectMissing();
    bool HasSubjectIssue();
    // A line without subject may edit its prices once it has a quantity and a text.
    bool IsFreeLineEditable();
    bool IsTextBlank();
    TAbacusReference& SubjectReference() { return *FSubject; }
    // Few nodes have a query handler, so it is kept beside the nodes rather than in each.
    void SetOnQuery(const TAbacusQueryEvent& Event);

protected:
    // A kind whose subject reference is of its own class.
    explicit TAbacusSubjectNode(TAbacusSubjectReferenceSlot::TMaker MakeSubjectReference);
    // The factor that Folder gives the node (nothing without a folder).
    TAbacusFactor* FindFactorIn(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level);

    void OwnerChanged(TInstantObject* OldOwner, TInstantObjectAttribute* OldOwnerAttribute) override;
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    void AfterReadFromStream() override;
    // The content goes, also one built but not calculated yet: the next use builds it anew.
    void DropContent();

private:
    // The notifier list reaches the registration of the nodes it files.
    friend class TAbacusSubjectNotifiers;

    TAbacusFactors& Factors(TAbacusFactors& Set);
    // The subject as the reference answers it now.
    TAbacusSubject* ResolveSubject();
    // The reference moved or was told to: what was learnt of its subject goes.
    void SubjectReferenceChanged();

    // The subject was found and builds no content for the node: asked on every count of its
    // children, and kept until the subject or its reference changes, or the node turns dirty
    // after the inputs moved. In the room the base class leaves at its end.
    bool FContentAbsent = false;
    // First of the members with a destructor, so that the reference goes last.
    TAbacusSubjectReferenceSlot FSubject;
    TAbacusFactors FArticleFactors;
    TAbacusFactors FLabourFactors;
    // The input count the sets were built at; 0 while they are not built.
    std::uint64_t FFactorsBuiltAt = 0;
    TInstantPtr<TAbacusFolder> FContent;
    TAbacusSubjectNotifier FNotifier;
};
