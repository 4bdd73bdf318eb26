#include "Common/AbacusSubjectNode.h"

#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

const bool Registered = [] {
    InstantRegisterClass<TAbacusSubjectNode>();
    return true;
}();

// Ends the preparations of both factor sets, also when the calculation raised.
class TPreparation
{
public:
    TPreparation(TAbacusFactors& Article, TAbacusFactors& Labour, bool Active)
        : FArticle(Article)
        , FLabour(Labour)
        , FActive(Active)
    {
        if (!FActive)
            return;
        FArticle.BeginPrepare();
        try {
            FLabour.BeginPrepare();
        } catch (...) {
            FArticle.EndPrepare();
            throw;
        }
    }
    ~TPreparation()
    {
        if (!FActive)
            return;
        FArticle.EndPrepare();
        FLabour.EndPrepare();
    }
    TPreparation(const TPreparation&) = delete;
    TPreparation& operator=(const TPreparation&) = delete;

private:
    TAbacusFactors& FArticle;
    TAbacusFactors& FLabour;
    bool FActive;
};

// The engine's subject reference: no key, nothing stored in another form.
class TAbacusPlainSubjectReference final : public TAbacusReference
{
public:
    using TAbacusReference::TAbacusReference;

protected:
    TInstantObject* ResolveObject(TInstantObject* Object, const QString& Key) override
    {
        Q_UNUSED(Key);
        return Object;
    }
    bool TranslateValue(TInstantObject* Value, TInstantObject*& StoredObject, QString& Key) override
    {
        Q_UNUSED(Value);
        Q_UNUSED(StoredObject);
        Q_UNUSED(Key);
        return false;
    }
};

// The query handlers of the nodes that have one, for every thread: a node may go on another
// thread than the one it was made on.
struct TQueryHandlers
{
    std::mutex Mutex;
    std::unordered_map<const TAbacusSubjectNode*, TAbacusQueryEvent> Events;
    // Read without the lock when a node goes: almost always none.
    std::atomic<std::size_t> Count{0};
};

TQueryHandlers& QueryHandlers()
{
    // Never destroyed: nodes may still go while static destructors run.
    static auto* Instance = new TQueryHandlers;
    return *Instance;
}

// The subject of the node calculating on this thread, resolved when its calculation began; it
// stands while no reference changed since.
struct TResolvedSubject
{
    const TAbacusSubjectNode* Node = nullptr;
    TAbacusSubject* Subject = nullptr;
    std::uint64_t ReferenceChanges = 0;
};
thread_local TResolvedSubject GResolved;

// Keeps a node's subject resolved for its calculation, and the outer node's again after it.
class TSubjectResolution
{
public:
    TSubjectResolution(const TAbacusSubjectNode* Node, TAbacusSubject* Subject)
        : FOuter(GResolved)
    {
        GResolved = {Node, Subject, TAbacusReference::ChangeCount()};
    }
    ~TSubjectResolution() { GResolved = FOuter; }
    TSubjectResolution(const TSubjectResolution&) = delete;
    TSubjectResolution& operator=(const TSubjectResolution&) = delete;

private:
    TResolvedSubject FOuter;
};

} // namespace

TAbacusSubjectNode::TAbacusSubjectNode()
    : TAbacusSubjectNode(&TAbacusSubjectReferenceSlot::MakeReference<TAbacusPlainSubjectReference>)
{
}

TAbacusSubjectNode::TAbacusSubjectNode(TAbacusSubjectReferenceSlot::TMaker MakeSubjectReference)
    : FSubject(MakeSubjectReference, this)
{
}

void TAbacusSubjectNode::SetOnQuery(const TAbacusQueryEvent& Event)
{
    TQueryHandlers& Handlers = QueryHandlers();
    const std::lock_guard Lock(Handlers.Mutex);
    if (Event)
        Handlers.Events[this] = Event;
    else
        Handlers.Events.erase(this);
    Handlers.Count = Handlers.Events.size();
}

