#pragma once

#include "foundation/forms/CustomWizard.h"
#include "platform/persistence/InstantObject.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TEnvironmentTypePickerFrame;
class TInstantExposer;
class TProject;
class TTrenqoDBGrid;

// "Projekt Assistent": hands over to File Open or File New, or builds a new project from a
// name, a description, an environment type and its first folders.
class TProjectWizardForm : public TCustomWizardForm
{
    Q_OBJECT

public:
    enum TChoice { pcWizard = 0, pcOpen = 1, pcBlank = 2 };

    explicit TProjectWizardForm(QWidget* Parent = nullptr);
    ~TProjectWizardForm() override;

    int Choice() const;
    // The project the wizard fills, at the catalogue's level; made on first use.
    TProject* Project();

    bool CanGoNext() override;
    void Next() override;
    void PageChanged() override;
    void Finish() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    TWizardSheet* ProjectInfoSheet;
    TWizardSheet* FoldersSheet;
    TWizardSheet* FinishSheet;
    QRadioButton* StartNewProjectRadioButton;
    QRadioButton* StartOpenProjectRadioButton;
    QRadioButton* StartBlankProjectRadioButton;
    QLabel* ProjectTextLabel;
    QLineEdit* ProjectTextEdit;
    QPlainTextEdit* ProjectDescriptionEdit;
    TEnvironmentTypePickerFrame* EnvironmentTypePicker;
    TTrenqoDBGrid* FolderGrid;
    TInstantExposer* FolderExposer;

private:
    void CreateStartSheet();
    void CreateProjectInfoSheet();
    void CreateFoldersSheet();
    void CreateFinishSheet();
    void InsertFolder();
    // Ends the edit of the folder cell being typed, keeping what was typed.
    void CommitFolderCell();
    // Down on the last row: a new row after it, unless that row is a new one still empty.
    void AppendFolder();
    void DeleteFolder();

    TInstantPtr<TProject> FProject;
};
