/*
 * Turns a collection of layouts into one block of bytes and back, with a writer and a reader for
 * each level: collection, layout, custom column. Most values follow their property name, so the
 * reader takes properties in any order, but the switches are a bare run whose order is part of the
 * format. Lists close with an end marker, which EndOfList consumes when it finds it, so a loop on
 * it needs no separate ReadEndMarker for its own list. Reader.Fail ends the reading at the first
 * unknown name and may leave the target half filled.
 */
#include "ui/reports/print/ProjectReportLayoutStream.h"

#include "ui/reports/print/ProjectReportLayout.h"
#include "ui/reports/print/ProjectReportLayouts.h"

namespace {

const QString CollectionClass = QStringLiteral("TProjectReportLayouts");
const QString LayoutClass = QStringLiteral("TProjectReportLayout");
// Indexed by TProjectReportOption when writing, and the index found is cast back when reading, so
// order and length have to follow the enum from roBarcodes to roIncludeDescriptions.
constexpr const char* OptionNames[] = {"roBarcodes", "roContinuous", "roIncludeNotes",
                                       "roIncludeDescriptions"};
constexpr const char* OrientationNames[] = {"poPortrait", "poLandscape"};

// Leaves out a zero altogether, name included. Reading assigns nothing for a missing property, so
// a zero survives the round trip only if the receiving object starts with 0 there.
void WriteFloatProperty(TComponentValueWriter& Writer, const char* Name, double Value)
{
    if (Value == 0)
        return;
    Writer.WriteShortString(QLatin1String(Name));
    Writer.WriteFloat(Value);
}

void WriteStringProperty(TComponentValueWriter& Writer, const char* Name, const QString& Value)
{
    if (Value.isEmpty())
        return;
    Writer.WriteShortString(QLatin1String(Name));
    Writer.WriteString(Value);
}

// Compares exactly, case included, and gives -1 for an unknown name; callers must fail on that
// before casting the index to an enum.
template <std::size_t N>
int IndexOfName(const char* const (&Names)[N], const QString& Name)
{
    for (std::size_t I = 0; I < N; ++I)
        if (Name == QLatin1String(Names[I]))
            return int(I);
    return -1;
}

void WriteCustomColumns(TComponentValueWriter& Writer, const TProjectReportLayout& Layout)
{
    Writer.WriteTag(TComponentValueTag::Collection);
    const TProjectReportCustomColumns* Columns = Layout.PeekCustomColumns();
    // A layout without custom columns may give a null pointer here. The loop is then skipped, and
    // the collection is just its tag followed by the end marker.
    for (int I = 0; Columns && I < Columns->Count(); ++I) {
        const TProjectReportCustomColumn& Column = Columns->Items(I);
        Writer.WriteTag(TComponentValueTag::List);
        WriteStringProperty(Writer, "Name", Column.Name);
        WriteStringProperty(Writer, "Caption", Column.Caption);
        WriteFloatProperty(Writer, "ArticleFactor", Column.ArticleFactor);
        WriteFloatProperty(Writer, "LabourFactor", Column.LabourFactor);
        if (Column.ColumnType != ctNetPrice) {
            Writer.WriteShortString(QStringLiteral("ColumnType"));
            Writer.WriteIdent(QLatin1String(ProjectReportColumnTypeNames[Column.ColumnType]));
        }
        // Written after ColumnType. The reader applies properties in the order it meets them, so
        // for a column written here SetColumnTypeIndex runs last.
        Writer.WriteShortString(QStringLiteral("ColumnTypeIndex"));
        Writer.WriteInteger(Column.ColumnTypeIndex());
        Writer.WriteEndMarker();
    }
    Writer.WriteEndMarker();
}

void ReadCustomColumn(TComponentValueReader& Reader, TProjectReportCustomColumn& Column)
{
    while (!Reader.EndOfList()) {
        const QString Property = Reader.ReadShortString();
        if (Property == QLatin1String("Name")) {
            Column.Name = Reader.ReadString();
        } else if (Property == QLatin1String("Caption")) {
            Column.Caption = Reader.ReadString();
        } else if (Property == QLatin1String("ArticleFactor")) {
            Column.ArticleFactor = Reader.ReadFloat();
        } else if (Property == QLatin1String("LabourFactor")) {
            Column.LabourFactor = Reader.ReadFloat();
        } else if (Property == QLatin1String("ColumnType")) {
            const int Type = IndexOfName(ProjectReportColumnTypeNames, Reader.ReadIdent());
            if (Type < 0)
                Reader.Fail(QStringLiteral("unknown column type"));
            Column.ColumnType = TProjectReportCustomColumnType(Type);
        } else if (Property == QLatin1String("ColumnTypeIndex")) {
            const int Index = Reader.ReadInteger();
            if (Index < ctListPrice || Index > ctWorkTime)
                Reader.Fail(QStringLiteral("column type index %1 out of range").arg(Index));
            Column.SetColumnTypeIndex(Index);
        } else {
            Reader.Fail(QStringLiteral("unknown property \"%1\" of a custom column").arg(Property));
        }
    }
}

void ReadCustomColumns(TComponentValueReader& Reader, TProjectReportLayout& Layout)
{
    Reader.ReadTag(TComponentValueTag::Collection);
    TProjectReportCustomColumns& Columns = Layout.CustomColumns();
    // Emptying first makes the columns in the file replace the existing ones; otherwise reading
    // into a layout that already has columns would append to them.
    Columns.Clear();
    while (!Reader.EndOfList()) {
        Reader.ReadTag(TComponentValueTag::List);
        // ReadCustomColumn consumes the column's end marker, so this loop resumes at the next List
        // tag or at the end of the collection.
        ReadCustomColumn(Reader, Columns.Add());
    }
}

} // namespace