bool TAbacusSubjectNode::AssignSubjectPrices(TAbacusPrice& Price)
{
    if (!GetHasSubjectPrice())
        return false;
    Price.Article().SetBase(GetSubjectArticlePrice());
    Price.Labour().SetBase(GetSubjectLabourPrice());
    return true;
}

TInstantPtr<TAbacusFolder> TAbacusSubjectNode::CreateContent()
{
    TAbacusSubject* Subject = GetSubject();
    if (!Subject || !Subject->HasContent())
        return nullptr;
    // Should a step raise, the counted pointer frees the half-built content.
    TInstantPtr<TAbacusFolder> Built = Subject->CreateContentFor(this);
    if (!Built)
        return nullptr;
    Built->SetParentNode(GetParent());
    Built->SetQuantity(GetQuantity());
    Built->SetText(Subject->Caption());
    return Built;
}

TAbacusFactor* TAbacusSubjectNode::FindFolderFactor(TAbacusFolder* Folder, TAbacusScope Scope,
                                                    TAbacusLevel Level)
{
    return Folder ? Folder->FindFactor(Scope, Level) : nullptr;
}

// A resolved assembly goes too.
void TAbacusSubjectNode::ResetSubjectReference()
{
    FSubject->Reset();
    SubjectReferenceChanged();
}

void TAbacusSubjectNode::SubjectReferenceChanged()
{
    FContentAbsent = false;
}

QString TAbacusSubjectNode::GetDiscontinuedText()
{
    TAbacusSubject* Subject = GetSubject();
    return u"%1 (Discontinued)"_s.arg(Subject ? Subject->Caption() : QString());
}

QString TAbacusSubjectNode::GetMissingSubjectNumber()
{
    return u"(%1)"_s.arg(FSubject->ObjectId());
}

QString TAbacusSubjectNode::GetMissingSubjectText()
{
    return u"Subject %1(\"%2\") not found"_s.arg(FSubject->ObjectClassName(), FSubject->ObjectId());
}

TAbacusSubject* TAbacusSubjectNode::GetSubject()
{
    if (GResolved.Node == this && GResolved.ReferenceChanges == TAbacusReference::ChangeCount())
        return GResolved.Subject;
    return ResolveSubject();
}

// The reference's own cast is a full class walk.
TAbacusSubject* TAbacusSubjectNode::ResolveSubject()
{
    return AbacusCast<TAbacusSubject>(FSubject->Value());
}

double TAbacusSubjectNode::GetSubjectArticlePrice()
{
    TAbacusSubject* Subject = GetSubject();
    return Subject ? Subject->ArticlePrice() : 0;
}

double TAbacusSubjectNode::GetSubjectLabourPrice()
{
    TAbacusSubject* Subject = GetSubject();
    return Subject ? Subject->LabourPrice() : 0;
}

bool TAbacusSubjectNode::DoQuery(const QVariant& Value)
{
    TAbacusQueryEvent Handler;
    if (TQueryHandlers& Handlers = QueryHandlers(); Handlers.Count.load() > 0) {
        const std::lock_guard Lock(Handlers.Mutex);
        if (const auto Found = Handlers.Events.find(this); Found != Handlers.Events.end())
            Handler = Found->second;
    }
    bool Result = false;
    if (Handler)
        Handler(this, Value, Result);
    return Result;
}

void TAbacusSubjectNode::InitFactors(TAbacusFactors& Factors, TAbacusScope Scope)
{
    Factors.SetListFactor(FindFactor(Scope, lvList));
    Factors.SetNetFactor(FindFactor(Scope, lvNet));
    Factors.SetCostFactor(FindFactor(Scope, lvCost));
    Factors.SetGrossFactor(FindFactor(Scope, lvGross));
}

