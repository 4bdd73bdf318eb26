/*
 * Gives two open errors their fixed texts, swaps file extensions, and deletes a project's safety
 * copy when its state is destroyed.
 */
#include "Common/Model/files/ProjectFile.h"

using namespace Qt::StringLiterals;

ESharingViolation::ESharingViolation()
    : EOpenError(u"Sharing Violation"_s)
{
}

EAccessDenied::EAccessDenied()
    : EOpenError(u"Access Denied"_s)
{
}

QString ChangeFileExtension(const QString& FileName, const QString& Extension)
{
    if (!Extension.isEmpty() && !Extension.startsWith(u'.'))
        return ChangeFileExtension(FileName, u'.' + Extension);
    const qsizetype Slash = FileName.lastIndexOf(u'/');
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    // A dot in a folder name does not count: "/a.b/plan" has Dot 2 and Slash 4, so ".x" is
    // appended, giving "/a.b/plan.x".
    return (Dot > Slash ? FileName.left(Dot) : FileName) + Extension;
}

TProjectFileState::~TProjectFileState()
{
    if (!SafetyCopyName.isEmpty())
        QFile::remove(SafetyCopyName);
}
