/*
 * Changes what a line refers to, and routes edits made on the line to the right place. Every
 * change of subject ends in clearing the line's own values, text and extras, so relinking saves
 * the first three and holds a suppression count that keeps the extras. Localizing and transferring
 * both relink through the project's copy of the subject, provided the project agents are
 * installed. Typed prices go to the line while it is free or to its local subject; a free line
 * with text may first become a local product.
 */
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/System.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Localizer.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

// --- subject changes

void TLine::ChangeSubjectNumber(const QString& Number)
{
    // Lives until the method ends, so what the lookup puts here is still held while the subject is
    // assigned.
    TInstantPtr<TElement> Element;
    const TInstantPtr<TSubject> Found = FindSubject(Number, GetProject(), Element);
    if (!Found)
        return;
    // The old assembly's code must go before the new subject is set. When nothing was found the
    // method has already returned, and the line keeps its subject.
    SetAssemblyCode(QString());
    SetSubject(Found.get());
}

void TLine::BeginLocalize()
{
    ++FLocalizeDepth;
    ++FSuppression;
}

void TLine::EndLocalize()
{
    if (FLocalizeDepth <= 0)
        return;
    // Runs while the suppression still holds, so the extras are localized before the counts go
    // down. An end without a begin has returned above and touches neither count.
    if (auto* Own = static_cast<TFolder*>(FExtras.Peek()); Own && Own->GetNodeCount() > 0)
        Own->Localize();
    FSuppression = std::max(0, FSuppression - 1);
    --FLocalizeDepth;
}

bool TLine::HasOptionalContent()
{
    auto* Assembly = InstantCast<TAssembly>(Subject());
    return Assembly && Assembly->GetHasOptionalContent();
}

bool TLine::HasSupplementalContent()
{
    TSubject* Current = Subject();
    return Current && Current->GetHasSupplementalContent();
}

void TLine::ApplyAutomaticExtras()
{
    // The agent and the optional content are tested first, so the catalogue and project are looked
    // at only for lines that could get extras.
    if (ProjectAgents().ApplyLineExtras && HasOptionalContent() && NeedsAutomaticExtras())
        ProjectAgents().ApplyLineExtras(this);
}

void TLine::ExtrasChanged()
{
    DropContent();
    SetIsDirty(true);
}

void TLine::RelinkSubject(TSubject* Copy)
{
    const double Article = ArticleValue();
    const double Labour = LabourValue();
    // A copy, not a reference: setting the subject clears the stored text before it is put back.
    const QString Text = OwnText();
    BeginSubjectChange();
    // Ends the suppression on an error too; otherwise later subject changes would keep extras that
    // no longer belong to the line.
    const auto End = qScopeGuard([this] { EndSubjectChange(); });
    SetSubject(Copy);
    SetArticleValue(Article);
    SetLabourValue(Labour);
    // Written straight to the field, because SetText would skip an own text that happens to equal
    // the subject's text.
    FText.SetValue(this, Text);
}

void TLine::Localize()
{
    TSubject* Current = Subject();
    if (!Current || !ProjectAgents().LocalizeSubject)
        return;
    BeginLocalize();
    // Set up before the subject is examined, so the extras are localized even when the subject is
    // already local or no project is found.
    const auto End = qScopeGuard([this] { EndLocalize(); });
    if (TProject* Project = GetProject(); Project && Current->IsGlobal())
        RelinkSubject(Project->LocalizeSubject(Current, 0, false, 0));
}

void TLine::AfterTransfer()
{
    TAbacusSubjectNode::AfterTransfer();
    TSubject* Current = Subject();
    TProject* Project = GetProject();
    // A line with a catalogue subject is left alone; only a local one has to be relinked to a copy
    // in the new project.
    if (!Current || !Current->IsLocal() || !Project || !ProjectAgents().LocalizeSubject)
        return;
    RelinkSubject(Project->LocalizeSubject(Current, 0, true, TLocalizer::loKeepCatalogueLink));
}

