#include "Common/Model/data/CatalogueCheck.h"

#include "Common/Model/data/DataCommander.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/System.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSchema.h"
#include "platform/rtl/Format.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The catalogue's stored classes: all but the user database's.
TInstantClassList CatalogueClasses()
{
    TInstantClassList Result;
    for (const TInstantClassMetadata* Class : TInstantModel::Instance().Classes())
        if (Class->IsStored() && !TUserDataContext::IsUserClass(Class->Name()))
            Result.push_back(Class);
    return Result;
}

} // namespace

QString CatalogueContentFault(const TSelectValue& SelectValue)
{
    if (const QString Check = SelectValue(u"PRAGMA quick_check"_s, {}).toString(); Check != u"ok")
        return u"Databasen er beskadiget: "_s + Check;
    for (const TInstantClassMetadata* Class : CatalogueClasses()) {
        if (Class->IsAbstract())
            continue;
        const QString Table = TInstantSchema::TableOf(*Class).Name;
        if (!SelectValue(u"SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                         u"COLLATE NOCASE)"_s,
                         {Table})
                 .toBool())
            return Format(u"Tabellen \"%s\" mangler", Table);
    }
    if (!SelectValue(u"SELECT EXISTS (SELECT 1 FROM %1 WHERE \"Id\" = ?)"_s.arg(
                         TDataCommander::TableOf(u"TSystem"_s)),
                     {TSystem::RecordId()})
             .toBool())
        return u"Databasen har ingen systempost"_s;
    return {};
}

QString CatalogueFault(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return Format(u"Filen kan ikke læses: %s", File.errorString());
    if (File.read(16) != QByteArray("SQLite format 3", 16))
        return u"Filen er ikke en database"_s;
    File.close();
    TInstantSQLiteConnector Connector(Path, true);
    Connector.SetStatementTimeLimit(CatalogueStatementLimit);
    Connector.SetModel(CatalogueClasses());
    try {
        Connector.Connect();
        return CatalogueContentFault([&Connector](const QString& Sql, const QVariantList& Values) {
            return Connector.SelectValue(Sql, Values);
        });
    } catch (const Exception& Error) {
        return Error.Message();
    }
}
