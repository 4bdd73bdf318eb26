/*
 * Checks the fixed-width legacy project files, plain (.wdx) and scrambled (.pmx), by building
 * records column by column and either comparing them with what a save writes or loading them and
 * inspecting the project. Record lays out one row from its fields; Header, L, M, X and Folder
 * combine rows in the order the reader wants: a folder's M record, its extra records, then its
 * lines. The LegacyFormat fixture stops the converter's clock so that a written header can be
 * compared byte for byte. Read just loads a file, while Opened also upgrades the project, as the
 * round trips of prices need.
 */
#include "Common/AbacusFactor.h"
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/files/ProjectSaveFile.h"
#include "Common/Model/project/Line.h"
#include "exchange/projects/ProjectConverter.h"
#include "foundation/AppValues.h"
#include "platform/persistence/InstantConnector.h"

#include "exchange/projects/ExchangeFixture.h"
#include "support/ErrorMessage.h"

using namespace Qt::StringLiterals;

namespace {

// One field of a record. Position counts columns from 1, as the scheme does, and Right is set for
// numbers. Text must fit into Length, because padding does not shorten it and a longer value would
// push the following columns out of place.
struct TField
{
    int Position;
    int Length;
    QString Text;
    bool Right = false;
};

// A record as the scheme lays it out: Length columns of blanks with each field in its place,
// numbers to the right; then CR LF.
QByteArray Record(int Length, const QString& Type, std::initializer_list<TField> Fields)
{
    QString Text(Length, u' ');
    Text[0] = Type[0];
    for (const TField& Field : Fields) {
        const QString Value =
            Field.Right ? Field.Text.rightJustified(Field.Length) : Field.Text.leftJustified(Field.Length);
        // Turns the scheme's column into a string index. The header's version, for example, is
        // Num(5, 4, 1.01, 2): the text "101" becomes " 101" and fills the indexes 4 to 7.
        Text.replace(Field.Position - 1, Field.Length, Value);
    }
    // Latin-1 keeps one byte for each column, so a "ø" in a title does not shift the fields after
    // it.
    return Text.toLatin1() + "\r\n";
}

// A number of the given decimals as the scheme stores it: the scaled integer.
TField Num(int Position, int Length, double Value, int Decimals)
{
    // Rounded rather than cut, because a product such as 1.01 * 100 need not come out as a whole
    // number in doubles. 7.5 with two decimals is stored as 750.
    return {Position, Length, QString::number(qRound64(Value * std::pow(10, Decimals))), true};
}

// The first record of a file. Its last two fields are the day and time of the clock that SetUp
// stops; change one and the other has to follow.
QByteArray Header()
{
    return Record(79, u"0"_s,
                  {{2, 3, u"WDX"_s},
                   Num(5, 4, 1.01, 2),
                   {9, 10, u"PROJECT"_s},
                   {19, 8, GetProductName().left(8)},
                   {57, 8, u"20260314"_s},
                   {65, 6, u"080910"_s}});
}

// A line record. In these tests type 0 announces a folder, 1 a product, 2 a labour, and 4 a line
// whose own X record follows. An Ext of 0 is left as blanks instead of being written as a number.
QByteArray L(int Type, const QString& Id, double Amount, double Ext = 0)
{
    return Record(75, u"L"_s,
                  {Num(2, 1, Type, 0),
                   {3, 15, Id},
                   Num(18, 7, Amount, 2),
                   Ext != 0 ? Num(69, 7, Ext, 2) : TField{69, 7, {}}});
}

// A folder record. LineCount says how many line records belong to the folder, and the reader goes
// by it; the damaged files below rely on counts that do not match.
QByteArray M(const QString& Number, const QString& Title, int LineCount, double Precision = 0,
             bool Offer = false)
{
    return Record(200, u"M"_s,
                  {{2, 15, Number},
                   {17, 50, Title},
                   Num(67, 10, 1, 2),
                   Num(80, 8, Precision, 2),
                   {91, 8, u"20260314"_s},
                   {99, 1, u"F"_s},
                   {100, 1, Offer ? u"T"_s : u"F"_s},
                   Num(125, 4, LineCount, 0)});
}

// The record of a local subject or free line, placed right after its type 4 line. The flag behind
// each of the two values tells whether it is a percent (T) or an amount (F).
QByteArray X(const QString& Number, const QString& Text, double Article, bool ArticlePercent, double Work,
             bool WorkPercent = false)
{
    return Record(108, u"X"_s,
                  {{2, 15, Number},
                   {17, 50, Text},
                   Num(83, 12, Article, 2),
                   {95, 1, ArticlePercent ? u"T"_s : u"F"_s},
                   Num(96, 12, Work, 2),
                   {108, 1, WorkPercent ? u"T"_s : u"F"_s}});
}

// A folder's records as a reader wants them: its M record and what follows it.
QByteArray Folder(const QString& Title, std::initializer_list<QByteArray> Lines,
                  const QByteArray& Extra = {})
{
    // Each entry of Lines counts as one line even if it is an L record joined with its X record,
    // so the M record gets the right count. Extra goes between the M record and the first line.
    QByteArray Records = M(QString(), Title, int(Lines.size())) + Extra;
    for (const QByteArray& Line : Lines)
        Records += Line;
    return Records;
}

// Like the exchange test's tree, but with the article and labour prices and without extras. The
// project has to be recalculated before its rows are compared.
QStringList TreeOf(TAbacusNode* Node, int Depth = 0)
{
    QStringList Rows;
    for (int I = 0; I < Node->GetNodeCount(); ++I) {
        TAbacusNode* Child = Node->GetNodes(I);
        auto* Line = InstantCast<TLine>(Child);
        Rows << u"%1%2 x%3 [%4] a%5 l%6"_s.arg(QString(Depth, u' '), Child->GetText())
                    .arg(Child->GetQuantity())
                    .arg(Line ? Line->GetNumber() : QString())
                    .arg(Child->GetArticlePrice())
                    .arg(Child->GetLabourPrice());
        if (!Line)
            Rows << TreeOf(Child, Depth + 1);
    }
    return Rows;
}

// The folder's first factor of article scope at the given level, or null if it has none. Factors
// of other scopes at the same level are passed over.
TAbacusFactor* OwnFactor(TFolder* Folder, TAbacusLevel Level)
{
    for (int I = 0; I < Folder->FactorCount(); ++I)
        if (TAbacusFactor* Factor = Folder->Factor(I);
            Factor->GetScope() == scArticle && Factor->Level() == Level)
            return Factor;
    return nullptr;
}

// Fixture for the legacy formats. It replaces the converter's clock for the length of a test and
// offers two ways of loading, with and without the upgrade.
class LegacyFormat : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // Without a fixed time the header would differ from run to run, and no written file could
        // be compared whole.
        TProjectConverter::Clock() = [] {
            return QDateTime(QDate(2026, 3, 14), QTime(8, 9, 10));
        };
    }
    void TearDown() override
    {
        TProjectConverter::Clock() = [] {
            return QDateTime::currentDateTime();
        };
        // The clock and the save fault are shared by the whole process. Both are put back here,
        // since TearDown also runs after a failed assertion; a fault left behind would break the
        // saves of later tests.
        ProjectSaveFault() = {};
        ExchangeFixture::TearDown();
    }
    TInstantPtr<TProject> Read(const QByteArray& Records, const QString& Name = u"gammel.wdx"_s)
    {
        // Loads without upgrading, so values are seen as the converter set them from the records.
        WriteFile(Name, Records);
        return Load(Name);
    }
    // As the window opens it: the file of an older product's version is lifted to this one's.
    TInstantPtr<TProject> Opened(const QString& Name)
    {
        auto Project = InstantCreate<TProject>();
        Project->LoadFromFile(true, PathOf(Name));
        // The upgrade is made only when the project asks for it, so the helper also suits a file
        // that needs none.
        if (Project->NeedsUpgrade())
            Project->Upgrade(0, 0);
        return Project;
    }
};

} // namespace

