/*
 * Routes a visited item to the method for its kind, and a cell to the writer for its type. The
 * base methods do nothing, so a descendant overrides just those it needs. A row-based filter can
 * call WriteCell itself, as the CSV filter does from VisitRow.
 */
#include "exchange/workbook/WorkBookFilters.h"

#include "platform/rtl/DatePattern.h"

void TWorkBookFilter::Visit(TWorkBookCollectionItem& Item)
{
    // An item of none of these kinds is passed over silently.
    if (auto* Report = dynamic_cast<TWorkBookReport*>(&Item))
        VisitReport(*Report);
    else if (auto* Sheet = dynamic_cast<TWorkBookSheet*>(&Item))
        VisitSheet(*Sheet);
    else if (auto* Row = dynamic_cast<TWorkBookRow*>(&Item))
        VisitRow(*Row);
    else if (auto* Cell = dynamic_cast<TWorkBookCell*>(&Item))
        VisitCell(*Cell);
}

void TWorkBookFilter::VisitCell(TWorkBookCell&) {}
void TWorkBookFilter::VisitRow(TWorkBookRow&) {}
void TWorkBookFilter::VisitSheet(TWorkBookSheet&) {}
void TWorkBookFilter::VisitReport(TWorkBookReport&) {}

void TWorkBookFileFilter::WriteBoolean(int, int, bool) {}
void TWorkBookFileFilter::WriteDateTime(int, int, const QDateTime&) {}
void TWorkBookFileFilter::WriteFloat(int, int, double) {}
void TWorkBookFileFilter::WriteInteger(int, int, int) {}
void TWorkBookFileFilter::WriteString(int, int, const QString&) {}

void TWorkBookFileFilter::WriteCell(const TWorkBookCell* Cell)
{
    if (!Cell)
        return;
    const int Column = Cell->Position();
    // A cell outside a row gives -1 here.
    const int Row = Cell->RowPosition();
    switch (Cell->CellType()) {
    case ctInteger:
        WriteInteger(Column, Row, Cell->AsInteger());
        break;
    case ctFloat:
        WriteFloat(Column, Row, Cell->AsFloat());
        break;
    case ctDate:
        WriteDateTime(Column, Row, Cell->AsDateTime());
        break;
    case ctBoolean:
        WriteBoolean(Column, Row, Cell->AsBoolean());
        break;
    // Takes ctString and ctEmpty alike, so a cell without a value reaches WriteString as empty
    // text, unlike a null cell, which writes nothing.
    default:
        WriteString(Column, Row, Cell->AsString());
    }
}

QString WorkBookDateText(const QDateTime& Value)
{
    // The comparison is exact: a time of 00:00:01 is still written.
    if (Value.time() == QTime(0, 0))
        return Value.date().toString(UserShortDateFormat());
    return Value.toString(UserShortDateFormat() + u' ' + UserLongTimeFormat());
}
