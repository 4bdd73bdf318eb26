#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class TDocumentForm;
class TSplashForm;

// The command line with every file name made full from the current folder: the program
// works in its own folder once it has started.
QStringList AbsoluteArguments(const QStringList& Arguments);
// A switch of the command line ("/nosystemupdate"), not the name of a file.
bool IsSwitch(const QString& Argument);

// The program's invisible start-up form: Start runs the start-up sequence before any window
// shows and opens the first document window; its destruction is the program's shutdown.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // Arguments: the command line after the program's name.
    explicit TMainForm(QStringList Arguments);
    ~TMainForm() override;

    // StartUp, then OpenFirstWindow when it ran to its end; false when the program must end.
    bool Start();
    // Every step in order; a failure is shown (a silent abort is not), the application state
    // and the splash go, and the answer is false. A halt (HaltProgram) goes on to the entry.
    bool StartUp();
    // The first document window, maximised; it opens the first argument unless that is a
    // switch, and otherwise starts a project when the preferences ask for it.
    TDocumentForm* OpenFirstWindow();
    // The application state's progress while it opens the databases, on the splash.
    void ShowProgress(const QString& Text, double Value);
    TSplashForm* GetSplash();
    void FreeSplash();

private:
    void RunSteps();

    QStringList FArguments;
    std::unique_ptr<TSplashForm> FSplash;
    bool FStarted = false;
};