TEST_F(LegacyFormat, AWrittenFileHoldsTheRecordsOfTheScheme)
{
    EXPECT_EQ(TProjectConverter::Scheme().size(), 112);
    auto Project = InstantCreate<TProject>();
    Project->SetText(u"Hal"_s);
    auto Sub = InstantCreate<TFolder>();
    Sub->SetText(u"Tavle"_s);
    Project->Add(Sub.get());
    auto Line = InstantCreate<TLine>();
    Line->SetSubject(InstantCast<TAbacusSubject>(
        TInstantConnector::DefaultConnector()->RetrieveObject(u"TProduct"_s, u"1001010000107"_s).get()));
    Line->SetQuantity(2);
    Sub->Add(Line.get());
    auto Free = InstantCreate<TLine>();
    Free->SetText(u"Fri"_s);
    Free->SetQuantity(1);
    // Prices typed on a line without a subject; 12 is a labour value in minutes.
    Free->SetArticleValue(7.5);
    Free->SetLabourValue(12);
    Project->Add(Free.get());
    Save(Project.get(), u"hal.wdx"_s);

    // The project itself is written as the outermost folder, with two lines and the offer flag.
    // The subfolder's records come complete before the free line. The labour is 12 / 60 * 132 =
    // 26.40, stored as 2640. The two replacements blank the percent flags at columns 95 and 108,
    // because a free line is written without them.
    const QByteArray Expected =
        Header() + L(0, {}, 1) + M(Project->Id(), u"Hal"_s, 2, Project->GetPrecision(), true) + L(0, {}, 1) +
        M(Sub->Id(), u"Tavle"_s, 1, Sub->GetPrecision()) + L(1, u"1001010000107"_s, 2) + L(4, {}, 1) +
        X(Free->Id(), u"Fri"_s, 7.5, false, 12.0 / 60 * 132).replace(94, 1, " ").replace(107, 1, " ");
    EXPECT_EQ(ReadFile(u"hal.wdx"_s).toStdString(), Expected.toStdString())
        << "labour is held as money at the legacy hour price";

    // The free line reads back at its prices.
    const auto Back = Opened(u"hal.wdx"_s);
    ASSERT_EQ(Back->GetNodeCount(), 2);
    auto* BackFree = InstantCast<TLine>(Back->GetNodes(1));
    ASSERT_NE(BackFree, nullptr);
    EXPECT_EQ(BackFree->GetSubject(), nullptr);
    EXPECT_EQ(BackFree->ArticleValue(), 7.5);
    // The money is turned back into time, 26.4 / 132 * 60 = 12, with a tolerance for rounding in
    // the division.
    EXPECT_DOUBLE_EQ(BackFree->LabourValue(), 12);
}

