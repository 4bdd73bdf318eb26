#pragma once

#include "ui/project/summaries/SubjectSummaryViews.h"

class TExtension;

// The grid controller of the materials: a click on "Bef." turns the material's flag over.
class TProductSummaryViewController : public TSummaryGridViewController
{
public:
    using TSummaryGridViewController::TSummaryGridViewController;

    bool EditEntry(const TSummaryCell& Cell) override;
    bool CanEditEntry(const TSummaryCell& Cell) override;
};

// Sends the materials of the view's folder to one order-upload extension. The extension is
// found by its name in the current list whenever it is used: the list is built anew at times,
// and the uploader outlives the extensions of an earlier list.
class TProductSummaryUploader : public TSummaryUploader
{
public:
    // Raises "AOrderUploadExtension is unassigned" without an extension.
    TProductSummaryUploader(TSummaryGridViewForm* View, TExtension* Extension);

    // Raises when the current list no longer holds the extension.
    TExtension& Extension() const;
    void Execute() override;

protected:
    QImage CreateBitmap() override;

private:
    QString FName;
};

// The materials of the summary page: grouped (suppliers and their discount groups above, the
// focused row's materials below) or plain. The plain view copies its materials into a new
// folder, prints them, saves them as a spreadsheet, an order file or CSV, and sends them to the
// order-upload extensions.
class TProductSummaryViewForm : public TSubjectSummaryGroupViewForm
{
    Q_OBJECT

public:
    explicit TProductSummaryViewForm(bool Grouped, QWidget* Parent = nullptr);

    bool GetIsEditable() override { return true; }
    int GetOperations() override;
    // In the format at FilterIndex of SummaryExportKinds, whatever the name's extension.
    void SaveToFile(const QString& FileName, int FilterIndex) override;
    void CopyToFolder(const QString& Title) override;
    void UpdateActions() override;
    void ProductPagesActionExecute();

    QAction* ProductPagesAction() const { return FProductPagesAction; }

protected:
    std::unique_ptr<TSummaryGridViewController> CreateController() override;
    std::vector<std::unique_ptr<TSummaryUploader>> CreateUploaders() override;
    void InitializeColumns() override;
    void SetupSaveDialog(TSaveFileRequest& Request) override;
    std::unique_ptr<TSummaryReportForm> CreateReportForm() override;
    void AfterLoad() override;
    const QMetaObject* GetSummaryClass() override;
    std::vector<TSummaryEntry*> EntriesOfGroup(TSummaryEntry* Group) override;

private:
    QAction* FProductPagesAction;
};

// The save dialog's filters in their order, and the extension each writes.
struct TSummaryExportKind
{
    QString Description;
    QString Extension;
};
const std::vector<TSummaryExportKind>& SummaryExportKinds();
