#pragma once

#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/files/ProjectFile.h"
#include "Common/Model/project/Folder.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

class TAssembly;
class TDiscountGroup;
class TDiscountGroupText;
class TLocalizer;
class TNotionDisabler;
class TProjectFiler;
class TSpecialDiscount;
class TSupplier;

// An estimate: the root folder with its file, password, local subjects and settings.
// Declared with its stored attributes; its behaviour comes with the project itself.
class TProject : public TFolder
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The version of the content rules that new projects follow.
    static constexpr int CurrentProjectVersion = 2;

    // --- life cycle
    // A validation project joins the application's open projects.
    void RegisterInGlobals();
    // Off the clipboard, without children, not labour-only and without a file name.
    void ClearProject();
    // Every attribute back to its default, without file name, unchanged.
    void Reset();
    // From a folder: every attribute of the same name and the environment type.
    void Assign(const TInstantObject& Source) override;
    // As a plain folder when AsFolder.
    TInstantPtr<TAbacusFolder> CloneFolder(bool AsFolder, TInstantConnector* Connector = nullptr) override;
    // Invalidates the whole tree, then calculates it.
    void Recalculate();

    // --- root behaviour
    bool GetIsRoot() const override { return true; }
    double GetQuantity() override { return 1.0; }
    bool GetHasFactors() override;
    // The preference OptionAutoCalc and the project's own AutoCalc.
    bool IsCalculationEnabled() override;
    // The folder's text, else the file name without folder and extension.
    QString GetText() override;
    // The file name, else the text.
    QString GetFileName();

    void SetAutoCalc(bool Value) { FAutoCalc.SetValue(this, Value); }
    int AccessLevel() const { return FAccessLevel.Value(); }
    void SetAccessLevel(int Value) { FAccessLevel.SetValue(this, Value); }
    bool IsLabourOnly() const { return FIsLabourOnly.Value(); }
    const QString& ProductName() const { return FProductName.Value(); }
    int ProjectVersion() const { return FProjectVersion.Value(); }
    // The version the file held before AfterLoad upgraded it.
    int LoadedVersion() const { return FLoadedVersion; }
    int DatabaseLevel() const { return FDatabaseLevel.Value(); }
    // A new project starts at the catalogue's level.
    void SetDatabaseLevel(int Value) { FDatabaseLevel.SetValue(this, Value); }

    // --- password, stored scrambled with the setting ProjectPasswordKey
    QString Password() const;
    void SetPassword(const QString& Value);
    bool HasPassword() const { return !Password().isEmpty(); }
    // Another text than the password empties the project and raises "Ugyldig adgangskode.".
    void CheckPassword(const QString& Text);

    // --- categories that take no work-time factors
    bool UsesWorkTimeFactors(const QString& Category);
    void SetUsesWorkTimeFactors(const QString& Category, bool Value);

    // --- levels and versions
    // Lifts the project towards a catalogue level; false when it is there already. Lines, when
    // given, receives how many lines the lift gave extras: none, and it changed no line.
    bool UpgradeToLevel(int Level, int* Lines = nullptr);
    void ApplyAutomaticExtras();
    virtual void BeforeLoad();
    virtual void AfterLoad();
    virtual void BeforeSave();
    virtual void AfterSave() {}

    bool AutoCalc() const { return FAutoCalc.Value(); }

    // Its file (Common/Model/files): loading and saving through the project formats, the lock
    // on its open file, the backups, the safety copy and the validation of what it wrote.
    // A private project for the validator, which joins no list of the application.
    static TInstantPtr<TProject> CreateForValidation();
    bool IsValidationOnly() const { return FFile.ValidationOnly; }
    // The file's name as given; '' for a new project.
    const QString& FileName() const { return FFile.FileName; }
    // Another name than the current one is stored, and the project no longer owns a file.
    void SetFileName(const QString& Name);
    bool OwnsFile() const { return FFile.OwnsFile; }
    bool OpenedReadOnly() const { return FFile.OpenedReadOnly; }
    bool LockedByAnother() const { return FFile.LockedByAnother; }
    // The file just read was written in an older format; set by what read it.
    bool LoadedFromOlderFormat() const { return FLoadedFromOlderFormat; }
    void SetLoadedFromOlderFormat(bool Value) { FLoadedFromOlderFormat = Value; }
    // Whether the upgrade walk (Upgrade) could change the project just loaded: a file of an
    // older version, or one whose lines its filer could not clear (LinesMayNeedUpgrade). True
    // for a project that was not loaded from a file.
    bool NeedsUpgrade() const { return FLinesMayNeedUpgrade || LoadedVersion() == 0; }
    // The file's format is the standard one.
    bool IsNativeFile() const;
    void AcquireLock();
    void ReleaseLock();
    bool HoldsLock() const { return bool(FFile.Lock); }
    // The stream through which a filer reads or writes FileName: reading holds the file with
    // writers excluded, or falls back to a shared read and notes the project read-only;
    // writing goes to a temporary file that replaces FileName when complete, rotating the
    // backups when FileName is the project's own file.
    std::unique_ptr<QIODevice> OpenFileStream(const QString& FileName, TProjectOpenMode Mode);
    // Extension (when given) chooses the format in place of the file's own extension.
    void LoadFromFile(bool PreloadSubjects, const QString& FileName, const QString& Extension = QString());
    // FileName '' saves over the project's file; Filer none takes the format of the name.
    // Answers what the written file cannot hold (TProjectFiler::Losses): none when the project
    // was saved as itself, else the file was an export.
    QStringList SaveToFile(const QString& FileName, TProjectFiler* Filer = nullptr);
    // Beside the file with the extension ".bk$"; for a project without file name a name of its
    // own in the application-data folder, removed when the project is saved or closed.
    QString SafetyCopyFileName();
    void SaveSafetyCopy();
    TProjectProgressEvent OnProgress;
    void DoProgress(int Percent, bool& Continue);
    // What the formats change: the piecework format marks the project labour-only (by this
    // product), the open format saves it without its password.
    void MarkLabourOnly();
    void ClearPassword();

    // --- special discounts by supplier and discount code
    TSpecialDiscount* FindSpecialDiscount(const QString& SupplierNumber, const QString& DiscountCode) const;
    TSpecialDiscount* FindSpecialDiscountForGroup(TDiscountGroup* Group) const;
    TSpecialDiscount* FindSpecialDiscountForSupplier(TSupplier* Supplier) const;
    // The group's own special discount, else its supplier's; none for no group.
    TSpecialDiscount* FindSpecialDiscountForDiscountGroup(TDiscountGroup* Group) const;
    double SupplierSpecialDiscountPercent(TSupplier* Supplier) const;
    bool HasSpecialDiscounts() const { return FSpecialDiscounts.Count() > 0; }
    // A Percentage of 0 removes the matching discount, any other updates or adds it.
    void SetSpecialDiscount(const QString& SupplierNumber, const QString& DiscountCode, double Percentage);
    void SetGroupSpecialDiscount(TDiscountGroup* Group, double Percentage);
    void SetSupplierSpecialDiscount(TSupplier* Supplier, double Percentage);

    // --- the user's texts for discount groups
    TDiscountGroupText* FindDiscountGroupText(TDiscountGroup* Group) const;
    // The project's text for the group, else the group's caption.
    QString DiscountGroupCaption(TDiscountGroup* Group) const;
    // A text updates or adds the group's text; an empty one removes it.
    void SetDiscountGroupText(TDiscountGroup* Group, const QString& Text);

    // --- the fastening supplement per subject
    TNotionDisabler* FindNotionDisabler(TSubject* Subject) const;
    bool HasNotionDisablers() const { return FNotionDisablers.Count() > 0; }
    bool IsNotionEnabled(TSubject* Subject) const { return !FindNotionDisabler(Subject); }
    void SetNotionEnabled(TSubject* Subject, bool Enabled);

    // ---- Local subjects (ProjectSubjects.cpp) ------------------------------------------------
    // Subjects kept in the project and saved with it, searched before the catalogue. Every
    // change of them tells the references that remembered a miss to look again.
    void AddSubject(TSubject* Subject);
    // The index the subject had, -1 when it was not here; lines pointing at it learn that it
    // was deleted.
    int RemoveSubject(TSubject* Subject);
    int GetSubjectCount() const;
    TSubject* GetSubjects(int Index) const;
    // Numbers a subject that has none and appends it; its index, -1 for no subject.
    int AddLocalSubject(TSubject* Subject);
    // The first free number of the user's signature (else "lokal") and 1 to 1000.
    QString NewLocalSubjectNumber() const;
    // Without ByPrefix: a product by its short number when Text is one, else the number or
    // the alias equal ignoring case; with ByPrefix: the number or the alias begins with Text.
    static bool MatchesNumber(TSubject* Subject, const QString& Text, bool ByPrefix);
    TSubject* FindLocalSubject(const QString& Number) const;
    bool FindLocalSubjects(const QString& Number, TSubjectList& List, bool ByPrefix) const;
    // Whether another local subject answers to the subject's number or else its alias.
    bool HasLocalNumberConflict(TSubject* Subject, QString& Conflict) const;
    // Number itself when it is free, else Number with the first free counter "(n)" from Start.
    QString MakeUniqueLocalNumber(const QString& Number, int Start) const;
    // The subject to use in this project: Subject itself when it is one of its local subjects
    // (or for action 4), else a local copy, made or found by number as ConflictAction says
    // when the number is taken (0 take the existing one, 1 refresh it from Subject, 2 renumber
    // it and copy, 3 copy under a new number, 5 refuse). Localizer is the run making the
    // copies, or none.
    TSubject* EnsureLocalSubject(TSubject* Subject, int ConflictAction, TLocalizer* Localizer);
    // EnsureLocalSubject in a run of the freezer of its own (installed by the agents layer);
    // Options are the freezer's option bits.
    TSubject* LocalizeSubject(TSubject* Subject, int ConflictAction, bool OnlyLocal, int Options);

