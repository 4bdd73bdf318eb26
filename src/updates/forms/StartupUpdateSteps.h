#pragma once

#include "ui/project/startup/UpdateSteps.h"

// The start-up's update steps as the program carries them out: the web update's dialog, the
// system update's wizard and the patch client, with their settings and their reports.
class TStartupUpdateSteps : public IUpdateSteps
{
public:
    bool CanDownloadDatabase() override;
    QString DownloadFullDatabase() override;
    void FinishInterruptedUpdate() override;
    void RunWebUpdate() override;
    void RunSystemUpdate() override;
    bool UpdateCatalogues() override;

private:
    // An earlier update's commit that could be neither finished nor undone: the user has been
    // told what to do, and no update is looked for until it is finished.
    bool FUnfinished = false;
};
