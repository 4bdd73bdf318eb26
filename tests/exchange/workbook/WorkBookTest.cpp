/*
 * Checks the workbook model, from report through sheet and row to cell, by building small models
 * in memory and comparing what they show with literal expected values. The first test is a table
 * whose lambdas turn a model into one string, so order, positions and values are checked together.
 * Two helpers above it fill rows and print them in index order, while a recording filter gives the
 * order of a walk. The later tests cover conversion errors, a container without a collection and
 * the visit callback. The cases share no model, so one can be moved or changed without touching
 * another.
 */
#include "exchange/workbook/WorkBook.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records the walk as "class:position" items.
class TTraceFilter : public TWorkBookCustomFilter
{
public:
    QStringList Trace;
    void Visit(TWorkBookCollectionItem& Item) override
    {
        // Dropping nine characters removes the TWorkBook prefix, so a TWorkBookCell at position 3
        // is recorded as Cell:3.
        Trace << Item.ClassName().mid(9) + u':' + QString::number(Item.Position());
    }
};

// Reads by index, not by position, so the text shows the order of creation as well as where the
// cells now stand.
QString Positions(const TWorkBookRow& Row)
{
    QStringList Result;
    for (int Index = 0; Index < Row.CellCount(); ++Index)
        Result << QString::number(Row.CellByIndex(Index)->Position()) + u'=' +
                      Row.CellByIndex(Index)->AsString();
    return Result.join(u' ');
}

// The order of Columns is the order of creation. The text keeps the column a cell started in, so
// after a shift 2=c3 shows that the cell from column 3 now stands at 2.
TWorkBookRow& RowWithCells(TWorkBookSheet& Sheet, int Row, const QList<int>& Columns)
{
    TWorkBookRow& Result = *Sheet.RowAt(Row);
    for (int Column : Columns)
        Result.CellAt(Column)->Value = u"c%1"_s.arg(Column);
    return Result;
}