protected:
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    void OwnedObjectChanged(TInstantObject* Part) override;
    // ---- end of local subjects ---------------------------------------------------------------

    void Initialize() override;
    void Finalize() override;

private:
    QStringList& ExcludedCategories();
    TSubject* EnsureLocalAssembly(TAssembly* Assembly, int ConflictAction, TLocalizer* Localizer);
    TSubject* AddLocalCopy(TSubject* Subject, const QString& Number, TLocalizer* Localizer);
    // Labour held as money by files of version 0 becomes minutes.
    void ConvertLegacyLabourPrices();

    TInstantInteger FAccessLevel{this, "AccessLevel"};
    TInstantBoolean FAutoCalc{this, "AutoCalc", true};
    TInstantInteger FDatabaseLevel{this, "DatabaseLevel"};
    TInstantParts FDiscountGroupTexts{this, "DiscountGroupTexts", "TDiscountGroupText"};
    TInstantString FExcludeWorkTimeFactorsText{this, "ExcludeWorkTimeFactorsText", 0};
    TInstantBoolean FIsLabourOnly{this, "IsLabourOnly"};
    TInstantParts FNotionDisablers{this, "NotionDisablers", "TNotionDisabler"};
    TInstantString FPassword{this, "Password", 50};
    TInstantString FProductName{this, "ProductName", 50};
    TInstantInteger FProjectVersion{this, "ProjectVersion"};
    TInstantParts FSpecialDiscounts{this, "SpecialDiscounts", "TSpecialDiscount"};
    TInstantParts FSubjects{this, "Subjects", "TSubject"};
    TProjectFileState FFile;
    // Built on first use.
    std::unique_ptr<QStringList> FExcludedCategories;
    int FLoadedVersion = 0;
    bool FLoadedFromOlderFormat = false;
    bool FLinesMayNeedUpgrade = true;
};