void TAbacusSubjectNode::AssignSubjectValues(TAbacusPrice& Price)
{
    TAbacusSubject* Subject = GetSubject();
    if (!Subject)
        return;
    Price.Article().SetBase(Subject->ArticlePrice());
    Price.Labour().SetBase(Subject->LabourPrice());
    Price.Article().SetIncrease(Subject->ArticleTax());
    Price.Labour().SetIncrease(Subject->LabourTax());
}

void TAbacusSubjectNode::SubjectNotification(TAbacusSubject* Subject, int Kind)
{
    const bool Deleted = Kind == static_cast<int>(TInstantNotification::Disposed);
    if (!(Deleted || Kind == static_cast<int>(TInstantNotification::Changed)) || !ReferencesSubject(Subject))
        return;
    if (Deleted || MustReleaseSubject(Subject))
        ResetSubjectReference();
    FContentAbsent = false;
    SetIsDirty(true);
}

void TAbacusSubjectNode::SetSubject(TAbacusSubject* Subject)
{
    if (Subject == GetSubject())
        return;
    FSubject->SetValue(Subject);
    SubjectReferenceChanged();
    FNotifier.Refile(this);
    DropFactors();
    SetIsDirty(true);
    SubjectChanged();
}

bool TAbacusSubjectNode::GetIsSubjectDiscontinued()
{
    TAbacusSubject* Subject = GetSubject();
    return Subject && Subject->GetIsDiscontinued();
}

void TAbacusSubjectNode::ClearSubject()
{
    TAbacusReference::NoteChange();
    FSubject->SetToDefault();
    SubjectReferenceChanged();
    FNotifier.Refile(this);
    DropFactors();
    SetIsDirty(true);
    SubjectChanged();
}

bool TAbacusSubjectNode::GetHasSubjectPrice()
{
    TAbacusSubject* Subject = GetSubject();
    return Subject && Subject->GetIsFixedPrice();
}

// Only the nodes whose reference names the subject load it to compare, so that a change
// notification does not load the subjects of every line of a project.
bool TAbacusSubjectNode::ReferencesSubject(TAbacusSubject* Subject)
{
    if (!Subject || !FSubject->HasReference())
        return false;
    if (!FSubject->HasValue() && FSubject->ObjectId() != Subject->Id())
        return false;
    return GetSubject() == Subject;
}

void TAbacusSubjectNode::Calculate(TAbacusPrice& Price, bool& KeepDirty)
{
    if (!AssignSubjectPrices(Price)) {
        if (TAbacusFolder* Built = Content()) {
            Built->Calculate(Price, KeepDirty);
            return;
        }
    }
    // A level without a factor in effect reads 0, as on a fresh node, and never keeps what an
    // earlier calculation under other factors left there.
    for (TAbacusValues* Part : {&Price.Article(), &Price.Labour()})
        for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
            Part->SetLevelValue(Level, 0);
    // A line without subject and without values of its own has nothing for a factor to take.
    if (!HasSubjectReference() && Price.Article().Base() == 0 && Price.Article().Increase() == 0 &&
        Price.Labour().Base() == 0 && Price.Labour().Increase() == 0)
        return;
    TAbacusFactors& Article = ArticleFactors();
    TAbacusFactors& Labour = LabourFactors();
    TPreparation Prepared(Article, Labour, GetNeedsFactorPreparation());
    TAbacusFactors::ApplySideBySide(Price, Article, Labour);
}

void TAbacusSubjectNode::CalculatePrice(TAbacusPrice& Price, bool& KeepDirty)
{
    const TSubjectResolution Resolved(this, ResolveSubject());
    TAbacusNode::CalculatePrice(Price, KeepDirty);
}

// The reference is asked first: it answers at once, the chain above is walked.
bool TAbacusSubjectNode::CanCalculate()
{
    return HasSubjectReference() || IsCalculationEnabled();
}

// A content not built yet would be built dirty: invalidating it needs no content.
void TAbacusSubjectNode::Invalidate(bool Dirty)
{
    if (Dirty && !FContent)
        SetIsDirty(true);
    else
        TAbacusNode::Invalidate(Dirty);
}

