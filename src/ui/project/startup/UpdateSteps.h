#pragma once

#include <QStringList>

// The start-up steps that the program's updates carry out. The updates lie in a layer above
// the start-up, so the program installs them; without them these steps do nothing, as when
// no update is configured.
class IUpdateSteps
{
public:
    virtual ~IUpdateSteps() = default;

    // Whether a patch service is set, through which a missing catalogue can be fetched.
    virtual bool CanDownloadDatabase() = 0;
    // The whole catalogue through the patch program; why it failed, in Danish, else empty.
    virtual QString DownloadFullDatabase() = 0;
    // Finishes an update of the program's files that was cut short; runs whatever the update
    // settings say. Failures are reported.
    virtual void FinishInterruptedUpdate() {}
    // The program's own update from the update server; failures are reported.
    virtual void RunWebUpdate() = 0;
    // The update from the master installation; failures are reported.
    virtual void RunSystemUpdate() = 0;
    // The catalogue's patches up to the service's last level; false when the patch service
    // could not be asked.
    virtual bool UpdateCatalogues() = 0;
};

// The installed steps, or none.
IUpdateSteps* UpdateSteps();
// Installs Steps (not owned; nullptr for none) and returns the previous ones.
IUpdateSteps* SetUpdateSteps(IUpdateSteps* Steps);

// The start-up's update steps under their conditions (the [Options] switch AllowUpdate, the
// internet, the command line and the preferences), each handing over to the installed steps.
// The web update first finishes one cut short, even when the switches skip the update.
void RunWebUpdate();
// Skipped when the first argument is exactly "/nosystemupdate".
void RunSystemUpdate(const QStringList& Arguments);
// When the patch service is wanted but out of reach (no network, or no answer), the notice
// below says so, once.
void CheckCatalogueUpdates();

// What the update steps leave for the first window's status bar; empty when nothing. Taking it
// clears it.
QString TakeUpdateNotice();
