/*
 * Turns a product summary into a wholesaler's order in two stages. TOrderProcessor first writes
 * the entries as sheet rows, counted and priced by the package; the filters then copy the visited
 * cells into the records of a flex file. The stages meet in the column field names: a cell reaches
 * the order line when the line's record type has a field of that name. VisitReport adds the
 * records that describe the order as a whole.
 */
#include "exchange/workbook/OrderReports.h"

#include "Common/AbacusClassTest.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Trenqo/TrenqoFlexFile.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

using namespace Qt::StringLiterals;

std::unique_ptr<TSummaryEntryProcessor> TOrderReport::GetProcessorClass()
{
    return std::make_unique<TOrderProcessor>(this);
}

double TOrderProcessor::PackageCount(double Quantity, double PackageQuantity)
{
    // Rounding to nine decimals comes before rounding up: 25 units in packages of 10 give 2.5 and
    // so 3 packages, while an excess of a few trillionths vanishes.
    const double Packages = PackageQuantity == 0 ? Quantity : Quantity / PackageQuantity;
    // 1.1 / 0.1 is 11.000000000000002 in binary: the noise must not order a package more.
    return std::ceil(std::round(Packages * 1e9) / 1e9);
}

void TOrderProcessor::Process(TSummaryEntry& Entry)
{
    auto* Subject = dynamic_cast<TSubjectSummaryEntry*>(&Entry);
    auto* Product = Subject ? AbacusCast<TProduct>(Subject->GetSubject()) : nullptr;
    TArticle* Article = nullptr;
    if (Product) {
        QString Wholesaler;
        // The cast holds only while the processor belongs to a TOrderReport, as GetProcessorClass
        // arranges.
        static_cast<TOrderReport&>(Report()).GetWholesalerNumber(Wholesaler);
        Article = Product->FindArticle(Wholesaler);
        if (!Article)
            Article = Product->GetCurrentArticle();
    }
    // Past this test Subject and Product are set too, since an article is only looked up through
    // them.
    if (!Article) {
        TSubjectSummaryEntryProcessor::Process(Entry);
        return;
    }
    TWorkBookSheet& Sheet = Report().GetSheet(Entry);
    const int Row = Sheet.MaxRow() + 1;
    const double Packages = PackageCount(Subject->Quantity(), Article->EffectivePackageQuantity());
    const QString Unit = Article->PackageUnit();
    Sheet.SetCell(1, Row, QString())->Value = Subject->GetSubjectId();
    Sheet.SetCell(2, Row, QString())->Value = Article->Text();
    Sheet.SetNumberCell(3, Row)->Value = Packages;
    Sheet.SetCell(4, Row, QString())->Value = Unit.isEmpty() ? Product->GetUnitName() : Unit;
    Sheet.SetNumberCell(5, Row)->Value = Article->PackagePrice();
    // The total follows the rounded count: 2.5 packages at 40 are ordered as 3 and cost 120, not
    // 100.
    Sheet.SetNumberCell(6, Row)->Value = Article->PackagePrice() * Packages;
}

void TOrderFilter::VisitCell(TWorkBookCell& Cell)
{
    TTrenqoFlexFile& File = FlexFile();
    // The type must be chosen before the field lookup below. TOrderNSCFilter has no VisitRow of
    // its own, so its lines get type 3 here.
    File.SetCurrentRecordType(LineRecordType());
    QString Name;
    Cell.GetColumnFieldName(Name);
    TTrenqoFlexField* Field = File.FindRecordField(Name);
    // A column without a field in the line record, such as Unit, is left out of the order.
    if (!Field)
        return;
    // Both formats give Number 13 characters, so a number of 14 stops the export before the field
    // is set. Other columns are passed on without this check.
    if (Name == u"Number"_s && Cell.AsString().size() > Field->Size())
        throw Exception(u"Varenummeret \"%1\" er længere end ordrefilens %2 tegn; ordren er ikke skrevet."_s
                            .arg(Cell.AsString())
                            .arg(Field->Size()));
    Field->SetValue(Cell.Value);
}

