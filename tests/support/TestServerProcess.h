#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts Interpreter with Script and Arguments in Process and answers the port that the server
// prints as its first line; raises std::runtime_error when it does not start or prints none.
int StartTestServer(QProcess& Process, const QString& Interpreter, const QString& Script,
                    const QStringList& Arguments);
