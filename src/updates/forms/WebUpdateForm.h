#pragma once

#include "foundation/forms/CustomConfirm.h"
#include "updates/WebUpdate.h"

class QLabel;
class QProgressBar;
class QTreeWidget;

// The dialog "Opdatering": the packages the server offers, and their download and
// installation while it stays open. It cannot be closed while busy.
class TWebUpdateForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    TWebUpdateForm(const QString& UpdateUrl, const QString& UpdFileName, QWidget* Parent = nullptr);

    void SetProxy(const QString& Server, int Port, const QString& UserName, const QString& Password);
    // The whole update: true when packages were offered and the user confirmed. When the
    // update unpacked a new copy of the program, it does not return (ApplySelfUpdate).
    bool Execute() override;
    // Runs the update in the open dialog; a failure is shown, and the dialog stays.
    void DoUpdate();

    TWebUpdate& Update() { return FUpdate; }
    QTreeWidget* UpdateView() const { return FUpdateView; }
    QLabel* HintLabel() const { return FHintLabel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    // 0 not done, 1 done, 2 failed.
    int Result() const { return FResult; }
    bool IsBusy() const { return FBusy; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;

private:
    void FillList();
    void UpdateButtons();

    TWebUpdate FUpdate;
    QLabel* FInfoLabel;
    QTreeWidget* FUpdateView;
    QLabel* FHintLabel;
    QProgressBar* FProgressBar;
    bool FBusy = false;
    int FResult = 0;
};
