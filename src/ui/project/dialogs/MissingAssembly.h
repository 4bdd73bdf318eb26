#pragma once

#include "foundation/forms/CustomConfirm.h"
#include "platform/persistence/InstantTypes.h"

#include <memory>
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
class TAssembly;
class TProduct;
class TProject;
class TSubject;
class TSubjectFinderForm;

// "Montage mangler": how an element that lacks the assembly a line asked for is to be mounted:
// with one of its own assemblies, the assemblies of a similar product, a new local assembly,
// or without assembly. A borrowed product is remembered in the journal when the user consents,
// and offered again for the same element.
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

    // The element whose assemblies are borrowed, and the borrowed assembly; setting the element
    // clears the assembly.
    void SetReuseElement(TElement* Element);
    void SetReuseAssembly(TAssembly* Assembly);
    TElement* ReuseElement() const { return FReuseElement.get(); }
    TAssembly* ReuseAssembly() const { return FReuseAssembly.get(); }

    void BeforeExecute() override;
    void UpdateActions() override;

    QRadioButton* OptionButton(int Option) const;
    QComboBox* ExistingAssemblyTypeEdit() const { return FExistingAssemblyTypeEdit; }
    QComboBox* NewAssemblyTypeEdit() const { return FNewAssemblyTypeEdit; }
    QLineEdit* NewAssemblyLabourTimeEdit() const { return FNewAssemblyLabourTimeEdit; }
    QCheckBox* NoAssemblyAlwaysCheckBox() const { return FNoAssemblyAlwaysCheckBox; }
    QWidget* ExistingAssemblyPanel() const { return FExistingAssemblyPanel; }
    QLineEdit* ReuseElementEdit() const { return FReuseElementEdit; }
    QPushButton* ReuseAssemblyLookupButton() const { return FReuseAssemblyLookupButton; }
    QComboBox* ReuseAssemblyTypeEdit() const { return FReuseAssemblyTypeEdit; }
    QLabel* SubjectDiscountGroupLabel() const { return FSubjectDiscountGroupLabel; }
    // Made on the first look-up and kept.
    TSubjectFinderForm* Finder() const { return FFinder.get(); }
    QLabel* HintLabel() const { return FHintLabel; }

protected:
    // OK applies the choice first.
    void done(int Result) override;

private:
    void CreateControls();
    void UpdateTexts();
    void FillExistingTypes();
    void FillNewTypes();
    // The element the journal maps this element to, when registrations are stored.
    void ApplyJournalSuggestion();
    void ReuseAssemblyLookupButtonClick();
    void DiscountGroupLinkActivated();
    // Borrowing needs the user's consent before the journal remembers it; false when the user
    // cancelled the question.
    bool RememberReuse();
    // The project's copy of the element, made when the project has none; without a project the
    // element itself when it is a product.
    TProduct* LocalProduct();
    void ApplyChoice();

    TProject* FProject = nullptr;
    TInstantPtr<TElement> FSubject;
    TInstantPtr<TAssemblyType> FAssemblyType;
    TInstantPtr<TSubject> FResult;
    std::vector<TInstantPtr<TAssemblyType>> FHeldTypes;
    TInstantPtr<TElement> FReuseElement;
    TInstantPtr<TAssembly> FReuseAssembly;
    std::unique_ptr<TSubjectFinderForm> FFinder;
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
