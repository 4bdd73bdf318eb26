#pragma once

#include "foundation/forms/CustomWizard.h"

#include <memory>

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class TTabularMapperForm;
class TTabularProfile;

// The wizard of the tabular imports: the mapper with the input, a preview of the objects about
// to be imported, the run and its summary.
class TTabularImportWizardForm : public TCustomWizardForm
{
    Q_OBJECT

public:
    explicit TTabularImportWizardForm(QWidget* Parent = nullptr);
    ~TTabularImportWizardForm() override;

    // The profile is the descendant's: created here, once the object is complete.
    void AfterConstruction() override;

    TTabularProfile& Profile();
    TTabularMapperForm& Mapper() const { return *FMapper; }
    bool Running() const { return FRunning; }
    bool Aborted() const { return FAborted; }
    // Shows the progress label and bar.
    void ShowProgress(const QString& Text, int Percent);

    bool CanGoBack() override;
    bool CanGoNext() override;
    void GetNextCaption(QString& Caption) override;
    void Next() override;
    void PageChanged() override;
    // A running import is stopped with "Afbryd" only.
    void reject() override;

    QLabel* InfoLabel() const { return FInfoLabel; }
    TWizardSheet* PreviewSheet() const { return FPreviewSheet; }
    TWizardSheet* RunSheet() const { return FRunSheet; }
    TWizardSheet* EndSheet() const { return FEndSheet; }
    QTableWidget* PreviewGrid() const { return FPreviewGrid; }
    QLabel* ProgressLabel() const { return FProgressLabel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QPlainTextEdit* SummaryMemo() const { return FSummaryMemo; }

protected:
    virtual std::unique_ptr<TTabularProfile> CreateProfile() = 0;
    // The import of the run page; true when it ran to its end.
    virtual bool DoImport() { return false; }
    // Fills the preview grid when the user leaves the first page.
    virtual void PreparePreview() {}
    // The preview grid with these columns (caption and width) and rows of texts.
    void FillPreview(const std::vector<std::pair<QString, int>>& Columns,
                     const std::vector<QStringList>& Rows);
    void closeEvent(QCloseEvent* Event) override;

private:
    void Run();

    std::unique_ptr<TTabularProfile> FProfile;
    TTabularMapperForm* FMapper = nullptr;
    QLabel* FInfoLabel;
    TWizardSheet* FPreviewSheet;
    TWizardSheet* FRunSheet;
    TWizardSheet* FEndSheet;
    QTableWidget* FPreviewGrid;
    QLabel* FProgressLabel;
    QProgressBar* FProgressBar;
    QPlainTextEdit* FSummaryMemo;
    bool FRunning = false;
    bool FAborted = false;
};
