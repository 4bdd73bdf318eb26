#include "Common/Model/data/UserDataRecovery.h"

#include "Common/Model/data/DatabaseTransaction.h"
#include "foundation/ShellUtils.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSchema.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 FirstRowid = std::numeric_limits<qint64>::min();
constexpr qint64 LastRowid = std::numeric_limits<qint64>::max();
constexpr int ChunkRows = 500;

// The readable rows of one table of a damaged file, in rowid order. A read that meets a
// damaged page fails whole: the rows before that page are read one by one, and the reading
// goes on from the first rowid from which a read succeeds again.
class TSalvagedTable
{
public:
    TSalvagedTable(TInstantSQLiteConnector& Source, const QString& Table, const QStringList& Columns)
        : FSource(Source)
        , FSelect(u"SELECT rowid, %1 FROM %2 WHERE rowid >= ? ORDER BY rowid LIMIT ?"_s.arg(
              Columns.join(u", "_s), TInstantSqlDialect::Quote(Table)))
    {
    }

    // Gives each readable row's values, in the order of the columns; the number of rows.
    int ReadAll(const std::function<void(const QVariantList&)>& Carry)
    {
        int Count = 0;
        qint64 From = FirstRowid;
        int Limit = ChunkRows;
        for (;;) {
            std::vector<QVariantList> Rows;
            try {
                Rows = Read(From, Limit);
            } catch (const EInstantError&) {
                if (Limit > 1) {
                    Limit = 1;
                    continue;
                }
                const std::optional<qint64> Next = NextReadable(From);
                if (!Next)
                    return Count;
                From = *Next;
                Limit = ChunkRows;
                continue;
            }
            for (QVariantList& Row : Rows) {
                const qint64 Rowid = Row.takeFirst().toLongLong();
                Carry(Row);
                ++Count;
                if (Rowid == LastRowid)
                    return Count;
                From = Rowid + 1;
            }
            if (int(Rows.size()) < Limit)
                return Count;
        }
    }

private:
    std::vector<QVariantList> Read(qint64 From, int Limit)
    {
        return FSource.SelectRows(FSelect, {From, Limit});
    }

    bool Readable(qint64 From)
    {
        try {
            Read(From, 1);
            return true;
        } catch (const EInstantError&) {
            return false;
        }
    }

    // The first rowid after Bad (from which nothing can be read) from which a read succeeds:
    // found by steps that double, then by halving the last one. None when no read up to the
    // last rowid succeeds.
    std::optional<qint64> NextReadable(qint64 Bad)
    {
        qint64 Step = 1;
        qint64 Good = Bad;
        for (;;) {
            if (Bad > LastRowid - Step)
                return std::nullopt;
            Good = Bad + Step;
            if (Readable(Good))
                break;
            Bad = Good;
            Step = Step > LastRowid / 2 ? LastRowid : Step * 2;
        }
        while (Good - Bad > 1) {
            const qint64 Middle = Bad + (Good - Bad) / 2;
            (Readable(Middle) ? Good : Bad) = Middle;
        }
        return Good;
    }

    TInstantSQLiteConnector& FSource;
    QString FSelect;
};

// The columns of Table that both files have, in the new file's order and quoted.
QStringList SharedColumns(TInstantSQLiteConnector& Source, const TInstantTableSchema& Table)
{
    QSet<QString> Present;
    for (const QVariantList& Row :
         Source.SelectRows(u"SELECT name FROM pragma_table_info(?)"_s, {Table.Name}))
        Present.insert(Row.value(0).toString().toCaseFolded());
    QStringList Columns;
    for (const TInstantColumnSchema& Column : Table.Columns)
        if (Present.contains(Column.Name.toCaseFolded()))
            Columns << TInstantSqlDialect::Quote(Column.Name);
    return Columns;
}

// The number of rows the table holds, as far as the file tells it (through an index where one
// is whole); -1 when it cannot.
int RowCount(TInstantSQLiteConnector& Source, const QString& Table)
{
    try {
        return Source.SelectValue(u"SELECT count(*) FROM %1"_s.arg(TInstantSqlDialect::Quote(Table)))
            .toInt();
    } catch (const EInstantError&) {
        return -1;
    }
}

TCarriedTable CarryTable(TInstantSQLiteConnector& Source, TInstantSQLiteConnector& Target,
                         const TInstantTableSchema& Table)
{
    TCarriedTable Result{Table.Class->Name()};
    const QStringList Columns = SharedColumns(Source, Table);
    if (Columns.isEmpty())
        return Result; // the damaged file has no such table
    const QString Insert = u"INSERT OR REPLACE INTO %1 (%2) VALUES (%3)"_s.arg(
        TInstantSqlDialect::Quote(Table.Name), Columns.join(u", "_s),
        QStringList(Columns.size(), u"?"_s).join(u", "_s));
    Result.Carried = TSalvagedTable(Source, Table.Name, Columns).ReadAll([&](const QVariantList& Row) {
        Target.ExecSQL(Insert, Row);
    });
    const int Held = RowCount(Source, Table.Name);
    Result.Unreadable = Held < 0 ? -1 : std::max(Held - Result.Carried, 0);
    return Result;
}

void CopyFile(const QString& From, const QString& To)
{
    QFile File(From);
    if (!File.copy(To))
        throw Exception(Format(u"Filen \"%s\" kan ikke kopieres: %s", From, File.errorString()));
}

// SQLite refuses a file shorter than its header says (one cut short) as a whole. Without the
// size in the header it takes the file's own, and what lies before the cut can be read.
void ForgetHeaderSize(const QString& Copy)
{
    static constexpr qint64 SizeOffset = 28;
    QFile File(Copy);
    if (File.open(QIODevice::ReadWrite) && File.read(16) == QByteArray("SQLite format 3", 16) &&
        File.seek(SizeOffset))
        File.write(QByteArray(4, '\0'));
}

} // namespace

TUserDataRecovery::TUserDataRecovery(QString Damaged, TInstantSQLiteConnector& Target)
    : FDamaged(std::move(Damaged))
    , FTarget(Target)
{
}

std::vector<TCarriedTable> TUserDataRecovery::Carry()
{
    // A read-only connection would still roll a journal left beside the file back into it.
    const QTemporaryDir Folder(GetTempFolder() + u"recovery-XXXXXX"_s);
    if (!Folder.isValid())
        throw Exception(Format(u"Der kan ikke oprettes en midlertidig mappe i \"%s\": %s", GetTempFolder(),
                               Folder.errorString()));
    const QString Copy = Folder.filePath(u"damaged.prvdb"_s);
    CopyFile(FDamaged, Copy);
    if (QFile::exists(FDamaged + u"-journal"_s))
        CopyFile(FDamaged + u"-journal"_s, Copy + u"-journal"_s);
    ForgetHeaderSize(Copy);

    TInstantSQLiteConnector Source(Copy, true);
    Source.SetModel(FTarget.Model());
    Source.Connect();
    std::vector<TCarriedTable> Carried;
    const TInstantSchema Schema(FTarget.Model());
    TDatabaseTransaction Transaction(FTarget);
    for (const TInstantTableSchema& Table : Schema.Tables())
        Carried.push_back(CarryTable(Source, FTarget, Table));
    Transaction.Commit();
    return Carried;
}
