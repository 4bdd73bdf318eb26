/*
 * Plays the user from two queues, one of confirmations and one of texts, and logs each call for
 * the tests to compare. Construction installs the object and destruction puts the previous one
 * back, so nested instances must end in reverse order. Choose and Input share the text queue
 * through NextText, so their answers must be queued in the order the questions come.
 */
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

TScriptedInteraction::TScriptedInteraction()
    : FPrevious(SetUserInteraction(this))
{
}

TScriptedInteraction::~TScriptedInteraction()
{
    SetUserInteraction(FPrevious);
}

void TScriptedInteraction::SetBusyCursor(bool Busy)
{
    // Holds 0 or 1 and does not count: two busy calls and one idle leave 0.
    FBusyDepth = Busy ? 1 : 0;
    Log << (Busy ? QStringLiteral("busy") : QStringLiteral("idle"));
}

void TScriptedInteraction::ProcessMessages()
{
    Log << QStringLiteral("process messages");
}

bool TScriptedInteraction::Confirm(const QString& Msg, bool DefaultYes)
{
    Log << QStringLiteral("confirm: ") + Msg;
    if (FConfirms.empty()) {
        ADD_FAILURE() << "unexpected confirmation: " << Msg.toStdString();
        // ADD_FAILURE does not stop the test, so the caller still needs an answer.
        return DefaultYes;
    }
    // An empty entry is the Enter key and takes the default of this very question.
    const bool Answer = FConfirms.front().value_or(DefaultYes);
    FConfirms.pop_front();
    return Answer;
}

bool TScriptedInteraction::NextText(QString& Value)
{
    if (FTexts.empty()) {
        ADD_FAILURE() << "unexpected question";
        return false;
    }
    const std::optional<QString> Answer = FTexts.front();
    FTexts.pop_front();
    // Cancel uses up its entry and leaves Value untouched.
    if (!Answer)
        return false;
    Value = *Answer;
    return true;
}

bool TScriptedInteraction::Choose(const QString& Caption, const QString& Prompt, const QStringList& Options,
                                  QString& Choice)
{
    Log << QStringLiteral("choose: %1: %2 [%3]").arg(Caption, Prompt, Options.join(QLatin1Char('|')));
    return NextText(Choice);
}

bool TScriptedInteraction::Input(const QString& Caption, const QString& Prompt, QString& Value,
                                 bool Password)
{
    Log << QStringLiteral("input: %1: %2%3")
               .arg(Caption, Prompt, Password ? QStringLiteral(" (hidden)") : QString());
    return NextText(Value);
}

void TScriptedInteraction::ShowMessage(const QString& Msg)
{
    Log << QStringLiteral("message: ") + Msg;
}

void TScriptedInteraction::ShowWarning(const QString& Msg)
{
    Log << QStringLiteral("warning: ") + Msg;
}

void TScriptedInteraction::ShowError(const QString& Msg)
{
    Log << QStringLiteral("error: ") + Msg;
}

bool TScriptedInteraction::Progress(const QString& Caption, int Percent)
{
    ++FProgressCalls;
    Log << QStringLiteral("progress: %1 %2").arg(Caption).arg(Percent);
    // With a stop at 3, calls 1 and 2 return true, and the third and later ones false.
    return FStopProgressAt == 0 || FProgressCalls < FStopProgressAt;
}
