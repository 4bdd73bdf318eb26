#pragma once

#include "foundation/forms/CustomWizard.h"

#include <memory>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class TDataImporter;

// Imports one file with one importer: the file, the importer's report to confirm, the progress
// (which may be cancelled), the result. The importer belongs to the current file name.
class TImportWizardForm : public TCustomWizardForm
{
    Q_OBJECT

public:
    explicit TImportWizardForm(QWidget* Parent = nullptr);
    ~TImportWizardForm() override;

    QString FileName() const;
    // Changes the edit's text, which changes the importer.
    void SetFileName(const QString& Name);
    // The importer of the current file name, created on first need; none when the file cannot
    // be imported. A creation that raised is not tried again until the name changes.
    TDataImporter* Importer();
    bool Aborted() const { return FAborted; }
    bool Running() const { return FRunning; }

    bool CanGoBack() override;
    bool CanGoNext() override;
    void GetNextCaption(QString& Caption) override;
    void Next() override;
    void PageChanged() override;
    // While the import runs, Escape asks whether to cancel it.
    void reject() override;

    TWizardSheet* InfoSheet() const { return FInfoSheet; }
    TWizardSheet* RunSheet() const { return FRunSheet; }
    TWizardSheet* EndSheet() const { return FEndSheet; }
    QLineEdit* FileNameEdit() const { return FFileNameEdit; }
    QPushButton* BrowseButton() const { return FBrowseButton; }
    QLabel* InfoTextLabel() const { return FInfoTextLabel; }
    QListWidget* InfoListView() const { return FInfoListView; }
    // "Indlæser...", or after a failed run what failed.
    QLabel* RunInfoLabel() const { return FRunInfoLabel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QLabel* EndInfoLabel() const { return FEndInfoLabel; }

protected:
    virtual std::unique_ptr<TDataImporter> CreateImporter() = 0;
    virtual void FileChanged();
    virtual void GetInfo(QStringList& Lines);
    virtual void UpdateInfo();
    // Asked by Udfør before the import runs; false leaves everything as it was.
    virtual bool ConfirmRun() { return true; }
    // Lines of the last page below the time the run took.
    virtual void GetEndInfo(QStringList&) {}
    // While the import runs, the window's close button asks as Cancel does.
    void closeEvent(QCloseEvent* Event) override;

private:
    void RunImport();
    void AskAbort();
    void CancelButtonClick();
    void BrowseButtonClick();

    TWizardSheet* FInfoSheet;
    TWizardSheet* FRunSheet;
    TWizardSheet* FEndSheet;
    QLineEdit* FFileNameEdit;
    QPushButton* FBrowseButton;
    QLabel* FInfoTextLabel;
    QListWidget* FInfoListView;
    QLabel* FRunInfoLabel;
    QProgressBar* FProgressBar;
    QLabel* FEndInfoLabel;
    std::unique_ptr<TDataImporter> FImporter;
    bool FImporterTried = false;
    bool FAborted = false;
    bool FRunning = false;
};
