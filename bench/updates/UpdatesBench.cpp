// (a) The web update of four signed archives (about 100 MB, 3,200 files) from a local HTTP
// server, signature and every entry's SHA-256 checked, beside a plain libcurl download and
// libzip extraction of the same archives into a folder; neither side syncs per file. (b) The system update's
// comparison of two trees of 5,000 files under three masks, with its task list, beside one plain walk of
// both trees with a stat per file. Each side's processor time of the benchmark's thread is measured; a run
// whose sides did not do the same work refuses to report.
#include "support/BenchClock.h"
#include "support/TestHttpServer.h"
#include "updates/PackageSigner.h"
#include "updates/SystemUpdate.h"
#include "updates/TestSigningKey.h"
#include "updates/WebUpdate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int ArchiveCount = 4;
constexpr int FilesPerArchive = 800;
constexpr int FileBytes = 32 * 1024;

// Each side's time per run, and their ratio.
void Report(benchmark::State& State, double Mine, double Plain)
{
    const double Runs = double(State.iterations());
    State.counters["plain_ms"] = Plain * 1000 / Runs;
    State.counters["mine_ms"] = Mine * 1000 / Runs;
    State.counters["ratio_to_plain"] = Mine / Plain;
}

void WriteFile(const QString& Name, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Name).path());
    QFile File(Name);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("cannot write %s", qPrintable(Name));
}

// Text of a small alphabet, which deflate halves or so, as program files shrink.
QByteArray Content(std::mt19937& Random)
{
    QByteArray Bytes(FileBytes, '\0');
    for (char& Byte : Bytes)
        Byte = char('a' + Random() % 16);
    return Bytes;
}

QString EntryName(int Archive, int File)
{
    return u"pkg%1/sub%2/file%3.dat"_s.arg(Archive).arg(File % 20).arg(File);
}

// The archives on a local server and the lists of an installation that lacks them.
class TWebFixture
{
public:
    static TWebFixture& Get()
    {
        static TWebFixture Fixture;
        return Fixture;
    }

    TTestHttpServer Server;
    QByteArray Installed = "[Files]\n";
    qint64 Bytes = 0;

private:
    TWebFixture()
    {
        std::mt19937 Random(11);
        QByteArray List = "[Files]\n";
        for (int Archive = 0; Archive < ArchiveCount; ++Archive) {
            const QString Name = u"a%1.zip"_s.arg(Archive);
            const QByteArray Path = QFile::encodeName(Server.Root() + u"/u/"_s + Name);
            QDir().mkpath(Server.Root() + u"/u"_s);
            int Error = 0;
            zip_t* Zip = zip_open(Path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
            std::vector<QByteArray> Kept;
            Kept.reserve(FilesPerArchive);
            for (int File = 0; File < FilesPerArchive; ++File) {
                Kept.push_back(Content(Random));
                Bytes += Kept.back().size();
                zip_source_t* Source =
                    zip_source_buffer(Zip, Kept.back().constData(), Kept.back().size(), 0);
                zip_file_add(Zip, EntryName(Archive, File).toUtf8().constData(), Source, ZIP_FL_ENC_UTF_8);
            }
            if (zip_close(Zip) != 0)
                qFatal("cannot write the archive");
            SignPackage(QFile::decodeName(Path), {u"P%1"_s.arg(Archive), 2}, TestSigningKey);
            Installed += "P" + QByteArray::number(Archive) + "=" + Name.toLatin1() + ";1\n";
            List += "P" + QByteArray::number(Archive) + "=" + Name.toLatin1() + ";2\n";
        }
        Server.AddFile(u"u/_Packages.upd"_s, List);
    }
};

// The files below Folder with their sizes and contents, in name order; a plain extraction's
// copy of the signature entry is no file of the update.
QByteArray TreeDigest(const QString& Folder, int& Files)
{
    QStringList Names;
    QDirIterator It(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext())
        if (It.next() != Folder + u'/' + QLatin1String(PackageSignatureEntry))
            Names << It.filePath().mid(Folder.size());
    Names.sort();
    Files = int(Names.size());
    QCryptographicHash Hash(QCryptographicHash::Sha1);
    for (const QString& Name : Names) {
        QFile File(Folder + Name);
        File.open(QIODevice::ReadOnly);
        Hash.addData(Name.toUtf8());
        Hash.addData(File.readAll());
    }
    return Hash.result();
}

size_t ToFile(char* Data, size_t Size, size_t Count, void* User)
{
    return static_cast<QFile*>(User)->write(Data, qint64(Size * Count)) == qint64(Size * Count)
               ? Size * Count
               : 0;
}

// What any program does to take an archive in: download it whole, then write each entry.
void PlainDownloadAndExtract(const QString& Url, const QString& Folder)
{
    const QString ZipName = Folder + u"/download.zip"_s;
    {
        QFile Sink(ZipName);
        Sink.open(QIODevice::WriteOnly);
        CURL* Curl = curl_easy_init();
        curl_easy_setopt(Curl, CURLOPT_URL, Url.toUtf8().constData());
        curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, ToFile);
        curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &Sink);
        curl_easy_setopt(Curl, CURLOPT_PROXY, "");
        if (curl_easy_perform(Curl) != CURLE_OK)
            qFatal("the plain download failed");
        curl_easy_cleanup(Curl);
    }
    int Error = 0;
    zip_t* Zip = zip_open(QFile::encodeName(ZipName).constData(), ZIP_RDONLY, &Error);
    QByteArray Buffer(1 << 16, '\0');
    for (zip_int64_t Index = 0; Index < zip_get_num_entries(Zip, 0); ++Index) {
        const QString Name = Folder + u'/' + QString::fromUtf8(zip_get_name(Zip, zip_uint64_t(Index), 0));
        QDir().mkpath(QFileInfo(Name).path());
        QFile Out(Name);
        Out.open(QIODevice::WriteOnly);
        zip_file_t* Entry = zip_fopen_index(Zip, zip_uint64_t(Index), 0);
        for (zip_int64_t Read; (Read = zip_fread(Entry, Buffer.data(), zip_uint64_t(Buffer.size()))) > 0;)
            Out.write(Buffer.constData(), Read);
        zip_fclose(Entry);
    }
    zip_close(Zip);
    QFile::remove(ZipName);
}