// A node arriving in a new place (a reader placing what it read, too) builds no content for
// this: only a content already built has children to refresh.
void TAbacusSubjectNode::DoRefresh()
{
    DropFactors();
    SetIsDirty(true);
    if (FContent)
        for (int I = 0; I < FContent->GetNodeCount(); ++I)
            FContent->GetNodes(I)->DoRefresh();
}

TAbacusFactor* TAbacusSubjectNode::FindFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    TAbacusNode* Parent = GetParent();
    return FindFactorIn(Parent ? Parent->AsFolder() : nullptr, Scope, Level);
}

TAbacusFactor* TAbacusSubjectNode::FindFactorIn(TAbacusFolder* Folder, TAbacusScope Scope,
                                                TAbacusLevel Level)
{
    if (!Folder)
        return nullptr;
    if (TAbacusSubject* Subject = GetSubject())
        return Subject->FindFactorIn(Folder, Scope, Level);
    return FindFolderFactor(Folder, Scope, Level);
}

bool TAbacusSubjectNode::GetCanEditArticlePrice()
{
    TAbacusSubject* Subject = GetSubject();
    return Subject ? Subject->GetCanEditArticlePrice() : IsFreeLineEditable();
}

bool TAbacusSubjectNode::GetCanEditLabourPrice()
{
    TAbacusSubject* Subject = GetSubject();
    return Subject ? Subject->GetCanEditLabourPrice() : IsFreeLineEditable();
}

QString TAbacusSubjectNode::GetDisplayNumber()
{
    if (IsSubjectMissing())
        return GetMissingSubjectNumber();
    TAbacusSubject* Subject = GetSubject();
    return Subject ? Subject->GetDisplayNumber() : QString();
}

bool TAbacusSubjectNode::GetHasNote()
{
    if (HasNote() || IsSubjectMissing())
        return true;
    TAbacusSubject* Subject = GetSubject();
    return Subject && Subject->GetNeedsAttention();
}

// A content is built dirty: a dirty node without one is dirty whatever content it may build, and
// builds none to say so.
bool TAbacusSubjectNode::GetIsDirty()
{
    if (!FContent && TAbacusNode::GetIsDirty())
        return true;
    if (TAbacusFolder* Built = Content())
        return Built->GetIsDirty();
    return TAbacusNode::GetIsDirty();
}

QString TAbacusSubjectNode::GetNoteCaption()
{
    return HasSubjectIssue() ? Caption() : TAbacusNode::GetNoteCaption();
}

TAbacusSeverity TAbacusSubjectNode::GetNoteSeverity()
{
    if (IsSubjectMissing())
        return seError;
    if (GetIsSubjectDiscontinued())
        return seWarning;
    return TAbacusNode::GetNoteSeverity();
}

QString TAbacusSubjectNode::GetNoteText()
{
    return HasSubjectIssue() ? Caption() : TAbacusNode::GetNoteText();
}

int TAbacusSubjectNode::GetNodeCount()
{
    TAbacusFolder* Built = Content();
    return Built ? Built->GetNodeCount() : 0;
}

TAbacusNode* TAbacusSubjectNode::GetNodes(int Index)
{
    TAbacusFolder* Built = Content();
    if (!Built)
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
    return Built->GetNodes(Index);
}

QString TAbacusSubjectNode::GetNumber()
{
    if (IsSubjectMissing())
        return GetMissingSubjectNumber();
    TAbacusSubject* Subject = GetSubject();
    return Subject ? Subject->GetNumber() : QString();
}

QString TAbacusSubjectNode::GetText()
{
    if (IsSubjectMissing())
        return GetMissingSubjectText();
    if (GetIsSubjectDiscontinued())
        return GetDiscontinuedText();
    TAbacusSubject* Subject = GetSubject();
    return Subject ? Subject->Caption() : QString();
}

