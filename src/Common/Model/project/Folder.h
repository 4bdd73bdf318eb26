#pragma once

#include "Common/AbacusFolder.h"
#include "Common/Model/project/ExtraWorkItem.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

#include <functional>
#include <vector>

class TEnvironmentType;
class TInstantConnector;
class TModule;
class TProject;

// A folder of a project: units, time factors, a labour hour price and a kind. The hour price,
// its adjustment, the environment type and the three time factors are inherited down the
// folder tree: an own value of 0 (or no own type) follows the parent, and a setter stores 0
// when the new value equals the inherited one.
class TFolder : public TAbacusFolder
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Category READ Category WRITE SetCategory)
    Q_PROPERTY(int FolderKind READ FolderKind WRITE SetFolderKind)
    Q_PROPERTY(double IndirectTimeFactor READ GetIndirectTimeFactor WRITE SetIndirectTimeFactor)
    Q_PROPERTY(double LabourHourPrice READ GetLabourHourPrice WRITE SetLabourHourPrice)
    Q_PROPERTY(double LabourHourPriceAdjustment READ GetLabourHourPriceAdjustment WRITE
                   SetLabourHourPriceAdjustment)
    Q_PROPERTY(double PersonalTimeFactor READ GetPersonalTimeFactor WRITE SetPersonalTimeFactor)
    Q_PROPERTY(double TimeFactor READ TimeFactor)
    Q_PROPERTY(QString UnitName READ GetUnitName WRITE SetUnitName)
    Q_PROPERTY(double Units READ Units WRITE SetUnits)
    Q_PROPERTY(double WorkplaceTimeFactor READ GetWorkplaceTimeFactor WRITE SetWorkplaceTimeFactor)