void TOrderNSCFilter::DefineSchemes(TTrenqoFlexFile& FlexFile)
{
    FlexFile.SetSchemeList({u"3;Record type;A;1;1;0"_s, u"3;Number;A;2;13;0"_s, u"3;Quantity;N;15;9;0"_s,
                            u"5;Record type;A;1;1;0"_s, u"5;Version;A;2;5;0"_s, u"8;Recort type;A;1;1;0"_s,
                            u"8;Requisition no;A;2;25;0"_s});
}

void TOrderNSCFilter::VisitReport(TWorkBookReport& Report)
{
    TTrenqoFlexFile& File = FlexFile();
    File.Append();
    // The type comes first, because the fields are then looked up by their names within it.
    File.SetCurrentRecordType(u"5"_s);
    File.FieldByRecordName(u"Version"_s).SetValue(u"07.00"_s);
    File.Post();
    File.Append();
    File.SetCurrentRecordType(u"8"_s);
    File.FieldByRecordName(u"Requisition no"_s).SetValue(Report.Name);
    File.Post();
}

void TOrderLPFilter::DefineSchemes(TTrenqoFlexFile& FlexFile)
{
    FlexFile.SetSchemeList(
        {u"01;RowNo;N;1;3;0"_s,           u"01;Record type;A;4;2;0"_s,     u"01;Account no;A;6;5;0"_s,
         u"01;Password;A;11;4;0"_s,       u"01;Order type;A;15;1;0"_s,     u"06;RowNo;N;1;3;0"_s,
         u"06;Record type;A;4;2;0"_s,     u"06;Department;A;6;2;0"_s,      u"06;Reference;A;9;20;0"_s,
         u"06;Delivery date;D;29;6;0"_s,  u"06;Unused 1;A;35;1;0"_s,       u"06;Order date;A;36;6;0"_s,
         u"06;Order time;A;42;4;0"_s,     u"06;Order type;A;46;1;0"_s,     u"06;Unused 2;A;47;1;0"_s,
         u"06;Requisition no;N;48;4;0"_s, u"06;Initials;A;52;4;0"_s,       u"06;Version;A;56;6;0"_s,
         u"06;Modem speed;N;62;6;0"_s,    u"06;Requisition id;N;68;9;0"_s, u"15;RowNo;N;1;3;0"_s,
         u"15;Record type;A;4;2;0"_s,     u"15;Alternate;A;6;10;0"_s,      u"15;Number;A;16;13;0"_s,
         u"15;Quantity;N;29;5;0"_s,       u"15;Text;A;34;33;0"_s,          u"15;UnitPrice;A;67;8;0"_s,
         u"15;TotalPrice;A;75;8;0"_s});
}

void TOrderLPFilter::SetRowNo()
{
    // Rows are numbered across all record types: in a new file 01 and 06 take 1 and 2, and the
    // first order line takes 3.
    FlexFile().FieldByRecordName(u"RowNo"_s).SetValue(double(FlexFile().RecordCount() + 1));
}

void TOrderLPFilter::VisitReport(TWorkBookReport& Report)
{
    TTrenqoFlexFile& File = FlexFile();
    File.Append();
    File.SetCurrentRecordType(u"01"_s);
    SetRowNo();
    File.FieldByRecordName(u"Order type"_s).SetValue(u"P"_s);
    File.Post();
    File.Append();
    File.SetCurrentRecordType(u"06"_s);
    SetRowNo();
    // The clock is read once for both fields; two readings around midnight could join the old date
    // to the time 0000.
    const QDateTime Now = Clock();
    File.FieldByRecordName(u"Order type"_s).SetValue(u"C"_s);
    File.FieldByRecordName(u"Order date"_s).SetValue(Now.toString(u"yyMMdd"_s));
    File.FieldByRecordName(u"Order time"_s).SetValue(Now.toString(u"HHmm"_s));
    File.FieldByRecordName(u"Reference"_s).SetValue(Report.Name);
    File.Post();
}

void TOrderLPFilter::VisitRow(TWorkBookRow& Row)
{
    // The base visit goes first, so that the type and row number are set on the record it leaves
    // current.
    TOrderFilter::VisitRow(Row);
    FlexFile().SetCurrentRecordType(u"15"_s);
    SetRowNo();
}
