#include "ui/project/startup/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool InstallQtTranslation()
{
    // Owned by the application, which uses it for as long as it runs.
    auto* Translator = new QTranslator(QCoreApplication::instance());
    if (!Translator->load(QLocale(QLocale::Danish, QLocale::Denmark), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete Translator;
        return false;
    }
    return QCoreApplication::installTranslator(Translator);
}