public:
    enum TKind { fkStandard = 0, fkOffer = 1, fkFixedCosts = 2 };

    // After a change of kind: a fixed-cost folder prices its content at cost and makes its
    // parent spread it; another kind takes the spreading detail off the parent's factors.
    virtual void UpdateFixedCosts();
    // A folder leaving the fixed-cost kind drops its own Cost factors.
    virtual void KindChanging(int OldKind, int NewKind);
    virtual TProject* GetProject();

    const QString& Category() const { return FCategory.Value(); }
    void SetCategory(const QString& Value) { FCategory.SetValue(this, Value); }

    // --- inherited values
    double GetLabourHourPrice();
    // Above 999999 or equal to the inherited price stores 0; refreshes and dirties the folder.
    void SetLabourHourPrice(double Value);
    double GetLabourHourPriceAdjustment();
    void SetLabourHourPriceAdjustment(double Value);
    double GetPersonalTimeFactor();
    double GetIndirectTimeFactor();
    double GetWorkplaceTimeFactor();
    // These three store only; callers refresh.
    void SetPersonalTimeFactor(double Value);
    void SetIndirectTimeFactor(double Value);
    void SetWorkplaceTimeFactor(double Value);
    // All three when any of them differs from its effective value; whether it set them.
    bool SetTimeFactors(double Personal, double Indirect, double Workplace);
    void ClearTimeFactors();
    TEnvironmentType* GetEnvironmentType();
    // A type equal to the parent's is stored as none; a change clears the own time factors.
    void SetEnvironmentType(TEnvironmentType* Value);
    bool HasOwnEnvironmentType();
    bool HasOwnTimeFactors() const;

    // The own time factors combined, else the own environment type's factor, else the
    // parent's, else 1.
    double TimeFactor();
    // Money per labour minute: hour price / 60 x (1 + adjustment / 100).
    double MinutePrice();
    // 1 + the time-impacting extra work items (inherited and own) in percent, when the folder
    // has items of its own; else the parent's; else 1.
    double ExtraTimeFactor();
    // The parent's complete item list followed by this folder's own items.
    void CollectExtraWorkItems(std::vector<TExtraWorkItem*>& Items);
    int ExtraWorkItemCount() const { return FExtraWorkItems.Count(); }
    TExtraWorkItem* ExtraWorkItem(int Index) const;
    void AddExtraWorkItem(TInstantPtr<TExtraWorkItem> Item);
    // Removes the item; the last one takes the piecework factor with it.
    void RemoveExtraWorkItem(TExtraWorkItem* Item);
    // Clears the extra work items and removes the piecework factor.
    void ClearPiecework();
    // The piecework detail "Akkordtillæg" of the folder's own labour Net factor (made when
    // Create is set): false, and both none, when no labour Net factor is found up the chain
    // and Create is not set.
    bool EnsurePieceworkDetail(TAbacusFactor*& Factor, TAbacusFactorDetail*& Detail, bool Create);

    // The labour List factor for the lines of this folder: a working copy of Found whose value
    // turns their minutes into money (minute price x time factor) once UpdateLabourListFactor
    // brought it up to date. Found itself is stored and shared by other folders' lines, and
    // stays as it is.
    TAbacusFactor* LabourListFactor(TAbacusFactor* Found);
    // Brings a working copy made here up to date; nothing for another factor.
    void UpdateLabourListFactor(TAbacusFactor* Factor);

    // A clone of the factor the parent chain has for the scope and level, else of the defaults'.
    TInstantPtr<TAbacusFactor> CreateFactor(TAbacusScope Scope, TAbacusLevel Level) override;
    // The defaults' factor.
    TAbacusFactor* FindDefaultFactor(TAbacusScope Scope, TAbacusLevel Level) override;
    // --- kind, units and fixed costs
    // Always an offer folder at the root.
    int FolderKind() const;
    // Ignored at the root.
    void SetFolderKind(int Value);
    QString GetFolderKindName() const;
    bool IsOfferFolder() const { return FolderKind() == fkOffer; }
    static bool IsInOfferFolder(TAbacusNode* Node);
    // The number of units the content makes; 1 when none is stored.
    double Units() const;
    void SetUnits(double Value);
    void SetUnitName(const QString& Value) { FUnitName.SetValue(this, Value); }
    // The Cost factors of article and labour get the detail "Faste omkostninger" that spreads
    // the price of the direct fixed-cost child folders over the lines the factors govern.
    void UpdateFixedCostFactors();
    // Removes the fixed-cost detail from this folder's own Cost factors, and a factor that then
    // equals the inherited one.
    void ClearFixedCostDetails();
    bool HasFixedCostFolder();
    // The base labour hours and the hours with the time factors, at 2 decimals while rounding.
    double GetBaseLabourHours();
    double GetLabourHours();
    // Some direct child is an active line.
    bool HasActiveLine();
    QString GetEnvironmentTypeFullName();
    QString GetEnvironmentTypeCaption();

    // --- upgrade
    using TAbacusNode::Upgrade;
    // With change notifications suspended, the folder's upgrade step.
    void Upgrade(int OptionA, int OptionB);
    // Walks the folder with the upgrade walker.
    virtual void UpgradeStep(int OptionA, int OptionB);

    // --- services
    // Fills a module with Number from this folder (text, unit, a copy of the content): in the
    // database behind Connector, made there when it is not, and stored; without a connector
    // as a new local subject of the folder's project; nothing without either.
    TInstantPtr<TModule> SaveAsModule(const QString& Number, TInstantConnector* Connector = nullptr);
    // The folder and its sub-folders in pre-order; only the direct ones unless Recursive.
    void FolderList(std::vector<TFolder*>& List, bool Recursive);
    // Writes the folder and all its sub-folders as a workbook report, an Excel 97-2003 file or
    // an xlsx file, through the export that the workbook layer installs.
    void ExportToXls(const QString& FileName);
    void ExportToXlsx(const QString& FileName);
    using TExport =
        std::function<void(const std::vector<TFolder*>& Folders, const QString& FileName, bool Xlsx)>;
    static void InstallExport(TExport Export);

    double GetPricePerHour() override { return GetLabourHourPrice(); }
    // The minutes the folder's price holds at the level: its lines' and sub-folders' times, each
    // with the time factors of its own folder, as its labour price has them.
    double GetLabourMinutes(int Level) override;
    void BeforeCalculate() override;
    // The children's sum divided by Units, then rounded at the parent's precision.
    void Calculate(TAbacusPrice& Price, bool& KeepDirty) override;
    bool GetHasFactors() override;
    double GetQuantity() override;
    void SetQuantity(double Value) override;
    double GetUnitQuantity() override { return GetQuantity() / Units(); }
    QString GetUnitName() override { return FUnitName.Value(); }
    // An own hour price (and the project's) is written down as the effective one, so that it
    // no longer follows the defaults.
    void FixLabourHourPrice();
    // The hour price is fixed before the content is localized.
    void Localize() override;
    // Lines brought in from another project get local copies of its local subjects here.
    void AfterTransfer() override;
    TFolder* ParentTFolder() const;

