/*
 * Gives each import test a temporary folder with its own copy of the database and the scheme file,
 * and connects to that copy. It also offers readers that look at the tables by SQL, and builders
 * for fixed-width records whose field widths must agree with the scheme the importer reads.
 */
#include "exchange/import/ImportFixture.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/CodePages.h"

#include <QFile>

using namespace Qt::StringLiterals;

// The files are copied before the global objects and the connection are made on the folder. A
// failed ASSERT leaves SetUp at once, so nothing is opened on a missing copy.
void ImportTest::SetUp()
{
    RegisterModelClasses();
    ASSERT_TRUE(FFolder.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/Quorva.prvdb"), PathOf(u"Quorva.prvdb"_s)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SCHEME_FILE), PathOf(AppFileNamePart(u".sch"_s))));
    InstallGlobalObjects(std::make_unique<TGlobalObjects>(FFolder.path()));
    FUser = std::make_unique<TUserDataContext>(nullptr, PathOf(u"Quorva.prvdb"_s), false);
    FUser->Connect();
}

void ImportTest::TearDown()
{
    // Taken down in reverse order: the connection goes before the global objects.
    FUser.reset();
    ReleaseGlobalObjects();
}

QString ImportTest::WriteFile(const QString& Name, const QByteArray& Bytes) const
{
    // WriteOnly truncates, so a name can be used again within a test. The file is closed when File
    // goes out of scope, before the caller opens it by the returned path.
    QFile File(PathOf(Name));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return File.fileName();
}

TInstantPtr<TSupplier> ImportTest::Supplier(const QString& Id) const
{
    return FUser->FindSupplier(Id);
}

TInstantSQLiteConnector& ImportTest::User() const
{
    return *FUser->Connector();
}

std::vector<QVariantList> ImportTest::Dump(const QString& SupplierId) const
{
    std::vector<QVariantList> Rows;
    // Whole rows in a fixed order, so that two dumps can be compared directly. The supplier's own
    // row brings in its IsCustomized flag.
    for (const QString& Sql : {u"SELECT * FROM DiscountGroup WHERE SupplierId = ? ORDER BY Id"_s,
                               u"SELECT * FROM ArticlePricing WHERE SupplierId = ? ORDER BY Id"_s,
                               u"SELECT * FROM Supplier WHERE Id = ?"_s}) {
        const std::vector<QVariantList> Part = User().SelectRows(Sql, {SupplierId});
        Rows.insert(Rows.end(), Part.begin(), Part.end());
    }
    return Rows;
}

int ImportTest::CountRows(const QString& Table, const QString& SupplierId) const
{
    // A table name cannot be a bound parameter, so it is put into the text; the id is bound.
    return User()
        .SelectValue(u"SELECT COUNT(*) FROM \"%1\" WHERE SupplierId = ?"_s.arg(Table), {SupplierId})
        .toInt();
}

namespace {

QByteArray Oem(const QString& Text)
{
    return StringToOem(Text);
}

QByteArray Field(const QString& Text, int Width)
{
    // Longer text is cut to the width, shorter text is filled with blanks: "110" at width 6 gets
    // three.
    return Oem(Text.leftJustified(Width, u' ', true));
}

QByteArray Count(int Value, int Width)
{
    // Filled with zeros, so 3 at width 6 is "000003". A longer number is not cut and would shift
    // the fields behind it.
    return QByteArray::number(Value).rightJustified(Width, '0');
}

} // namespace

namespace FixedFile {

QByteArray Header(const QString& SupplierNumber, const QString& Account, int Groups, int Discounts,
                  int Prices, int Total)
{
    return "0" + Field(SupplierNumber, 5) + Field(Account, 10) + Count(Groups, 6) + Count(Discounts, 6) +
           Count(Prices, 6) + Count(Total, 7);
}

QByteArray Group(const QString& Number, const QString& Text, const QString& Discount)
{
    return "1" + Field(Number, 6) + Field(Text, 40) + Field(Discount, 5);
}

QByteArray ArticleDiscount(const QString& ProductId, const QString& Discount)
{
    return "2" + Field(ProductId, 13) + Field(Discount, 5);
}

QByteArray NetPrice(const QString& ProductId, const QString& Price)
{
    return "3" + Field(ProductId, 13) + Field(Price, 9);
}

QByteArray LevelledGroup(const QStringList& Numbers, const QStringList& Texts, const QString& Discount)
{
    QByteArray Line = "4";
    // QStringList::value gives an empty string beyond the end, so levels not passed become blank
    // fields and the record keeps its length.
    for (int I = 0; I < 5; ++I)
        Line += Field(Numbers.value(I), 2);
    for (int I = 0; I < 5; ++I)
        Line += Field(Texts.value(I), 20);
    return Line + Field(Discount, 5);
}

} // namespace FixedFile

QByteArray Lines(const std::vector<QByteArray>& Records)
{
    QByteArray Bytes;
    for (const QByteArray& Record : Records)
        Bytes += Record + "\r\n";
    return Bytes;
}
