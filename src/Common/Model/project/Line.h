#pragma once

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/SubjectReference.h"
#include "platform/persistence/InstantPart.h"

#include <algorithm>
#include <cstdint>

class TAddition;
class TProject;
class TSubject;

// A quantity of a subject in a folder, or without a subject a free line with its own text and
// prices. Own article and labour values replace the subject's; a line takes its time factor,
// minute price and extra time factor from its folder.
class TLine : public TAbacusSubjectNode
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString AssemblyCode READ AssemblyCode WRITE SetAssemblyCode)
    // Read without building the folder: looking at a line changes nothing.
    Q_PROPERTY(TFolder* Extras READ ExistingExtras)
    Q_PROPERTY(bool ExtrasDone READ ExtrasDone WRITE SetExtrasDone)
    Q_PROPERTY(bool IgnoreArticlePrice READ IgnoreArticlePrice WRITE SetIgnoreArticlePrice)
    Q_PROPERTY(bool IgnoreQuantity READ IgnoreQuantity WRITE SetIgnoreQuantity)
    Q_PROPERTY(bool IsDisabled READ IsDisabled WRITE SetIsDisabled)
    Q_PROPERTY(bool IsLocked READ GetIsLocked WRITE SetIsLocked)
    Q_PROPERTY(int State READ State WRITE SetState)
    // The subject as the user interface and the number lookup assign it.
    Q_PROPERTY(TAbacusSubject* UserSubject READ GetSubject WRITE SetSubject)