TEST(WorkBookModel, EdgeCases)
{
    struct TCase
    {
        const char* Name;
        std::function<QString()> Run;
        QString Expected;
    };
    const TCase Cases[] = {
        {"empty collection visits nothing",
         []() -> QString {
             TWorkBookRow Row;
             TTraceFilter Filter;
             // The row itself is visited even without cells, and both column bounds are 0 then.
             Row.Accept(Filter);
             return u"%1 %2 %3"_s.arg(Row.MinColumn()).arg(Row.MaxColumn()).arg(Filter.Trace.join(u','));
         },
         u"0 0 Row:0"_s},
        {"cells visited by position, gaps skipped",
         []() -> QString {
             TWorkBookSheet Sheet;
             // Rows and cells are created out of order here, so a walk by index would give another
             // trace.
             RowWithCells(Sheet, 2, {3, 1, 2});
             RowWithCells(Sheet, 1, {1, 3});
             TTraceFilter Filter;
             Sheet.WriteTo(Filter);
             return Filter.Trace.join(u',');
         },
         u"Sheet:0,Row:1,Cell:1,Cell:3,Row:2,Cell:1,Cell:2,Cell:3"_s},
        {"index access keeps creation order",
         []() -> QString {
             TWorkBookSheet Sheet;
             return Positions(RowWithCells(Sheet, 1, {3, 1, 2}));
         },
         u"3=c3 1=c1 2=c2"_s},
        {"GetSheet shares equal names and numbers new sheets on",
         []() -> QString {
             TWorkBookReport Report;
             TWorkBookSheet* A = Report.GetSheet(u"Stue"_s);
             TWorkBookSheet* B = Report.GetSheet(u"Køkken"_s);
             // Names differ by case, so asking for stue creates a third sheet; that is why the
             // count is 3 though only two sheets are kept in variables.
             const bool Shared = Report.GetSheet(u"Stue"_s) == A && Report.GetSheet(u"stue"_s) != A;
             return u"%1 %2 %3 %4"_s.arg(A->Position())
                 .arg(B->Position())
                 .arg(Shared)
                 .arg(Report.SheetCount());
         },
         u"1 2 1 3"_s},
        {"SetCell replaces the format and keeps the value",
         []() -> QString {
             TWorkBookSheet Sheet;
             Sheet.SetNumberCell(1, 1)->Value = 2.5;
             // The same cell comes back: 2.5 survives, the empty format replaces the number
             // format, and the row count stays 1.
             TWorkBookCell* Cell = Sheet.SetCell(1, 1, QString());
             return u"%1|%2|%3"_s.arg(Cell->AsString(), Cell->Format).arg(Sheet.RowCount());
         },
         u"2.5||1"_s},
        {"CSV lines: rows and columns from 0, ColumnCount the highest position",
         []() -> QString {
             auto Sheet = TWorkBookSheet::CreateFromCsv({u" x ;y"_s, u"z\t"_s}, u';');
             // Taken before the cells are emptied. The blanks around x and the tab after z are
             // gone, and ColumnCount is 1 for two columns.
             const QString Before = Positions(*Sheet->FindRow(0)) + u'/' + Positions(*Sheet->FindRow(1)) +
                                    u" %1 "_s.arg(Sheet->ColumnCount());
             Sheet->FindRow(0)->CellAt(0)->Value = QString();
             Sheet->FindRow(1)->CellAt(0)->Value = QString();
             // Column 0 is now empty in both rows, so it goes and y moves from 1 to 0.
             Sheet->RemoveEmptyColumns();
             return Before + Positions(*Sheet->FindRow(0));
         },
         u"0=x 1=y/0=z 1 0=y"_s},
        {"highest column never tested",
         []() -> QString {
             TWorkBookSheet Sheet;
             TWorkBookRow& Row = RowWithCells(Sheet, 0, {0, 1, 2});
             Row.CellAt(2)->Value = QString();
             Row.CellAt(1)->Value = QString();
             // Column 1 is removed and the empty cell of column 2 moves down to 1, where it stays
             // as the untested highest column.
             Sheet.RemoveEmptyColumns();
             return Positions(Row);
         },
         u"0=c0 1="_s},
        {"deleting column 2 moves 3 and 4 down",
         []() -> QString {
             TWorkBookSheet Sheet;
             TWorkBookRow& Row = RowWithCells(Sheet, 1, {1, 2, 3, 4});
             const bool Deleted = Sheet.DeleteColumn(2);
             return u"%1 "_s.arg(Deleted && !Sheet.DeleteColumn(9)) + Positions(Row);
         },
         u"1 1=c1 2=c3 3=c4"_s},
        {"RemoveEmptyRows keeps the other positions",
         []() -> QString {
             TWorkBookSheet Sheet;
             RowWithCells(Sheet, 0, {0});
             // CellAt creates a cell without a value, so this row has a cell and still counts as
             // empty.
             Sheet.RowAt(1)->CellAt(0);
             RowWithCells(Sheet, 2, {0});
             Sheet.RemoveEmptyRows();
             return u"%1 %2 %3"_s.arg(Sheet.RowCount())
                 .arg(Sheet.RowByIndex(0)->Position())
                 .arg(Sheet.RowByIndex(1)->Position());
         },
         u"2 0 2"_s},
        {"a shift into its own range moves each item once",
         []() -> QString {
             TWorkBookSheet Sheet;
             TWorkBookRow& Row = RowWithCells(Sheet, 1, {1, 2, 3, 5});
             // Positions 1 to 3 move by 1, and 5 lies outside the range. Moving position by
             // position from the low end would carry c1 along from 1 to 4.
             Row.ShiftPositions(1, 3, 1);
             return Positions(Row);
         },
         u"2=c1 3=c2 4=c3 5=c5"_s},
        {"a shift onto an occupied position keeps both, lookups find the first created",
         []() -> QString {
             TWorkBookSheet Sheet;
             TWorkBookRow& Row = RowWithCells(Sheet, 1, {1, 2});
             // c1 lands on the position of c2. Both remain reachable by index, but the walk visits
             // just one item for position 2.
             Row.ShiftPositions(1, 1, 1);
             TTraceFilter Filter;
             Row.Accept(Filter);
             return Positions(Row) + u' ' + Row.FindCell(2)->AsString() + u' ' + Filter.Trace.join(u',');
         },
         u"2=c1 2=c2 c1 Row:1,Cell:2"_s},
        {"cell types by variant type",
         []() -> QString {
             QStringList Types;
             // The short, int and uchar values give 1, while qlonglong gives 0 like the invalid
             // variant.
             for (const QVariant& V : {QVariant(), QVariant(short(1)), QVariant(1), QVariant(uchar(1)),
                                       QVariant(1.5), QVariant(1.5f), QVariant(QDate(2024, 1, 2)),
                                       QVariant(true), QVariant(u"x"_s), QVariant(qlonglong(7))}) {
                 TWorkBookCell Cell;
                 Cell.Value = V;
                 Types << QString::number(Cell.CellType());
             }
             return Types.join(u',');
         },
         u"0,1,1,1,2,2,3,4,5,0"_s},
        {"header field names reach the cells of the sheet's rows only",
         []() -> QString {
             TWorkBookSheet Sheet;
             Sheet.SetColumnFieldName(2, u"Number"_s);
             QString InSheet;
             QString Loose = u"stale"_s;
             Sheet.SetCell(2, 5, QString())->GetColumnFieldName(InSheet);
             TWorkBookRow Row;
             // This row belongs to no sheet and has no header to ask, so the old text in Loose
             // must be cleared, not left standing.
             Row.CellAt(2)->GetColumnFieldName(Loose);
             // Read in a statement of its own so that the cell count below is taken after this
             // call; the operands of + have no fixed order.
             const int Width = Sheet.GetColumnWidth(7);
             return InSheet + u'|' + Loose + u'|' + QString::number(Width) + u'|' +
                    QString::number(Sheet.WidthsRow().CellCount());
         },
         u"Number||0|1"_s},
        {"row and column emptiness by index",
         []() -> QString {
             TWorkBookSheet Sheet;
             RowWithCells(Sheet, 4, {7});
             // The arguments are indexes: the row at position 4 and its cell at position 7 both
             // have index 0. Rows 1 and -1 do not exist and give 0, while column 1 gives 1.
             return u"%1%2%3%4"_s.arg(Sheet.IsRowEmpty(1))
                 .arg(Sheet.IsRowEmpty(-1))
                 .arg(Sheet.IsColumnEmpty(0))
                 .arg(Sheet.IsColumnEmpty(1));
         },
         u"0001"_s},
    };
    // EXPECT_EQ lets the remaining cases run after a failure, and std::string makes both texts
    // readable in the message.
    for (const TCase& C : Cases)
        EXPECT_EQ(C.Run().toStdString(), C.Expected.toStdString()) << C.Name;
}