TEST_F(LegacyFormat, PlainAndScrambledFilesDifferOnlyInTheirRecordBytesAndReadBack)
{
    // Builds one folder with three catalogue lines and one line of a local labour, so that both
    // ways of finding a subject again are tried under each file name.
    const auto Project = InstantCreate<TProject>();
    auto Sub = InstantCreate<TFolder>();
    Sub->SetText(u"Køkken"_s);
    Project->Add(Sub.get());
    auto Work = InstantCreate<TLabour>();
    Work->SetNumber(u"MONT"_s);
    Work->SetText(u"Egen montage"_s);
    Work->SetPrice(12.5);
    Project->AddSubject(Work.get());
    for (const auto& [Class, Id] :
         {std::pair{u"TProduct"_s, u"1001010000107"_s}, std::pair{u"TLabour"_s, u"101100000003"_s},
          std::pair{u"TModule"_s, u"860000000001"_s}}) {
        auto Line = InstantCreate<TLine>();
        Line->SetSubject(InstantCast<TAbacusSubject>(
            TInstantConnector::DefaultConnector()->RetrieveObject(Class, Id).get()));
        Line->SetQuantity(3);
        Sub->Add(Line.get());
    }
    auto Local = InstantCreate<TLine>();
    Local->SetSubject(Work.get());
    Local->SetQuantity(2);
    Sub->Add(Local.get());
    // The same project is saved twice, and the extension alone decides whether the records are
    // scrambled.
    Save(Project.get(), u"p.wdx"_s);
    Save(Project.get(), u"p.pmx"_s);
    const QByteArray Plain = ReadFile(u"p.wdx"_s);
    const QByteArray Scrambled = ReadFile(u"p.pmx"_s);
    // The loop below walks both files with one index, so equal sizes are a precondition.
    ASSERT_EQ(Plain.size(), Scrambled.size());
    EXPECT_NE(Plain, Scrambled);
    // Looks at both files at each position: a line end must not be scrambled, and scrambling must
    // not produce one either, or the file would fall into other records.
    for (qsizetype I = 0; I < Plain.size(); ++I)
        if (Plain[I] == '\r' || Plain[I] == '\n' || Scrambled[I] == '\r' || Scrambled[I] == '\n')
            ASSERT_EQ(Plain[I], Scrambled[I]) << "line ends at " << I;

    Project->Recalculate();
    const QStringList Tree = TreeOf(Project.get());
    for (const QString& Name : {u"p.wdx"_s, u"p.pmx"_s}) {
        const auto Back = Opened(Name);
        Back->Recalculate();
        EXPECT_EQ(TreeOf(Back.get()).join(u'\n').toStdString(), Tree.join(u'\n').toStdString())
            << Name.toStdString();
        // The labour is the project's one local subject; catalogue subjects are found again and
        // must not turn up as copies.
        ASSERT_EQ(Back->GetSubjectCount(), 1);
        EXPECT_EQ(Back->GetSubjects(0)->GetNumber(), u"MONT"_s);
    }
    // Read under the other key, a file gives an error or nothing, never a crash.
    WriteFile(u"forkert.pmx"_s, Plain);
    auto Wrong = InstantCreate<TProject>();
    EXPECT_NE(ErrorMessage([&] { LoadInto(Wrong.get(), u"forkert.pmx"_s); }), u"no error"_s);
}