void BM_WebUpdate_AgainstPlainDownloadAndExtract(benchmark::State& State)
{
    TWebFixture& Fixture = TWebFixture::Get();
    double Mine = 0;
    double Plain = 0;
    for (auto _ : State) {
        QTemporaryDir Program;
        QTemporaryDir Baseline;
        WriteFile(Program.filePath(u"Quorva.upd"_s), Fixture.Installed);
        Mine += BenchClock::Seconds([&] {
            TWebUpdate Update(Fixture.Server.Url(u"/u"_s), Program.filePath(u"Quorva.upd"_s),
                              Program.filePath(u"Quorva.bin"_s));
            Update.SetPublicKey(QString::fromLatin1(TestPublicKey));
            if (!Update.CheckForUpdates())
                qFatal("the server offered nothing");
            Update.DoUpdate();
        });
        Plain += BenchClock::Seconds([&] {
            for (int Archive = 0; Archive < ArchiveCount; ++Archive)
                PlainDownloadAndExtract(Fixture.Server.Url(u"/u/a%1.zip"_s.arg(Archive)), Baseline.path());
        });
        QFile::remove(Program.filePath(u"Quorva.upd"_s));
        int MineFiles = 0;
        int PlainFiles = 0;
        const QByteArray MineTree = TreeDigest(Program.path(), MineFiles);
        if (MineTree != TreeDigest(Baseline.path(), PlainFiles) ||
            PlainFiles != ArchiveCount * FilesPerArchive) {
            State.SkipWithError("the update's files differ from the plain extraction's");
            return;
        }
    }
    Report(State, Mine, Plain);
    State.counters["archive_mb"] = double(Fixture.Bytes) / 1e6;
}

constexpr int TreeFiles = 5000;

// A master and a local tree of 5,000 files each, of three kinds; every tenth file differs
// in time, every fiftieth is missing locally.
class TTreeFixture
{
public:
    static TTreeFixture& Get()
    {
        static TTreeFixture Fixture;
        return Fixture;
    }
    QTemporaryDir Master;
    QTemporaryDir Local;
    int Differing = 0;

private:
    TTreeFixture()
    {
        const char* Kinds[] = {"sch", "def", "rep"};
        for (int File = 0; File < TreeFiles; ++File) {
            const QString Name = u"/d%1/e%2/f%3.%4"_s.arg(File % 10).arg(File % 7).arg(File).arg(
                QString::fromLatin1(Kinds[File % 3]));
            const qint64 Time = 1700000000 + File;
            Put(Master.path() + Name, Time);
            if (File % 50 == 0) {
                ++Differing;
                continue;
            }
            Put(Local.path() + Name, File % 10 == 0 ? Time - 100 : Time);
            if (File % 10 == 0)
                ++Differing;
        }
    }
    static void Put(const QString& Name, qint64 Time)
    {
        WriteFile(Name, "x");
        const timespec Times[2] = {{Time, 0}, {Time, 0}};
        utimensat(AT_FDCWD, QFile::encodeName(Name).constData(), Times, 0);
    }
};

void BM_SystemUpdate_CompareAgainstPlainWalk(benchmark::State& State)
{
    TTreeFixture& Fixture = TTreeFixture::Get();
    double Mine = 0;
    double Plain = 0;
    for (auto _ : State) {
        size_t Tasks = 0;
        Mine += BenchClock::Seconds([&] {
            TSystemUpdate Update(Fixture.Master.path(), u"*.sch;*.def;*.rep"_s, nullptr,
                                 Fixture.Local.path(), Fixture.Local.path() + u"/Quorva.bin"_s);
            Tasks = Update.Agent().Tasks().size();
        });
        int Walked = 0;
        Plain += BenchClock::Seconds([&] {
            for (const QString& Root : {Fixture.Master.path(), Fixture.Local.path()}) {
                QDirIterator It(Root, QDir::Files, QDirIterator::Subdirectories);
                struct stat Info
                {
                };
                while (It.hasNext())
                    Walked += ::stat(QFile::encodeName(It.next()).constData(), &Info) == 0;
            }
        });
        if (int(Tasks) != Fixture.Differing || Walked != 2 * TreeFiles - TreeFiles / 50) {
            State.SkipWithError("the comparison found other differences than the fixture holds");
            return;
        }
    }
    Report(State, Mine, Plain);
}

} // namespace

BENCHMARK(BM_WebUpdate_AgainstPlainDownloadAndExtract)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SystemUpdate_CompareAgainstPlainWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
