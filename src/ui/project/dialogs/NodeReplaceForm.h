#pragma once

#include "ui/project/dialogs/NodeTraverseForm.h"

#include "Common/Model/catalogue/Subject.h"

class QAction;
class QCheckBox;
class QLineEdit;
class TSubstitution;

// "Erstat": replaces subjects throughout the tree by a substitution basis, and lists
// beforehand (the preview) which nodes would change and how.
class TNodeReplaceForm : public TNodeTraverseForm
{
    Q_OBJECT

public:
    explicit TNodeReplaceForm(QWidget* Parent = nullptr);
    ~TNodeReplaceForm() override;

    TSubstitution* Substitution() const { return FSubstitution.get(); }
    // The basis in use; its caption shows, and the preview runs again.
    void SetSubstitution(TInstantPtr<TSubstitution> Value);
    // Loads FileName into a new basis; a file that cannot be read raises with its name, and the
    // basis in use stays.
    void OpenSubstitution(const QString& FileName);
    // The answers as text, through a temporary file.
    void SaveAnswers(const QString& FileName);
    // Lists what the basis would change, unless inputs are being set together.
    void Preview();
    // "&Udfør": the replacement, then OnReplaced and a new preview.
    void Replace();
    // Asked by the replacement with the catalogue subjects that must become local for it.
    void ConfirmConversion(TSubjectList& Subjects, bool& Confirmed);

    bool CanRun() override;
    void InputChanged() override { Preview(); }
    void UpdateActions();

    std::function<void()> OnReplaced;

    QLineEdit* SubstNameEdit;
    QAction* OpenAction;
    QAction* NewAction;
    QAction* EditAction;
    QCheckBox* ReverseCheckBox;
    QCheckBox* DeleteCheckBox;
    QPushButton* SaveButton;

protected:
    std::unique_ptr<TAbacusNodeAgent> CreateAgent(TAbacusNode* Root) override;
    void FillAnswers(TAbacusNodeAgent& Agent) override;
    void RunButtonClick() override { Replace(); }

private:
    void OpenActionExecute();
    void NewActionExecute();
    void EditActionExecute();
    void SaveButtonClick();
    void ReverseChanged();

    TInstantPtr<TSubstitution> FSubstitution;
    bool FPreviewing = false;
    int FUpdateCount = 0;
};