// Loads one handwritten file with a line for each rule of reading, then checks the lines by
// position. Lines added to the records above shift the indexes used below.
TEST_F(LegacyFormat, ReadingRulesOfTheRecords)
{
    // Amounts, local subjects and free lines.
    const auto Project = Read(
        Header() + L(0, {}, 1) +
        Folder(u"Hal"_s,
               {L(1, u"9999999999999"_s, 2, 3), L(2, u"101100000003"_s, 2),
                L(4, {}, 1) + X({}, u"Tillæg"_s, 5, true, 2), L(4, {}, 1) + X({}, u"Tillæg"_s, 6, true, 3),
                L(4, {}, 1) + X(u"LAMPE01"_s, u"Lampe"_s, 5, false, 10),
                L(4, {}, 1) + X(u"LAMPEX"_s, u"Lampe X"_s, 5, false, 10),
                L(4, {}, 1) + X(u"KABEL00"_s, u"Kabel"_s, 7, false, 0),
                L(4, {}, 1) + X(u"FRI"_s, u"Fri"_s, 0, false, 0).replace(84, 5, "abcde")},
               Record(103, u"F"_s, {Num(22, 5, 10, 2)}) +
                   Record(41, u"D"_s, {{2, 7, u"XXXXXXX"_s}, {9, 6, u"G1"_s}, Num(18, 5, 5, 2)})));
    // The outermost M record is read into the project itself and not into a folder below it, so
    // the project is the hall.
    TFolder* Hall = Project.get();
    EXPECT_EQ(Hall->GetText(), u"Hal"_s);
    ASSERT_EQ(Hall->GetNodeCount(), 8);
    // The first line's amount 2 is multiplied by its second amount 3.
    EXPECT_EQ(Hall->GetNodes(0)->GetQuantity(), 6) << "Amount x Amount ext";
    EXPECT_EQ(InstantCast<TLine>(Hall->GetNodes(0))->GetSubject(), nullptr) << "a missing catalogue subject";
    // The number is kept as a reference, so the line can still say what it is missing.
    EXPECT_EQ(InstantCast<TLine>(Hall->GetNodes(0))->SubjectReference().ObjectId(), u"9999999999999"_s);
    EXPECT_EQ(Hall->GetNodes(1)->GetQuantity(), 2) << "Amount ext 0 leaves the amount";
    const auto SubjectOf = [&](int Index) {
        return InstantCast<TLine>(Hall->GetNodes(Index))->Subject();
    };
    // Brought to the base class so that two pointers of one type are compared.
    EXPECT_EQ(static_cast<TInstantObject*>(SubjectOf(1)),
              TInstantConnector::DefaultConnector()->RetrieveObject(u"TLabour"_s, u"101100000003"_s).get())
        << "the ids fetched together find the single lookup's object";
    // A percent flag on the article value makes the record an addition. It has no number, so it is
    // given "til".
    ASSERT_NE(InstantCast<TAddition>(SubjectOf(2)), nullptr);
    EXPECT_EQ(SubjectOf(2)->GetNumber(), u"til"_s);
    EXPECT_EQ(InstantCast<TAddition>(SubjectOf(2))->ArticlePercent(), 5);
    ASSERT_NE(InstantCast<TAddition>(SubjectOf(3)), nullptr);
    // The second record has the same text but 6 and 3 instead of 5 and 2. It must not share the
    // first one's addition, so it gets a number of its own.
    EXPECT_NE(SubjectOf(3)->GetNumber(), u"til"_s);
    // The last two digits of a number are taken as an assembly code: "LAMPE01" becomes product
    // LAMPE with assembly 01. The work value goes to the assembly and the article value to the
    // product.
    auto* Assembly = InstantCast<TAssembly>(SubjectOf(4));
    ASSERT_NE(Assembly, nullptr);
    EXPECT_EQ(Assembly->AssemblyCode(), u"01"_s);
    // The record's 10 as it stands, since Read makes no upgrade.
    EXPECT_EQ(Assembly->LabourPrice(), 10);
    EXPECT_EQ(Assembly->GetProduct()->GetNumber(), u"LAMPE"_s);
    EXPECT_EQ(Assembly->GetProduct()->ArticlePrice(), 5);
    // "LAMPEX" does not end in digits, so the whole of it is the product's number and the assembly
    // gets the code 00.
    auto* Lettered = InstantCast<TAssembly>(SubjectOf(5));
    ASSERT_NE(Lettered, nullptr);
    EXPECT_EQ(Lettered->AssemblyCode(), u"00"_s);
    EXPECT_EQ(Lettered->GetProduct()->GetNumber(), u"LAMPEX"_s);
    // Code 00 without any work needs no assembly, so the line uses the product itself, with the
    // code taken off its number.
    ASSERT_NE(InstantCast<TProduct>(SubjectOf(6)), nullptr);
    EXPECT_EQ(SubjectOf(6)->GetNumber(), u"KABEL"_s);
    EXPECT_EQ(SubjectOf(6)->ArticlePrice(), 7);
    // The letters were written at index 84, which is column 85 and so inside the article value at
    // columns 83 to 94.
    EXPECT_EQ(InstantCast<TLine>(Hall->GetNodes(7))->ArticleValue(), 0)
        << "letters in a number field read 0";
    // An article profit (a Gross detail) makes sure of a Cost factor with a detail.
    TAbacusFactor* Gross = OwnFactor(Hall, lvGross);
    ASSERT_NE(Gross, nullptr);
    EXPECT_EQ(Gross->FindDetail(u"Avance"_s)->Value(), 10);
    TAbacusFactor* Cost = OwnFactor(Hall, lvCost);
    ASSERT_NE(Cost, nullptr);
    EXPECT_GT(Cost->DetailCount(), 0);
    // A detail of this name is optional; if there is one, it must add nothing.
    if (TAbacusFactorDetail* Costs = Cost->FindDetail(u"Omkostninger"_s))
        EXPECT_EQ(Costs->Value(), 0);
    EXPECT_EQ(Hall->FactorCount(), 2) << "the D record of a supplier that is not there is skipped";
}

