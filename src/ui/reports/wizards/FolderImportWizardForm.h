#pragma once

#include "ui/reports/wizards/TabularImportWizardForm.h"

#include "platform/persistence/InstantTypes.h"

class TAbacusNode;
class TFolderImporter;

// Makes sub-folders of a container from rows pasted from a spreadsheet.
class TFolderImportWizardForm : public TTabularImportWizardForm
{
    Q_OBJECT

public:
    explicit TFolderImportWizardForm(QWidget* Parent = nullptr);
    ~TFolderImportWizardForm() override;

    void AfterConstruction() override;

    TAbacusNode* TargetFolder() const { return FTargetFolder.get(); }
    void SetTargetFolder(TAbacusNode* Folder);
    const QString& InputText() const { return FInputText; }
    // A new text is loaded into the mapper at once.
    void SetInputText(const QString& Text);
    TFolderImporter& Importer();

    // "Udfør" on the preview adds the folders and closes with OK.
    void Next() override;

protected:
    std::unique_ptr<TTabularProfile> CreateProfile() override;
    void PreparePreview() override;

private:
    void LoadText();

    TInstantPtr<TAbacusNode> FTargetFolder;
    QString FInputText;
    std::unique_ptr<TFolderImporter> FImporter;
};