public:
    // ---- The subject reference: the project's local subjects when IsLocal, else the
    // catalogue; an assembly's code is kept in AssemblyCode.
    TLine()
        : TAbacusSubjectNode(&TAbacusSubjectReferenceSlot::MakeReference<TReference>)
    {
    }

    // --- stored values
    double ArticleValue() const { return FArticleValue.Value(); }
    // A change is an input of the line's article Net factor search: the line's sets are dropped.
    void SetArticleValue(double Value);
    double LabourValue() const { return FLabourValue.Value(); }
    void SetLabourValue(double Value);
    const QString& AssemblyCode() const { return FAssemblyCode.Value(); }
    // A different code resets the subject reference first.
    void SetAssemblyCode(const QString& Value);
    TFolder* Extras() { return static_cast<TFolder*>(FExtras.Value()); }
    // The extras folder when the line has one; builds none.
    TFolder* ExistingExtras() const { return static_cast<TFolder*>(FExtras.Peek()); }
    // Whether some extra line has a quantity above 0; builds no extras folder.
    bool HasExtras();
    bool ExtrasDone() const { return FExtrasDone.Value(); }
    void SetExtrasDone(bool Value) { FExtrasDone.SetValue(this, Value); }
    bool IgnoreArticlePrice() const { return FIgnoreArticlePrice.Value(); }
    void SetIgnoreArticlePrice(bool Value);
    bool IgnoreQuantity() const { return FIgnoreQuantity.Value(); }
    // Stores only: the caller refreshes the line.
    void SetIgnoreQuantity(bool Value) { FIgnoreQuantity.SetValue(this, Value); }
    bool IsDisabled() const { return FIsDisabled.Value(); }
    void SetIsDisabled(bool Value) { FIsDisabled.SetValue(this, Value); }
    bool IsLocal() const { return FIsLocal.Value(); }
    void SetIsLocal(bool Value) { FIsLocal.SetValue(this, Value); }
    int State() const { return FState.Value(); }
    void SetState(int Value) { FState.SetValue(this, Value & 127); }
    const QString& OwnText() const { return FText.Value(); }

    TSubject* Subject();
    // The root when it is a project, else the project of the folder the line goes into, else
    // the first project among the line's owners.
    TProject* GetProject();
    // While the line is in no folder: the folder it goes into (the row being typed into a
    // folder, a line being loaded into its project). Its folder values and factors, and those
    // of its content, come from there until it has a parent.
    void SetDestination(TAbacusFolder* Folder);
    void SetProject(TProject* Project);
    // No subject and no stored reference to one.
    bool IsFree() const { return !HasSubjectReference(); }
    // A free line without own values.
    bool IsTextLine() const;

    // --- the folder's values the line calculates with
    double TimeFactor();
    double MinutePrice();
    double ExtraTimeFactor();
    double HourPriceAdjustment();

    // The line's share in the price of Node, a folder above it or a line with content: the
    // product of the unit quantities of the folders between the line and Node; inside the
    // content of the line Node, that content's units divide instead.
    double MultiplierFor(TAbacusNode* Node);

    // --- subject changes
    // While localizing, a change of subject keeps the extras; the end localizes them.
    virtual void BeginLocalize();
    virtual void EndLocalize();
    // Between the two, a change of subject keeps the extras as they are.
    void BeginSubjectChange() { ++FSuppression; }
    void EndSubjectChange() { FSuppression = std::int16_t(std::max(0, FSuppression - 1)); }
    // Points the line at another copy of its subject (its local copy, or the one of the line's
    // new project): what was typed on the line, its text and its extras stay.
    void RelinkSubject(TSubject* Copy);
    // False while the catalogue is below level 1 and for a line with extras; else true in a
    // project at level 0, and otherwise until the extras were applied once.
    virtual bool NeedsAutomaticExtras();
    // The subject is an assembly with an active line in its optional content.
    bool HasOptionalContent();
    // The subject offers supplemental subjects.
    bool HasSupplementalContent();
    // Merges what the assembly offers into the extras, when the line needs them.
    void ApplyAutomaticExtras();
    // The extras changed: a content built before holds a copy of the old ones.
    void ExtrasChanged();
    // A catalogue subject gives way to the project's local copy of it.
    void Localize() override;
    // A line moved from another project takes a local copy in its new project.
    void AfterTransfer() override;
    // An addition prices itself from the node before it.
    bool DependsOnPreviousSiblings() override;
    // Looks the typed number up in the line's project and the catalogue; the lookup's errors
    // pass to the caller (through the subject-error handler while one is installed).
    void ChangeSubjectNumber(const QString& Number) override;
    // The own values, the own text and (unless localizing) the extras go with the old subject.
    void SubjectChanged() override;
    void ClearSubject() override;
    // An assembly is loaded through its element, which a change makes stale.
    bool MustReleaseSubject(TAbacusSubject* Subject) override;
    // Also the element of the line's assembly.
    bool ReferencesSubject(TAbacusSubject* Subject) override;
    // Old labour numbers of 8 characters gain the prefix "9999" (a file in an older format, which
    // the project is told), an assembly "00" that its
    // element lacks becomes "03", and the labour value of a free line of a file from before
    // minutes is converted to minutes.
    void DoUpgrade(TAbacusObject* Project) override;
    // A broken reference is reset after loading.
    void DoRepair() override;
    // Whether upgrading and repairing the line for Project would leave it as it is: a line
    // without a subject in a file of the current format.
    bool IsUpToDate(TAbacusObject* Project);
    // Whether the upgrade walk could change the line when its file is of the current format:
    // it names a labour number of the former length, the assembly "00" or a local subject
    // (whose repair the walk does). A subject that is not found is repaired too; the load
    // learns that when it looks the subject up.
    bool MayNeedUpgrade();
    // Names the subject without loading anything (for converters of old files).
    void ReferenceSubject(const QString& ClassName, const QString& Id, const QString& Key);
    // The subject's content for the line's quantity, numbered "(number)" and named after the
    // subject, in the line's place; nothing for a subject without content.
    void ExpandToFolder();

    // --- editing: a free line stores typed prices, a local subject takes them
    void SetArticlePrice(double Value) override;
    void SetLabourPrice(double Value) override;
    // A price on a free line with a text first makes the line a new local product.
    void SetDisplayArticleListPrice(double Value) override;
    void SetDisplayLabourListPrice(double Value) override;
    void SetDisplayLabourMinutesLevel0(double Value) override;

    // --- engine overrides
    bool AssignSubjectPrices(TAbacusPrice& Price) override;
    // The precision of the line's folder, else of the folder it goes into.
    void InitPrice(TAbacusPrice& Price) override;
    void PreparePrice(TAbacusPrice& Price) override;
    void InitFactors(TAbacusFactors& Factors, TAbacusScope Scope) override;
    // With an own article value, the article Net factor is the folder chain's factor for the
    // default discount group of the defaults' supplier.
    TAbacusFactor* FindFactor(TAbacusScope Scope, TAbacusLevel Level) override;
    void Calculate(TAbacusPrice& Price, bool& KeepDirty) override;
    TInstantPtr<TAbacusFolder> CreateContent() override;
    bool GetHasSubjectPrice() override;
    bool GetNeedsFactorPreparation() override;
    double GetSubjectLabourPrice() override;

    double GetArticlePrice() override;
    double GetLabourPrice() override;
    double GetLabourFactor() override { return TimeFactor(); }
    double GetLabourMinutes(int Level) override;
    double GetPricePerHour() override { return MinutePrice() * 60; }
    double GetQuantity() override;
    bool GetIsActive() override { return !IsDisabled(); }
    void SetIsActive(bool Value) override { SetIsDisabled(!Value); }
    bool GetIsLocked() override { return FIsLocked.Value(); }
    void SetIsLocked(bool Value) override { FIsLocked.SetValue(this, Value); }
    bool GetIsStateDefault() override { return State() == 0; }
    bool GetIsStateAlternate() override { return State() == 1; }
    void SetIsStateDefault(bool Value) override;
    bool GetIsSubjectless() override { return !GetSubject(); }
    QString GetText() override;
    void SetText(const QString& Value) override;
    QString GetDisplayQuantity() override;
    QString GetDisplayUnitName() override;
    QString GetDisplayLabourTimeLevel0Text() override;
    QString GetDiscontinuedText() override;
    QString GetMissingSubjectNumber() override;
    QString GetMissingSubjectText() override;

