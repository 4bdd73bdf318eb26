#include "platform/reporting/Ean13.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportFormat.h"
#include "platform/reporting/ReportPipeline.h"
#include "platform/reporting/ReportTextMeasure.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A pipeline of numbered records that reads "Index" and "Text".
class TNumberPipeline : public TReportPipeline
{
public:
    explicit TNumberPipeline(int Count)
        : FCount(Count)
    {
    }
    int RecordCount() const override { return FCount; }
    QVariant FieldValue(int Record, const QString& Field) const override
    {
        if (Field == QLatin1String("Index"))
            return double(Record + 1);
        return QStringLiteral("Linje %1").arg(Record + 1);
    }

private:
    int FCount;
};

// A report of Count records with a page frame: a title in the header, "Side %d af %d" in the
// footer and one data text per record in a 10 mm detail band.
struct TFramedReport
{
    TReport Report;
    TNumberPipeline Pipeline;

    explicit TFramedReport(int Count)
        : Pipeline(Count)
    {
        Report.Pipeline = &Pipeline;
        Report.HeaderBand.Height = 5;
        auto* Title = Report.HeaderBand.Add<TReportLabel>();
        Title->Caption = QStringLiteral("Titel");
        Report.FooterBand.Height = 5;
        auto* PageNo = Report.FooterBand.Add<TReportVariable>();
        PageNo->Width = 40;
        PageNo->OnGetPageText = [](int No, int Total) {
            return QStringLiteral("Side %1 af %2").arg(No).arg(Total);
        };
        Report.DetailBand.Height = 10;
        auto* Text = Report.DetailBand.Add<TReportDataText>();
        Text->Pipeline = &Pipeline;
        Text->FieldName = QStringLiteral("Text");
        Text->Width = 50;
    }
};

int CountTexts(const TReportDocument& Document, const QString& Prefix)
{
    int Count = 0;
    for (const TReportPage& Page : Document.Pages)
        for (const QString& Text : Page.Texts())
            Count += Text.startsWith(Prefix);
    return Count;
}

} // namespace

TEST(ReportTextMeasure, WindowsFamiliesResolveToTheirMetricTwins)
{
    for (const auto& [Family, Expected] :
         {std::pair{"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"}}) {
        TReportFont Font;
        Font.Family = QString::fromLatin1(Family);
        EXPECT_EQ(QFontInfo(TReportTextMeasure::QtFont(Font)).family(), QString::fromLatin1(Expected));
    }
    TReportTextMeasure Measure;
    TReportFont Font;
    // Widths scale with the size: an unhinted font at the fixed resolution.
    const qint32 Small = Measure.Width(Font, QStringLiteral("Materiale"));
    Font.Size = 16;
    EXPECT_NEAR(Measure.Width(Font, QStringLiteral("Materiale")), 2 * Small, Small / 1000);
}

TEST(ReportTextMeasure, EachFontKeepsItsOwnMeasures)
{
    // Measured in turn, again and again, by one measure: each font's figures stay its own and
    // agree with a measure that saw nothing else.
    std::vector<TReportFont> Fonts(4);
    Fonts[1].Bold = true;
    Fonts[2].Italic = true;
    Fonts[3].Family = u"Courier New"_s;
    const QStringList Texts = {u"Enhedspris"_s, u"1.234,50"_s, u"Enhedspris"_s, QString()};
    TReportTextMeasure Shared;
    for (int Round = 0; Round < 2; ++Round)
        for (const TReportFont& Font : Fonts)
            for (const QString& Text : Texts) {
                TReportTextMeasure Fresh;
                EXPECT_EQ(Shared.Width(Font, Text), Fresh.Width(Font, Text)) << Text.toStdString();
                EXPECT_EQ(Shared.Height(Font), Fresh.Height(Font));
                EXPECT_EQ(Shared.Ascent(Font), Fresh.Ascent(Font));
            }
    const QString Text = Texts[0];
    EXPECT_GT(Shared.Width(Fonts[1], Text), Shared.Width(Fonts[0], Text));
    EXPECT_NE(Shared.Width(Fonts[3], Text), Shared.Width(Fonts[0], Text));
    EXPECT_EQ(Shared.Width(Fonts[0], QString()), 0);
}

