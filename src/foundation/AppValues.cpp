/*
 * Derives the program's names, versioned titles, registry paths and database name from one product
 * name. GetProductName finds that name once and keeps it in a shared cache, so the other functions
 * agree with each other during a run.
 */
#include "foundation/AppValues.h"

#include "foundation/AppUtils.h"
#include "platform/rtl/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

const QString CurrentVersion = u"1.6"_s;
const QString PreviousVersion = u"1.5"_s;

QString& ProductNameCache()
{
    static QString Cache;
    return Cache;
}

} // namespace

QString MakerName()
{
    return u"Tolvance"_s;
}

QString ReadIniProductName(const QString& IniFile)
{
    return TIniFile(IniFile).ReadString(u"System"_s, u"ProductName"_s, QString());
}

QString GetProductName()
{
    QString& Cache = ProductNameCache();
    // An empty cache means not yet known. A later change of the ini is not seen until
    // ClearProductName empties the cache, and the next call then reads the file again.
    if (Cache.isEmpty())
        Cache = ReadIniProductName(IniFileName());
    if (Cache.isEmpty())
        Cache = ExeBaseName();
    return Cache;
}

void ClearProductName()
{
    ProductNameCache().clear();
}

bool IsSecondEdition()
{
    // The comparison is case-sensitive: "ULX" in the ini does not count.
    return GetProductName() == u"Ulx"_s;
}

QString VersionedProductName()
{
    return GetProductName() + u' ' + CurrentVersion;
}

QString PreviousVersionedProductName()
{
    return GetProductName() + u' ' + PreviousVersion;
}

QString ProgramKeyPath()
{
    return MakerName() + u'\\' + VersionedProductName();
}

QString PreviousProgramKeyPath()
{
    return MakerName() + u'\\' + PreviousVersionedProductName();
}

QString SoftwareKey(const QString& Path)
{
    return u"Software\\"_s + Path;
}

QString ProgramRegistryKey()
{
    return SoftwareKey(ProgramKeyPath());
}

QString PreviousProgramRegistryKey()
{
    return SoftwareKey(PreviousProgramKeyPath());
}

QString DefaultDatabaseFileName()
{
    return GetProductName() + u".qdb"_s;
}