QString TAbacusSubjectNode::GetUnitName()
{
    TAbacusSubject* Subject = GetSubject();
    return Subject ? Subject->GetUnitName() : TAbacusNode::GetUnitName();
}

void TAbacusSubjectNode::PreparePrice(TAbacusPrice& Price)
{
    AssignSubjectValues(Price);
}

void TAbacusSubjectNode::DoRepair()
{
    if (TAbacusSubject* Subject = GetSubject())
        Subject->RepairContent();
}

void TAbacusSubjectNode::SetDisplayArticleListPrice(double Value)
{
    TAbacusSubject* Subject = GetSubject();
    if (Subject && Subject->GetCanEditArticlePrice())
        Subject->SetDisplayArticlePrice(Value);
}

void TAbacusSubjectNode::SetDisplayLabourMinutesLevel0(double Value)
{
    TAbacusSubject* Subject = GetSubject();
    if (Subject && GetCanEditLabourPrice())
        Subject->SetDisplayLabourPrice(RoundDecimals(Value, 3));
}

// Turning dirty compares with a built content only: a content not built yet is not built to
// be dropped again.
void TAbacusSubjectNode::SetIsDirty(bool Dirty)
{
    if (Dirty) {
        // A subject without content keeps none across a recalculation: a subject that changed
        // may have content now, and says so (SubjectNotification), as does anything that moved
        // the inputs since the factor sets were built.
        if (FFactorsBuiltAt != TAbacusFactorInputs::Count())
            FContentAbsent = false;
        if (FContent && !FContent->GetIsDirty())
            DropContent();
    } else if (GetIsDirty() && FContent) {
        FContent->SetIsDirty(false);
    }
    TAbacusNode::SetIsDirty(Dirty);
}

void TAbacusSubjectNode::SetNodes(int, TAbacusNode*) {}

namespace {
std::unordered_map<const TAbacusSubjectNode*, TAbacusSubjectNode::TSubjectErrorHandler>&
SubjectErrorHandlers()
{
    static std::unordered_map<const TAbacusSubjectNode*, TAbacusSubjectNode::TSubjectErrorHandler> Handlers;
    return Handlers;
}
} // namespace

TAbacusSubjectNode::~TAbacusSubjectNode()
{
    if (!SubjectErrorHandlers().empty())
        SubjectErrorHandlers().erase(this);
    if (QueryHandlers().Count.load() > 0)
        SetOnQuery({});
}

void TAbacusSubjectNode::SetSubjectErrorHandler(const TAbacusSubjectNode* Node, TSubjectErrorHandler Handler)
{
    if (Handler)
        SubjectErrorHandlers()[Node] = std::move(Handler);
    else
        SubjectErrorHandlers().erase(Node);
}

bool TAbacusSubjectNode::HasSubjectErrorHandler(const TAbacusSubjectNode* Node)
{
    return SubjectErrorHandlers().contains(Node);
}

void TAbacusSubjectNode::SetNumber(const QString& Value)
{
    if (Value == GetNumber())
        return;
    try {
        ChangeSubjectNumber(Value);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& Error) {
        const auto Found = SubjectErrorHandlers().find(this);
        if (Found == SubjectErrorHandlers().end())
            throw;
        // The handler may replace itself while it runs.
        const TSubjectErrorHandler Handler = Found->second;
        bool Handled = false;
        Handler(*this, Error, Handled);
        if (!Handled)
            throw;
    }
}

void TAbacusSubjectNode::SetQuantity(double Value)
{
    TAbacusNode::SetQuantity(Value);
    if (FContent)
        FContent->SetQuantity(Value);
}

bool TAbacusSubjectNode::IsEqualTo(TAbacusNode* Other)
{
    auto* OtherNode = InstantCast<TAbacusSubjectNode>(Other);
    return OtherNode && OtherNode->GetSubject() == GetSubject() && OtherNode->GetQuantity() == GetQuantity();
}