void WriteProjectReportLayoutProperties(TComponentValueWriter& Writer, const TProjectReportLayout& Layout)
{
    WriteStringProperty(Writer, "Name", Layout.Name);
    Writer.WriteShortString(QStringLiteral("IsProtected"));
    Writer.WriteBoolean(Layout.IsProtected);
    WriteFloatProperty(Writer, "MarginBottom", Layout.MarginBottom);
    WriteFloatProperty(Writer, "MarginLeft", Layout.MarginLeft);
    WriteFloatProperty(Writer, "MarginRight", Layout.MarginRight);
    WriteFloatProperty(Writer, "MarginTop", Layout.MarginTop);
    QStringList Options;
    for (int Option = roBarcodes; Option <= roIncludeDescriptions; ++Option)
        if (Layout.HasOption(TProjectReportOption(Option)))
            Options << QLatin1String(OptionNames[Option]);
    Writer.WriteShortString(QStringLiteral("Options"));
    Writer.WriteSet(Options);
    Writer.WriteShortString(QStringLiteral("Orientation"));
    Writer.WriteIdent(QLatin1String(OrientationNames[Layout.Orientation]));
    WriteStringProperty(Writer, "Title", Layout.Title);
    Writer.WriteShortString(QStringLiteral("Switches"));
    TProjectReportLayout& Source = const_cast<TProjectReportLayout&>(Layout); // read only
    // The switches go out as plain booleans with neither names nor a count. SwitchRun alone
    // decides which value is which, so adding, removing or reordering a switch there changes the
    // file format.
    for (const bool* Switch : Source.SwitchRun())
        Writer.WriteBoolean(*Switch);
    Writer.WriteShortString(QStringLiteral("CustomColumns"));
    WriteCustomColumns(Writer, Layout);
}

