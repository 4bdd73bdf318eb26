#pragma once

#include "Common/Trenqo/TrenqoInteraction.h"

#include <QStringList>
#include <deque>
#include <optional>

// A user who answers from a script: each question takes the next queued answer (a test
// failure when none is queued). Every call is recorded as a line of Log, and the scripted
// user installs itself for its lifetime.
class TScriptedInteraction : public IUserInteraction
{
public:
    TScriptedInteraction();
    ~TScriptedInteraction() override;

    // Queues the answer of the next Confirm.
    void AnswerConfirm(bool Yes) { FConfirms.push_back(Yes); }
    // Queues the default button as the answer of the next Confirm (the user presses Enter).
    void AnswerConfirmDefault() { FConfirms.push_back(std::nullopt); }
    // Queues the answer of the next Choose or Input: a text, or nullopt for Cancel.
    void AnswerText(std::optional<QString> Text) { FTexts.push_back(std::move(Text)); }
    // Progress answers false (stop) from the call with this number on (1-based; 0 never).
    void StopProgressAt(int Call) { FStopProgressAt = Call; }

    int BusyDepth() const { return FBusyDepth; }
    QStringList Log;

    void SetBusyCursor(bool Busy) override;
    void ProcessMessages() override;
    bool Confirm(const QString& Msg, bool DefaultYes) override;
    bool Choose(const QString& Caption, const QString& Prompt, const QStringList& Options,
                QString& Choice) override;
    bool Input(const QString& Caption, const QString& Prompt, QString& Value, bool Password) override;
    void ShowMessage(const QString& Msg) override;
    void ShowWarning(const QString& Msg) override;
    void ShowError(const QString& Msg) override;
    bool Progress(const QString& Caption, int Percent) override;

private:
    bool NextText(QString& Value);

    IUserInteraction* FPrevious;
    std::deque<std::optional<bool>> FConfirms;
    std::deque<std::optional<QString>> FTexts;
    int FBusyDepth = 0;
    int FProgressCalls = 0;
    int FStopProgressAt = 0;
};
