/*
 * Tests the import of discount agreements from fixed-width text files, whose records are told
 * apart by their first character. The builders in FixedFile make the records, Lines joins them,
 * and the importer reads them from a file and replaces what the database holds for one supplier.
 * Success is checked with SQL on single rows and counts. Refusal, fault and cancel are checked by
 * comparing a Dump from before with one from after, and in places by the state of the objects in
 * memory and of the transaction.
 */
#include "exchange/import/ImportFixture.h"

#include "Common/Model/data/GlobalObjects.h"
#include "exchange/import/DiscountImport.h"
#include "foundation/AppUtils.h"
#include "foundation/TextSchemes.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace FixedFile;

namespace {

const QString Ravnsborg = u"1100017"_s;
// The report compares the number in a file's header with the end of this id: "00024" here, "00017"
// for Ravnsborg.
const QString Kattegat = u"1200024"_s;

class DiscountImport : public ImportTest
{
protected:
    // FSupplier is replaced by each call and kept beyond it, because the importer gets only a bare
    // pointer and because tests look at the supplier's flags after Execute.
    std::unique_ptr<TDiscountImporter> Importer(const QByteArray& Bytes,
                                                const QString& SupplierId = Ravnsborg)
    {
        FSupplier = Supplier(SupplierId);
        return CreateImporter<TDiscountImporter>(WriteFile(u"agreement.txt"_s, Bytes), FSupplier.get());
    }

    // The key of a group is the supplier id, a hyphen and the group number, such as "1100017-110".
    // The list is empty when there is no such row, so callers can test for absence.
    QVariantList GroupRow(const QString& SupplierId, const QString& Number) const
    {
        const auto Rows =
            User().SelectRows(u"SELECT GroupNumber, Text, Discount FROM DiscountGroup WHERE Id = ?"_s,
                              {QString(SupplierId + u'-' + Number)});
        return Rows.empty() ? QVariantList() : Rows.front();
    }

    // Keyed like a group, with the product id behind the hyphen.
    QVariantList PricingRow(const QString& SupplierId, const QString& ProductId) const
    {
        const auto Rows =
            User().SelectRows(u"SELECT DiscountRate, ListPrice, NetPrice FROM ArticlePricing WHERE Id = ?"_s,
                              {QString(SupplierId + u'-' + ProductId)});
        return Rows.empty() ? QVariantList() : Rows.front();
    }

