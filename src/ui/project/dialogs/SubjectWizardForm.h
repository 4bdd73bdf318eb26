#pragma once

#include "foundation/forms/CustomWizard.h"
#include "platform/persistence/InstantObject.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TAbacusNode;
class TAssemblyType;
class TDiscountGroup;
class TProject;
class TSubject;

// "Emne ej fundet": a number that matches no subject. The user searches the central component
// catalogue or the local catalogues (the wizard closes and the content page searches), or
// describes a new local material, labour, assembly or addition that joins the project.
class TSubjectWizardForm : public TCustomWizardForm
{
    Q_OBJECT

public:
    explicit TSubjectWizardForm(QWidget* Parent = nullptr);
    ~TSubjectWizardForm() override;

    void SetProject(TProject* Project) { FProject = Project; }
    // The line's parent: its time factor turns operation time into work time.
    void SetFolder(TAbacusNode* Folder) { FFolder = Folder; }
    void SetNumber(const QString& Number);
    void SelectSearchOnline();
    void SelectSearchOffline();
    bool IsSearch() const { return IsSearchOnline() || IsSearchOffline(); }
    bool IsSearchOnline() const;
    bool IsSearchOffline() const;
    // None when a search was chosen; the new assembly for an assembly, else the new subject.
    TSubject* GetResult() const;
    // The kind of the new subject (the subject type codes).
    int SubjectKind() const;
    // The number of the new subject and, for an assembly, its code.
    void ParseNumber(QString& Number, QString& Code) const;

    bool CanGoNext() override;
    void Next() override;
    void Finish() override;

    QRadioButton* SearchOnlineRadioButton;
    QRadioButton* SearchOfflineRadioButton;
    QRadioButton* CreateNewSubjectRadioButton;
    TWizardSheet* SubjectSheet;
    QComboBox* SubjectTypeEdit;
    QLineEdit* SubjectNumberEdit;
    QLineEdit* SubjectAssemblyTypeTextEdit;
    QLineEdit* SubjectTextEdit;
    QLineEdit* SubjectArticlePriceEdit;
    QLineEdit* SubjectLabourOperationTimeEdit;
    QLineEdit* SubjectLabourWorkTimeEdit;
    QLineEdit* SubjectDiscountGroupEdit;
    QPushButton* SubjectDiscountGroupLookupButton;

private:
    void CreateStartSheet();
    void CreateSubjectSheet();
    void UpdateLayout();
    void DiscardSubject();
    double TimeFactor() const;
    void OperationTimeExit();
    void WorkTimeExit();
    // Made on first use from what the page shows; a price or percentage that is no number
    // raises the number parser's message.
    TSubject* Subject();
    TAssemblyType* AssemblyType(const QString& Code);

    TProject* FProject = nullptr;
    TAbacusNode* FFolder = nullptr;
    QString FNumber;
    TInstantPtr<TDiscountGroup> FDiscountGroup;
    TInstantPtr<TAssemblyType> FAssemblyType;
    QString FAssemblyTypeCode;
    TInstantPtr<TSubject> FSubject;
    bool FOperationIsPercent = false;
    QList<QWidget*> FPriceRow;
    QList<QWidget*> FOperationRow;
    QList<QWidget*> FWorkRow;
    QList<QWidget*> FDiscountRow;
};
