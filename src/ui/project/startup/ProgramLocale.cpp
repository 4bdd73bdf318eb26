/*
 * Makes Danish Qt's default locale when the environment names none, and otherwise leaves Qt's
 * default as it is.
 */
#include "ui/project/startup/ProgramLocale.h"

#include <QLocale>

using namespace Qt::StringLiterals;

bool EnvironmentNamesLocale(const QProcessEnvironment& Environment)
{
    for (const QString& Variable : {u"LC_ALL"_s, u"LC_NUMERIC"_s, u"LANG"_s}) {
        const QString Value = Environment.value(Variable);
        if (Value.isEmpty())
            continue;
        // "C.UTF-8", "POSIX@euro": the name before the encoding and the modifier.
        const QString Name = Value.section(u'.', 0, 0).section(u'@', 0, 0);
        // The first variable with a value decides alone: LC_ALL=C.UTF-8 is cut to "C" and gives
        // false, even where LANG is da_DK.UTF-8.
        return Name != u"C" && Name != u"POSIX";
    }
    return false;
}

void InstallProgramLocale(const QProcessEnvironment& Environment)
{
    if (!EnvironmentNamesLocale(Environment))
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
}
