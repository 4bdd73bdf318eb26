#pragma once

#include "ui/reports/wizards/TabularImportWizardForm.h"

#include "platform/persistence/InstantTypes.h"

class TProject;
class TSubjectLocalImporter;

// Imports a semicolon-separated file of article rows into a project's local subjects.
class TSubjectLocalImportWizardForm : public TTabularImportWizardForm
{
    Q_OBJECT

public:
    // The mapper shows no more lines than this; the import reads them all.
    static constexpr int MaxPreviewLines = 10000;

    explicit TSubjectLocalImportWizardForm(QWidget* Parent = nullptr);
    ~TSubjectLocalImportWizardForm() override;

    void AfterConstruction() override;

    TProject* Project() const { return FProject.get(); }
    void SetProject(TProject* Project);
    const QString& FileName() const { return FFileName; }
    // A new name is loaded at once; a file that cannot be opened is reported and leaves
    // Loaded false.
    void SetFileName(const QString& Name);
    // Whether the file gave at least one line; the wizard is shown only then.
    bool Loaded() const { return FLoaded; }
    TSubjectLocalImporter& Importer();

protected:
    std::unique_ptr<TTabularProfile> CreateProfile() override;
    void PreparePreview() override;
    bool DoImport() override;

private:
    void LoadFile();

    TInstantPtr<TProject> FProject;
    QString FFileName;
    bool FLoaded = false;
    std::unique_ptr<TSubjectLocalImporter> FImporter;
};