protected:
    void Initialize() override;
    // A change of kind is an input of the parent's Cost factors and of its fixed-cost count.
    void AttributeChanged(const TInstantAttribute& Attribute) override;

private:
    // TimeFactor, MinutePrice and ExtraTimeFactor as the folder chain gives them now.
    double WalkTimeFactor();
    double WalkMinutePrice();
    double WalkExtraTimeFactor();
    struct TCalculationValues
    {
        std::uint64_t Generation = 0;
        double TimeFactor = 1;
        double ExtraTimeFactor = 1;
        double MinutePrice = 0;
        TProject* Project = nullptr;
    };
    const TCalculationValues& CalculationValues();
    double InheritedLabourHourPrice();
    double InheritedLabourHourPriceAdjustment();
    double InheritedTimeFactor(double (TFolder::*Own)(), double (*OfType)(const TEnvironmentType&));
    double InheritedPersonalTimeFactor();
    double InheritedIndirectTimeFactor();
    double InheritedWorkplaceTimeFactor();
    TEnvironmentType* ParentEnvironmentType();
    void ExportWorkbook(const QString& FileName, bool Xlsx);
    void RemovePieceworkFactorWhenUnused();
    void StoreInherited(TInstantFloat& Attribute, double Value, double Inherited);
    void PriceSettingChanged();

    TInstantString FCategory{this, "Category", 30};
    TInstantReference FEnvironmentType{this, "EnvironmentType", "TEnvironmentType"};
    TInstantPartsOf<TExtraWorkItem> FExtraWorkItems{this, "ExtraWorkItems"};
    TInstantFloat FIndirectTimeFactor{this, "IndirectTimeFactor"};
    TInstantInteger FKind{this, "Kind"};
    TInstantFloat FLabourHourPrice{this, "LabourHourPrice"};
    TInstantFloat FLabourHourPriceAdjustment{this, "LabourHourPriceAdjustment"};
    TInstantFloat FPersonalTimeFactor{this, "PersonalTimeFactor"};
    TInstantString FUnitName{this, "UnitName", 4};
    TInstantFloat FUnits{this, "Units"};
    TInstantFloat FWorkplaceTimeFactor{this, "WorkplaceTimeFactor"};
    struct TWorkingFactor
    {
        TInstantPtr<TAbacusFactor> Found;
        TInstantPtr<TAbacusFactor> Working;
    };
    std::vector<TWorkingFactor> FLabourListFactors;
    // Whether a direct child is a fixed-cost folder, as found at a number of children and an
    // inputs count (TAbacusFactorInputs): every calculation of the folder asks. A child of that
    // kind comes only with another number of children, with another child leaving, or by a
    // change of kind, and the last two move the count.
    struct TFixedCostsSeen
    {
        std::uint64_t Inputs = 0;
        int Children = -1;
        bool Found = false;
    };
    TFixedCostsSeen FFixedCostsSeen;
    // What the calculation of the generation it holds worked out.
    TCalculationValues FCalculationValues;
};

// The labour minutes of a node at a time level: Base at lvBase, Base x TimeFactor at lvList,
// and Base x TimeFactor x ExtraTimeFactor above; money (the minute price) has no part in them.
double LabourMinutesAtLevel(int Level, double Base, double TimeFactor, double ExtraTimeFactor);

// The roots of a x^2 + b x + c = 0, the larger first; both 0 and false when there are none.
bool SolveQuadratic(double A, double B, double C, double& X1, double& X2);