// Each file breaks the expected order of records in one way, and the error has to name what was
// found or what was wanted.
TEST_F(LegacyFormat, DamagedFilesFailWithTheirRecord)
{
    QByteArray Deep = Header() + L(0, {}, 1);
    // Each round opens a folder whose one line is the next folder. With 300 of them the nesting
    // passes the limit of 256 before the innermost folder is reached.
    for (int I = 0; I < 300; ++I)
        Deep += M({}, u"F"_s, 1) + L(0, {}, 1);
    Deep += M({}, u"Bund"_s, 0);
    // The empty record type in the third case is the end of the file: the folder promises two
    // lines and only one follows. In the fourth, an X record stands where a line has to come
    // first.
    const struct
    {
        QByteArray Records;
        QString Error;
    } Cases[] = {
        {Header() + M({}, u"Hal"_s, 0), u"Unexpected Record Type \"M\" in line 2. Expected \"L\""_s},
        {L(0, {}, 1), u"Unexpected Record Type \"L\" in line 1. Expected \"0\""_s},
        {Header() + L(0, {}, 1) + M({}, u"Hal"_s, 2) + L(2, u"101100000003"_s, 1),
         u"Unexpected Record Type \"\" in line"_s},
        {Header() + L(0, {}, 1) + M({}, u"Hal"_s, 1) + X(u"A"_s, u"B"_s, 1, false, 1), u"Expected \"L\""_s},
        {Deep, u"Folders are nested deeper than 256 levels in line"_s},
    };
    for (const auto& Case : Cases) {
        WriteFile(u"skadet.wdx"_s, Case.Records);
        auto Project = InstantCreate<TProject>();
        EXPECT_THAT(ErrorMessage([&] { LoadInto(Project.get(), u"skadet.wdx"_s); }).toStdString(),
                    ::testing::HasSubstr(Case.Error.toStdString()));
    }
}