TEST(ReportLayout, FixedRegionsPlaceTheirPartsAndGrowTheirBand)
{
    // Per record a 2 mm band holding a region 10 mm in and 3 mm down: a label 1 mm down in it,
    // and a two-line memo 0.5 mm below the label. The region, taller than its 4 mm, pushes the
    // next record down.
    TReport Report;
    TNumberPipeline Pipeline(2);
    Report.Pipeline = &Pipeline;
    Report.DetailBand.Height = 2;
    auto* Region = Report.DetailBand.Add<TReportRegion>();
    Region->Left = 10;
    Region->Top = 3;
    Region->Height = 4;
    auto* Label = Region->Add<TReportLabel>();
    Label->Caption = u"Etiket"_s;
    Label->Top = 1;
    auto* Memo = Region->Add<TReportMemo>();
    Memo->ShiftBelowPrevious = true;
    Memo->Top = 0.5;
    Memo->Width = 30;
    Memo->Text = u"Første\rAnden"_s;
    const auto Document = Report.Generate();
    TReportTextMeasure Measure;
    const qint32 Line = Measure.Height(TReportFont());
    const qint32 RegionHeight = std::max(4000, 1000 + Line + 500 + 2 * Line);
    const TReportPage& Page = Document->Pages.at(0);
    ASSERT_EQ(Page.Texts(),
              (QStringList{u"Etiket"_s, u"Første"_s, u"Anden"_s, u"Etiket"_s, u"Første"_s, u"Anden"_s}));
    for (int Record = 0; Record < 2; ++Record) {
        const qint32 Top = 6000 + Record * (3000 + RegionHeight);
        const std::size_t First = std::size_t(Record) * 3;
        EXPECT_EQ(Page.Items[First].Box.topLeft(), QPoint(16000, Top + 3000 + 1000)) << Record;
        EXPECT_EQ(Page.Items[First + 1].Box.topLeft(), QPoint(16000, Top + 3000 + 1000 + Line + 500))
            << Record;
        EXPECT_EQ(Page.Items[First + 2].Box.top(), Page.Items[First + 1].Box.top() + Line) << Record;
    }
}

TEST(ReportLayout, PagesKnowTheirCountBeforeTheFirstIsPainted)
{
    // 297 mm less 12 mm margins and 10 mm of header and footer leave room for 27 records.
    for (const auto& [Records, Pages] : {std::pair{1, 1}, {27, 1}, {28, 2}, {60, 3}}) {
        TFramedReport Fixture(Records);
        const auto Document = Fixture.Report.Generate();
        ASSERT_EQ(Document->PageCount(), Pages) << Records;
        EXPECT_TRUE(Document->Pages[0].Texts().contains(QStringLiteral("Side 1 af %1").arg(Pages)));
        EXPECT_TRUE(Document->Pages.back().Texts().contains(QStringLiteral("Side %1 af %1").arg(Pages)));
        EXPECT_EQ(CountTexts(*Document, QStringLiteral("Linje ")), Records);
        EXPECT_EQ(CountTexts(*Document, QStringLiteral("Titel")), Pages);
    }
}

TEST(ReportLayout, GeometryIsInMicrometresFromThePaperEdge)
{
    TFramedReport Fixture(2);
    Fixture.Report.PageSetup.Orientation = TReportOrientation::Landscape;
    const auto Document = Fixture.Report.Generate();
    const TReportPage& Page = Document->Pages[0];
    EXPECT_EQ(Page.Width, 297000);
    EXPECT_EQ(Page.Height, 210000);
    // Header at the top margin, the first record below it, the footer above the bottom margin.
    EXPECT_EQ(Page.Items[0].Box.topLeft(), QPoint(6000, 6000));
    EXPECT_EQ(Page.Items[1].Box.topLeft(), QPoint(6000, 11000));
    EXPECT_EQ(Page.Items.back().Box.top(), 210000 - 6000 - 5000);
}

