#pragma once

#include "foundation/forms/CustomConfirm.h"

class QLineEdit;
class QRadioButton;
class TProject;

// "Opret nyt modul": how a folder becomes a module, for every project (in the catalogue) or
// only for its own, and whether the module takes the folder's place.
class TPublishDialogForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TPublishDialogForm(QWidget* Parent = nullptr);

    // The project whose local subjects a module "Kun i det aktuelle projekt" joins.
    void SetProject(TProject* Project) { FProject = Project; }
    bool InCatalogue() const;
    bool ConvertsFolder() const;
    void UpdateActions() override;

    QLineEdit* NumberEdit;
    QRadioButton* ContextPrivateRadioButton;
    QRadioButton* ContextLocalRadioButton;
    QRadioButton* ConvertRadioButton;
    QRadioButton* ConvertNotRadioButton;

protected:
    // A module of the number is overwritten only when the user says so; a local subject of
    // another kind is never. Either way the dialog stays open for another number.
    void done(int Result) override;

private:
    bool MayTakeNumber(const QString& Number);

    TProject* FProject = nullptr;
};