TEST_F(LegacyFormat, AFailedSaveLeavesTheFileAndItsBackupsAsTheyWere)
{
    // Stands for an earlier save and its backup, both of which have to survive two failures at
    // different stages.
    WriteFile(u"hal.wdx"_s, "tidligere");
    WriteFile(u"hal.bk1"_s, "backup");
    auto Project = InstantCreate<TProject>();
    // The format has no record for a line of a catalogue addition, so the first save fails while
    // the records are being made.
    auto Line = InstantCreate<TLine>();
    Line->SetSubject(InstantCast<TAbacusSubject>(
        TInstantConnector::DefaultConnector()->RetrieveObject(u"TAddition"_s, u"850000000001"_s).get()));
    Project->Add(Line.get());
    EXPECT_EQ(ErrorMessage([&] { Save(Project.get(), u"hal.wdx"_s); }), u"Unknown subject type"_s);
    // Without the subject the line can be written, which lets the second save get as far as the
    // fault.
    Line->SetSubject(nullptr);
    // Throws at the rename step, when the new content has yet to take the place of the old file.
    ProjectSaveFault() = [](TProjectSaveStep Step) {
        if (Step == TProjectSaveStep::Rename)
            throw Exception(u"disken er fuld"_s);
    };
    EXPECT_EQ(ErrorMessage([&] { Save(Project.get(), u"hal.wdx"_s); }), u"disken er fuld"_s);
    EXPECT_EQ(ReadFile(u"hal.wdx"_s), QByteArray("tidligere"));
    EXPECT_EQ(ReadFile(u"hal.bk1"_s), QByteArray("backup"));
    // The two are hal.wdx and hal.bk1; a temporary file with "hal" in its name would be a third.
    EXPECT_EQ(QDir(PathOf({})).entryList(QDir::Files).filter(u"hal"_s).size(), 2)
        << "no temporary file stays";
}

