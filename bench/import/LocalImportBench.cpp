// The import of a project's own articles: 20,000 rows of a CSV file into a project that already
// holds 5,000 local subjects, beside the least work the run needs (the file's lines split and
// the same products with their articles made directly through the model), and the time per row
// at 20,000 rows beside that at 5,000 (no step may grow with the project). Then a 10,000-line
// paste loaded into the preview beside a plain split of its lines into string lists. A run
// whose results differ from the baseline's refuses to report.
#include "import/ImportBenchWorld.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "exchange/import/PastedText.h"
#include "exchange/import/SubjectLocalImport.h"
#include "exchange/import/SubjectLocalImportRun.h"
#include "exchange/import/TabularPreview.h"
#include "exchange/import/TabularReaders.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantSQLite.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Two benchmarks that check their results before they publish a figure. Compare gives the same
// file to RunImport and MakeDirectly, each filling its own copy of the project from
// HoldingProject, and HashSubjects then decides whether the two ended alike. Both sides lean on
// TLocalFixtures, whose first Get prepares the database and writes the files, so it has to come
// before model objects are made. The paste benchmark needs no database and compares the preview
// with the split lines cell by cell.
constexpr int HeldSubjects = 5000;
// Write spells this id and the group number out in its rows. MakeDirectly uses the constants while
// the import reads the file, so a change here must be made there too.
const QString SupplierId = u"1100017"_s;
const QString GroupNumber = u"110"_s;
// A fixed time, stamped on both sides: the hash includes each product's update time, so a clock
// reading would make equal projects differ.
const QDateTime ImportTime(QDate(2026, 12, 1), QTime(8, 0));

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The user database with the rows' supplier and its group; the article files of both sizes.
class TLocalFixtures
{
public:
    static TLocalFixtures& Get()
    {
        static TLocalFixtures Fixtures;
        return Fixtures;
    }
    // Only the sizes listed in the constructor exist as files, so a benchmark of another size has
    // to be added there first.
    QString File(int Rows) const { return ImportBenchFolder().filePath(u"articles-%1.csv"_s.arg(Rows)); }
    TSupplier& Supplier() const { return *FSupplier; }
    TDiscountGroup& Group() const { return *FGroup; }

    // Row 500 reads N-500;Vare 15;stk;1,25;1100017;110, since 500 % 97 is 15 and 1 + 500 % 500 is
    // 1. Every line, the last included, ends in CR LF, which MakeDirectly relies on when it cuts
    // two characters.
    static void Write(int Rows, const QString& Name)
    {
        QByteArray Bytes;
        for (int I = 0; I < Rows; ++I)
            Bytes += "N-" + QByteArray::number(I) + ";Vare " + QByteArray::number(I % 97) + ";stk;" +
                     QByteArray::number(1 + I % 500) + ",25;1100017;110\r\n";
        QFile Output(Name);
        if (!Output.open(QIODevice::WriteOnly) || Output.write(Bytes) != Bytes.size())
            qFatal("cannot write the benchmark fixture");
    }

private:
    TLocalFixtures()
    {
        // Called for its effect: it installs the global objects that the next line asks for the
        // user database.
        ImportBenchFolder();
        GlobalObjects().GetUserDataContext().Connect();
        FSupplier = InstantCreate<TSupplier>(GlobalObjects().GetUserDataContext().Connector());
        FSupplier->SetId(SupplierId);
        FSupplier->Store();
        TInstantPtr<TDiscountGroup> Group = FSupplier->CreateDiscountGroup();
        // The group's id joins the supplier's id and the group number, here 1100017-110.
        Group->SetId(SupplierId + u'-' + GroupNumber);
        Group->SetGroupNumber(GroupNumber);
        Group->SetText(u"Kabler"_s);
        Group->Store();
        // The members end up holding what the program's own lookups return, which also proves that
        // the stored supplier and group can be found before anything is timed.
        FSupplier = GlobalObjects().FindSupplier(SupplierId);
        FGroup = FSupplier->FindDiscountGroup(GroupNumber);
        if (!FGroup)
            qFatal("the benchmark's discount group is not found");
        for (int Rows : {5000, 20000})
            Write(Rows, File(Rows));
    }

    TInstantPtr<TSupplier> FSupplier;
    TInstantPtr<TDiscountGroup> FGroup;
};

