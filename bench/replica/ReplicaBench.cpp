// The copy of a catalogue of 100,000 products that makes a new database profile (SQLite's
// online backup into a file beside the target, then the rename), beside a plain read/write copy
// of the same closed file in 1 MB blocks. Both read a file warm in the page cache and are timed
// without the final flush, whose cost (the disk's, the same for both) is reported beside them.
#include "platform/persistence/InstantSQLiteBackup.h"
#include "support/BenchCatalogue.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Products = 100000;

double Seconds(const std::function<void()>& Body)
{
    const auto Start = std::chrono::steady_clock::now();
    Body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The floor: every byte read and written once, through a buffer of 1 MB.
void CopyBlocks(const QString& Source, const QString& Target)
{
    const int In = ::open(QFile::encodeName(Source).constData(), O_RDONLY | O_CLOEXEC);
    const int Out =
        ::open(QFile::encodeName(Target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char> Buffer(1 << 20);
    for (;;) {
        const ssize_t Read = ::read(In, Buffer.data(), Buffer.size());
        if (Read <= 0)
            break;
        if (::write(Out, Buffer.data(), size_t(Read)) != Read)
            break;
    }
    ::close(Out);
    ::close(In);
}

// What a reader of the database sees: every table's rows in order.
QByteArray Content(const QString& File)
{
    sqlite3* Database = nullptr;
    sqlite3_open_v2(QFile::encodeName(File).constData(), &Database, SQLITE_OPEN_READONLY, nullptr);
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    sqlite3_stmt* Tables = nullptr;
    sqlite3_prepare_v2(Database, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1,
                       &Tables, nullptr);
    while (sqlite3_step(Tables) == SQLITE_ROW) {
        const QByteArray Name = reinterpret_cast<const char*>(sqlite3_column_text(Tables, 0));
        const QByteArray Query = "SELECT * FROM \"" + Name + "\" ORDER BY rowid";
        sqlite3_stmt* Rows = nullptr;
        sqlite3_prepare_v2(Database, Query.constData(), -1, &Rows, nullptr);
        while (sqlite3_step(Rows) == SQLITE_ROW)
            for (int Column = 0; Column < sqlite3_column_count(Rows); ++Column)
                Hash.addData(QByteArrayView(static_cast<const char*>(sqlite3_column_blob(Rows, Column)),
                                            sqlite3_column_bytes(Rows, Column)));
        sqlite3_finalize(Rows);
    }
    sqlite3_finalize(Tables);
    sqlite3_close(Database);
    return Hash.result();
}

void BM_CopyCatalogueForNewProfile(benchmark::State& State)
{
    const QString Source = BenchCatalogue::File(QStringLiteral(DEMO_DATA_DIR), Products);
    QTemporaryDir Folder;
    const QString Replica = Folder.filePath(u"replica.qdb"_s);
    const QString Plain = Folder.filePath(u"plain.qdb"_s);
    CopyBlocks(Source, Plain); // warms the page cache
    double Mine = 0, Baseline = 0;
    int Rounds = 0;
    for (auto _ : State) {
        Baseline += Seconds([&] { CopyBlocks(Source, Plain); });
        Mine += Seconds([&] { BackupSQLiteDatabase(Source, Replica, {}, TSQLiteBackupFlush::None); });
        ++Rounds;
    }
    if (Content(Replica) != Content(Plain)) {
        State.SkipWithError("the copy reads otherwise than the plain copy");
        return;
    }
    const double Flush = Seconds([&] {
        const int Descriptor = ::open(QFile::encodeName(Replica).constData(), O_RDWR | O_CLOEXEC);
        ::fsync(Descriptor);
        ::close(Descriptor);
    });
    State.counters["megabytes"] = double(QFileInfo(Source).size()) / (1 << 20);
    State.counters["plain_ms"] = Baseline * 1000 / Rounds;
    State.counters["copy_ms"] = Mine * 1000 / Rounds;
    State.counters["flush_ms"] = Flush * 1000;
    State.counters["ratio_to_plain"] = Mine / Baseline;
}

} // namespace

BENCHMARK(BM_CopyCatalogueForNewProfile)->Unit(benchmark::kMillisecond)->Iterations(5);