void TLine::SubjectChanged()
{
    TAbacusSubjectNode::SubjectChanged();
    TSubject* Current = Subject();
    // Taken from the new subject, since the reference uses this flag to choose between the
    // project's local subjects and the catalogue. No subject counts as not local.
    FIsLocal.SetValue(this, Current && Current->IsLocal());
    FArticleValue.SetValue(this, 0);
    FLabourValue.SetValue(this, 0);
    FText.SetValue(this, QString());
    if (FSuppression == 0)
        if (auto* Own = static_cast<TFolder*>(FExtras.Peek()))
            Own->Clear();
}

void TLine::ClearSubject()
{
    SetSubject(nullptr);
    TAbacusSubjectNode::ClearSubject();
}

bool TLine::MustReleaseSubject(TAbacusSubject*)
{
    return !AssemblyCode().isEmpty();
}

bool TLine::ReferencesSubject(TAbacusSubject* Other)
{
    if (TAbacusSubjectNode::ReferencesSubject(Other))
        return true;
    auto* Assembly = AbacusCast<TAssembly>(GetSubject());
    return Assembly && Other && static_cast<TAbacusSubject*>(Assembly->Element()) == Other;
}

bool TLine::NeedsAutomaticExtras()
{
    TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
    if (!Catalogue.IsConnected() || Catalogue.GetSystem()->DatabaseLevel() < 1)
        return false;
    if (HasExtras())
        return false;
    TProject* Project = GetProject();
    if (Project && Project->DatabaseLevel() == 0)
        return true;
    return !ExtrasDone();
}

void TLine::DoUpgrade(TAbacusObject* Project)
{
    TAbacusSubjectNode::DoUpgrade(Project);
    TInstantReference& Stored = SubjectReference();
    // The id's length is the cheaper test: most lines are no labour of the older format.
    if (!IsLocal() && Stored.ObjectId().size() == 8 && Stored.ObjectClassName() == u"TLabour"_s) {
        Reference().TranslateOlderFormat(Stored.ObjectClassName(), u"9999"_s + Stored.ObjectId());
        DropFactors();
        SetIsDirty(true);
    }
    Reference().ReplaceKey(u"00"_s, u"03"_s);
    auto* Owner = AbacusCast<TProject>(Project);
    // The steps below are for files of version 0 only: converting the labour value again in a
    // later file would treat minutes as an old amount.
    if (!Owner || Owner->LoadedVersion() != 0)
        return;
    if (IsFree() && LabourValue() != 0)
        SetLabourValue(GlobalObjects().LegacyAmountToMinutes(LabourValue()));
    ApplyAutomaticExtras();
}

bool TLine::MayNeedUpgrade()
{
    if (!HasSubjectReference())
        return false;
    const TInstantReference& Stored = SubjectReference();
    // Repeats the conditions of DoUpgrade that do not depend on the file's version; a new one
    // there must be added here, or the lines it concerns may be passed over.
    return IsLocal() || AssemblyCode() == u"00" ||
           (Stored.ObjectId().size() == 8 && Stored.ObjectClassName() == u"TLabour"_s);
}

bool TLine::IsUpToDate(TAbacusObject* Project)
{
    auto* Owner = AbacusCast<TProject>(Project);
    // A free line of a version 0 file is not up to date, as its labour value may still need
    // converting. Without a project it is, because DoUpgrade stops there as well.
    return !HasSubjectReference() && !Reference().IsBroken() && (!Owner || Owner->LoadedVersion() != 0);
}

void TLine::TReference::OlderFormatRead()
{
    if (TProject* Project = GetProject())
        Project->SetLoadedFromOlderFormat(true);
}

void TLine::DoRepair()
{
    TAbacusSubjectNode::DoRepair();
    Reference().RepairIfBroken();
}

