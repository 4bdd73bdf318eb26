#pragma once

#include <QString>
#include <QStringList>

// What model, format and import code may ask of the user: a busy cursor, a question, a
// choice, a line of text, a message and progress. The GUI installs an implementation
// at start; without one the headless default answers, so that nothing blocks.
class IUserInteraction
{
public:
    virtual ~IUserInteraction() = default;

    // Shows (true) or removes (false) the busy cursor; nesting is counted by the callers.
    virtual void SetBusyCursor(bool Busy) = 0;
    // Lets pending window events run, so that a changed cursor or progress shows at once.
    virtual void ProcessMessages() = 0;
    // A yes/no question; DefaultYes decides which button Enter presses.
    virtual bool Confirm(const QString& Msg, bool DefaultYes) = 0;
    // One of Options; Choice holds the preselected text in and the picked one out.
    virtual bool Choose(const QString& Caption, const QString& Prompt, const QStringList& Options,
                        QString& Choice) = 0;
    // One line of text; Password hides what is typed.
    virtual bool Input(const QString& Caption, const QString& Prompt, QString& Value, bool Password) = 0;
    virtual void ShowMessage(const QString& Msg) = 0;
    // A message that warns; where no warning can be shown, a plain message.
    virtual void ShowWarning(const QString& Msg) { ShowMessage(Msg); }
    virtual void ShowError(const QString& Msg) = 0;
    // Progress of a long operation in percent; false when the user asked to stop.
    virtual bool Progress(const QString& Caption, int Percent) = 0;
};

// Answers every question with its default, declines choices and input, and logs messages.
class THeadlessInteraction : public IUserInteraction
{
public:
    void SetBusyCursor(bool Busy) override;
    void ProcessMessages() override;
    bool Confirm(const QString& Msg, bool DefaultYes) override;
    bool Choose(const QString& Caption, const QString& Prompt, const QStringList& Options,
                QString& Choice) override;
    bool Input(const QString& Caption, const QString& Prompt, QString& Value, bool Password) override;
    void ShowMessage(const QString& Msg) override;
    void ShowError(const QString& Msg) override;
    bool Progress(const QString& Caption, int Percent) override;
};

// The installed implementation (the headless default when none is installed).
IUserInteraction& UserInteraction();
// Installs Interaction (not owned; nullptr restores the headless default) and returns the
// previous one.
IUserInteraction* SetUserInteraction(IUserInteraction* Interaction);
