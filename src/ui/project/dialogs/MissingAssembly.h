#pragma once

#include "foundation/forms/CustomConfirm.h"
#include "platform/persistence/InstantTypes.h"

#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TAssemblyType;
class TElement;
class TProduct;
class TProject;
class TSubject;

// "Montage mangler": how an element that lacks the assembly a line asked for is to be mounted:
// with one of its own assemblies, a new local assembly, or without assembly. Borrowing the
// assemblies of a similar product needs the subject finder, which this edition lacks, so that
// option stays disabled.
class TMissingAssemblyForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    enum TOption { moExisting = 1, moReuse = 2, moNew = 3, moNone = 4 };

    explicit TMissingAssemblyForm(QWidget* Parent = nullptr);
    ~TMissingAssemblyForm() override;

    // The project whose local subjects receive local copies; may be none.
    void SetProject(TProject* Project) { FProject = Project; }
    void SetSubject(TElement* Subject);
    void SetAssemblyType(TAssemblyType* Type);
    void DisableOption(int Option);
    // The chosen option, 0 for none.
    int ChosenOption() const;
    void ChooseOption(int Option);
    // What the choice produced: an assembly of the element or of its local copy, the element
    // itself without assembly; none before OK.
    TSubject* GetResult() const { return FResult.get(); }

    void BeforeExecute() override;
    void UpdateActions() override;

    QRadioButton* OptionButton(int Option) const;
    QComboBox* ExistingAssemblyTypeEdit() const { return FExistingAssemblyTypeEdit; }
    QComboBox* NewAssemblyTypeEdit() const { return FNewAssemblyTypeEdit; }
    QLineEdit* NewAssemblyLabourTimeEdit() const { return FNewAssemblyLabourTimeEdit; }
    QCheckBox* NoAssemblyAlwaysCheckBox() const { return FNoAssemblyAlwaysCheckBox; }
    QWidget* ExistingAssemblyPanel() const { return FExistingAssemblyPanel; }
    QLabel* HintLabel() const { return FHintLabel; }

protected:
    // OK applies the choice first.
    void done(int Result) override;

private:
    void CreateControls();
    void UpdateTexts();
    void FillExistingTypes();
    void FillNewTypes();
    // The project's copy of the element, made when the project has none; without a project the
    // element itself when it is a product.
    TProduct* LocalProduct();
    void ApplyChoice();

    TProject* FProject = nullptr;
    TInstantPtr<TElement> FSubject;
    TInstantPtr<TAssemblyType> FAssemblyType;
    TInstantPtr<TSubject> FResult;
    std::vector<TInstantPtr<TAssemblyType>> FHeldTypes;
    std::set<int> FDisabled;
    QRadioButton* FOptionButtons[4];
    QWidget* FExistingAssemblyPanel;
    QComboBox* FExistingAssemblyTypeEdit;
    QLineEdit* FReuseElementEdit;
    QPushButton* FReuseAssemblyLookupButton;
    QComboBox* FReuseAssemblyTypeEdit;
    QComboBox* FNewAssemblyTypeEdit;
    QLineEdit* FNewAssemblyLabourTimeEdit;
    QCheckBox* FNoAssemblyAlwaysCheckBox;
    QLabel* FHintLabel;
    QLabel* FSubjectNumberLabel;
    QLabel* FSubjectCaptionLabel;
    QLabel* FSubjectDiscountGroupLabel;
};