// A project holding the local subjects that the rows do not name.
TInstantPtr<TProject> HoldingProject()
{
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    for (int I = 0; I < HeldSubjects; ++I) {
        TInstantPtr<TProduct> Product = InstantCreate<TProduct>(Project->Connector());
        // Held subjects are numbered P-0 to P-4999 and the file's rows N-0 onwards, so each row
        // makes a new subject.
        Product->SetNumber(u"P-"_s + QString::number(I));
        Product->SetText(u"Eget emne"_s);
        Project->AddSubject(Product.get());
    }
    return Project;
}

double RunImport(TProject& Project, const QString& File)
{
    TSubjectLocalTabularProfile Profile;
    const char* Fields[] = {"Number", "Text", "Unit", "Price", "SupplierId", "DiscountCode"};
    // Columns count from 1, so Number is column 1 and DiscountCode column 6. The order of Fields
    // must follow the order in which Write lays out a row.
    for (int I = 0; I < 6; ++I)
        Profile.Mappings().AddMapping(I + 1, QString::fromLatin1(Fields[I]));
    TSubjectLocalImporter Importer(Profile, ImportTime);
    // The profile and the importer are ready before the clock starts. Opening and reading the file
    // fall inside it, as they do in MakeDirectly.
    const auto Start = std::chrono::steady_clock::now();
    TTabularCsvFileReader Reader(Profile, TTabularReader::JoinMappedColumns, File, u';', false);
    TSubjectLocalImportRun Run(Project, Importer);
    Run.Execute(Reader);
    return Seconds(Start);
}

// The same products and articles made straight from the split lines.
double MakeDirectly(TProject& Project, const QString& File)
{
    TLocalFixtures& Fixtures = TLocalFixtures::Get();
    const auto Start = std::chrono::steady_clock::now();
    QFile Input(File);
    Input.open(QIODevice::ReadOnly);
    while (!Input.atEnd()) {
        // The two characters cut are the CR LF. Fields 4 and 5, supplier and group, are not looked
        // up, because the fixtures already hold both objects.
        const QStringList Fields = QString::fromLatin1(Input.readLine().chopped(2)).split(u';');
        TInstantPtr<TProduct> Product = InstantCreate<TProduct>(Project.Connector());
        Product->SetNumber(Fields[0]);
        Product->SetText(Fields[1]);
        Product->SetUnitName(Fields[2]);
        Product->AttributeByName(u"UpdateTime"_s).As<TInstantDateTime>().SetValue(Product.get(), ImportTime);
        TInstantPtr<TArticle> Fresh = InstantCreate<TArticle>(Product->Connector());
        // Taken before the move, since Fresh can't be relied on to point at the article
        // afterwards.
        TArticle* Article = Fresh.get();
        Product->AddArticle(std::move(Fresh));
        Article->SetSupplierId(SupplierId);
        Article->SetSupplier(&Fixtures.Supplier());
        Article->SetText(Fields[1]);
        // The price has a decimal comma, as in 1,25, so it goes through the local price parser.
        Article->SetPrice(ParseLocalPrice(Fields[3]));
        Article->SetUpdateTime(ImportTime);
        Article->SetDiscountGroup(&Fixtures.Group());
        Project.AddSubject(Product.get());
    }
    return Seconds(Start);
}

// What the rows leave in the project, in order.
quint64 HashSubjects(TProject& Project)
{
    quint64 Hash = 14695981039346656037ull;
    const auto Add = [&Hash](const QString& Text) {
        for (const QChar C : Text)
            Hash = (Hash ^ C.unicode()) * 1099511628211ull;
        // Closes each text, so that "ab" and "c" hash differently from "a" and "bc", and an empty
        // text still counts as a step.
        Hash = (Hash ^ 0xffff) * 1099511628211ull;
    };
    // The held subjects are hashed as well, so an import that changed one of them would show.
    for (int I = 0; I < Project.GetSubjectCount(); ++I) {
        auto* Product = InstantCast<TProduct>(Project.GetSubjects(I));
        Add(Product->GetNumber());
        Add(Product->GetText());
        Add(Product->GetUnitName());
        Add(Product->UpdateTime().toString(Qt::ISODate));
        for (int A = 0; A < Product->GetArticleCount(); ++A) {
            TArticle* Article = Product->GetArticle(A);
            TDiscountGroup* Group = Article->DiscountGroup();
            Add(Article->Id());
            Add(Article->Text());
            // Fifteen significant digits leave out differences in the last bits of a double.
            Add(QString::number(Article->Price(), 'g', 15));
            Add(Group ? Group->GroupNumber() : QString());
        }
    }
    return Hash;
}

// Seconds spent by the import and by the direct making, and whether both projects ended with the
// same contents.
struct TSides
{
    double Run = 0, Model = 0;
    bool Same = true;
};

