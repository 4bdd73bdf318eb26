/*
 * Tests when the environment counts as naming a locale, and what InstallProgramLocale then does
 * with Qt's default: a named locale leaves it alone, a bare one makes it Danish.
 */
#include "ui/project/startup/ProgramLocale.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts from an empty environment, so the variables of the machine running the test have no
// influence.
QProcessEnvironment Environment(std::initializer_list<std::pair<QString, QString>> Variables)
{
    QProcessEnvironment Result;
    for (const auto& [Name, Value] : Variables)
        Result.insert(Name, Value);
    return Result;
}

TEST(ProgramLocale, ABareEnvironmentGivesDanishNumbersAndDatesAndTheUsersLocaleStays)
{
    // LC_ALL outranks LANG, so en_US under an LC_ALL of C.UTF-8 names nothing, while an empty
    // LC_ALL counts as unset. A single category such as LC_NUMERIC is enough.
    const struct
    {
        QProcessEnvironment Environment;
        bool Named;
    } Cases[] = {
        {Environment({}), false},
        {Environment({{u"LANG"_s, u"C"_s}}), false},
        {Environment({{u"LANG"_s, u"C.UTF-8"_s}}), false},
        {Environment({{u"LANG"_s, u"POSIX"_s}, {u"LC_ALL"_s, QString()}}), false},
        {Environment({{u"LANG"_s, u"en_US.UTF-8"_s}}), true},
        {Environment({{u"LANG"_s, u"en_US.UTF-8"_s}, {u"LC_ALL"_s, u"C.UTF-8"_s}}), false},
        {Environment({{u"LANG"_s, u"C"_s}, {u"LC_NUMERIC"_s, u"de_DE.UTF-8"_s}}), true},
        {Environment({{u"LC_ALL"_s, u"da_DK.UTF-8"_s}}), true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Environment.toStringList().join(u' ').toStdString());
        EXPECT_EQ(EnvironmentNamesLocale(Case.Environment), Case.Named);
    }

    // The default locale is shared by the whole process, so it is put back at the end. American
    // English is set first to make both outcomes visible: 5,463.00 if kept, 5.463,00 if replaced.
    const QLocale Saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InstallProgramLocale(Environment({{u"LANG"_s, u"en_US.UTF-8"_s}}));
    EXPECT_EQ(QLocale().toString(5463.0, 'f', 2), u"5,463.00"_s);
    InstallProgramLocale(Environment({{u"LANG"_s, u"C.UTF-8"_s}}));
    EXPECT_EQ(QLocale().toString(5463.0, 'f', 2), u"5.463,00"_s);
    EXPECT_EQ(QLocale().toString(QDate(2026, 3, 1), QLocale::LongFormat), u"søndag den 1. marts 2026"_s);
    QLocale::setDefault(Saved);
}

} // namespace
