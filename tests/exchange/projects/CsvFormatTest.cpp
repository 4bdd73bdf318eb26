/*
 * Checks the CSV export of a project against rows built from the same model objects that were
 * saved. Header fixes the column names and RowOf gives one row per node, so the amounts follow the
 * model while column order, positions, quoting and number format are tested. Number uses the
 * default locale, which must therefore be set before RowOf and the save run.
 */
#include "Common/Model/project/Line.h"

#include "exchange/projects/ExchangeFixture.h"
#include "support/ErrorMessage.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QString Header =
    u"Level;Position;Number;Text;Unit;Quantity;UnitsPerItem;"
    "\"Unit Article List\";\"Unit Article Net\";\"Unit Article Cost\";\"Unit Article Gross\";"
    "\"Unit Labour List\";\"Unit Labour Net\";\"Unit Labour Cost\";\"Unit Labour Gross\";"
    "\"Unit List\";\"Unit Net\";\"Unit Cost\";\"Unit Gross\";"
    "\"Total Article List\";\"Total Article Net\";\"Total Article Cost\";\"Total Article Gross\";"
    "\"Total Labour List\";\"Total Labour Net\";\"Total Labour Cost\";\"Total Labour Gross\";"
    "\"Total List\";\"Total Net\";\"Total Cost\";\"Total Gross\"\r"_s;

// With up to 15 significant digits and no trailing zeros, 12.5 becomes 12,5 in Danish. Without the
// option, 1234.5 would be grouped as 1.234,5.
QString Number(double Value)
{
    QLocale Locale;
    Locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return Locale.toString(Value, 'g', 15);
}

// The row the column table gives for Node at its position.
QString RowOf(TAbacusNode* Node, int Level, const QString& Position, const QString& Text)
{
    // Line is null for a folder, which leaves the number and unit cells empty. Whatever is not a
    // TLine is cast to TFolder below, so Node must be one of the two.
    auto* Line = InstantCast<TLine>(Node);
    QStringList Values = {QString::number(Level),
                          Position,
                          Line && Line->Subject() ? Line->GetNumber() : QString(),
                          Text,
                          Line ? Node->GetUnitName() : QString(),
                          Number(Node->GetQuantity()),
                          Line ? u"1"_s : Number(static_cast<TFolder*>(Node)->Units())};
    // Two prices by three parts by four levels give 24 cells, which with the 7 above match the 31
    // columns of Header. The loop order is the column order.
    for (const TAbacusPrice& Price : {Node->Price(), Node->Total()})
        for (const TAbacusValues& Values3 : {Price.Article(), Price.Labour(), Price.Sum()})
            for (TAbacusLevel Level4 : {lvList, lvNet, lvCost, lvGross})
                Values << Number(Values3.GetLevelValue(Level4));
    return Values.join(u';') + u'\r';
}

class CsvFormat : public ExchangeFixture
{
protected:
    void TearDown() override
    {
        // Done here so that the locale is reset even when a test ends early.
        QLocale::setDefault(QLocale::c());
        ExchangeFixture::TearDown();
    }
};

} // namespace

TEST_F(CsvFormat, RowsFollowTheTreeWithPositionsQuotingAndTheUsersDecimalComma)
{
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    auto Project = InstantCreate<TProject>();
    auto Folder = InstantCreate<TFolder>();
    Folder->SetText(u"A"_s);
    Project->Add(Folder.get());
    const auto AddLine = [](TAbacusFolder* Parent, const QString& Text, double Quantity, double Article) {
        auto Line = InstantCreate<TLine>();
        Line->SetText(Text);
        Line->SetQuantity(Quantity);
        Line->SetArticleValue(Article);
        Parent->Add(Line.get());
        return Line.get();
    };
    TLine* First = AddLine(Folder.get(), u"Kabel; 3\" rør"_s, 12.5, 10);
    TLine* Second = AddLine(Folder.get(), u"Dåse"_s, 2, 3.25);
    TLine* Last = AddLine(Project.get(), u"Fri"_s, 1, 0);
    Project->Recalculate();
    Save(Project.get(), u"tilbud.csv"_s);

    // Positions count within the parent: the folder is 1, its lines are 1.1 and 1.2, and Fri,
    // beside the folder, is 2. The text with a semicolon and a quote is put in quotes, its own
    // quote doubled.
    const QString Expected = Header + RowOf(Folder.get(), 1, u"1"_s, u"A"_s) +
                             RowOf(First, 2, u"1.1"_s, u"\"Kabel; 3\"\" rør\""_s) +
                             RowOf(Second, 2, u"1.2"_s, u"Dåse"_s) + RowOf(Last, 1, u"2"_s, u"Fri"_s);
    const QString Written = QString::fromLatin1(ReadFile(u"tilbud.csv"_s));
    EXPECT_EQ(Written.toStdString(), Expected.toStdString());
    EXPECT_TRUE(Written.contains(u";12,5;1;"_s)) << "a decimal comma, bare";
    // Rows end in a lone CR, as Header and RowOf build them.
    EXPECT_FALSE(Written.contains(u'\n'));
}

TEST_F(CsvFormat, AnEmptyProjectGivesTheHeaderAndACsvFileIsNotOpened)
{
    auto Project = InstantCreate<TProject>();
    Save(Project.get(), u"tom.csv"_s);
    EXPECT_EQ(QString::fromLatin1(ReadFile(u"tom.csv"_s)), Header);
    EXPECT_EQ(Header.count(u';'), 30);
    auto Opened = InstantCreate<TProject>();
    EXPECT_EQ(ErrorMessage([&] { Opened->LoadFromFile(true, PathOf(u"tom.csv"_s)); }),
              u"Formatet understøttes ikke: "_s + PathOf(u"tom.csv"_s));
}