// Every line kind the format writes comes back as the same kind of subject, with its quantity
// and prices; a missing catalogue subject is named again. A local assembly whose product has no
// article price writes an article value of 0, which the format reads as a local labour: the
// save lists that among what it loses.
TEST_F(LegacyFormat, EveryLineKindComesBackAsItselfWithItsQuantityAndPrices)
{
    const auto Catalogue = [](const QString& ClassName, const QString& Id) {
        return TInstantConnector::DefaultConnector()->RetrieveObject(ClassName, Id);
    };
    // A product of the project's own with one article holding its price. It has no assemblies
    // until Mounted adds them.
    const auto LocalProduct = [](TProject& Project, const QString& Number, double Price) {
        auto Product = InstantCreate<TProduct>();
        Product->SetNumber(Number);
        Product->SetText(u"Lampe "_s + Number);
        auto Article = InstantCreate<TArticle>();
        Article->SetPrice(Price);
        Product->AddArticle(Article);
        Project.AddSubject(Product.get());
        return Product;
    };
    // Returns a plain pointer, so the product has to outlive its use. The minutes are the
    // assembly's labour price.
    const auto Mounted = [](TProduct& Product, const QString& Code, double Minutes) {
        auto Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(Code);
        Product.AddAssembly(Assembly);
        Assembly->SetLabourPrice(Minutes);
        return Assembly.get();
    };
    auto Project = InstantCreate<TProject>();
    auto Hall = InstantCreate<TFolder>();
    Hall->SetText(u"Hal"_s);
    Project->Add(Hall.get());
    const auto Element = InstantCast<TElement>(Catalogue(u"TElement"_s, u"1002010000541"_s));
    AddLine(Hall.get(), Catalogue(u"TProduct"_s, u"1001010000107"_s).get(), 3);
    AddLine(Hall.get(), Catalogue(u"TLabour"_s, u"101100000003"_s).get(), 2.5);
    AddLine(Hall.get(), Catalogue(u"TModule"_s, u"860000000001"_s).get(), 1);
    AddLine(Hall.get(), Element->FindAssembly(u"02"_s), 2);
    // A line without a subject that still names one, as an import leaves it when the number is not
    // found.
    AddLine(Hall.get(), nullptr, 4)->ReferenceSubject(u"TProduct"_s, u"9999999999999"_s, QString());
    const auto Cable = LocalProduct(*Project, u"KABEL"_s, 7);
    AddLine(Hall.get(), Cable.get(), 10);
    const auto Lamp = LocalProduct(*Project, u"LAMPE"_s, 100);
    TAssembly* Hung = Mounted(*Lamp, u"01"_s, 30);
    // Two lines of one assembly write its record twice, and the reader has to bring them together
    // again.
    AddLine(Hall.get(), Hung, 2);
    AddLine(Hall.get(), Hung, 1);
    auto Work = InstantCreate<TLabour>();
    Work->SetNumber(u"MONT"_s);
    Work->SetText(u"Montage"_s);
    Work->SetPrice(12.5);
    Project->AddSubject(Work.get());
    AddLine(Hall.get(), Work.get(), 3);
    auto Extra = InstantCreate<TAddition>();
    Extra->SetNumber(u"TIL"_s);
    Extra->SetText(u"Tillæg"_s);
    Extra->SetArticlePercent(10);
    Extra->SetLabourPercent(5);
    Project->AddSubject(Extra.get());
    AddLine(Hall.get(), Extra.get(), 1);
    TLine* Free = AddLine(Hall.get(), nullptr, 1.5);
    Free->SetText(u"Fri"_s);
    Free->SetArticleValue(8);
    Project->Recalculate();
    TProjectFiler& Filer = GetProjectFiler(u"hal.wdx"_s, TProjectFilerOperation::Save);
    // Nothing may be reported as lost, or the comparison after the round trip would contradict
    // what the save tells the user.
    EXPECT_EQ(Filer.Losses(*Project), QStringList()) << Filer.Losses(*Project).join(u", "_s).toStdString();

    // One row for each line: class, local or catalogue, number, quantity, count of prices and the
    // prices. A missing subject shows as "-" with the number it is known by.
    const auto Kinds = [](TAbacusNode* Node) {
        QStringList Rows;
        for (TLine* Line : LinesOf(Node)) {
            TSubject* Subject = Line->Subject();
            Rows << u"%1 %2 %3 x%4 %5"_s
                        .arg(Subject ? Subject->ClassName() : u"-"_s,
                             Subject && Subject->IsLocal() ? u"lokal"_s : u"katalog"_s,
                             Subject ? Line->GetNumber() : Line->GetMissingSubjectNumber())
                        .arg(Line->GetQuantity())
                        .arg(PricesOf(Line).size());
            // Four decimals are enough to see a wrong price and leave out the tiny remainders of
            // turning minutes into money and back.
            for (const double Price : PricesOf(Line))
                Rows.last() += u' ' + QString::number(Price, 'f', 4);
        }
        return Rows;
    };
    const QStringList Expected = Kinds(Project.get());
    for (const QString& Name : {u"hal.wdx"_s, u"hal.pmx"_s}) {
        SCOPED_TRACE(Name.toStdString());
        Save(Project.get(), Name);
        const auto Back = Opened(Name);
        Back->Recalculate();
        EXPECT_EQ(Kinds(Back.get()).join(u'\n').toStdString(), Expected.join(u'\n').toStdString());
        // Counts the assemblies of the product LAMPE. The answer -1 means that the product is not
        // there, which differs from a product with none.
        const auto Assemblies = [](TProject& Of) {
            for (int I = 0; I < Of.GetSubjectCount(); ++I)
                if (Of.GetSubjects(I)->GetNumber() == u"LAMPE"_s)
                    return InstantCast<TElement>(Of.GetSubjects(I))->GetAssemblyCount();
            return -1;
        };
        EXPECT_EQ(Assemblies(*Back), 1) << "both lines of LAMPE01 use one assembly";
    }

    // Without its product's price the assembly's record says 0, and it reads as a labour.
    Lamp->SetArticlePrice(0);
    EXPECT_EQ(Filer.Losses(*Project), QStringList{u"lokale emner, der læses som en anden art"_s});
    Save(Project.get(), u"uden pris.wdx"_s);
    const auto Back = Opened(u"uden pris.wdx"_s);
    // Index 6 is the first line of assembly LAMPE01: three catalogue subjects, a catalogue
    // assembly, the missing one and the cable come before it.
    EXPECT_NE(InstantCast<TLabour>(LinesOf(Back.get())[6]->Subject()), nullptr);
}