private:
    // Asks the line: its scope, its project and its assembly code.
    class TReference final : public TSubjectReference
    {
    public:
        using TSubjectReference::TSubjectReference;
        int GetSearchScope() override { return Line().FIsLocal.Value() ? ScopeLocal : ScopeCatalogue; }
        TProject* GetProject() override { return FindProjectAbove(&Line()); }

    protected:
        QString GetKey() override { return Line().FAssemblyCode.Value(); }
        void SetKey(const QString& Key) override { Line().FAssemblyCode.SetValue(&Line(), Key); }
        // The project window warns that saving gives up the older format.
        void OlderFormatRead() override;

    private:
        TLine& Line() const { return *static_cast<TLine*>(Owner()); }
    };

    TSubjectReference& Reference() { return static_cast<TSubjectReference&>(SubjectReference()); }
    // ---- end of the subject reference

    // The parent, else the folder the line goes into.
    TAbacusFolder* PlaceFolder() const;
    // That folder when it is a business folder: the line's rates, time factors and factors.
    TFolder* ParentFolder() const;
    // The own value, the amount of Addition (the line's subject when it is one), 0 for a free
    // line, else the subject's value.
    double ArticleBase(double SubjectValue, TAddition* Addition);
    double LabourBase(double SubjectValue, TAddition* Addition);
    // The subject's labour minutes, without the time factor that a work price holds.
    double SubjectLabourMinutes(TAbacusSubject* Current);
    void ApplySpecialDiscount(TAbacusFactors& Factors);
    TAbacusFactor* DefaultGroupNetFactor();
    // The assembly "00" of a new local product with the line's text, with one article of the
    // defaults' supplier, becomes the line's subject.
    void MakeLocalProduct();

    TInstantFloat FArticleValue{this, "ArticleValue"};
    TInstantString FAssemblyCode{this, "AssemblyCode", 2};
    TInstantPart FExtras{this, "Extras", "TFolder"};
    TInstantBoolean FExtrasDone{this, "ExtrasDone"};
    TInstantBoolean FIgnoreArticlePrice{this, "IgnoreArticlePrice"};
    TInstantBoolean FIgnoreQuantity{this, "IgnoreQuantity"};
    TInstantBoolean FIsDisabled{this, "IsDisabled"};
    TInstantBoolean FIsLocal{this, "IsLocal"};
    TInstantBoolean FIsLocked{this, "IsLocked"};
    TInstantFloat FLabourValue{this, "LabourValue"};
    TInstantInteger FState{this, "State"};
    // Beside the state, where they take no room of their own.
    std::int16_t FLocalizeDepth = 0;
    std::int16_t FSuppression = 0;
    TInstantString FText{this, "Text", 50};
    TAbacusFolder* FDestination = nullptr;
    // The article Net factor made for a special discount.
    TInstantPtr<TAbacusFactor> FSpecialNetFactor;
};