void TLine::ReferenceSubject(const QString& ClassName, const QString& Id, const QString& Key)
{
    Reference().ReferenceSubject(ClassName, Id, Key);
}

void TLine::ExpandToFolder()
{
    TSubject* Current = Subject();
    TAbacusNode* Parent = GetParent();
    TInstantPtr<TAbacusFolder> Folder =
        Current && Parent ? Current->CreateScaledContent(GetQuantity()) : nullptr;
    if (!Folder)
        return;
    if (!Current->GetNumber().isEmpty())
        Folder->SetNumber(u"("_s + Current->GetNumber() + u')');
    Folder->SetText(Current->Caption());
    // Replacing the line can release the parent's hold on it; this one keeps the object alive
    // until the method has returned.
    const TInstantPtr<TLine> Hold(this);
    Parent->Replace(this, Folder.get());
}

// --- editing through the line

void TLine::SetArticlePrice(double Value)
{
    TSubject* Current = Subject();
    // A line whose stored reference finds no subject is not free, so the price is dropped, as it
    // is for a catalogue subject.
    if (!Current && IsFree())
        SetArticleValue(Value);
    else if (Current && Current->IsLocal())
        Current->SetArticlePrice(Value);
}

void TLine::SetLabourPrice(double Value)
{
    TSubject* Current = Subject();
    if (!Current && IsFree())
        SetLabourValue(Value);
    else if (Current && Current->IsLocal())
        Current->SetLabourPrice(Value);
}

void TLine::SetDisplayArticleListPrice(double Value)
{
    if (Value != 0 && !GetSubject() && !IsTextBlank())
        MakeLocalProduct();
    TAbacusSubjectNode::SetDisplayArticleListPrice(Value);
}

void TLine::SetDisplayLabourListPrice(double Value)
{
    if (Value == GetDisplayLabourListPrice())
        return;
    const double Minute = MinutePrice();
    // A price of 300 at a minute price of 5 becomes 60 minutes; a minute price of 0 gives 0
    // minutes instead of a division by zero.
    SetDisplayLabourMinutesLevel1(Minute != 0 ? Value / Minute : 0);
}

void TLine::SetDisplayLabourMinutesLevel0(double Value)
{
    if (Value != 0 && !GetSubject() && !IsTextBlank())
        MakeLocalProduct();
    double Minutes = Value;
    // The typed minutes include the extras, so their share is taken off first. With 30 typed,
    // extras of 50 and a minute price of 5, 20 minutes remain for the subject; a work price with a
    // labour factor of 1.5 then makes them 30.
    if (auto* Own = static_cast<TFolder*>(FExtras.Peek()); Own && Own->GetNodeCount() > 0) {
        const double Minute = MinutePrice();
        if (Minute != 0)
            Minutes -= Own->Price().Labour().List() / Minute;
    }
    // Read only now, because MakeLocalProduct may have given the line a new subject.
    TSubject* Current = Subject();
    if (Current && Current->GetIsWorkPrice())
        Minutes *= GetLabourFactor();
    TAbacusSubjectNode::SetDisplayLabourMinutesLevel0(Minutes);
}

void TLine::MakeLocalProduct()
{
    TProject* Project = GetProject();
    if (!Project)
        return;
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    // The text is taken while the line still has it; assigning the subject below clears it.
    Product->SetText(GetText());
    TInstantPtr<TArticle> Article = InstantCreate<TArticle>();
    Article->SetSupplier(GlobalObjects().Defaults().GetDefaultSupplier());
    Product->AttributeByName(u"Articles"_s).As<TInstantParts>().Add(Article);
    Project->AddLocalSubject(Product.get());
    TInstantPtr<TAssembly> Assembly = InstantCreate<TAssembly>();
    Assembly->SetAssemblyCode(u"00"_s);
    Product->AddAssembly(Assembly);
    // Product and assembly are both in place in the project before the line refers to them.
    SetSubject(Assembly.get());
    FText.SetValue(this, QString());
}
