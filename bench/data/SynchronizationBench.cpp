// The start-up synchronisation on a catalogue of 40 data providers of 2,000 discount-group
// definitions each. The first start builds the user database: it converts a legacy agreements
// file with 10 of these suppliers, each with its 2,000 groups and 10,000 own article prices
// (100,000 prices in all), and copies the other 30 providers with their 60,000 groups. The
// start with nothing to do meets that user database and the same catalogue again. Its figure
// is the ratio to the first start of the same run (run the whole program, not one benchmark),
// and it refuses to report when the user database it leaves differs from the first start's.

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/suppliers/Contacts.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantSQLite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

constexpr int Providers = 40;
constexpr int Definitions = 2000;
constexpr int LegacySuppliers = 10;
constexpr int PricesPerSupplier = 10000;

QString ProviderId(int Index)
{
    return u"11%1"_s.arg(Index, 5, 10, QChar(u'0'));
}

QString GroupNumber(int Index)
{
    return u"%1"_s.arg(Index, 6, 10, QChar(u'0'));
}

// A program folder whose ini names the catalogue "Data/Quorva.qdb" below it.
class TFixture
{
public:
    TFixture()
    {
        RegisterModelClasses();
        QDir().mkpath(FFolder.filePath(u"Data"_s));
        QFile Ini(FFolder.filePath(ExeBaseName() + u".ini"_s));
        Ini.open(QIODevice::WriteOnly);
        Ini.write("[Connection]\r\nDatabasePath=.\\Data\\Quorva.qdb\r\n");
        Ini.close();
        WriteCatalogue();
        WriteLegacyFile();
    }
    QString ProgramFolder() const { return FFolder.path(); }
    QString Data(const QString& Name) const { return FFolder.filePath(u"Data/"_s + Name); }
    QString UserDatabase() const { return Data(ExeBaseName() + u".prvdb"_s); }
    QString Legacy() const { return Data(ExeBaseName() + u".prv"_s); }
    QString LegacyBackup() const { return Data(ExeBaseName() + u"-backup1.prv"_s); }

    // As before a first start: no user database, the legacy file in its place.
    void Reset() const
    {
        QFile::remove(UserDatabase());
        if (QFile::exists(LegacyBackup()))
            QFile::rename(LegacyBackup(), Legacy());
    }

private:
    void WriteCatalogue()
    {
        TPublicDataContext Catalogue(nullptr, Data(u"Quorva.qdb"_s), false, false);
        Catalogue.CreateDatabase();
        Catalogue.Connect();
        for (int P = 0; P < Providers; ++P) {
            TInstantPtr<TDataProvider> Provider = InstantCreate<TDataProvider>(Catalogue.Connector());
            Provider->SetId(ProviderId(P));
            Provider->SetCompanyName(u"Grossist %1 A/S"_s.arg(P));
            Provider->SetShortName(u"Grossist %1"_s.arg(P));
            Provider->SetPhone(u"70 20 %1"_s.arg(P, 2, 10, QChar(u'0')));
            Provider->Address()->SetCity(u"Århus"_s);
            auto& Parts = Provider->AttributeByName(u"DiscountGroups"_s).As<TInstantParts>();
            for (int D = 0; D < Definitions; ++D) {
                TInstantPtr<TDiscountGroupDefinition> Definition = InstantCreate<TDiscountGroupDefinition>();
                Definition->SetId(GroupNumber(D));
                Definition->SetText(u"Rabatgruppe %1 for installationsmateriel"_s.arg(D));
                Parts.Add(Definition);
            }
            Provider->Store();
        }
        Catalogue.Disconnect();
    }
    void WriteLegacyFile() const
    {
        QByteArray Text = "<Rabataftaler>\n";
        for (int S = 0; S < LegacySuppliers; ++S) {
            Text += u"<TSupplier Id=\"%1\"><CompanyName>Grossist %2 A/S</CompanyName><ShortName>Grossist %2"
                    u"</ShortName><DiscountGroups>"_s.arg(ProviderId(S))
                        .arg(S)
                        .toUtf8();
            for (int D = 0; D < Definitions; ++D)
                Text += u"<TDiscountGroup Id=\"%1\"><Discount>%2</Discount><Text>Egen gruppe %3</Text>"
                        u"</TDiscountGroup>"_s.arg(GroupNumber(D))
                            .arg(D % 40)
                            .arg(D)
                            .toUtf8();
            Text += "</DiscountGroups><ArticleDiscounts>";
            for (int A = 0; A < PricesPerSupplier; ++A)
                Text +=
                    u"<TArticleDiscount Id=\"57%1\"><IsPrice>%2</IsPrice><Value>%3</Value></TArticleDiscount>"_s
                        .arg(A, 11, 10, QChar(u'0'))
                        .arg(A % 2 ? u"true"_s : u"false"_s)
                        .arg(A % 2 ? A * 0.25 : double(A % 30))
                        .toUtf8();
            Text += "</ArticleDiscounts></TSupplier>\n";
        }
        Text += "</Rabataftaler>\n";
        QFile File(Legacy());
        File.open(QIODevice::WriteOnly);
        File.write(Text);
    }