    TInstantPtr<TSupplier> FSupplier;
};

// Three full text parts of a levelled group, 62 characters joined.
QStringList LongTextParts()
{
    return {u"Installation og tavl"_s, u"er til boliger og er"_s, u"hverv med særlige kr"_s};
}

// A small agreement with every record kind, a line of an unknown kind, and a second header
// before two lines that are not read.
QByteArray SmallAgreement()
{
    // The header announces three groups, one discount and one price, and nine lines in all. The
    // two levelled records count as groups beside the plain one. Discounts and prices carry two
    // implied decimals: "03250" is 32.5 and "000012550" is 125.5. The unknown line and the second
    // header must not disturb what stands before them.
    return Lines({
        Header(u"00017"_s, u"4711"_s, 3, 1, 1, 9),
        Group(u"110"_s, u"  Kabler og rør  "_s, u"03250"_s),
        ArticleDiscount(u"5701234000011"_s, u"01000"_s),
        NetPrice(u"5701234000011"_s, u"000012550"_s),
        LevelledGroup({u"20"_s, u"09"_s, u"00"_s}, {u"Lys"_s, QString(), u"Spots"_s}, u"04000"_s),
        LevelledGroup({u"30"_s}, LongTextParts(), u"00500"_s),
        "X This line is of no kind",
        Header(u"00017"_s, u"4711"_s, 0, 0, 0, 0),
        Group(u"999"_s, u"Not read"_s, u"01000"_s),
    });
}

TEST_F(DiscountImport, TheReportNamesTheHeaderAndChecksTheSupplierNumber)
{
    const QByteArray Bytes = SmallAgreement();
    QStringList Report;
    Importer(Bytes)->GetFieldReport(Report);
    EXPECT_EQ(Report, QStringList({u"Filtype: Rabatoplysninger"_s, u"Leverandørnr: 00017 (OK)"_s,
                                   u"Kontonr: 4711"_s, u"Antal rabatgrupper: 3"_s,
                                   u"Antal varerabatter: 1"_s, u"Antal varepriser: 1"_s}));
    Report.clear();
    auto Other = Importer(Bytes, Kattegat);
    Other->GetFieldReport(Report);
    EXPECT_EQ(Report.value(1), u"Leverandørnr: 00017 (Forventet: 00024)"_s);
    EXPECT_TRUE(Other->IsValid()) << "a mismatch is only shown";
    EXPECT_EQ(Other->TotalRows(), 9);

    // Without a header the number is empty and no total is known, but the report still has its
    // line for the supplier.
    auto Headless = Importer(Lines({Group(u"1"_s, u"A"_s, u"00100"_s)}));
    Report.clear();
    Headless->GetFieldReport(Report);
    EXPECT_EQ(Report.value(1), u"Leverandørnr:  (Forventet: 00017)"_s);
    EXPECT_EQ(Headless->TotalRows(), 0);
}

TEST_F(DiscountImport, ReplacesTheAgreementWithTheFilesRecords)
{
    ASSERT_GT(CountRows(u"ArticlePricing"_s, Ravnsborg), 0);
    const std::vector<QVariantList> OtherBefore = Dump(Kattegat);
    auto Import = Importer(SmallAgreement());
    Import->Execute();

    // The eight rows are the first header, five records, the unknown line and the second header.
    // All but the unknown line are accepted, which makes seven. Group 999 is never reached.
    EXPECT_EQ(Import->RowCount(), 8) << "the second header ends the reading";
    EXPECT_EQ(Import->AcceptedCount(), 7) << "the line of no kind is not accepted";
    EXPECT_EQ(CountRows(u"DiscountGroup"_s, Ravnsborg), 3);
    EXPECT_EQ(GroupRow(Ravnsborg, u"110"_s), QVariantList({u"110"_s, u"Kabler og rør"_s, 32.5}));
    // The level numbers "20", "09" and "00" are joined without a separator. The texts are joined
    // with a slash, and the empty middle one leaves no double slash behind.
    EXPECT_EQ(GroupRow(Ravnsborg, u"200900"_s), QVariantList({u"200900"_s, u"Lys/Spots"_s, 40.0}));
    const QVariantList Long = GroupRow(Ravnsborg, u"30"_s);
    ASSERT_EQ(Long.size(), 3);
    // The stored text is cut at 50 characters: two parts of 20 with a slash behind each make 42,
    // so 8 characters of the third remain.
    EXPECT_EQ(Long[1], LongTextParts().join(u'/').left(50));
    EXPECT_TRUE(GroupRow(Ravnsborg, u"999"_s).isEmpty());
    EXPECT_EQ(CountRows(u"ArticlePricing"_s, Ravnsborg), 1) << "a '2' and a '3' record make one pricing";
    // The discount comes from the '2' record and the net price from the '3' record with the same
    // product id. Neither gives a list price, so it is 0.
    EXPECT_EQ(PricingRow(Ravnsborg, u"5701234000011"_s), QVariantList({10.0, 0.0, 125.5}));
    EXPECT_TRUE(
        User().SelectValue(u"SELECT IsCustomized FROM Supplier WHERE Id = ?"_s, {Ravnsborg}).toBool());
    EXPECT_TRUE(FSupplier->IsCustomized());
    EXPECT_EQ(Dump(Kattegat), OtherBefore) << "another supplier's agreement stays";
}

TEST_F(DiscountImport, ImportingTwiceKeepsTheSecondFileOnly)
{
    Importer(SmallAgreement())->Execute();
    // This file has no prices, so the pricing from the first import must be gone too and not be
    // merged with the new group.
    Importer(Lines({Header(u"00017"_s, u"4711"_s, 1, 0, 0, 2), Group(u"777"_s, u"Ny"_s, u"00100"_s)}))
        ->Execute();
    EXPECT_EQ(CountRows(u"DiscountGroup"_s, Ravnsborg), 1);
    EXPECT_EQ(GroupRow(Ravnsborg, u"777"_s), QVariantList({u"777"_s, u"Ny"_s, 1.0}));
    EXPECT_EQ(CountRows(u"ArticlePricing"_s, Ravnsborg), 0);
}

// A file of many pricings with a fault or a cancel at row N: the agreement stays as it was,
// in the database and in memory.
TEST_F(DiscountImport, AnErrorOrACancelLeavesTheAgreementAsItWas)
{
    constexpr int Rows = 3000;
    std::vector<QByteArray> Records{Header(u"00001"_s, u"1"_s, 0, 0, Rows, Rows + 1)};
    for (int I = 0; I < Rows; ++I)
        Records.push_back(NetPrice(QString::number(5700000000000LL + I), u"000001000"_s));
    const QString Standard = u"0000001"_s;
    {
        // A group of the standard supplier, which is not customised: the flag must stay so.
        TInstantPtr<TSupplier> Owner = Supplier(Standard);
        TInstantPtr<TDiscountGroup> Group = Owner->CreateDiscountGroup();
        Group->SetId(Standard + u"-42"_s);
        Group->SetGroupNumber(u"42"_s);
        Group->SetDiscount(12);
        Group->Store();
        // The flag is written after the group is stored, so the supplier starts out as not
        // customised whatever storing the group does.
        Owner->SetIsCustomized(false);
        Owner->Store();
    }
    struct TCase
    {
        const char* Name;
        int FaultAt;  // the row that holds a broken price, 0 for none
        int CancelAt; // the row after which the progress handler cancels, 0 for none
    };
    const TCase Cases[] = {{"fault", 2500, 0}, {"cancel", 0, 2000}, {"fault in the first row", 2, 0}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::vector<QByteArray> File = Records;
        // Rows are counted from 1, hence the index one lower. The x makes the price unreadable.
        // The fault at row 2 hits the first price, before any good one; the one at 2500 comes
        // after 2498 good prices.
        if (Case.FaultAt)
            File[size_t(Case.FaultAt - 1)] = NetPrice(u"5799999999999"_s, u"00001x000"_s);
        const std::vector<QVariantList> Before = Dump(Standard);
        // Held through the import, so that the test can see whether a group already loaded is left
        // usable when its deletion is undone.
        TInstantPtr<TDiscountGroup> Held = TDiscountGroup::Find(&User(), Standard, u"42"_s);
        ASSERT_TRUE(Held);
        auto Import = Importer(Lines(File), Standard);
        Import->OnProgress = [&](TDataExchanger&, int, bool& Abort) {
            Abort = Case.CancelAt && Import->RowCount() == Case.CancelAt;
        };
        if (Case.FaultAt) {
            const QString Message = ErrorMessage([&] { Import->Execute(); });
            EXPECT_TRUE(Message.startsWith(u"Fejl i post %1: "_s.arg(Case.FaultAt)))
                << Message.toStdString();
        } else {
            // Not wrapped in ErrorMessage, because a cancel must end without an error. At row 2000
            // fewer prices have been read than the 3000 announced, and that must not be reported
            // as an incomplete file.
            Import->Execute();
            EXPECT_TRUE(Import->Aborted());
        }
        EXPECT_EQ(Dump(Standard), Before);
        EXPECT_FALSE(FSupplier->IsCustomized());
        EXPECT_FALSE(FSupplier->IsChanged());
        EXPECT_TRUE(Held->IsPersistent()) << "a group held in memory is stored as before";
        EXPECT_EQ(TDiscountGroup::Find(&User(), Standard, u"42"_s), Held);
        // The import must also have ended its transaction, or the next pass would start inside it.
        EXPECT_FALSE(User().InTransaction());
    }
}

TEST_F(DiscountImport, ANonNumericFieldNamesTheRecord)
{
    // The header is record 1, so the bad group is named as record 2. The message must give the
    // field's name as well.
    auto Import = Importer(Lines({Header(u"00017"_s, u"1"_s, 1, 0, 0, 2), Group(u"1"_s, u"A"_s, u"1x"_s)}));
    const QString Message = ErrorMessage([&] { Import->Execute(); });
    EXPECT_TRUE(Message.startsWith(u"Fejl i post 2: "_s)) << Message.toStdString();
    EXPECT_TRUE(Message.contains(u"Discount"_s)) << Message.toStdString();
}

TEST_F(DiscountImport, WithoutTheSchemeOrAFieldTheImporterIsInvalidAndDeletesNothing)
{
    const std::vector<QVariantList> Before = Dump(Ravnsborg);
    const QString File = WriteFile(u"agreement.txt"_s, SmallAgreement());
    struct TCase
    {
        const char* Name;
        QByteArray SchemeText;
        QString Named;
    };
    // The first collection has no scheme called Discount. The second has one whose record type 0
    // describes only SupplierNumber, so the first field found lacking is AccountNumber in that
    // type.
    const TCase Cases[] = {
        {"no scheme", "[Schemes]\r\nOther=Fixed\r\n", u"Skemaet \"Discount\""_s},
        {"no net price layout",
         "[Schemes]\r\nDiscount=Fixed\r\n[Discount.0]\r\nSupplierNumber=String(2,5)\r\n",
         u"Feltet \"AccountNumber\" i posttype 0"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString SchemeFile = WriteFile(u"other.sch"_s, Case.SchemeText);
        // Declared before the importer, so it is destroyed after it.
        TTextSchemeCollection Schemes;
        LoadTextSchemes(Schemes, SchemeFile);
        auto Import = CreateImporter<TDiscountImporterBase>(File, Ravnsborg, Schemes, SchemeFile);
        EXPECT_FALSE(Import->IsValid());
        EXPECT_TRUE(Import->SchemeProblem().contains(Case.Named)) << Import->SchemeProblem().toStdString();
        EXPECT_TRUE(Import->SchemeProblem().contains(SchemeFile));
        QStringList Report;
        Import->GetFieldReport(Report);
        EXPECT_EQ(Report.last(), Import->SchemeProblem());
        EXPECT_EQ(ErrorMessage([&] { Import->Execute(); }), Import->SchemeProblem());
    }
    // The shipped scheme, taken away from beside the program.
    ASSERT_TRUE(QFile::remove(PathOf(AppFileNamePart(u".sch"_s))));
    // The global objects were installed while the scheme file was still there. They are released
    // and built anew on the same folder so that the importer meets the state without the file.
    ReleaseGlobalObjects();
    InstallGlobalObjects(std::make_unique<TGlobalObjects>(QFileInfo(File).path()));
    auto Import = Importer(SmallAgreement());
    EXPECT_FALSE(Import->IsValid());
    EXPECT_FALSE(ErrorMessage([&] { Import->Execute(); }).isEmpty());
    EXPECT_EQ(Dump(Ravnsborg), Before);
}

TEST_F(DiscountImport, NeedsASupplier)
{
    // The file x.txt is never written, so the message also shows that the supplier is checked
    // before the file could matter.
    EXPECT_EQ(ErrorMessage([&] { TDiscountImporter(PathOf(u"x.txt"_s), nullptr); }),
              u"Supplier is unassigned"_s);
}

// A file of no record of the types '0' to '4' can only empty the agreement: it is refused and
// its report says what it holds. A file without a header but with records still imports.
TEST_F(DiscountImport, AFileWithoutKnownRecordsIsRefused)
{
    const QByteArray Groups = Lines({Group(u"1"_s, u"A"_s, u"00100"_s)});
    // FF FE is the byte order mark of little-endian UTF-16. A zero byte behind each character is a
    // correct encoding here because the records hold only ASCII.
    QByteArray Utf16 = "\xFF\xFE";
    for (const char C : QByteArray(Lines({Header(u"00017"_s, u"1"_s, 1, 0, 0, 2)}) + Groups))
        Utf16 += QByteArray(1, C) + '\0';
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QString Problem; // empty: the file imports
    };
    // The first character of a line decides, so "901;Kabler" is no record: '9' lies outside '0' to
    // '4'. The blank line is left out of the count, which gives 3 lines and not 4. Unknown lines
    // do no harm once a known record follows.
    const TCase Cases[] = {
        {"empty", "", u"Filen er tom."_s},
        {"UTF-16", Utf16, u"Filen er gemt som UTF-16-tekst, ikke som en rabatfil i tegnsættet OEM."_s},
        {"one line of no kind", "EAN;Text", u"Filens eneste linje er ikke en post af typerne 0 til 4."_s},
        {"lines of no kind", "GroupNumber;Text\r\n901;Kabler\r\n\r\n902;R\xF8r",
         u"Ingen af filens 3 linjer er en post af typerne 0 til 4."_s},
        {"records behind lines of no kind", "X\r\nY\r\n" + Groups, QString()},
        {"no header", Groups, QString()},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<QVariantList> Before = Dump(Ravnsborg);
        auto Import = Importer(Case.Bytes);
        EXPECT_EQ(Import->FileProblem(), Case.Problem);
        EXPECT_EQ(Import->IsValid(), Case.Problem.isEmpty());
        QStringList Report;
        Import->GetFieldReport(Report);
        if (Case.Problem.isEmpty()) {
            // The six usual lines, with no problem added as a seventh.
            EXPECT_EQ(Report.size(), 6);
            Import->Execute();
            EXPECT_EQ(CountRows(u"DiscountGroup"_s, Ravnsborg), 1);
            continue;
        }
        EXPECT_EQ(Report.last(), Case.Problem);
        EXPECT_TRUE(ErrorMessage([&] { Import->Execute(); }).contains(Case.Problem));
        EXPECT_EQ(Dump(Ravnsborg), Before);
    }
}

// Fewer records of a kind than the header announces is a file cut short: refused with both
// counts, the agreement as it was. More records, or a file without header, are read.
TEST_F(DiscountImport, AFileWithFewerRecordsThanAnnouncedIsRefused)
{
    const QByteArray Price = NetPrice(u"5700000000017"_s, u"000001000"_s);
    const QByteArray Discount = ArticleDiscount(u"5700000000017"_s, u"01000"_s);
    const QByteArray Kabler = Group(u"110"_s, u"Kabler"_s, u"03000"_s);
    struct TCase
    {
        const char* Name;
        std::vector<QByteArray> Records;
        QString Error; // empty: imported
    };
    // Records are counted, not stored rows: the two equal prices count as 2 against 3 announced. A
    // group behind a second header does not count, so the third case has 1 of 2. A '1' and a '4'
    // record together meet an announced 2. All kinds that fall short are named in one message.
    const TCase Cases[] = {
        {"prices cut",
         {Header(u"00017"_s, u"1"_s, 0, 0, 3, 4), Price, Price},
         u"Filen er ufuldstændig: hovedposten angiver 3 varepriser, men filen har 2."_s},
        {"every kind short",
         {Header(u"00017"_s, u"1"_s, 2, 2, 1, 6), Kabler, Discount},
         u"Filen er ufuldstændig: hovedposten angiver 2 rabatgrupper, men filen har 1; 2 varerabatter, "
         "men filen har 1; 1 varepriser, men filen har 0."_s},
        {"short before a second header",
         {Header(u"00017"_s, u"1"_s, 2, 0, 0, 3), Kabler, Header(u"00017"_s, u"1"_s, 0, 0, 0, 1), Kabler},
         u"Filen er ufuldstændig: hovedposten angiver 2 rabatgrupper, men filen har 1."_s},
        {"levelled groups count as groups",
         {Header(u"00017"_s, u"1"_s, 2, 0, 0, 3), Kabler, LevelledGroup({u"20"_s}, {u"Lys"_s}, u"01000"_s)},
         QString()},
        {"more than announced", {Header(u"00017"_s, u"1"_s, 1, 0, 0, 3), Kabler, Price}, QString()},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<QVariantList> Before = Dump(Ravnsborg);
        auto Import = Importer(Lines(Case.Records));
        ASSERT_TRUE(Import->IsValid()) << "the counts are compared as the file is read";
        const QString Message = ErrorMessage([&] { Import->Execute(); });
        if (Case.Error.isEmpty()) {
            EXPECT_EQ(Message, u"no error"_s);
            EXPECT_NE(Dump(Ravnsborg), Before);
            continue;
        }
        EXPECT_EQ(Message, Case.Error);
        EXPECT_EQ(Dump(Ravnsborg), Before);
        EXPECT_FALSE(User().InTransaction());
    }
}

// A header and nothing of an agreement behind it would empty the agreement.
TEST_F(DiscountImport, AFileThatStoresNothingLeavesTheAgreement)
{
    const std::vector<QVariantList> Before = Dump(Ravnsborg);
    ASSERT_GT(CountRows(u"ArticlePricing"_s, Ravnsborg), 0);
    // A header is a known record, so the file is valid, and with zeros announced nothing is short
    // either. That leaves the check for an import that stored nothing to refuse it.
    auto Import = Importer(Lines({Header(u"00017"_s, u"1"_s, 0, 0, 0, 1), "X of no kind"}));
    EXPECT_TRUE(Import->IsValid());
    EXPECT_EQ(ErrorMessage([&] { Import->Execute(); }),
              u"Filen %1 indeholder ingen rabatgrupper eller varepriser. Rabataftalen er uændret."_s.arg(
                  Import->FileName));
    EXPECT_EQ(Dump(Ravnsborg), Before);
    EXPECT_FALSE(FSupplier->IsChanged());
}

} // namespace
