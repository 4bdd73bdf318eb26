#pragma once

#include "Common/Trenqo/TrenqoInteraction.h"

#include <QPointer>

#include <memory>

class QProgressDialog;

// The user's side of the interaction interface: real dialogs with Danish buttons, the wait
// cursor, and a progress window with "Annuller".
class TGuiInteraction : public IUserInteraction
{
public:
    TGuiInteraction();
    ~TGuiInteraction() override;

    void SetBusyCursor(bool Busy) override;
    void ProcessMessages() override;
    bool Confirm(const QString& Msg, bool DefaultYes) override;
    bool Choose(const QString& Caption, const QString& Prompt, const QStringList& Options,
                QString& Choice) override;
    bool Input(const QString& Caption, const QString& Prompt, QString& Value, bool Password) override;
    void ShowMessage(const QString& Msg) override;
    void ShowWarning(const QString& Msg) override;
    void ShowError(const QString& Msg) override;
    // The window opens with the first call and closes at 100 percent.
    bool Progress(const QString& Caption, int Percent) override;

private:
    std::unique_ptr<QProgressDialog> FProgress;
};