    QTemporaryDir FFolder;
};

TFixture& Fixture()
{
    static TFixture Instance;
    return Instance;
}

// The thread's processor time: other work on a busy machine does not count.
double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
}

// What a start left: the rows of the user database's three tables, the customised suppliers
// and the sum of the discounts and prices.
QString Outcome(TGlobalObjects& State)
{
    TInstantSQLiteConnector& User = *State.GetUserDataContext().Connector();
    return User
        .SelectValue(
            u"SELECT (SELECT COUNT(*) FROM Supplier) || ' ' || (SELECT COUNT(*) FROM Supplier WHERE "
            u"IsCustomized) || ' ' || (SELECT COUNT(*) || ' ' || TOTAL(Discount) FROM DiscountGroup) || "
            u"' ' || (SELECT COUNT(*) || ' ' || TOTAL(NetPrice + DiscountRate) FROM ArticlePricing)"_s)
        .toString();
}

struct TMeasured
{
    double Seconds = 0;
    QString Outcome;
};
TMeasured FirstStart;

// Seconds of processor time per start, and what the last start left.
template <class TPrepare>
TMeasured Starts(benchmark::State& State, TPrepare&& Prepare)
{
    TMeasured Measured;
    int Starts = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Prepare();
        State.ResumeTiming();
        const double Begin = ThreadSeconds();
        TGlobalObjects Started(Fixture().ProgramFolder());
        Started.SynchronizeData();
        Measured.Seconds += ThreadSeconds() - Begin;
        ++Starts;
        State.PauseTiming();
        Measured.Outcome = Outcome(Started);
        State.ResumeTiming();
    }
    Measured.Seconds /= Starts;
    State.counters["cpu_seconds"] = Measured.Seconds;
    return Measured;
}

void BM_FirstStart(benchmark::State& State)
{
    FirstStart = Starts(State, [] { Fixture().Reset(); });
}

void BM_StartWithNothingToDo(benchmark::State& State)
{
    if (!QFile::exists(Fixture().UserDatabase())) {
        Fixture().Reset();
        TGlobalObjects(Fixture().ProgramFolder()).SynchronizeData();
    }
    const TMeasured Measured = Starts(State, [] {});
    if (FirstStart.Seconds <= 0)
        return;
    if (Measured.Outcome != FirstStart.Outcome) {
        State.SkipWithError("the start with nothing to do left another user database than the first start");
        return;
    }
    State.counters["ratio_to_first_start"] = Measured.Seconds / FirstStart.Seconds;
}

} // namespace

BENCHMARK(BM_FirstStart)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWithNothingToDo)->Iterations(5)->Unit(benchmark::kMillisecond);