TEST(ReportLayout, PageBreakersAndOnePerPageMakeNoEmptyPages)
{
    TFramedReport Fixture(3);
    Fixture.Report.OneRecordPerPage = true;
    auto* Breaker = Fixture.Report.DetailBand.Add<TReportSubReport>();
    Breaker->NewPage = true;
    const auto Document = Fixture.Report.Generate();
    ASSERT_EQ(Document->PageCount(), 3);
    for (int I = 0; I < 3; ++I)
        EXPECT_TRUE(Document->Pages[I].Texts().contains(QStringLiteral("Linje %1").arg(I + 1)));
}

TEST(ReportLayout, ShiftingPartsFollowWhatIsVisibleForTheRecord)
{
    TReport Report;
    TNumberPipeline Pipeline(2);
    Report.Pipeline = &Pipeline;
    auto* Region = Report.DetailBand.Add<TReportRegion>();
    Region->ShiftBelowPrevious = true;
    Region->Height = 8;
    Region->Add<TReportLabel>()->Caption = QStringLiteral("Region");
    Region->OnBeforePrint = [&] {
        Region->Visible = Pipeline.Current() == 1;
    };
    auto* Memo = Report.DetailBand.Add<TReportMemo>();
    Memo->ShiftBelowPrevious = true;
    Memo->Top = 1;
    Memo->Width = 100;
    Memo->OnBeforePrint = [&] {
        Memo->Text = QStringLiteral("Memo %1").arg(Pipeline.Current() + 1);
    };
    const auto Document = Report.Generate();
    const TReportPage& Page = Document->Pages[0];
    ASSERT_EQ(Page.Texts(), (QStringList{u"Memo 1"_s, u"Region"_s, u"Memo 2"_s}));
    EXPECT_EQ(Page.Items[0].Box.top(), 6000);
    EXPECT_EQ(Page.Items[1].Box.top(), Page.Items[0].Box.bottom() + 1);
    EXPECT_EQ(Page.Items[2].Box.top(), Page.Items[1].Box.top() + 8000 + 1000);
}

TEST(ReportLayout, TooLargeContentEndsAndLosesNothing)
{
    // A memo of 400 lines and a band of 400 labels, both far taller than a page, with margins
    // that leave no room: the layout ends and every text is on some page.
    TReport Report;
    Report.PageSetup.MarginTop = 150;
    Report.PageSetup.MarginBottom = 160;
    QStringList Lines;
    for (int I = 0; I < 400; ++I)
        Lines << QStringLiteral("Linje %1").arg(I);
    auto* Memo = Report.DetailBand.Add<TReportMemo>();
    Memo->ShiftBelowPrevious = true;
    Memo->Width = 50;
    Memo->Text = Lines.join(QLatin1Char('\r'));
    auto* Tall = Report.DetailBand.Add<TReportRegion>();
    Tall->ShiftBelowPrevious = true;
    for (int I = 0; I < 400; ++I) {
        auto* Label = Tall->Add<TReportLabel>();
        Label->Top = I * 4;
        Label->Caption = QStringLiteral("Felt %1").arg(I);
    }
    const auto Document = Report.Generate();
    EXPECT_EQ(CountTexts(*Document, QStringLiteral("Linje ")), 400);
    EXPECT_EQ(CountTexts(*Document, QStringLiteral("Felt ")), 400);
    EXPECT_GT(Document->PageCount(), 100);
}