void ReadProjectReportLayoutProperties(TComponentValueReader& Reader, TProjectReportLayout& Layout)
{
    while (!Reader.EndOfList()) {
        const QString Property = Reader.ReadShortString();
        if (Property == QLatin1String("Name")) {
            Layout.Name = Reader.ReadString();
        } else if (Property == QLatin1String("IsProtected")) {
            Layout.IsProtected = Reader.ReadBoolean();
        } else if (Property == QLatin1String("MarginBottom")) {
            Layout.MarginBottom = Reader.ReadFloat();
        } else if (Property == QLatin1String("MarginLeft")) {
            Layout.MarginLeft = Reader.ReadFloat();
        } else if (Property == QLatin1String("MarginRight")) {
            Layout.MarginRight = Reader.ReadFloat();
        } else if (Property == QLatin1String("MarginTop")) {
            Layout.MarginTop = Reader.ReadFloat();
        } else if (Property == QLatin1String("Options")) {
            // The set names only the options that are on, so the others have to be cleared first.
            Layout.Options = 0;
            for (const QString& Member : Reader.ReadSet()) {
                const int Option = IndexOfName(OptionNames, Member);
                if (Option < 0)
                    Reader.Fail(QStringLiteral("unknown option \"%1\"").arg(Member));
                Layout.SetOption(TProjectReportOption(Option), true);
            }
        } else if (Property == QLatin1String("Orientation")) {
            const int Orientation = IndexOfName(OrientationNames, Reader.ReadIdent());
            if (Orientation < 0)
                Reader.Fail(QStringLiteral("unknown orientation"));
            Layout.Orientation = TPrinterOrientation(Orientation);
        } else if (Property == QLatin1String("Title")) {
            Layout.Title = Reader.ReadString();
        } else if (Property == QLatin1String("Switches")) {
            // Takes exactly as many booleans as SwitchRun has entries; with one more or one less,
            // the next property name would be read from the wrong place.
            for (bool* Switch : Layout.SwitchRun())
                *Switch = Reader.ReadBoolean();
        } else if (Property == QLatin1String("CustomColumns")) {
            ReadCustomColumns(Reader, Layout);
        } else {
            Reader.Fail(QStringLiteral("unknown property \"%1\" of a layout").arg(Property));
        }
    }
}

QByteArray WriteProjectReportLayouts(const TProjectReportLayouts& Layouts)
{
    TComponentValueWriter Writer;
    Writer.WriteShortString(CollectionClass);
    for (int I = 0; I < Layouts.Count(); ++I) {
        Writer.WriteShortString(LayoutClass);
        WriteProjectReportLayoutProperties(Writer, Layouts.Items(I));
        // Two markers per layout: the first ends its properties and is consumed by the loop in
        // ReadProjectReportLayoutProperties, the second is taken by ReadEndMarker in
        // ReadProjectReportLayouts.
        Writer.WriteEndMarker();
        Writer.WriteEndMarker();
    }
    // Ends the list of layouts. The collection's own property follows, then one marker for the end
    // of its properties and one for the end of the collection.
    Writer.WriteEndMarker();
    WriteStringProperty(Writer, "ActiveLayoutName", Layouts.ActiveLayoutName());
    Writer.WriteEndMarker();
    Writer.WriteEndMarker();
    return Writer.Data();
}

void ReadProjectReportLayouts(const QByteArray& Data, TProjectReportLayouts& Layouts)
{
    TComponentValueReader Reader(Data);
    if (Reader.ReadShortString() != CollectionClass)
        Reader.Fail(QStringLiteral("the file does not start with %1").arg(CollectionClass));
    while (!Reader.EndOfList()) {
        if (Reader.ReadShortString() != LayoutClass)
            Reader.Fail(QStringLiteral("an item that is not a %1").arg(LayoutClass));
        TProjectReportLayout& Layout = Layouts.Add();
        ReadProjectReportLayoutProperties(Reader, Layout);
        Reader.ReadEndMarker();
    }
    // Held back until the end of the data has been checked, so the active layout changes only
    // after a complete read.
    QString ActiveName;
    while (!Reader.EndOfList()) {
        const QString Property = Reader.ReadShortString();
        if (Property != QLatin1String("ActiveLayoutName"))
            Reader.Fail(QStringLiteral("unknown property \"%1\" of the layouts").arg(Property));
        ActiveName = Reader.ReadString();
    }
    Reader.ReadEndMarker();
    // Leftover bytes count as a failure even though every layout was read, since the structure
    // then does not match the data.
    if (!Reader.AtEnd())
        Reader.Fail(QStringLiteral("data after the end of the layouts"));
    Layouts.SetActiveLayoutName(ActiveName);
}
