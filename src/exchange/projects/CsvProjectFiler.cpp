/*
 * Writes a project as a flat CSV table, one row per folder and line, each folder ahead of its
 * contents. SaveToStream takes a transport mirror of the project and walks it recursively through
 * WriteChildren and WriteNode, while FTracker follows the walk and supplies each row's level and
 * position. Header and WriteRow must list their columns in the same order.
 */
#include "exchange/projects/CsvProjectFiler.h"

#include "exchange/projects/TransportObjects.h"
#include "foundation/Csv.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList Categories = {u"Article"_s, u"Labour"_s, u"Sum"_s};
const QStringList Levels = {u"List"_s, u"Net"_s, u"Cost"_s, u"Gross"_s};

// Seven fixed columns and 2 x 3 x 4 = 24 price columns make 31. The sum columns leave out their
// category: "Unit Article List", but "Unit List".
QVariantList Header()
{
    QVariantList Names = {u"Level"_s, u"Position"_s, u"Number"_s,      u"Text"_s,
                          u"Unit"_s,  u"Quantity"_s, u"UnitsPerItem"_s};
    for (const QString& Kind : {u"Unit"_s, u"Total"_s})
        for (const QString& Category : Categories)
            for (const QString& Level : Levels)
                Names << (Category == u"Sum"_s ? u"%1 %2"_s.arg(Kind, Level)
                                               : u"%1 %2 %3"_s.arg(Kind, Category, Level));
    return Names;
}

// Must loop as Header does, category outside and level inside. A missing price still gives twelve
// zeros, so that the columns after it do not shift.
void AppendPrices(QVariantList& Values, const TTransportPrice* Price)
{
    for (const QString& Category : Categories)
        for (const QString& Level : Levels)
            Values << (Price ? Price->GetValue(Category, Level) : 0.0);
}

} // namespace

QString TCsvProjectFiler::GetExtension() const
{
    return SExtCsvProject.toString();
}

QString TCsvProjectFiler::GetDescription() const
{
    return SDescCsvProject.toString();
}

void TCsvProjectFiler::LoadFromStream(QIODevice&)
{
    throw Exception(Format(SFormatNotSupported, u"*."_s + GetExtension()));
}

void TCsvProjectFiler::SaveToStream(QIODevice& Stream)
{
    // Without a project nothing is written, not even the header row.
    if (!Project())
        return;
    const auto Mirror = TTransportProject::CreateFrom(Project(), true);
    TCsvWriter Writer(&Stream);
    // The tracker is a member and would otherwise carry its state over from an earlier save.
    FTracker.Reset();
    Writer.WriteValues(Header());
    WriteChildren(Writer, *Mirror);
}

void TCsvProjectFiler::WriteChildren(TCsvWriter& Writer, const TTransportFolder& Folder)
{
    // Descend and Ascend must stay paired, so that after a subfolder the tracker is back at the
    // level of its siblings. The root itself gets no row.
    FTracker.Descend();
    for (int I = 0; I < Folder.NodeCount(); ++I) {
        WriteNode(Writer, *Folder.Node(I));
        FTracker.Next();
    }
    FTracker.Ascend();
}

void TCsvProjectFiler::WriteNode(TCsvWriter& Writer, const TTransportNode& Node)
{
    if (const auto* Line = InstantCast<TTransportLine>(&Node)) {
        WriteRow(Writer, Node, Line->SubjectNumber(), 1);
    } else if (const auto* Folder = InstantCast<TTransportFolder>(&Node)) {
        // The folder's row comes before its children because WriteChildren moves the tracker on.
        WriteRow(Writer, Node, QString(), Folder->UnitsPerItem());
        WriteChildren(Writer, *Folder);
    }
}

void TCsvProjectFiler::WriteRow(TCsvWriter& Writer, const TTransportNode& Node, const QString& Number,
                                double UnitsPerItem)
{
    QVariantList Values = {FTracker.Current().Level(),
                           FTracker.Current().Text(),
                           Number,
                           Node.Text(),
                           Node.UnitName(),
                           Node.Quantity(),
                           UnitsPerItem};
    AppendPrices(Values, Node.Price());
    AppendPrices(Values, Node.Total());
    Writer.WriteValues(Values);
}
