#pragma once

#include "foundation/forms/CustomWizard.h"

class QLabel;
class QProgressBar;
class TFileSyncViewForm;
class TSystemUpdate;
class TWizardSheet;

// The wizard "Systemopdatering": the differences from the master installation, the tasks the
// user ticks, their performance and the result. It cannot be closed while the tasks run.
class TSystemUpdateWizardForm : public TCustomWizardForm
{
    Q_OBJECT

public:
    explicit TSystemUpdateWizardForm(TSystemUpdate& Update, QWidget* Parent = nullptr);

    void AfterConstruction() override;
    bool CanGoNext() override;
    bool CanGoBack() override;
    void GetNextCaption(QString& Caption) override;
    void PageChanged() override;
    void Next() override;

    TFileSyncViewForm* SyncView() const { return FSyncView; }
    QLabel* ToDoLabel() const { return FToDo; }
    QLabel* DoneLabel() const { return FDone; }
    // The lines of the to-do text for the checked tasks.
    QString ToDoText() const;
    // The tasks that failed, with their reasons.
    const QStringList& Failures() const { return FFailures; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;

private:
    void RunTasks();

    TSystemUpdate& FUpdate;
    TWizardSheet* FSyncSheet = nullptr;
    TWizardSheet* FReadySheet = nullptr;
    TWizardSheet* FProgressSheet = nullptr;
    TWizardSheet* FDoneSheet = nullptr;
    TFileSyncViewForm* FSyncView = nullptr;
    QLabel* FToDo = nullptr;
    QLabel* FCurrent = nullptr;
    QProgressBar* FProgress = nullptr;
    QLabel* FDone = nullptr;
    bool FBusy = false;
    QStringList FFailures;
};