TSides Compare(int Rows, int Iteration)
{
    // This Get must precede the projects below, as the first one registers the model classes and
    // connects the database.
    const QString File = TLocalFixtures::Get().File(Rows);
    TInstantPtr<TProject> Ours = HoldingProject(), Theirs = HoldingProject();
    TSides Sides;
    // Every other iteration the model goes first, so that neither side pays for the other.
    if (Iteration % 2 == 0)
        Sides.Model = MakeDirectly(*Theirs, File);
    Sides.Run = RunImport(*Ours, File);
    if (Iteration % 2 != 0)
        Sides.Model = MakeDirectly(*Theirs, File);
    // The count catches rows that both sides dropped alike, which equal hashes would hide: 20,000
    // rows must give 25,000 subjects.
    Sides.Same =
        Ours->GetSubjectCount() == HeldSubjects + Rows && HashSubjects(*Ours) == HashSubjects(*Theirs);
    return Sides;
}

void BM_LocalArticleRunBesideTheModel(benchmark::State& State)
{
    TSides Large, Small;
    int Iteration = 0;
    for (auto _ : State) {
        const TSides Big = Compare(20000, Iteration);
        // Iteration advances only here, so both sizes run in the same order of sides within one
        // round.
        const TSides Few = Compare(5000, Iteration++);
        if (!Big.Same || !Few.Same) {
            State.SkipWithError("the imported subjects differ from the ones the model made");
            return;
        }
        State.SetIterationTime(Big.Run);
        Large.Run += Big.Run;
        Large.Model += Big.Model;
        Small.Run += Few.Run;
        Small.Model += Few.Model;
    }
    State.counters["model_ms"] = Large.Model * 1000 / Iteration;
    State.counters["ratio_to_model"] = Large.Run / Large.Model;
    State.counters["us_per_row_5000"] = Small.Run * 1e6 / 5000 / Iteration;
    State.counters["us_per_row_20000"] = Large.Run * 1e6 / 20000 / Iteration;
    // With 0.20 s for 20,000 rows and 0.05 s for 5,000, both cost 10 µs a row and the figure is 1.
    // A step that slows as the project fills pushes it above 1.
    State.counters["per_row_20000_to_5000"] = (Large.Run / 20000) / (Small.Run / 5000);
}

// Rows as a spreadsheet copies them: tab-separated, the text cells quoted only when they hold
// a break.
QString PasteOf(int Lines)
{
    QString Text;
    for (int I = 0; I < Lines; ++I)
        Text += u"R-%1\tRum %2\t%3\tTekst om rum %4\r\n"_s.arg(I).arg(I % 40).arg(I % 9 + 1).arg(I);
    return Text;
}

void BM_PasteIntoPreviewBesidePlainSplit(benchmark::State& State)
{
    const QString Text = PasteOf(10000);
    double Preview = 0, Split = 0;
    int Iteration = 0;
    for (auto _ : State) {
        auto Start = std::chrono::steady_clock::now();
        std::vector<QStringList> Plain;
        // Skipping empty parts drops the piece after the last CR LF, which would otherwise count
        // as record 10,001.
        for (const QString& Line : Text.split(u"\r\n"_s, Qt::SkipEmptyParts))
            Plain.push_back(Line.split(u'\t'));
        const double SplitSeconds = Seconds(Start);
        Start = std::chrono::steady_clock::now();
        TTabularPreview Model;
        Model.Load(PastedTextLines(Text), u'\t');
        // The variable hides the function of the same name from its own declaration on, hence the
        // qualifier. The time is taken before the cells are compared.
        const double Seconds = ::Seconds(Start);
        bool Same = Model.RecordCount() == int(Plain.size()) && Model.FieldCount() == 4;
        // Same stands in both loop conditions, so the walk stops at the first cell that differs.
        for (int Row = 0; Same && Row < Model.RecordCount(); ++Row)
            for (int Field = 0; Same && Field < 4; ++Field)
                Same = Model.Value(Row, Field) == Plain[std::size_t(Row)][Field];
        if (!Same) {
            State.SkipWithError("the preview's cells differ from the split lines");
            return;
        }
        State.SetIterationTime(Seconds);
        Preview += Seconds;
        Split += SplitSeconds;
        ++Iteration;
    }
    State.counters["split_ms"] = Split * 1000 / Iteration;
    State.counters["ratio_to_split"] = Preview / Split;
}

} // namespace

// An even number of iterations lets each side go first equally often, here twice.
BENCHMARK(BM_LocalArticleRunBesideTheModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_PasteIntoPreviewBesidePlainSplit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
