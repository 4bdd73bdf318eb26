/*
 * Turns a list of filers into the filter string of an open dialog, as caption and pattern pairs
 * separated by bars.
 */
#include "ui/project/document/OpenFilter.h"

#include "foundation/Filer.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Format.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString BuildOpenFilter(const TFilers& Filers)
{
    QStringList Extensions;
    for (int Index = 0; Index < Filers.Count(); ++Index) {
        const TFiler& Filer = Filers.Items(Index);
        if ((Filer.GetCapabilities() & fcRead) &&
            !Extensions.contains(Filer.GetExtension(), Qt::CaseSensitive))
            Extensions << Filer.GetExtension();
    }
    for (QString& Extension : Extensions)
        Extension.prepend(u"*."_s);
    // With the extensions abc and xyz the pattern is *.abc;*.xyz, used both in the caption's
    // brackets and as the entry's mask.
    const QString Pattern = Extensions.join(u';');
    return Format(u"%s (%s)|%s|", SAllProjects, Pattern, Pattern) + Filers.GetOpenFilter() + u"|"_s +
           SAllFiles.toString() + u" (*.*)|*.*"_s;
}