TEST(WorkBookModel, ConversionsRaiseForValuesThatDoNotConvert)
{
    TWorkBookCell Cell;
    Cell.Value = u"abc"_s;
    EXPECT_THROW(Cell.AsInteger(), EConvertError);
    EXPECT_THROW(Cell.AsFloat(), EConvertError);
    EXPECT_THROW(Cell.AsBoolean(), EConvertError);
    EXPECT_THROW(Cell.AsDateTime(), EConvertError);
    Cell.Value = 3;
    EXPECT_EQ(Cell.AsInteger(), 3);
    EXPECT_TRUE(Cell.AsBoolean());
}

// A container that names no collection fails at its first use with its class name.
class TBareContainer : public TWorkBookContainerItem
{
public:
    QString ClassName() const override { return u"TBareContainer"_s; }

protected:
    std::unique_ptr<TWorkBookCollection> GetCollectionClass() override { return nullptr; }
};

TEST(WorkBookModel, ContainerWithoutCollectionClassRaises)
{
    TBareContainer Container;
    // Counting needs no collection and gives 0 without raising; the first Add is what asks for
    // one.
    EXPECT_EQ(Container.Count(), 0);
    try {
        Container.Add();
        FAIL();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Unassigned Container class for: TBareContainer"_s);
    }
}

TEST(WorkBookModel, OnVisitFollowsVisitForEveryItem)
{
    TWorkBookReport Report;
    Report.GetSheet(u"A"_s)->SetCell(1, 1, QString());
    TTraceFilter Filter;
    QStringList Events;
    // The callback must hear of as many items as the Visit override, and get the filter itself as
    // Sender.
    Filter.OnVisit = [&](TWorkBookCustomFilter& Sender, TWorkBookCollectionItem& Item) {
        EXPECT_EQ(&Sender, &Filter);
        Events << Item.ClassName();
    };
    Report.WriteTo(Filter);
    EXPECT_EQ(Filter.Trace, QStringList({u"Report:0"_s, u"Sheet:1"_s, u"Row:1"_s, u"Cell:1"_s}));
    EXPECT_EQ(Events.size(), 4);
}

} // namespace
