/*
 * Defines the target columns for folder rows, corrects their automatic mapping, and builds a
 * folder from each row. The hook works on the mapping it finds in the preview, filling in a
 * missing number or text column; the importer then reads cells by the same field names that the
 * profile's constructor registers. These names must therefore agree throughout.
 */
#include "exchange/import/FolderRowsImport.h"

#include "exchange/import/DecimalTexts.h"
#include "exchange/import/TabularPreview.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Texts longer than this are kept as the description too.
constexpr int LongTextLength = 100;

} // namespace

TFolderTabularProfile::TFolderTabularProfile()
{
    Columns().AddColumn(QString(), u"(Udelad)"_s, TTabularColumn::None, 0, 0);
    Columns().AddColumn(u"Number"_s, u"Nummer"_s, TTabularColumn::Integer, 3, 0);
    Columns().AddColumn(u"Text"_s, u"Tekst"_s, TTabularColumn::Text, 5, 0);
    Columns().AddColumn(u"Unit"_s, u"Enhed"_s, TTabularColumn::Text, 2, 4);
    Columns().AddColumn(u"Quantity"_s, u"Mængde"_s, TTabularColumn::Decimal, 0, 0);
}

void TFolderTabularProfile::AutoMapHook(TTabularPreview& Preview)
{
    const TTabularColumn* Number = Columns().FindByFieldName(u"Number"_s);
    if (FieldOfColumnName(Preview, u"Number"_s) < 0 && Number) {
        // The first outline column wins, even if it was mapped to another field: cells "1", "1.1",
        // "2" taken for quantities become the number.
        for (int Field = 0; Field < Preview.FieldCount(); ++Field) {
            if (IsOutlineNumberColumn(Preview.Cells(Field))) {
                MapField(Preview, Field, Number);
                break;
            }
        }
    }
    // Acts only when the wanted field has no column and the other has one. It runs after the
    // outline search, so a quantity column gives way only if no number was found.
    const auto Move = [&](const QString& Missing, const QString& From) {
        const int Field = FieldOfColumnName(Preview, From);
        if (FieldOfColumnName(Preview, Missing) < 0 && Field >= 0)
            MapField(Preview, Field, Columns().FindByFieldName(Missing));
    };
    Move(u"Text"_s, u"Unit"_s);
    Move(u"Number"_s, u"Quantity"_s);
}

bool IsOutlineNumberColumn(const QStringList& Cells)
{
    bool Any = false;
    for (const QString& Cell : Cells) {
        // Empty cells decide nothing, but a column of only empty cells ends as false. A blank or
        // comma in a cell refuses the whole column.
        if (Cell.isEmpty())
            continue;
        Any = true;
        if (Cell.startsWith(u'.') || Cell.endsWith(u'.') || Cell.contains(u".."_s))
            return false;
        for (const QChar C : Cell) {
            if (C != u'.' && !(C >= u'0' && C <= u'9'))
                return false;
        }
    }
    return Any;
}

double ParseFolderQuantity(const QString& Text)
{
    if (Text == u"0"_s)
        return 0;
    bool Ok = false;
    // Must precede the removal of group separators: in a Danish locale "12.5" would otherwise lose
    // its point and become 125. There "1.250,5" takes the path below and gives 1250.5.
    if (NeedsDecimalPoint(Text)) {
        const double Value = QLocale::c().toDouble(Text.trimmed(), &Ok);
        return Ok ? Value : 1;
    }
    const QLocale Locale;
    QString Number = Text;
    Number.remove(Locale.groupSeparator());
    const double Value = Locale.toDouble(Number, &Ok);
    return Ok ? Value : 1;
}

TInstantPtr<TFolder> TFolderImporter::CreateObject(TTabularReader& Reader)
{
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    Folder->SetNumber(Reader.GetValue(u"Number"_s));
    const QString Text = Reader.GetValue(u"Text"_s);
    Folder->SetText(Text);
    Folder->SetUnitName(Reader.GetValue(u"Unit"_s));
    // The text itself is set in full either way; exactly 100 characters give no description.
    if (Text.size() > LongTextLength)
        Folder->SetDescription(Text);
    Folder->SetQuantity(ParseFolderQuantity(Reader.GetValue(u"Quantity"_s)));
    return Folder;
}