int TAbacusSubjectNode::IndexOf(const TAbacusNode* Node)
{
    TAbacusFolder* Built = Content();
    return Built ? Built->IndexOf(Node) : -1;
}

// The factor sets stay: they follow their inputs (TAbacusFactorInputs), not the dirt. A subject
// that is not loaded holds nothing derived for this node, and is not loaded for it.
void TAbacusSubjectNode::MarkedDirty()
{
    if (!FSubject->HasValue())
        return;
    if (TAbacusSubject* Subject = GetSubject())
        Subject->InvalidateCache();
}

void TAbacusSubjectNode::ClearPrices()
{
    DropFactors();
    TAbacusNode::ClearPrices();
}

TAbacusFactors& TAbacusSubjectNode::ArticleFactors()
{
    return Factors(FArticleFactors);
}

TAbacusFactors& TAbacusSubjectNode::LabourFactors()
{
    return Factors(FLabourFactors);
}

// Content is the subject's: a node without subject has none to build. A subject not found may
// be found later without notice, so only a found subject's answer is kept.
TAbacusFolder* TAbacusSubjectNode::Content()
{
    if (!FContent && !FContentAbsent && HasSubjectReference()) {
        // Inside the node's own calculation the subject is resolved already.
        TAbacusSubject* Subject = GetSubject();
        const std::uint64_t Changes = TAbacusReference::ChangeCount();
        const TSubjectResolution Resolved(this, Subject);
        FContent = CreateContent();
        FContentAbsent = !FContent && Subject && Changes == TAbacusReference::ChangeCount();
    }
    return FContent.get();
}

bool TAbacusSubjectNode::IsSubjectMissing()
{
    return FSubject->HasReference() && (FSubject->IsBroken() || !GetSubject());
}

bool TAbacusSubjectNode::HasSubjectIssue()
{
    if (IsSubjectMissing())
        return true;
    TAbacusSubject* Subject = GetSubject();
    return Subject && Subject->GetNeedsAttention();
}

bool TAbacusSubjectNode::IsFreeLineEditable()
{
    return GetQuantity() != 0 && !IsTextBlank();
}

bool TAbacusSubjectNode::IsTextBlank()
{
    return GetText().trimmed().isEmpty();
}

void TAbacusSubjectNode::OwnerChanged(TInstantObject* OldOwner, TInstantObjectAttribute* OldOwnerAttribute)
{
    if (FContent)
        FContent->SetParentNode(GetParent());
    TAbacusNode::OwnerChanged(OldOwner, OldOwnerAttribute);
}

void TAbacusSubjectNode::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusNode::AttributeChanged(Attribute);
    if (Attribute.Is<TInstantReference>(&*FSubject)) {
        SubjectReferenceChanged();
        FNotifier.Refile(this);
        DropFactors();
    }
}

// A reader fills the reference without notice.
void TAbacusSubjectNode::AfterReadFromStream()
{
    TAbacusNode::AfterReadFromStream();
    SubjectReferenceChanged();
    FNotifier.Refile(this);
}

void TAbacusSubjectNode::DropFactors()
{
    if (FFactorsBuiltAt == 0)
        return;
    FArticleFactors.Reset();
    FLabourFactors.Reset();
    FFactorsBuiltAt = 0;
}

// Both sets are built together: every calculation asks for both.
TAbacusFactors& TAbacusSubjectNode::Factors(TAbacusFactors& Set)
{
    const std::uint64_t Inputs = TAbacusFactorInputs::Count();
    if (FFactorsBuiltAt != Inputs) {
        DropFactors();
        TInstantNotificationSuspender Quiet;
        InitFactors(FArticleFactors, scArticle);
        InitFactors(FLabourFactors, scLabour);
        // Taken before the searches: should one of them move the count, the next use builds again.
        FFactorsBuiltAt = Inputs;
    }
    return Set;
}

void TAbacusSubjectNode::DropContent()
{
    TInstantPtr<TAbacusFolder> Dropped = std::move(FContent);
    FContent.reset();
}
