#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

// Reads a just written project file again, in the background, to prove that it can be read.
// The thread works on a copy of the file's bytes and a private project that joins no list of
// the application and resolves no reference; a failure is shown on the GUI thread.
class TProjectValidator : public QThread
{
    Q_OBJECT

public:
    // The core, callable from any thread: reads Data into a private project and answers the
    // error, empty when the data reads (a silent abort counts as read). SimulateError makes
    // a readable file fail, for trying out the report.
    static QString Validate(const QByteArray& Data, bool SimulateError);

    // Reads FileName now and validates it in the background (the thread frees itself).
    static void Start(const QString& FileName);
    // Waits for every running validation and shows what failed (at the end of the run).
    static void WaitForAll();

protected:
    void run() override;

private:
    TProjectValidator(QByteArray Data, bool SimulateError);
    void Finish();

    QByteArray FData;
    bool FSimulateError;
    QString FError;
};
