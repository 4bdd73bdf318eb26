/*
 * Ties the inherited recent list to one fixed registry key below the program's own key.
 */
#include "foundation/RecentFileList.h"

#include "foundation/AppValues.h"

using namespace Qt::StringLiterals;

TRecentFileList::TRecentFileList(int MaxCount, QObject* Owner)
    : TTrenqoRecentList(MaxCount, Owner)
{
}

QString TRecentFileList::RegistryKey()
{
    return ProgramRegistryKey() + u"\\Recent Files"_s;
}