// An identifier longer than its field would be cut into another subject's, or none: the save
// is refused, naming the line, and nothing is written.
TEST_F(LegacyFormat, AnIdentifierThatDoesNotFitRefusesTheSave)
{
    auto Project = InstantCreate<TProject>();
    auto Hall = InstantCreate<TFolder>();
    Hall->SetText(u"Hal"_s);
    Project->Add(Hall.get());
    // Both numbers have 21 characters and share the first 15, "INSTALLATIONSAR"; cut to the field,
    // the two labours would become one.
    for (const QString& Number : {u"INSTALLATIONSARBEJDE1"_s, u"INSTALLATIONSARBEJDE2"_s}) {
        auto Work = InstantCreate<TLabour>();
        Work->SetNumber(Number);
        Work->SetText(u"Arbejde"_s);
        Project->AddSubject(Work.get());
        AddLine(Hall.get(), Work.get(), 1);
    }
    // The first line that does not fit is reported, by its folder and text.
    EXPECT_EQ(
        ErrorMessage([&] { Save(Project.get(), u"hal.wdx"_s); }),
        u"Nummeret \"INSTALLATIONSARBEJDE1\" på linjen \"Hal/Arbejde\" er længere end de 15 tegn, som et "
        u"Dovrik 98 Projekt (wdx) har plads til; projektet er ikke gemt."_s);
    EXPECT_FALSE(QFile::exists(PathOf(u"hal.wdx"_s)));

    // A catalogue assembly's id is its product's 13 characters and its code: an assembly of a
    // longer product number is refused, whether the line has it or only names it.
    auto Product = InstantCreate<TProduct>();
    // This number has 14 characters, so with the code 01 the id would be 16 long and exceed the
    // field's 15. The 13 characters of an ordinary number and a two-digit code fill it exactly.
    Product->SetNumber(u"10020100005410"_s);
    auto Mounted = InstantCreate<TAssembly>();
    Mounted->SetAssemblyCode(u"01"_s);
    Product->AddAssembly(Mounted);
    // The product is not added to the project, so the assembly counts as the catalogue's. A local
    // one would not put this rule to the test.
    ASSERT_TRUE(Mounted->IsGlobal());
    for (const bool Missing : {false, true}) {
        SCOPED_TRACE(Missing);
        auto Other = InstantCreate<TProject>();
        TLine* Line = AddLine(Other.get(), Missing ? nullptr : Mounted.get(), 1);
        // Now the line has only the names to go by: the number and the code come from the
        // reference and not from an object.
        if (Missing)
            Line->ReferenceSubject(u"TProduct"_s, u"10020100005410"_s, u"01"_s);
        EXPECT_THAT(ErrorMessage([&] { Save(Other.get(), u"montage.pmx"_s); }).toStdString(),
                    ::testing::StartsWith("Nummeret \"10020100005410\" på linjen"));
        // Refused before any file is made, for the scrambled format as for the plain one above.
        EXPECT_FALSE(QFile::exists(PathOf(u"montage.pmx"_s)));
    }
}
