/*
 * Decides whether an SQLite file can serve as the catalogue, and whether a catalogue has lost
 * anything since an earlier reading. The queries go through a TSelectRows callback, so the same
 * checks run on the connection CatalogueFault opens or on a caller's own. For the loss check,
 * ReadCatalogueTables must run before the change; CatalogueLossFault then reads the tables again
 * and compares. Each check stops at the first fault and returns it as Danish text, an empty string
 * meaning none.
 */
#include "Common/Model/data/CatalogueCheck.h"

#include "Common/Model/data/DataCommander.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/System.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSchema.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The catalogue's stored classes: all but the user database's.
TInstantClassList CatalogueClasses()
{
    // Abstract classes stay in the list: CatalogueFault hands it whole to the connector, and
    // CatalogueContentFault skips them itself, since it looks for a table of each class.
    TInstantClassList Result;
    for (const TInstantClassMetadata* Class : TInstantModel::Instance().Classes())
        if (Class->IsStored() && !TUserDataContext::IsUserClass(Class->Name()))
            Result.push_back(Class);
    return Result;
}

// No row gives an invalid QVariant, which reads as an empty string or false, so the callers take a
// missing answer as a failed check.
QVariant FirstValue(const TSelectRows& SelectRows, const QString& Sql, const QVariantList& Values = {})
{
    const std::vector<QVariantList> Rows = SelectRows(Sql, Values);
    return Rows.empty() || Rows.front().isEmpty() ? QVariant() : Rows.front().front();
}

// The schema a catalogue is made of: tables and their indexes, as SQLite writes their text (it
// writes the words it begins with itself). A trigger would run inside the program's own writes,
// and a virtual table calls whatever its module does with the file's own arguments.
QString SchemaFault(const TSelectRows& SelectRows)
{
    // The lengths count the trailing space: 'CREATE TABLE ' is 13 characters, 'CREATE UNIQUE INDEX
    // ' 20. A virtual table also has type 'table', so only its text tells it apart: its first 13
    // characters are 'CREATE VIRTUA'. The indexes SQLite makes by itself for UNIQUE and PRIMARY
    // KEY have a NULL sql and must be let through.
    const std::vector<QVariantList> Foreign =
        SelectRows(u"SELECT type, name, substr(sql, 1, 20) FROM sqlite_master WHERE NOT ("
                   u"(type = 'table' AND substr(sql, 1, 13) = 'CREATE TABLE ') OR "
                   u"(type = 'index' AND (sql IS NULL OR substr(sql, 1, 13) = 'CREATE INDEX ' OR "
                   u"substr(sql, 1, 20) = 'CREATE UNIQUE INDEX '))) LIMIT 1"_s,
                   {});
    if (Foreign.empty())
        return {};
    const QString Type = Foreign.front().value(0).toString();
    const QString Kind = Type == u"trigger" ? u"udløseren"_s
                         : Type == u"view"  ? u"visningen"_s
                         : Foreign.front().value(2).toString().startsWith(u"CREATE VIRTUAL"_s)
                             ? u"den virtuelle tabel"_s
                             : u"objektet"_s;
    return Format(u"Databasen indeholder %s \"%s\", som ikke hører til et kartotek", Kind,
                  Foreign.front().value(1).toString());
}

std::vector<std::pair<QString, QString>> ColumnsOf(const TSelectRows& SelectRows, const QString& Table)
{
    std::vector<std::pair<QString, QString>> Columns;
    for (const QVariantList& Row : SelectRows(u"SELECT name, type FROM pragma_table_xinfo(?)"_s, {Table}))
        Columns.emplace_back(Row.value(0).toString(), Row.value(1).toString());
    return Columns;
}

// The program reads every column of the system record; a record without one gives level 0 and
// hour price 0, and no save into it succeeds.
QString SystemColumnsFault(const TSelectRows& SelectRows)
{
    const TInstantTableSchema System =
        TInstantSchema::TableOf(TInstantModel::Instance().ClassByName(u"TSystem"_s));
    // Names are folded because SQLite finds columns without regard to case. Columns the model does
    // not know are accepted, and types are not compared here.
    QSet<QString> Present;
    for (const auto& [Name, Type] : ColumnsOf(SelectRows, System.Name))
        Present.insert(Name.toCaseFolded());
    for (const TInstantColumnSchema& Column : System.Columns)
        if (!Present.contains(Column.Name.toCaseFolded()))
            return Format(u"Tabellen \"%s\" mangler kolonnen \"%s\"", System.Name, Column.Name);
    return {};
}

// The pointer goes into Tables and is valid only while that vector lives unchanged; null means no
// such table.
const TCatalogueTable* FindTable(const std::vector<TCatalogueTable>& Tables, const QString& Name)
{
    for (const TCatalogueTable& Table : Tables)
        if (Table.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &Table;
    return nullptr;
}

} // namespace