TEST(ReportLayout, DrawListsKeepCopiesAndPaintOnAnyPainter)
{
    auto Fixture = std::make_unique<TFramedReport>(3);
    const auto Document = Fixture->Report.Generate();
    Fixture.reset(); // the report and its data may go; the pages stay
    QImage Image(210, 297, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    Document->Paint(Painter, 0, 0.001);
    Painter.end();
    EXPECT_NE(Image.pixel(7, 12), QColor(Qt::white).rgb());
    EXPECT_EQ(Document->Pages[0].Texts().at(1), QStringLiteral("Linje 1"));
}

// A number too wide for its column is printed smaller, whole, on its row's baseline, never
// without its first digits; one that does not fit even so ends in an ellipsis. Left-aligned
// texts are cut at their end, as ever.
TEST(ReportLayout, ARightAlignedTextTooWideForItsBoxIsSetSmallerNotCutAtItsStart)
{
    TReport Report;
    Report.HeaderBand.Height = 5;
    const auto Add = [&Report](const QString& Caption, double Left, double Width, TReportAlignment Alignment) {
        auto* Label = Report.HeaderBand.Add<TReportLabel>();
        Label->Caption = Caption;
        Label->Left = Left;
        Label->Width = Width;
        Label->Alignment = Alignment;
    };
    Add(u"6.183.999.938,00"_s, 0, 18, TReportAlignment::Right);
    Add(u"6.183.999.938,00"_s, 20, 19, TReportAlignment::Right);
    Add(u"1.234.567.890.123.456,00"_s, 40, 18, TReportAlignment::Right);
    Add(u"12,00"_s, 60, 18, TReportAlignment::Right);
    Add(u"Afbryder 1-pol, hvid, 1 modul"_s, 80, 18, TReportAlignment::Left);
    const auto Document = Report.Generate();
    const std::vector<TReportDrawItem>& Items = Document->Pages.at(0).Items;
    ASSERT_EQ(Items.size(), 5u);
    for (const TReportDrawItem& Item : Items)
        EXPECT_EQ(Item.Ascent, Items[3].Ascent) << "one baseline";
    for (int I : {0, 1}) {
        EXPECT_EQ(Items[I].Text, u"6.183.999.938,00"_s);
        EXPECT_LT(Items[I].Font.Size, 8.0);
        EXPECT_GE(Items[I].Font.Size, 8.0 * 0.7);
        EXPECT_LE(Items[I].TextWidth, Items[I].Box.width());
    }
    EXPECT_LE(Items[0].Font.Size, Items[1].Font.Size) << "no smaller than needed";
    EXPECT_TRUE(Items[2].Text.endsWith(QChar(0x2026))) << Items[2].Text.toStdString();
    EXPECT_TRUE(Items[2].Text.startsWith(u"1.234"_s)) << Items[2].Text.toStdString();
    EXPECT_DOUBLE_EQ(Items[2].Font.Size, 8.0 * 0.7);
    EXPECT_LE(Items[2].TextWidth, Items[2].Box.width());
    EXPECT_DOUBLE_EQ(Items[3].Font.Size, 8.0);
    EXPECT_DOUBLE_EQ(Items[4].Font.Size, 8.0);
    EXPECT_EQ(Items[4].Text, u"Afbryder 1-pol, hvid, 1 modul"_s);
}

TEST(ReportFormat, PatternsShowPercentLiterally)
{
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    EXPECT_EQ(FormatReportValue(QStringLiteral(",0.00"), 1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(FormatReportValue(QStringLiteral("0.00%"), 25.0), QStringLiteral("25,00%"));
    EXPECT_EQ(FormatReportValue(QStringLiteral("0.000"), 1.25), QStringLiteral("1,250"));
    EXPECT_EQ(FormatReportValue(QString(), QStringLiteral("Tekst")), QStringLiteral("Tekst"));
    EXPECT_EQ(FormatReportValue(QStringLiteral(",0.00"), QVariant()), QString());
    QLocale::setDefault(QLocale::c());
}

TEST(Ean13, DigitsAsGivenWithParityOfTheFirst)
{
    const QString Modules = Ean13Modules(QStringLiteral("5901234123457"));
    ASSERT_EQ(Modules.size(), 95);
    EXPECT_TRUE(Modules.startsWith(QStringLiteral("101")));
    EXPECT_EQ(Modules.mid(45, 5), QStringLiteral("01010"));
    EXPECT_TRUE(Modules.endsWith(QStringLiteral("101")));
    EXPECT_EQ(Modules.mid(3, 7), QStringLiteral("0001011"));  // 9 in L (parity of 5 is LGGLLG)
    EXPECT_EQ(Modules.mid(10, 7), QStringLiteral("0100111")); // 0 in G
    EXPECT_EQ(Modules.mid(50, 7), QStringLiteral("1100110")); // 1 in R
    // The last digit is not checked: a wrong check digit still encodes.
    EXPECT_EQ(Ean13Modules(QStringLiteral("5901234123450")).size(), 95);
    for (const char* Bad : {"", "590123412345", "59012341234570", "590123412345X"})
        EXPECT_TRUE(Ean13Modules(QString::fromLatin1(Bad)).isEmpty()) << Bad;
}
