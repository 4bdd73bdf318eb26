/*
 * Works out and formats the extra report columns. Text calls Value, which reads prices or a time
 * from the line through a property path whose last part LevelIndex selects. The list owns its
 * columns by pointer, so a reference from Add or Insert stays valid while other columns come and
 * go.
 */
#include "ui/reports/print/ProjectReportCustomColumns.h"

#include "Common/AbacusNode.h"
#include "foundation/utils/DateTimeUtils.h"
#include "platform/binding/InstantPropertyAccess.h"
#include "platform/rtl/Format.h"

namespace {

constexpr const char* LevelNames[] = {"List", "Net", "Cost", "Gross"};

double ReadValue(TAbacusNode* Node, const QString& Path)
{
    const QVariant Value = TInstantPropertyPath(Path).Read(Node);
    return Value.isValid() ? Value.toDouble() : 0.0;
}

} // namespace

void TProjectReportCustomColumn::SetColumnTypeIndex(int Index)
{
    if (Index >= ctListPrice && Index <= ctWorkTime)
        ColumnType = TProjectReportCustomColumnType(Index);
}

void TProjectReportCustomColumn::Assign(const TProjectReportCustomColumn& Source)
{
    Caption = Source.Caption;
    ArticleFactor = Source.ArticleFactor;
    LabourFactor = Source.LabourFactor;
    ColumnType = Source.ColumnType;
}

int TProjectReportCustomColumn::LevelIndex() const
{
    switch (ColumnType) {
    case ctOperationTime:
        return 0;
    case ctWorkTime:
        return 1;
    default:
        // The price types have the values 0 to 3 and so index LevelNames directly: ctCostPrice is
        // 2, "Cost".
        return ColumnType;
    }
}

double TProjectReportCustomColumn::Value(TAbacusNode* Node) const
{
    const QString Level = QLatin1String(LevelNames[LevelIndex()]);
    // A time uses only LabourFactor: a work time of 60 with factor 1.5 gives 90.
    if (!IsPriceColumn())
        return LabourFactor * ReadValue(Node, QStringLiteral("Price.Time.%1").arg(Level));
    // Article price 100 with factor 1 and labour price 40 with factor 0.5 give 120.
    return ArticleFactor * ReadValue(Node, QStringLiteral("Price.Article.%1").arg(Level)) +
           LabourFactor * ReadValue(Node, QStringLiteral("Price.Labour.%1").arg(Level));
}

QString TProjectReportCustomColumn::Text(TAbacusNode* Node) const
{
    if (!Node || Node->GetDisplayNumber().isEmpty())
        return {};
    const double Result = Value(Node);
    return IsPriceColumn() ? FormatFloat(u",0.00", Result) : FormatMinutes(Result);
}

TProjectReportCustomColumn& TProjectReportCustomColumns::Add()
{
    return Insert(Count());
}

TProjectReportCustomColumn& TProjectReportCustomColumns::Insert(int Index)
{
    // An index outside the list is moved to the nearest end, whereas Delete ignores it.
    Index = std::clamp(Index, 0, Count());
    return **FItems.insert(FItems.begin() + Index, std::make_unique<TProjectReportCustomColumn>());
}

void TProjectReportCustomColumns::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

void TProjectReportCustomColumns::Assign(const TProjectReportCustomColumns& Source)
{
    // Source must be another list, as this one is emptied before the copying starts.
    Clear();
    for (const auto& Column : Source.FItems)
        Add().Assign(*Column);
}