QString CatalogueContentFault(const TSelectRows& SelectRows)
{
    // A sound database gives the single row "ok"; otherwise the rows describe the damage, and the
    // message carries the first. This runs before the other checks because they rely on what the
    // file's pages say.
    if (const QString Check = FirstValue(SelectRows, u"PRAGMA quick_check"_s).toString(); Check != u"ok")
        return u"Databasen er beskadiget: "_s + Check;
    if (const QString Fault = SchemaFault(SelectRows); !Fault.isEmpty())
        return Fault;
    for (const TInstantClassMetadata* Class : CatalogueClasses()) {
        if (Class->IsAbstract())
            continue;
        const QString Table = TInstantSchema::TableOf(*Class).Name;
        // The name column compares by case unless told otherwise, while SQLite itself finds a
        // table whatever the case.
        if (!FirstValue(SelectRows,
                        u"SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                        u"COLLATE NOCASE)"_s,
                        {Table})
                 .toBool())
            return Format(u"Tabellen \"%s\" mangler", Table);
    }
    if (const QString Fault = SystemColumnsFault(SelectRows); !Fault.isEmpty())
        return Fault;
    if (!FirstValue(SelectRows,
                    u"SELECT EXISTS (SELECT 1 FROM %1 WHERE \"Id\" = ?)"_s.arg(
                        TDataCommander::TableOf(u"TSystem"_s)),
                    {TSystem::RecordId()})
             .toBool())
        return u"Databasen har ingen systempost"_s;
    return {};
}

std::vector<TCatalogueTable> ReadCatalogueTables(const TSelectRows& SelectRows)
{
    std::vector<TCatalogueTable> Tables;
    // SQLite reserves the seven-character prefix 'sqlite_' for its own tables, such as
    // sqlite_sequence.
    for (const QVariantList& Row : SelectRows(u"SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                              u"lower(substr(name, 1, 7)) <> 'sqlite_' ORDER BY name"_s,
                                              {})) {
        TCatalogueTable Table;
        Table.Name = Row.value(0).toString();
        Table.Columns = ColumnsOf(SelectRows, Table.Name);
        // EXISTS stops at the first row, so a large table costs no more than a small one. The name
        // comes from the database and must be quoted, or a table called order would break the
        // statement.
        Table.HasRows =
            FirstValue(SelectRows,
                       u"SELECT EXISTS (SELECT 1 FROM %1)"_s.arg(TInstantSqlDialect::Quote(Table.Name)))
                .toBool();
        Tables.push_back(std::move(Table));
    }
    return Tables;
}

QString CatalogueLossFault(const std::vector<TCatalogueTable>& Before, const TSelectRows& SelectRows)
{
    const std::vector<TCatalogueTable> After = ReadCatalogueTables(SelectRows);
    // Only the old tables are walked, so added tables and columns go unremarked. A renamed one
    // counts as missing.
    for (const TCatalogueTable& Old : Before) {
        const TCatalogueTable* New = FindTable(After, Old.Name);
        if (!New)
            return Format(u"Tabellen \"%s\" mangler", Old.Name);
        for (const auto& OldColumn : Old.Columns) {
            const QString& Name = OldColumn.first;
            const QString& Type = OldColumn.second;
            const auto Same =
                std::find_if(New->Columns.begin(), New->Columns.end(), [&](const auto& Column) {
                    return Column.first.compare(Name, Qt::CaseInsensitive) == 0;
                });
            if (Same == New->Columns.end())
                return Format(u"Tabellen \"%s\" mangler kolonnen \"%s\"", Old.Name, Name);
            // The declared text is compared, not its meaning: "integer" for "INTEGER" passes, but
            // "INT" for "INTEGER" is a change.
            if (Same->second.compare(Type, Qt::CaseInsensitive) != 0)
                return Format(u"Kolonnen \"%s\" i tabellen \"%s\" har skiftet type fra \"%s\" til \"%s\"",
                              Name, Old.Name, Type, Same->second);
        }
        // Only complete emptying counts: a table going from 500 rows to 1 passes.
        if (Old.HasRows && !New->HasRows)
            return Format(u"Tabellen \"%s\" er tømt", Old.Name);
    }
    return {};
}

QString CatalogueFault(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return Format(u"Filen kan ikke læses: %s", File.errorString());
    // The header is 15 characters and a zero byte, hence the explicit 16. SQLite opens an empty
    // file as an empty database, so this test turns one down before connecting.
    if (File.read(16) != QByteArray("SQLite format 3", 16))
        return u"Filen er ikke en database"_s;
    File.close();
    TInstantSQLiteConnector Connector(Path, true);
    Connector.SetStatementTimeLimit(CatalogueStatementLimit);
    Connector.SetModel(CatalogueClasses());
    // Connect is inside the try as well, so a failure to open comes back as text just like a
    // failing query.
    try {
        Connector.Connect();
        return CatalogueContentFault([&Connector](const QString& Sql, const QVariantList& Values) {
            return Connector.SelectRows(Sql, Values);
        });
    } catch (const Exception& Error) {
        return Error.Message();
    }
}
